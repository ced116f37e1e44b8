#!/usr/bin/env python3
"""Finds the ids earlier builds gave the objects a save keeps by id, and records them as those
objects' former ids in the id table (tools/level_ids.json), so that a save written by any of
those builds restores into today's levels.

For every committed version of the levels (each revision that changed assets/scenes or
assets/templates and whose game saved progress by instance id) it numbers every level scene as
the engine builds it (levelgen/ids.py, with that revision's templates) and takes the id of each
object of a kind that build saved by id: brick bridges, the only kind earlier builds saved so.
An object is known by its level and path (or, when its path changed, as the level's only object
of its kind). An id that would mean two objects of one level is left off both and listed under
"_ambiguous": no object takes a save's entry under it, and the generator never hands it out.

    tools/level_ids_history.py           # prints what it finds
    tools/level_ids_history.py --write   # merges it into the table (made from HEAD's scenes
                                         # when there is none yet: today's ids are the stable ones)
"""

import argparse
import json
import os
import subprocess
import sys

from levelgen import ids

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "tools", "level_ids.json")
# What earlier builds kept in the save by instance id.
SAVED_BEFORE = ("BridgeBrick",)


def git(*args):
    return subprocess.run(["git", "-C", ROOT] + list(args), check=True, capture_output=True, text=True).stdout


def levels_at(rev):
    """{level name: [Placed, ...]} of the level scenes committed at `rev`."""
    def show(path):
        return json.loads(git("show", "%s:%s" % (rev, path)))
    load = ids.template_loader(lambda name: show("assets/templates/%s.json" % name))
    out = {}
    for path in git("ls-tree", "--name-only", rev, "assets/scenes/").split():
        name = os.path.basename(path)[:-len(".json")]
        if name.startswith("Level"):
            out[name] = ids.build_order(show(path)["objects"], load)
    return out


def saves_by_id(rev):
    return subprocess.run(["git", "-C", ROOT, "grep", "-q", "bridgeProgress", rev, "--", "game"]).returncode == 0


def seed(rev):
    """A table holding today's id of every saved object of the levels at `rev`."""
    table = {}
    for level, placed in levels_at(rev).items():
        for p in placed:
            if p.saved_kind() and not p.in_template:
                table.setdefault(level, {})[p.path] = {"kind": p.saved_kind(), "id": p.id}
    return table


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--write", action="store_true", help="merge into " + os.path.relpath(TABLE, ROOT))
    args = parser.parse_args()
    if os.path.exists(TABLE):
        with open(TABLE) as f:
            table = json.load(f)
    else:
        table = seed("HEAD")
    revs = git("rev-list", "HEAD", "--", "assets/scenes", "assets/templates").split()
    seen = {}  # (level, path) -> {former id: first revision}
    unmatched = []
    for rev in revs:
        if not saves_by_id(rev):
            continue
        for level, placed in levels_at(rev).items():
            entries = {p: e for p, e in table.get(level, {}).items()}
            for p in placed:
                kind = p.saved_kind()
                if kind not in SAVED_BEFORE:
                    continue
                path = p.path if p.path in entries else None
                if path is None:
                    same = [q for q, e in entries.items() if e.get("kind") == kind]
                    if len(same) == 1 and sum(1 for o in placed if o.saved_kind() == kind) == 1:
                        path = same[0]
                if path is None:
                    unmatched.append("%s %s: %s \"%s\" id %d" % (rev[:9], level, kind, p.path, p.id))
                    continue
                if p.id != entries[path]["id"]:
                    seen.setdefault((level, path), {}).setdefault(p.id, rev[:9])
    # An id taken by one object now (or named by another's history) cannot be another's former id.
    ambiguous = {}
    for level in sorted({lv for lv, _ in seen}):
        owners = {}
        for path, e in table[level].items():
            owners.setdefault(e["id"], set()).add(path)
        for (lv, path), former in seen.items():
            if lv == level:
                for i in former:
                    owners.setdefault(i, set()).add(path)
        for (lv, path), former in sorted(seen.items()):
            if lv != level:
                continue
            kept = sorted(i for i in former if len(owners[i]) == 1)
            for i in sorted(set(former) - set(kept)):
                ambiguous.setdefault(level, set()).add(i)
                print("%s: id %d (%s) means %s; left off" % (level, i, former[i], " and ".join(sorted(owners[i]))))
            entry = table[level][path]
            merged = sorted(set(entry.get("former", [])) | set(kept))
            if merged:
                entry["former"] = merged
            print("%s \"%s\": id %d, former %s" % (level, path, entry["id"], merged))
    for line in unmatched:
        print("not matched to an object of today: " + line)
    if ambiguous:
        old = table.setdefault("_ambiguous", {})
        for level, found in ambiguous.items():
            old[level] = sorted(set(old.get(level, [])) | found)
    errors = ids.check_table(table)
    if errors:
        sys.exit("level_ids_history: " + "\n".join(errors))
    if args.write:
        with open(TABLE, "w") as f:
            f.write(ids.dump_table(table))
        print("wrote " + os.path.relpath(TABLE, ROOT))


if __name__ == "__main__":
    main()
