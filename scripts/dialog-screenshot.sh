#!/usr/bin/env bash
# Saves a PNG of a dialog for people to look at (nothing checks it):
#   bash scripts/dialog-screenshot.sh [MODULE [TEMPLATE-ID [OUT.png]]]
#   bash scripts/dialog-screenshot.sh --filter [IMAGE.png [OUT.png]]
# The first form shows a dialog template of MODULE as a plain dialog
# (default: the filter module's About box into build/dialog-107.png). The
# second runs the filter module through the test host with its dialog asked
# for, on IMAGE (default: python3-skimage's astronaut), lets the first
# preview finish, saves the dialog (at least 800 x 600) into OUT (default
# build/dialog-filter.png) and cancels it. Both run on a virtual display with
# Wine's X11 driver, in a prefix of their own.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
export CLX_WINE_GRAPHICS=x11
export WINEPREFIX="$here/build/win32/wineprefix-x11"
screen="-screen 0 1024x768x24"

if [ "${1:-}" = "--filter" ]; then
  image="${2:-}"
  out="${3:-build/dialog-filter.png}"
  if [ -z "$image" ]; then
    image=$(/usr/bin/python3 -c 'import os, skimage; print(os.path.join(os.path.dirname(skimage.__file__), "data", "astronaut.png"))')
  fi
  module=build/win32/resources/Clarivex.8bf
  host=build/win32/tools/testhost.exe
  if [ ! -f "$host" ] || [ ! -f "$module" ]; then
    echo "== building the win32 configuration"
    cmake --preset win32 >/dev/null
    cmake --build --preset win32 -j 4 --target testhost Clarivex >/dev/null
  fi
  mkdir -p "$(dirname "$out")"
  rm -f "$out"
  # Cancel answers -128, which is the test host's exit status 1.
  xvfb-run -a -s "$screen" bash scripts/wine-run.sh "$host" "$module" --input "$image" --play 1 \
    --dialog "wait:3000,shot:$out,close" || true
  [ -f "$out" ] || { echo "dialog-screenshot: no picture was saved" >&2; exit 1; }
  echo "dialog-screenshot: $out"
  exit 0
fi

module="${1:-build/win32/resources/Clarivex.8bf}"
template="${2:-107}"
out="${3:-build/dialog-$template.png}"
tool="build/win32/tools/dialogshot.exe"
if [ ! -f "$tool" ] || [ ! -f "$module" ]; then
  echo "== building the win32 configuration"
  cmake --preset win32 >/dev/null
  cmake --build --preset win32 -j 4 --target dialogshot Clarivex >/dev/null
fi
mkdir -p "$(dirname "$out")"
xvfb-run -a -s "$screen" bash scripts/wine-run.sh "$tool" "$module" "$template" "$out" 800
