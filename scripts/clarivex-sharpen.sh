#!/usr/bin/env bash
# Sharpens a PNG with the filter module through the test host, silently,
# with named parameters mapped to the module's descriptor keys.
#
#   scripts/clarivex-sharpen.sh IN.png OUT.png [--radius N] [--edge N]
#       [--contrast N] [--noise-factor N] [--noise-level X] [--no-prevent-noise]
#       [--jpeg] [--build DIR]
#
# Defaults are the filter's own: radius 2, edge sharpness 30, line contrast
# 100, noise factor 100, noise level 0, noise amplification prevented, no
# JPEG pre-pass. DIR is the win32 build folder (default build/win32).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
usage() { sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
[ $# -ge 2 ] || usage
in=$1; out=$2; shift 2
radius=2 edge=30 contrast=100 factor=100 level=0 prevent=1 jpeg=0
build="$here/build/win32"
while [ $# -gt 0 ]; do
  case "$1" in
    --radius) radius=$2; shift 2 ;;
    --edge) edge=$2; shift 2 ;;
    --contrast) contrast=$2; shift 2 ;;
    --noise-factor) factor=$2; shift 2 ;;
    --noise-level) level=$2; shift 2 ;;
    --no-prevent-noise) prevent=0; shift ;;
    --jpeg) jpeg=1; shift ;;
    --build) build=$2; shift 2 ;;
    *) usage ;;
  esac
done
# Radius 0 would leave the module's values as the registry holds them.
[ "$radius" -ge 1 ] 2>/dev/null || { echo "clarivex-sharpen: --radius takes 1..10" >&2; exit 2; }
# A prefix with Wine's usual driver: without a display no window can open,
# so nothing here waits for a click.
export WINEPREFIX="${WINEPREFIX:-$build/wineprefix}"
exec bash "$here/scripts/wine-run.sh" "$build/tools/testhost.exe" "$build/resources/Clarivex.8bf" \
  --input "$in" --output "$out" \
  --set "keyR=long:$radius" --set "keyE=long:$edge" --set "keyL=long:$contrast" \
  --set "keyP=bool:$prevent" --set "keyN=long:$factor" --set "keyS=doub:$level" --set "keyJ=bool:$jpeg"
