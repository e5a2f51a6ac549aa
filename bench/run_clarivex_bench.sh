#!/usr/bin/env bash
# Whole-filter benchmark on a 6000 x 4000 (24 MP) RGB photograph.
#
# In one run, in alternating rounds, on the same picture:
#   - the filter command's Process in process (bench_filter), at radius 2,
#     radius 10 and radius 2 with the JPEG pre-pass, and the pre-pass alone,
#     on one thread and on all, natively (bench preset) and in the win32
#     build under Wine;
#   - the silent run of Clarivex.8bf through the test host under Wine, with
#     PNM files in and out, at the same settings, on one processor (taskset)
#     and on all, the grey of the picture at radius 2 with and without the
#     pre-pass (for its memory), and the test host's own share: the same run
#     of a module that only inverts;
#   - `vips sharpen`, `vips rank` (21 x 21 median) with VIPS_CONCURRENCY=1
#     and with its default, `gmic -unsharp` and `convert -unsharp` (one
#     thread and default), on PNM files;
# then prints the median of each as seconds and as a ratio to the in-process
# radius-2 run on one thread, and the peak memory: for the module, what
# Process (in process) or Continue (through the test host) added to the
# resident peak beyond what the process held before (the source and the
# result, or the host's buffers), in MiB and in image sizes; for the other
# programs their whole resident peak. The machine may be shared: figures
# are noisy, take the medians.
# Installs what it lacks from Debian (python3-skimage, libvips-tools,
# imagemagick, gmic).
#
# Environment: BENCH_WIN32_BUILD (win32 build folder, default build/win32,
# the win32 preset's), BENCH_ROUNDS (default 3).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_WIN32_BUILD:-$root/build/win32}
rounds=${BENCH_ROUNDS:-3}
python=/usr/bin/python3

# ---- packages ---------------------------------------------------------------
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
updated=0
for package in python3-skimage libvips-tools imagemagick gmic; do
  dpkg -s "$package" >/dev/null 2>&1 && continue
  if [ "$updated" -eq 0 ]; then "${as_root[@]}" apt-get update -qq || true; updated=1; fi
  echo "installing $package"
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "$package" \
    >/dev/null 2>&1 || echo "  $package cannot be installed: skipped"
done

# ---- builds -------------------------------------------------------------------
(cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench -j 4 >/dev/null)
native=$root/build/bench/bench/bench_filter
have_win32=0
if command -v i686-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then
  [ -f "$build/build.ninja" ] || (cd "$root" && cmake --preset win32 -B "$build" >/dev/null)
  cmake --build "$build" -j 4 --target testhost Clarivex bench_filter testinvert8bf >/dev/null
  have_win32=1
  export WINEPREFIX="$build/wineprefix-bench"
fi

# ---- the picture --------------------------------------------------------------
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$python" - "$work" <<'PY'
import sys
from skimage import data, transform, util
# A 400 x 600 colour photograph scaled up bilinearly to 4000 x 6000.
large = util.img_as_ubyte(transform.resize(data.coffee(), (4000, 6000), order=1, anti_aliasing=False))
with open(sys.argv[1] + "/in.ppm", "wb") as out:
    out.write(b"P6\n6000 4000\n255\n")
    out.write(large.tobytes())
# Its grey, for the memory of a grey run.
grey = (large[..., 0] * 0.299 + large[..., 1] * 0.587 + large[..., 2] * 0.114).astype("uint8")
with open(sys.argv[1] + "/in.pgm", "wb") as out:
    out.write(b"P5\n6000 4000\n255\n")
    out.write(grey.tobytes())
PY
ppm=$work/in.ppm
pgm=$work/in.pgm
megabytes=$(awk 'BEGIN { print 6000 * 4000 * 3 / 1048576 }')

