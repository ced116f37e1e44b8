#!/usr/bin/env bash
# Builds and runs every benchmark program in bench/ (release build). Each program prints every
# goal it checks with the figure it measured ("goal met: ..." or "GOAL MISSED: ...") and exits 1
# when one is missed or a benchmark failed; at the end the missed goals are listed again, each
# with its program. Extra arguments go to every program (e.g. --benchmark_filter=Busy).
set -uo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null && cmake --build --preset release -j "${JOBS:-6}" >/dev/null || exit 1
failed=()
missed=()
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for program in build/release/bench/bench_*; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  echo "== $name"
  "$program" "$@" 2>&1 | tee "$out"
  code=${PIPESTATUS[0]}
  # The console's colour codes out, so a line is found however it starts.
  lines=$(sed 's/\x1b\[[0-9;]*m//g' "$out" | grep -E '^(GOAL MISSED|FAILED)')
  [ -n "$lines" ] && while IFS= read -r line; do missed+=("$name: $line"); done <<<"$lines"
  if [ "$code" -ne 0 ]; then
    failed+=("$name")
    [ -n "$lines" ] || missed+=("$name: stopped with exit code $code before naming a goal")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "== goals missed in: ${failed[*]}"
  printf '  %s\n' "${missed[@]}"
  exit 1
fi
echo "== every goal met"
