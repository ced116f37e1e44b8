#!/usr/bin/env bash
# Renews the render tests' reference pictures (tests/fixtures/render/LevelN-start.png and
# LevelN-play.png) from the current build, with the arguments tests/render/LevelRenderTest.cpp
# uses: each level's start (150 frames) and a moment of play (the bot, 40 s), at 640x360, from an
# empty data folder. Look at the pictures before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${FROSTMINE_BIN:-build/release/frostmine}
out=tests/fixtures/render
for n in 1 2 3 4 5; do
  "$bin" --headless --data-dir "$(mktemp -d)" --pref Level=$n --frames 150 \
    --resolution 640x360 --screenshot "$out/Level$n-start.png" >/dev/null
  "$bin" --headless --data-dir "$(mktemp -d)" --pref Level=$n --autoplay --seconds 40 \
    --resolution 640x360 --screenshot "$out/Level$n-play.png" >/dev/null
  echo "wrote $out/Level$n-start.png and $out/Level$n-play.png"
done
