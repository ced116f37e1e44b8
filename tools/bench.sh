#!/usr/bin/env bash
# Builds and runs every benchmark program in bench/ (release build) and says which missed a
# goal: each program checks its own goals after its run and exits 1 when one is missed.
# Extra arguments go to every program (e.g. --benchmark_filter=Busy).
set -uo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null && cmake --build --preset release -j "${JOBS:-8}" >/dev/null || exit 1
failed=()
for program in build/release/bench/bench_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" "$@" || failed+=("$(basename "$program")")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "goals missed in: ${failed[*]}"
  exit 1
fi
echo "every goal met"
