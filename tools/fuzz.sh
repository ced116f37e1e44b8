#!/usr/bin/env bash
# Builds the fuzz targets with clang-14 (libFuzzer, ASan, UBSan) and runs each for SECONDS
# (default 60) over its seed corpus:
#   - the save-file reader: the .NET reference streams, saves of earlier builds and saves
#     written by the game's writer;
#   - the scene loader: the game's scenes and templates and the test fixtures' scenes.
# A crash leaves its input as build/fuzz/crash-* and exits non-zero. FROSTMINE_WERROR=ON (as the
# test command sets it) makes compiler warnings errors.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
case "$seconds" in '' | *[!0-9]*) echo "usage: tools/fuzz.sh [SECONDS]" >&2; exit 2 ;; esac
build=build/fuzz
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  "${launcher[@]}" -DFROSTMINE_FUZZ=ON -DFROSTMINE_TESTS=OFF -DFROSTMINE_BENCH=OFF \
  -DFROSTMINE_FRONTEND=OFF -DFROSTMINE_WERROR="${FROSTMINE_WERROR:-OFF}" >/dev/null
cmake --build "$build" --target fuzz_nrbf_reader fuzz_seed_saves fuzz_scene_loader

corpus="$build/corpus"
mkdir -p "$corpus"
cp tests/fixtures/nrbf/*.dat tests/fixtures/saves/*.dat "$corpus/"
"$build/fuzz/fuzz_seed_saves" "$corpus"
scenes="$build/corpus-scenes"
mkdir -p "$scenes"
cp assets/scenes/*.json assets/templates/*.json "$scenes/"
find tests/fixtures -path '*/scenes/*.json' -exec cp {} "$scenes/" \;

cd "$build"
./fuzz/fuzz_nrbf_reader -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 corpus
# Scenes are larger than the default input limit; the loader must stay fast at any size.
FROSTMINE_ASSETS="$PWD/../../assets" ./fuzz/fuzz_scene_loader -max_total_time="$seconds" -rss_limit_mb=2048 \
  -timeout=10 -max_len=262144 -print_final_stats=1 corpus-scenes
