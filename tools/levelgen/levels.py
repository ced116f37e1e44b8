"""The level list (the levels tools/levels.json describes): which level scenes there are, the
Load scene whose Loader plays them in turn, and the templates every level shares. The game
finds a level only as the scene "Level" followed by its number, and the Loader plays Level1 up
to the last one and round again, so the levels are numbered from 1 without a gap."""
import os
import re

from . import facilities, models
from .layout import crystals

NAME = re.compile(r"Level([1-9][0-9]*)\Z")


class LevelListError(Exception):
    pass


def numbers(described):
    """The numbers of the levels described, in order. A key beginning with "Level" must be a
    level's name, and no number may be left out."""
    found = []
    for key in described:
        if not key.startswith("Level"):
            continue
        m = NAME.match(key)
        if not m:
            raise LevelListError('"%s" is no level name (Level and its number, as Level6)' % key)
        found.append(int(m.group(1)))
    if not found:
        raise LevelListError("no level is described")
    found.sort()
    missing = sorted(set(range(1, found[-1] + 1)) - set(found))
    if missing:
        raise LevelListError("the levels are numbered from 1 without a gap (the game plays them in turn): %s missing" % (
            ", ".join("Level%d" % n for n in missing)))
    return found


def names(described):
    """The level scenes' names, in the order the game plays them."""
    return ["Level%d" % n for n in numbers(described)]


def load_scene(count):
    """The scene the game starts in: its Loader loads the level the stored counter is at,
    Level1 up to Level`count`, then Level1 again."""
    return {"scene": "Load", "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1, -10], "components": [
            {"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0.85, 0.92, 1, 1]}]},
        {"name": "Loader", "components": [{"type": "Loader", "startLevel": 1, "endLevel": count}]},
    ]}


def templates(described):
    """{name: root} of the templates the levels share: a crystal cluster for every capacity a
    level's crystals have, and one gate and deck for the one-go bridges (so they share a span)."""
    capacities = {12}  # the mining crystal a facility button places
    spans = {}
    for name in names(described):
        lv = described[name]
        for c in crystals(lv):
            capacities.add(c.get("capacity", 10))
        if "simpleBridge" in lv:
            spans[name] = lv["simpleBridge"]["span"]
    if len(set(spans.values())) > 1:
        raise LevelListError("the one-go bridges share one gate and deck, so one span: %s" % ", ".join(
            "%s's is %g" % item for item in sorted(spans.items())))
    span = next(iter(spans.values()), 4)
    return models.templates(capacities, span, facilities.mining_crystal_template(),
                            facilities.money_can_template())


def stale_scenes(scenes_dir, described):
    """Level scene files in `scenes_dir` of levels the description no longer has."""
    keep = set(names(described))
    out = []
    for f in sorted(os.listdir(scenes_dir)):
        stem, ext = os.path.splitext(f)
        if ext == ".json" and NAME.match(stem) and stem not in keep:
            out.append(os.path.join(scenes_dir, f))
    return out
