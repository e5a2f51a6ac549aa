#!/usr/bin/env bash
# Sets up what is missing, checks the include graph, builds both
# configurations and runs every test program, then every fuzz target over
# its seed corpus (one test each); ends with one "N passed, N failed" line
# over all test cases.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/setup.sh || { echo "0 passed, 1 failed"; exit 1; }
jobs=$(nproc)
status=0
passed=0; failed=0
# Scene pictures of both builds are compared after both have run.
rm -rf build/native/vecdraw-scenes build/win32/vecdraw-scenes
echo "== include check"
if ! python3 scripts/check_includes.py; then
  failed=$((failed + 1)); status=1
fi
for preset in native win32 fuzz; do
  echo "== $preset: configure and build"
  if ! cmake --preset "$preset" >"build/$preset.configure.log" 2>&1; then
    cat "build/$preset.configure.log"; failed=$((failed + 1)); status=1; continue
  fi
  if ! cmake --build --preset "$preset" -j "$jobs" >"build/$preset.build.log" 2>&1; then
    grep -E "error|Error" "build/$preset.build.log" | head -n 60
    failed=$((failed + 1)); status=1; continue
  fi
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs" | tee "build/$preset.ctest.log" || status=1
  log="build/$preset/Testing/Temporary/LastTest.log"
  if [ -f "$log" ]; then
    # gtest programs count their cases; other tests (and programs that died
    # before their summary) count as one case each, by ctest's verdict.
    p=$(grep -aoE '^\[  PASSED  \] [0-9]+ test' "$log" | awk '{s+=$4} END{print s+0}')
    f=$(grep -aoE '^\[  FAILED  \] [0-9]+ test' "$log" | awk '{s+=$4} END{print s+0}')
    gfailed=$(grep -acE '^\[  FAILED  \] [0-9]+ test' "$log")
    summaries=$(grep -acE '^\[==========\] [0-9]+ tests? from .* ran\.' "$log")
    total=$(sed -nE 's/.* tests failed out of ([0-9]+).*/\1/p' "build/$preset.ctest.log" | tail -n 1)
    pfailed=$(sed -nE 's/.*, ([0-9]+) tests failed out of.*/\1/p' "build/$preset.ctest.log" | tail -n 1)
    total=${total:-0}; pfailed=${pfailed:-0}
    other=$((total - summaries)); [ "$other" -ge 0 ] || other=0
    ofailed=$((pfailed - gfailed)); [ "$ofailed" -ge 0 ] || ofailed=0
    [ "$ofailed" -le "$other" ] || other=$ofailed
    passed=$((passed + p + other - ofailed)); failed=$((failed + f + ofailed))
  else
    failed=$((failed + 1)); status=1
  fi
done
if [ -d build/native/vecdraw-scenes ] && [ -d build/win32/vecdraw-scenes ]; then
  echo "== vecdraw: native and win32 scenes"
  if build/native/tools/vecdraw --compare build/native/vecdraw-scenes build/win32/vecdraw-scenes; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
fi
[ "$failed" -eq 0 ] || status=1
echo "$passed passed, $failed failed"
exit $status