# ---- runs ---------------------------------------------------------------------
declare -a names
declare -A times peaks
now() { date +%s.%N; }
note() { [[ " ${names[*]:-} " == *" $1 "* ]] || names+=("$1"); }
# timed NAME command...: wall seconds and peak resident MiB of the command.
timed() {
  local name=$1; shift
  local start end
  note "$name"
  start=$(now)
  if /usr/bin/time -f "%M" -o "$work/peak.txt" "$@" >"$work/out.txt" 2>&1; then
    end=$(now)
    times[$name]+="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }') "
    peaks[$name]="$(awk '{ printf "%.0f MiB", $1 / 1024 }' "$work/peak.txt") (process)"
  else
    echo "$name failed:"; tail -n 5 "$work/out.txt"
  fi
}
# inprocess NAME THREADS CASE program...: the Process seconds bench_filter
# prints, and what Process added to the resident peak.
inprocess() {
  local name=$1 threads=$2 settings=$3; shift 3
  note "$name"
  if ! "$@" --threads "$threads" "$settings" >"$work/in.txt" 2>&1; then
    echo "$name failed:"; tail -n 5 "$work/in.txt"; return 0
  fi
  times[$name]+="$(tr -d '\r' <"$work/in.txt" | awk '/^case/ { print $5 }') "
  peaks[$name]=$(tr -d '\r' <"$work/in.txt" | sed -n 's/.*peak +\([0-9.-]*\) MiB = \([0-9.-]*\) x image.*/+\1 MiB = \2 x image/p' | tail -n 1)
}
# hosted NAME command...: wall seconds of a test host run and what its
# Continue added to the resident peak.
hosted() {
  local name=$1; shift
  timed "$name" "$@" --memory
  local line
  line=$(tr -d '\r' <"$work/out.txt" | sed -n 's/.*Continue peak +\([0-9.]*\) MiB = \([0-9.]*\) x.*/+\1 MiB = \2 x image/p' | tail -n 1)
  [ -z "$line" ] || peaks[$name]=$line
}
wine_run() { bash "$root/scripts/wine-run.sh" "$@"; }
[ "$have_win32" -eq 1 ] && { wine_run "$build/tools/testhost.exe" --help >/dev/null 2>&1 || true; }
winpath() { echo "Z:${1//\//\\}"; }

mkdir -p "$work/magick"
# Debian's policy caps memory at 256 MiB and area at 128 MP; this run's own is larger.
cat >"$work/magick/policy.xml" <<'XML'
<policymap>
  <policy domain="resource" name="memory" value="4GiB"/>
  <policy domain="resource" name="map" value="8GiB"/>
  <policy domain="resource" name="width" value="64KP"/>
  <policy domain="resource" name="height" value="64KP"/>
  <policy domain="resource" name="area" value="1GP"/>
  <policy domain="resource" name="disk" value="16GiB"/>
</policymap>
XML
vips copy "$ppm" "$work/in.v" 2>/dev/null || true

