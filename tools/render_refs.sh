#!/usr/bin/env bash
# Renews the render references in tests/fixtures/render: each level's start (LevelN-start.png)
# and a moment of play from the fixed timeline play.jsonl (LevelN-play.png), drawn offscreen at
# 640x360 the way tests/render/Level1RenderTest.cpp draws them. Look at the new pictures before
# committing them. Uses build/release/frostmine unless FROSTMINE names another binary.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${FROSTMINE:-build/release/frostmine}
refs=tests/fixtures/render
for n in 1 2 3 4 5; do
  common=(--headless --scene "Level$n" --pref "Level=$n" --resolution 640x360)
  data=$(mktemp -d)
  "$bin" "${common[@]}" --data-dir "$data" --frames 90 --screenshot "$refs/Level$n-start.png" >/dev/null
  rm -rf "$data"
  data=$(mktemp -d)
  "$bin" "${common[@]}" --data-dir "$data" --input "$refs/play.jsonl" --seconds 8 \
    --screenshot "$refs/Level$n-play.png" >/dev/null
  rm -rf "$data"
  echo "wrote $refs/Level$n-start.png $refs/Level$n-play.png"
done
