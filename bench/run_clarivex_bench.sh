#!/usr/bin/env bash
# Whole-filter benchmark on a 6000 x 4000 (24 MP) RGB photograph.
#
# Times, in one run on the same image:
#   - the silent run of Clarivex.8bf through the test host under Wine
#     (PNG decode, Prepare/Continue/Finish, PNG encode);
#   - the filter command's Process alone, in process (win32 under Wine);
#   - the test host with a module that only inverts (its PNG and buffer work);
#   - `convert -unsharp 0x2` (ImageMagick, resource policy raised for 24 MP),
#     `gmic -unsharp 2` and `vips sharpen` on the same PNG;
# and prints each as a ratio to the silent run. Tools that cannot be
# installed are skipped. Installs what it needs with apt-get.
#
# Environment: BENCH_CLARIVEX_BUILD (win32 build folder, default
# build/bench-clarivex-win32).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_CLARIVEX_BUILD:-$root/build/bench-clarivex-win32}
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

# ---- build --------------------------------------------------------------------
cmake --preset win32 -B "$build" >/dev/null
cmake --build "$build" --target testhost Clarivex clarivexcheck testinvert8bf >/dev/null
export WINEPREFIX="$build/wineprefix-bench"

# ---- the picture --------------------------------------------------------------
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
image="$work/in.png"
"$python" - "$image" <<'PY'
import sys
from skimage import data, io, transform, util
# A 400 x 600 colour photograph scaled up bilinearly to 4000 x 6000.
large = transform.resize(data.coffee(), (4000, 6000), order=1, anti_aliasing=False)
io.imsave(sys.argv[1], util.img_as_ubyte(large), check_contrast=False)
PY

now() { date +%s.%N; }
declare -a names seconds
record() { names+=("$1"); seconds+=("$2"); }
timed() {  # timed NAME command...: wall seconds of the command
  local name=$1; shift
  local start end
  start=$(now)
  if "$@" >"$work/out.txt" 2>&1; then
    end=$(now)
    record "$name" "$(awk -v a="$start" -v b="$end" 'BEGIN{print b - a}')"
  else
    echo "$name failed:"; tail -n 5 "$work/out.txt"
  fi
}

wine_run() { bash "$root/scripts/wine-run.sh" "$@"; }
# A first call starts the Wine server outside the timings.
wine_run "$build/tools/testhost.exe" --help >/dev/null 2>&1 || true

timed "clarivex silent run (test host)" wine_run "$build/tools/testhost.exe" "$build/resources/Clarivex.8bf" \
  --input "$image" --output "$work/clarivex.png" \
  --set keyR=long:2 --set keyE=long:30 --set keyL=long:100 --set keyP=bool:1 \
  --set keyN=long:100 --set keyS=doub:0 --set keyJ=bool:0
wine_run "$build/tests/filter/e2e/clarivexcheck.exe" process "$image" "$work/process.png" --time \
  Radius=2 EdgeSharpness=30 LineContrast=100 PreventNoiseAmplification=1 NoiseFactor=100 NoiseLevel=0 RemoveJPEG=0 \
  >"$work/process.txt"
record "clarivex Process alone" "$(tr -d '\r' <"$work/process.txt" | awk '/process_seconds/{print $2}')"
# The test host's own share: the same run with a module that only inverts.
if [ -f "$build/tests/host/plugin/testinvert8bf.8bf" ]; then
  timed "test host with an inverting module" wine_run "$build/tools/testhost.exe" \
    "$build/tests/host/plugin/testinvert8bf.8bf" --input "$image" --output "$work/invert.png"
fi

if [ -x /usr/bin/convert ]; then
  # Debian's policy caps memory at 256 MiB and area at 128 MP; this run's own is larger.
  mkdir -p "$work/magick"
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
  MAGICK_CONFIGURE_PATH="$work/magick" timed "convert -unsharp 0x2" /usr/bin/convert "$image" -unsharp 0x2 "$work/im.png"
fi
command -v gmic >/dev/null && timed "gmic -unsharp 2" gmic -input "$image" -unsharp 2 -output "$work/gmic.png"
command -v vips >/dev/null && timed "vips sharpen" vips sharpen "$image" "$work/vips.png" --sigma 2

# ---- report -------------------------------------------------------------------
base=${seconds[0]}
echo
echo "24 MP RGB (6000 x 4000), seconds and ratio to the Clarivex silent run:"
for i in "${!names[@]}"; do
  printf "  %-34s %8.2f s  %6.2fx\n" "${names[$i]}" "${seconds[$i]}" "$(awk -v a="${seconds[$i]}" -v b="$base" 'BEGIN{print a / b}')"
done
