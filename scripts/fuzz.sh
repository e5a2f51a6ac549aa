#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz") and runs every one of them for the
# given seconds (default 60), four at a time, starting from its committed
# seeds. New inputs go to build/fuzz/corpus/<target>, crashes to
# build/fuzz/findings/<target>; one line per target gives its executions.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
seconds=${1:-60}
parallel=${FUZZ_PARALLEL:-4}
cmake --preset fuzz >build/fuzz.configure.log 2>&1 || { cat build/fuzz.configure.log; exit 1; }
cmake --build --preset fuzz -j 4 >build/fuzz.build.log 2>&1 || { grep -E "error" build/fuzz.build.log | head -n 40; exit 1; }

targets=()
for source in fuzz/*Fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done

run_one() {
  local target=$1
  local corpus=build/fuzz/corpus/$target findings=build/fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  (cd "$findings" && "$here/build/fuzz/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$here/$findings/" "$here/$corpus" "$here/fuzz/corpus/$target") \
      >"build/fuzz/$target.log" 2>&1
  local status=$?
  local runs
  runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "build/fuzz/$target.log" | tail -n 1)
  if [ "$status" -eq 0 ]; then
    echo "$target: ${runs:-?} executions, nothing found"
  else
    echo "$target: FOUND a failure after ${runs:-?} executions (build/fuzz/$target.log, $findings)"
  fi
  return $status
}

status=0
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n || status=1
  done
  run_one "$target" &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do
  wait -n || status=1
done
exit $status
