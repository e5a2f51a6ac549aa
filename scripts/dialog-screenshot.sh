#!/usr/bin/env bash
# Saves a PNG of a dialog template for people to look at (nothing checks it):
#   bash scripts/dialog-screenshot.sh [MODULE [TEMPLATE-ID [OUT.png]]]
# Defaults: the filter module's About box into build/dialog-107.png. Runs on
# a virtual display with Wine's X11 driver, in a prefix of its own.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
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
export CLX_WINE_GRAPHICS=x11
export WINEPREFIX="$here/build/win32/wineprefix-x11"
xvfb-run -a -s "-screen 0 1024x768x24" bash scripts/wine-run.sh "$tool" "$module" "$template" "$out" 800
