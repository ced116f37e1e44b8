#!/usr/bin/env python3
"""Takes the pictures of a level a reviewer wants to see: its start, mining, trading at the ship,
the igloo's upgrade panel, a bridge being built, paying the camp and the open portal.

    tools/level_shots.py 1                      # Level1 into ./shots
    tools/level_shots.py 2 out/ --resolution 720x1280
    tools/level_shots.py 1 2 3 4 5 shots/        # several levels

It plays the level once headless with the guided bot (`--autoplay=guide`, which follows only the
guidance marker) to learn when the player reaches each of those places, then plays it again from
an empty data folder up to each moment and writes `LevelN-<moment>.png` (the runs are
deterministic, so the second pass sees what the first one did). A moment the guided way does not
pass (Level1's bridges lead nowhere the guide needs) is reported and skipped.
Uses build/release/frostmine unless FROSTMINE names another binary.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# moment -> (where the time comes from, the guided step, seconds after it)
MOMENTS = [
    ("start", None, None, 3.0),
    ("mining", "arrived", "Mine", 1.5),
    ("ship", "arrived", "Trade", 1.0),
    ("igloo-panel", "arrived", "BuyUpgrade", 0.05),
    ("bridge", "arrived", "BuildBridge", 2.0),
    ("camp", "arrived", "PayCamp", 1.0),
    ("portal", "steps", "EnterPortal", 0.25),
]


def play(binary, level, seconds, data, extra):
    args = [binary, "--headless", "--autoplay=guide", "--data-dir", data, "--scene", "Level%d" % level,
            "--pref", "Level=%d" % level, "--seconds", "%.3f" % seconds] + extra
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit("level_shots: %s failed: %s" % (" ".join(args), done.stderr.strip()))


def times_of(binary, level):
    """One guided pass: the level's record (steps shown, places reached, in seconds)."""
    with tempfile.TemporaryDirectory() as data:
        state = os.path.join(data, "run.json")
        play(binary, level, 900, data, ["--state-out", state])
        with open(state) as f:
            bot = json.load(f)["autoplay"]
    for record in bot["levels"] + ([bot["current"]] if bot.get("current") else []):
        if record["scene"] == "Level%d" % level:
            return record
    sys.exit("level_shots: the guided pass never played Level%d" % level)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("levels", nargs="+", help="level numbers, then optionally the output folder")
    parser.add_argument("--resolution", default="1280x720")
    args = parser.parse_args()
    out = "shots"
    levels = args.levels
    if levels and not levels[-1].isdigit():
        out = levels.pop()
    if not levels:
        sys.exit("level_shots: name at least one level number")
    binary = os.environ.get("FROSTMINE", os.path.join(ROOT, "build", "release", "frostmine"))
    os.makedirs(out, exist_ok=True)
    for level in map(int, levels):
        record = times_of(binary, level)
        for name, source, step, after in MOMENTS:
            if source is None:
                at = after
            elif step in record.get(source, {}):
                at = record[source][step] + after
            else:
                print("Level%d: no %s on the guided way; skipped" % (level, name))
                continue
            shot = os.path.abspath(os.path.join(out, "Level%d-%s.png" % (level, name)))
            with tempfile.TemporaryDirectory() as data:
                play(binary, level, at, data, ["--resolution", args.resolution, "--screenshot", shot])
            print("wrote %s (%.1f s)" % (os.path.relpath(shot), at))


if __name__ == "__main__":
    main()