for round in $(seq 1 "$rounds"); do
  echo "round $round of $rounds"
  for threads in 1 0; do
    label=$([ "$threads" -eq 1 ] && echo "1 thread" || echo "all threads")
    inprocess "native r2, $label" "$threads" Radius=2 "$native" "$ppm"
    inprocess "native r10, $label" "$threads" Radius=10 "$native" "$ppm"
    inprocess "native r2 + pre-pass, $label" "$threads" Radius=2,RemoveJPEG=1 "$native" "$ppm"
    inprocess "native pre-pass alone, $label" "$threads" pre-pass "$native" "$ppm"
    if [ "$have_win32" -eq 1 ]; then
      inprocess "win32 r2, $label" "$threads" Radius=2 \
        bash "$root/scripts/wine-run.sh" "$build/bench/bench_filter.exe" "$(winpath "$ppm")"
      inprocess "win32 r10, $label" "$threads" Radius=10 \
        bash "$root/scripts/wine-run.sh" "$build/bench/bench_filter.exe" "$(winpath "$ppm")"
      inprocess "win32 r2 + pre-pass, $label" "$threads" Radius=2,RemoveJPEG=1 \
        bash "$root/scripts/wine-run.sh" "$build/bench/bench_filter.exe" "$(winpath "$ppm")"
      inprocess "win32 pre-pass alone, $label" "$threads" pre-pass \
        bash "$root/scripts/wine-run.sh" "$build/bench/bench_filter.exe" "$(winpath "$ppm")"
    fi
  done
  if [ "$have_win32" -eq 1 ]; then
    for radius in 2 10 2j; do
      jpeg=0; label="r$radius"
      [ "$radius" = 2j ] && { radius=2; jpeg=1; label="r2 + pre-pass"; }
      settings=(--set keyR=long:$radius --set keyE=long:30 --set keyL=long:100 --set keyP=bool:1
                --set keyN=long:100 --set keyS=doub:0 --set keyJ=bool:$jpeg)
      hosted "test host $label, 1 processor" taskset -c 0 bash "$root/scripts/wine-run.sh" \
        "$build/tools/testhost.exe" "$build/resources/Clarivex.8bf" --input "$(winpath "$ppm")" \
        --output "$(winpath "$work/clarivex.ppm")" "${settings[@]}"
      hosted "test host $label, all processors" bash "$root/scripts/wine-run.sh" \
        "$build/tools/testhost.exe" "$build/resources/Clarivex.8bf" --input "$(winpath "$ppm")" \
        --output "$(winpath "$work/clarivex.ppm")" "${settings[@]}"
    done
    for jpeg in 0 1; do
      label=$([ "$jpeg" -eq 1 ] && echo "grey r2 + pre-pass" || echo "grey r2")
      hosted "test host $label, all processors" bash "$root/scripts/wine-run.sh" \
        "$build/tools/testhost.exe" "$build/resources/Clarivex.8bf" --input "$(winpath "$pgm")" \
        --output "$(winpath "$work/clarivex.pgm")" --set keyR=long:2 --set keyE=long:30 --set keyL=long:100 \
        --set keyP=bool:1 --set keyN=long:100 --set keyS=doub:0 --set keyJ=bool:$jpeg
    done
    hosted "test host, inverting module" bash "$root/scripts/wine-run.sh" "$build/tools/testhost.exe" \
      "$build/tests/tools/win32/invert/testinvert8bf.8bf" --input "$(winpath "$ppm")" \
      --output "$(winpath "$work/invert.ppm")"
  fi
  if command -v vips >/dev/null; then
    timed "vips sharpen, 1 thread" env VIPS_CONCURRENCY=1 vips sharpen "$ppm" "$work/vips.ppm" --sigma 2
    timed "vips sharpen, default" vips sharpen "$ppm" "$work/vips.ppm" --sigma 2
    timed "vips rank 21x21, 1 thread" env VIPS_CONCURRENCY=1 vips rank "$work/in.v" "$work/rank.v" 21 21 220
    timed "vips rank 21x21, default" vips rank "$work/in.v" "$work/rank.v" 21 21 220
  fi
  if command -v gmic >/dev/null; then
    timed "gmic -unsharp 2, 1 thread" env OMP_NUM_THREADS=1 gmic -input "$ppm" -unsharp 2 -output "$work/gmic.ppm"
    timed "gmic -unsharp 2, default" gmic -input "$ppm" -unsharp 2 -output "$work/gmic.ppm"
  fi
  if [ -x /usr/bin/convert ]; then
    timed "convert -unsharp 0x2, 1 thread" env MAGICK_CONFIGURE_PATH="$work/magick" \
      /usr/bin/convert -limit thread 1 "$ppm" -unsharp 0x2 "$work/im.ppm"
    timed "convert -unsharp 0x2, default" env MAGICK_CONFIGURE_PATH="$work/magick" \
      /usr/bin/convert "$ppm" -unsharp 0x2 "$work/im.ppm"
  fi
done

# ---- report -------------------------------------------------------------------
median() { tr ' ' '\n' | awk 'NF' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
base=$(echo "${times["native r2, 1 thread"]}" | median)
echo
echo "24 MP RGB (6000 x 4000, ${megabytes} MiB), median of $rounds rounds; ratio to native r2 on 1 thread."
echo "Peak: for the module, what Process (in process) or Continue (test host) added to the resident peak beyond"
echo "what the process held before it (the source and the result, or the host's buffers); for the others, the"
echo "process's whole resident peak. Load: $(uptime | sed 's/.*load average/load average/') on $(nproc) processors."
for name in "${names[@]}"; do
  [ -n "${times[$name]:-}" ] || continue
  s=$(echo "${times[$name]}" | median)
  printf "  %-38s %8.3f s  %7.2fx  peak %s\n" "$name" "$s" "$(awk -v a="$s" -v b="$base" 'BEGIN { print a / b }')" \
    "${peaks[$name]:-?}"
done
