#!/usr/bin/env bash
# The main job: builds the product and the library in both configurations and
# runs the library's tests.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
exec bash "$here/scripts/test.sh"
