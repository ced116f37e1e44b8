#!/usr/bin/env bash
# Builds the save-file reader's fuzz target with clang-14 (libFuzzer, ASan, UBSan) and runs it
# for SECONDS (default 60) over the seed corpus: the .NET reference streams and saves written
# by the game's own writer. A crash leaves its input as build/fuzz/crash-* and exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
case "$seconds" in '' | *[!0-9]*) echo "usage: tools/fuzz.sh [SECONDS]" >&2; exit 2 ;; esac
build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DFROSTMINE_FUZZ=ON -DFROSTMINE_TESTS=OFF -DFROSTMINE_BENCH=OFF -DFROSTMINE_FRONTEND=OFF >/dev/null
cmake --build "$build" --target fuzz_nrbf_reader fuzz_seed_saves
corpus="$build/corpus"
mkdir -p "$corpus"
cp tests/fixtures/nrbf/*.dat "$corpus/"
"$build/fuzz/fuzz_seed_saves" "$corpus"
cd "$build"
./fuzz/fuzz_nrbf_reader -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 corpus
