#!/usr/bin/env bash
# The main job: sets up what is missing, builds the two programs it needs
# (the filter module and the test host, win32 configuration), then sharpens a
# photograph with the module the way a host runs it (silently, through the
# test host) and writes into build/:
#   clarivex-input.png        the photograph (from python3-skimage's data)
#   clarivex-sharpened.png    the module's result
#   clarivex-before-after.png both side by side
# Extra arguments go to scripts/clarivex-sharpen.sh (--radius, --edge, ...).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
echo "== setting up what is missing (scripts/setup.sh)"
bash scripts/setup.sh
mkdir -p build
jobs=$(nproc)
echo "== win32: configuring (log: build/win32.configure.log)"
cmake --preset win32 >build/win32.configure.log 2>&1 || { cat build/win32.configure.log; exit 1; }
echo "== win32: building the filter module and the test host (log: build/win32.run-build.log)"
cmake --build --preset win32 -j "$jobs" --target Clarivex testhost >build/win32.run-build.log 2>&1 ||
  { grep -E "error|Error" build/win32.run-build.log | head -n 60; exit 1; }

photo=$(/usr/bin/python3 -c 'import os, skimage; print(os.path.join(os.path.dirname(skimage.__file__), "data", "astronaut.png"))')
[ -f "$photo" ] || { echo "run: no photograph at $photo" >&2; exit 1; }
input=build/clarivex-input.png
output=build/clarivex-sharpened.png
pair=build/clarivex-before-after.png
cp "$photo" "$input"
echo "== sharpening $(basename "$photo")"
bash scripts/clarivex-sharpen.sh "$input" "$output" --radius 2 --edge 40 --contrast 150 "$@"
echo "== placing before and after side by side"
/usr/bin/python3 - "$input" "$output" "$pair" <<'PY'
import sys
import numpy as np
from skimage import io
before, after = io.imread(sys.argv[1]), io.imread(sys.argv[2])
gap = np.full((before.shape[0], 8) + before.shape[2:], 255, dtype=before.dtype)
io.imsave(sys.argv[3], np.concatenate([before, gap, after], axis=1), check_contrast=False)
changed = np.count_nonzero(np.any(before != after, axis=-1) if before.ndim == 3 else before != after)
print(f"{changed} of {before.shape[0] * before.shape[1]} pixels changed")
PY
echo "wrote $output and $pair"
