#!/usr/bin/env bash
# Sets up what is missing, builds both configurations and runs every test
# program; ends with one "N passed, N failed" line over all test cases.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/setup.sh || { echo "0 passed, 1 failed"; exit 1; }
jobs=$(nproc)
status=0
passed=0; failed=0
for preset in native win32; do
  echo "== $preset: configure and build"
  if ! cmake --preset "$preset" >"build/$preset.configure.log" 2>&1; then
    cat "build/$preset.configure.log"; failed=$((failed + 1)); status=1; continue
  fi
  if ! cmake --build --preset "$preset" -j "$jobs" >"build/$preset.build.log" 2>&1; then
    grep -E "error|Error" "build/$preset.build.log" | head -n 60
    failed=$((failed + 1)); status=1; continue
  fi
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs" || status=1
  log="build/$preset/Testing/Temporary/LastTest.log"
  if [ -f "$log" ]; then
    p=$(grep -aoE '^\[  PASSED  \] [0-9]+ test' "$log" | awk '{s+=$4} END{print s+0}')
    f=$(grep -aoE '^\[  FAILED  \] [0-9]+ test' "$log" | awk '{s+=$4} END{print s+0}')
    # a program that crashed or timed out reports no gtest summary
    progs=$(grep -acE '^[0-9]+/[0-9]+ Testing:' "$log")
    summaries=$(grep -acE '^\[==========\] [0-9]+ tests? from .* ran\.' "$log")
    crashed=$((progs - summaries)); [ "$crashed" -gt 0 ] || crashed=0
    passed=$((passed + p)); failed=$((failed + f + crashed))
  fi
done
[ "$failed" -eq 0 ] || status=1
echo "$passed passed, $failed failed"
exit $status
