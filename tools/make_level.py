#!/usr/bin/env python3
"""Writes the level scenes, their shared templates and the Load scene from tools/levels.json.

Each level is a chain of islands in a theme of its own: the home island (the start, crystals, the
cargo ship, the igloo with the upgrade panel), a brick bridge to a second island (more crystals),
a board bridge to a third one (the tent camp with its portal), and whatever the level brings in
(a facility button, throwing crystals, a penguin walker, a one-go bridge to an islet, stacking
coins, coins and gems lying about). The description gives the islands, where each facility stands
and what it costs, and the level's theme: sky, fog, sun, sea, ground, scenery and sounds, all
generated here from seeds. What every level has besides (camera rig, canvas, sound holder, the
player, contact areas wired to the facility holders, navigation sources, shore walls, blockers
that open when a bridge is finished) is laid out the same way everywhere.

    tools/make_level.py                 # every level of tools/levels.json, the templates and Load
    tools/make_level.py Level2 Level3   # only these levels (and the templates and Load)
    tools/make_level.py --check         # exit 1 naming every scene or template that is stale

Every object a save keeps by instance id (the bridges, the coins and gems lying in a level) gets
its id from tools/level_ids.json, which this script extends with new objects; an id that would
change (an object renamed or gone, a bridge turned into another kind) is an error, and --check
also fails when the table lacks an object (levelgen/ids.py).

The list of levels is levels.json's too: the Load scene's Loader plays Level1 up to the last
level described and round again, so a new level is a new entry there and nothing else. A level
scene no longer described is removed (--check names it).

The parts live in the package tools/levelgen/ (tests/tools/test_levelgen.py tests them).
Positions are world units; x is east, z is north (away from the camera), the ground is at
height 0.
"""

import argparse
import json
import os
import sys

from levelgen import ids, levels
from levelgen.layout import LayoutError
from levelgen.level import level
from levelgen.scene import dump_file

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
DESCRIPTION = os.path.join(ROOT, "tools", "levels.json")
ID_TABLE = os.path.join(ROOT, "tools", "level_ids.json")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("levels", nargs="*", help="level names (default: every level described)")
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    with open(DESCRIPTION) as f:
        described = json.load(f)
    themes = described["themes"]
    try:
        every = levels.names(described)
        shared = levels.templates(described)
    except levels.LevelListError as e:
        sys.exit("make_level: %s: %s" % (os.path.relpath(DESCRIPTION, ROOT), e))
    names = args.levels or every
    unknown = [n for n in names if n not in every]
    if unknown:
        sys.exit("make_level: no description for " + ", ".join(unknown) + " in " + DESCRIPTION)

    files = {}
    for name, root in shared.items():
        files[os.path.join(ASSETS, "templates", name + ".json")] = dump_file({"template": name, "root": root})
    files[os.path.join(ASSETS, "scenes", "Load.json")] = dump_file(levels.load_scene(len(every)))

    def read_template(name):
        if name in shared:
            return {"root": shared[name]}
        with open(os.path.join(ASSETS, "templates", name + ".json")) as f:
            return json.load(f)
    load_template = ids.template_loader(read_template)
    with open(ID_TABLE) as f:
        table = json.load(f)
    added = []
    try:
        for name in names:
            scene = level(name, described[name], themes)
            added += ids.stamp(scene["objects"], load_template, table, name)
            files[os.path.join(ASSETS, "scenes", name + ".json")] = dump_file(scene)
    except (LayoutError, ids.IdError) as e:
        sys.exit("make_level: " + str(e))
    errors = ids.check_table(table)
    if errors:
        sys.exit("make_level: " + os.path.relpath(ID_TABLE, ROOT) + ": " + "\n".join(errors))
    if added:
        if args.check:
            sys.exit("make_level: %s lacks ids (run tools/make_level.py): %s" % (
                os.path.relpath(ID_TABLE, ROOT), "; ".join(added)))
        with open(ID_TABLE, "w") as f:
            f.write(ids.dump_table(table))
        print("wrote %s: %s" % (os.path.relpath(ID_TABLE, ROOT), "; ".join(added)))

    stale = []
    for path, content in files.items():
        old = open(path).read() if os.path.exists(path) else None
        if old == content:
            continue
        if args.check:
            stale.append(os.path.relpath(path, ROOT))
        else:
            with open(path, "w") as f:
                f.write(content)
            print("wrote " + os.path.relpath(path, ROOT))
    # The game would still find a level scene left behind by a level taken out of the list.
    for path in levels.stale_scenes(os.path.join(ASSETS, "scenes"), described):
        if args.check:
            stale.append(os.path.relpath(path, ROOT) + " (not in tools/levels.json)")
        else:
            os.remove(path)
            print("removed " + os.path.relpath(path, ROOT) + " (not in tools/levels.json)")
    if stale:
        sys.exit("make_level: out of date (run tools/make_level.py): " + ", ".join(stale))


if __name__ == "__main__":
    main()
