#!/usr/bin/env bash
# Renews the render tests' reference pictures (tests/fixtures/render/LevelN-start.png and
# LevelN-play.png) from the current build, with the arguments tests/render/LevelRenderTest.cpp
# uses: each level's start (150 frames) and a moment of play (the bot, 40 s), at 640x360, from an
# empty data folder. Every level scene in assets/scenes, or only the numbers given
# (`tools/render_refs.sh 6` for a new Level6). Look at the pictures before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${FROSTMINE_BIN:-build/release/frostmine}
out=tests/fixtures/render
levels=("$@")
if [ ${#levels[@]} -eq 0 ]; then
  mapfile -t levels < <(ls assets/scenes | sed -n 's/^Level\([0-9][0-9]*\)\.json$/\1/p' | sort -n)
fi
for n in "${levels[@]}"; do
  [[ $n =~ ^[1-9][0-9]*$ ]] || { echo "render_refs: $n is no level number" >&2; exit 1; }
  "$bin" --headless --data-dir "$(mktemp -d)" --pref Level=$n --frames 150 \
    --resolution 640x360 --screenshot "$out/Level$n-start.png" >/dev/null
  "$bin" --headless --data-dir "$(mktemp -d)" --pref Level=$n --autoplay --seconds 40 \
    --resolution 640x360 --screenshot "$out/Level$n-play.png" >/dev/null
  echo "wrote $out/Level$n-start.png and $out/Level$n-play.png"
done
