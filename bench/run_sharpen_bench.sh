#!/usr/bin/env bash
# Sharpening-engine benchmark on a 6000 x 4000 grey photograph.
#
# Installs what it needs (python3-skimage for the picture, libvips-tools for
# the comparison), scales a photograph of skimage's data set up to 6000 x
# 4000 in a temporary folder, times bench_sharpen at radius 1, 2, 5 and 10
# in the native build (optimised, not instrumented) and, when the MinGW
# compiler and Wine exist, in the win32 build under Wine, then times a
# single-threaded `vips rank` median over the largest window of each radius
# (2 r + 1 square) and prints the ratios.
#
# Environment: BENCH_WIN32_BUILD (win32 build folder, default
# build/bench-win32); the native figures come from the bench preset.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
native_build=$root/build/bench
win32_build=${BENCH_WIN32_BUILD:-$root/build/bench-win32}
radii=(1 2 5 10)

# ---- packages ---------------------------------------------------------------
missing=()
for package in python3-skimage libvips-tools; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# ---- the picture --------------------------------------------------------------
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plane="$work/plane.pgm"
/usr/bin/python3 - "$plane" <<'PY'
import sys
from skimage import color, data, transform, util

# A 400 x 600 colour photograph, as grey, scaled up bilinearly to 4000 x 6000.
grey = color.rgb2gray(data.coffee())
large = util.img_as_ubyte(transform.resize(grey, (4000, 6000), order=1, anti_aliasing=False))
with open(sys.argv[1], "wb") as out:
    out.write(b"P5\n6000 4000\n255\n")
    out.write(large.tobytes())
PY
megapixels=24.0

# ---- builds -------------------------------------------------------------------
(cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench -j 4 >/dev/null)
have_win32=0
if command -v i686-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then
  cmake --preset win32 -B "$win32_build" >/dev/null
  cmake --build "$win32_build" -j 4 --target bench_sharpen >/dev/null
  have_win32=1
fi

# a / b with awk, so that no calculator package is needed.
divide() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", (b > 0 ? a / b : 0) }'; }

# MP/s of each radius from bench_sharpen's output lines "radius  r: s  mps MP/s ...".
rates() { awk '/^radius/ { sub(":", "", $2); print $2, $5 }'; }

echo "== bench_sharpen, native"
native_out=$("$native_build/bench/bench_sharpen" "$plane" "${radii[@]}")
echo "$native_out"
declare -A native_rate win32_rate vips_rate
while read -r r mps; do native_rate[$r]=$mps; done < <(echo "$native_out" | rates)

if [ $have_win32 -eq 1 ]; then
  echo "== bench_sharpen, win32 under Wine"
  win32_out=$("$root/scripts/wine-run.sh" "$win32_build/bench/bench_sharpen.exe" "Z:${plane//\//\\}" "${radii[@]}" | tr -d '\r')
  echo "$win32_out"
  while read -r r mps; do win32_rate[$r]=$mps; done < <(echo "$win32_out" | rates)
fi

# ---- vips rank ------------------------------------------------------------------
echo "== vips rank (median of the largest window, one thread; process time incl. I/O)"
vips copy "$plane" "$work/plane.v"
for r in "${radii[@]}"; do
  w=$((2 * r + 1))
  start=$(date +%s.%N)
  VIPS_CONCURRENCY=1 vips rank "$work/plane.v" "$work/ranked.v" $w $w $((w * w / 2))
  stop=$(date +%s.%N)
  seconds=$(awk -v a="$stop" -v b="$start" 'BEGIN { printf "%.6f", a - b }')
  vips_rate[$r]=$(divide "$megapixels" "$seconds")
  printf "radius %2d: %dx%d  %8.3f s  %8.2f MP/s\n" "$r" $w $w "$seconds" "${vips_rate[$r]}"
done

# ---- summary ---------------------------------------------------------------------
echo "== MP/s and engine / vips ratios"
printf "%-7s %10s %10s %10s %12s %12s\n" radius native win32 vips native/vips win32/vips
for r in "${radii[@]}"; do
  n=${native_rate[$r]:-0}
  wr=${win32_rate[$r]:-0}
  v=${vips_rate[$r]}
  printf "%-7s %10.2f %10.2f %10.2f %12.2f %12.2f\n" "$r" "$n" "$wr" "$v" \
    "$(divide "$n" "$v")" "$(divide "$wr" "$v")"
done
