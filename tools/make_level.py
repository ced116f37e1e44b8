#!/usr/bin/env python3
"""Writes the level scenes and the templates they share from one description (tools/levels.json).

Each level is a chain of islands in a theme of its own: the home island (the start, crystals, the
cargo ship, the igloo with the upgrade panel), a brick bridge to a second island (more crystals),
a board bridge to a third one (the tent camp with its portal), and whatever the level brings in
(a facility button, throwing crystals, a penguin walker, a one-go bridge to an islet, stacking
coins, coins and gems lying about). The description gives the islands, where each facility stands
and what it costs, and the level's theme: sky, fog, sun, sea, ground, scenery and sounds, all
generated here from seeds. What every level has besides (camera rig, canvas, sound holder, the
player, contact areas wired to the facility holders, navigation sources, shore walls, blockers
that open when a bridge is finished) is laid out the same way everywhere.

    tools/make_level.py                 # every level of tools/levels.json, and the templates
    tools/make_level.py Level2 Level3   # only these
    tools/make_level.py --check         # exit 1 naming every scene or template that is stale

Every object a save keeps by instance id (the bridges, the coins and gems lying in a level) gets
its id from tools/level_ids.json, which this script extends with new objects; an id that would
change (an object renamed or gone, a bridge turned into another kind) is an error, and --check
also fails when the table lacks an object (levelgen/ids.py).

The parts live in tools/levelgen/. Positions are world units; x is east, z is north (away from
the camera), the ground is at height 0.
"""

import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from levelgen import facilities, ids, models, terrain  # noqa: E402
from levelgen.characters import player  # noqa: E402
from levelgen.scene import comp, hook, mesh, named, obj, part, rect, text  # noqa: E402
from levelgen.scenery import Scatter, birds  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
DESCRIPTION = os.path.join(ROOT, "tools", "levels.json")
ID_TABLE = os.path.join(ROOT, "tools", "level_ids.json")

# The sound holder's clips in AudioHolder.SFX order; the first, the wind, is the theme's.
SFX = ["wind", "mine", "mine_0", "mine_1", "mine_2", "mine_3", "mine_4", "mine_5", "mine_6", "mine_7",
       "coin_0", "coin_1", "coin_2", "coin_3", "coin_4", "coin_5", "puff", "levelup", "portal"]


class LayoutError(Exception):
    pass


# --- camera and screen (their own functions: the shared camera rig and UI template take over) ----

def camera_rig(spawn):
    """The shared rig (assets/templates/CameraRig.json, from tools/make_ui.py) on the player's
    start: it follows the player, the main camera under it."""
    return {"template": "CameraRig", "name": "CameraRig", "position": spawn}


def canvas(level_number):
    """The shared screen (assets/templates/LevelCanvas.json, from tools/make_ui.py): the same
    dashboard, toggles, buttons and labels in every level; the level label is set at the start."""
    return {"template": "LevelCanvas", "name": "Canvas"}


def game_manager(lv):
    return obj("GameManager", components=[comp(
        "IdleEngine",
        resourcesImagesTmp=[{"type": "Coin", "sprite": "coin"}, {"type": "Gem", "sprite": "gem"}],
        resourceUIPrefab="ResourceUI", resourceHolder="Canvas/Dashboard",
        resourcesTmp=[{"type": "Coin", "n": 0}, {"type": "Gem", "n": 0}],
        facilitiesTmp=placeable(lv), stacking="Stacking", autoCollect=lv.get("autoCollect", False),
        mineSpeed=1.0, mineStrength=0, exchangeReduction=0, collectedGem="GemPiece",
        curtain="Canvas/Curtain", levelTxt="Canvas/LevelLabel", outPortal="ArrivalPortal", globalCam="GlobalCam")],
        children=[place_buttons() if lv.get("placeButton") else flight_canvas()])


def flight_canvas():
    """The canvas the cargo ship flies its coins on: the first canvas among the game manager's
    children (the place button's canvas serves where a level has one). Drawn over the dashboard."""
    return obj("FlightCanvas", layer="UI", components=[
        rect(), comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=1)])


def place_buttons():
    """A button that places a money can 5 to 20 units around the origin (a facility button finds
    the game manager above it). Its canvas draws under the level's, so the curtain covers it."""
    return obj("PlaceCanvas", layer="UI", components=[
        rect(), comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=-1)], children=[
        obj("PlaceCan", layer="UI", components=[
            rect(anchorMin=[1, 0], anchorMax=[1, 0], pivot=[1, 0], anchoredPosition=[-24, 24], sizeDelta=[300, 96]),
            comp("Image", sprite="panel"),
            comp("Button", onClick=[hook("GameManager/PlaceCanvas/PlaceCan", "FacilityButton", "TapPlaceParent")]),
            named("FacilityButton", type="MoneyCan")], children=[
            obj("Label", layer="UI", components=[rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                                                 text("Place coin can", 30)])])])


def upgrade_panel(path):
    """The upgrade panel every level shares (assets/templates/UpgradePanel.json), a hidden canvas
    inside the igloo."""
    return {"template": "UpgradePanel", "name": "UpgradePanel"}


def placeable(lv):
    """What the game manager can place from a facility button (IdleEngine.facilitiesTmp)."""
    out = []
    if lv.get("placeButton"):
        out.append({"type": "MoneyCan", "g": "MoneyCan"})
    if lv.get("placeCrystal"):
        out.append({"type": "Crystal", "g": "MiningCrystal"})
    return out


# --- the theme --------------------------------------------------------------------------------

def look(theme):
    """The sun and the Environment (sky, fog, terrain colours, snowfall, stars, aurora)."""
    sun = theme["sun"]
    return [
        obj("Sun", position=[0, 20, 0], rotation=sun["rotation"], components=[comp(
            "Light", color=sun["color"], intensity=sun["intensity"], ambient=sun["ambient"],
            shadowStrength=sun.get("shadowStrength", 0.55))]),
        obj("Environment", components=[comp("Environment", **theme["environment"])]),
    ]


def sea(theme, centre):
    s = theme["sea"]
    return obj("Sea", layer="Water", position=[centre[0], s["level"], centre[1]], scale=[40, 1, 40],
               components=[mesh("Plane", s["color"], shadows=False)])


def audio(theme):
    sounds = theme["sounds"]
    return obj("Audio", components=[
        comp("AudioSource", volume=1), comp("AudioHolder", player="Audio", sfx=[sounds["wind"]] + SFX[1:]),
        comp("Wind", tInterval=sounds.get("interval", 1), volume=sounds.get("volume", 2))])


# --- ground -----------------------------------------------------------------------------------

def ground(island):
    """An island's terrain (with its material, for footprints), collider and navigation source,
    which takes the land and leaves the sea bed out."""
    x0, z0, (w, d), res = island.grid()
    return obj(island.name, layer="Ground", position=[x0, terrain.BASE_Y, z0], components=[
        comp("Terrain", size=[round(w, 3), terrain.SPAN_Y, round(d, 3)], resolution=res, heights=island.heights(),
             materialTemplate=island.material),
        comp("TerrainCollider"),
        comp("NavMeshSource", shape="Terrain", walkableAbove=terrain.WALL_Y + 0.02),
    ])


def shore(islands, corridors):
    walls = []
    for isl in islands:
        for k, (x, z, yaw, length) in enumerate(isl.walls(corridors)):
            box = {"center": [0, terrain.WALL_HEIGHT / 2 - 0.5, 0], "size": [round(length, 3), terrain.WALL_HEIGHT, 0.3]}
            walls.append(obj("%s%02d" % (isl.name, k), position=[x, 0, z], rotation=[0, yaw, 0], components=[
                comp("BoxCollider", **box), comp("NavMeshSource", walkable=False, **box)]))
    return obj("ShoreWalls", layer="Ground", children=walls)


# --- layout -----------------------------------------------------------------------------------

class Layout:
    """Where everything of a level stands, checked against its islands: every pad on flat land,
    every bridge end on flat land, the ship on water."""

    def __init__(self, name, lv, theme):
        self.name, self.lv, self.theme = name, lv, theme
        ground_spec = theme["ground"]
        self.islands = [terrain.Island(s, ground_spec) for s in lv["islands"]]
        self.circles = []   # keep-clear circles (x, z, r)
        self.segments = []  # keep-clear segments (ax, az, bx, bz, half width)
        self.corridors = []  # where the shore walls leave a gap (bridges)
        for key in ("brickBridge", "boardBridge"):
            b = lv[key]
            self.bridge_ends(b["from"], b["to"])
        if "simpleBridge" in lv:
            sb = lv["simpleBridge"]
            a = sb["from"]
            self.bridge_ends(a, [a[0] + sb["span"], a[1]])

    def island_at(self, x, z):
        return max(self.islands, key=lambda i: i.edge(x, z))

    def bridge_ends(self, a, b):
        for end in (a, b):
            self.island_at(*end).add_spit(end)
        self.corridors.append((a[0], a[1], b[0], b[1], terrain.DECK_HALF + 0.05))
        self.segments.append((a[0], a[1], b[0], b[1], 3.5))

    def need_land(self, what, x, z, clearance):
        isl = self.island_at(x, z)
        if not isl.is_flat_land(x, z, clearance):
            raise LayoutError("%s: %s at (%g, %g) is not on flat land (%.1f in from %s's beach, %.1f wanted)" % (
                self.name, what, x, z, isl.edge(x, z) - isl.beach, isl.name, clearance))

    def need_water(self, what, x, z, clearance):
        e = max(i.edge(x, z) for i in self.islands)
        if e > -clearance:
            raise LayoutError("%s: %s at (%g, %g) is not out on the water (%.1f from the coast, %.1f wanted)" % (
                self.name, what, x, z, -e, clearance))

    def shore_spot(self, side, z, clearance):
        """The point on the home island's `side` ("east" or "west") at `z` that lies
        `clearance` in from the start of the beach: where a pad on the shore goes."""
        home = self.islands[0]
        step = 0.1 if side == "east" else -0.1
        x = home.cx
        while home.is_flat_land(x + step, z, clearance):
            x += step
        return round(x, 1), z

    def keep(self, x, z, r):
        self.circles.append((x, z, r))

    def route(self):
        """The ways a player goes through the level, as segments: the shortest set of straight
        paths joining the start, every facility's pad and the bridge ends (a spanning tree, so
        paths do not cross the island back and forth), each bridge being one of them."""
        lv = self.lv
        pts = [tuple(lv["start"]), self.shore_spot(lv["ship"]["side"], lv["ship"]["z"], 1.7),
               (lv["igloo"]["at"][0], lv["igloo"]["at"][1] - 3.4), (lv["camp"]["at"][0], lv["camp"]["at"][1] - 3.4)]
        pts += [(c["at"][0], c["at"][1] - 2.2) for c in lv["crystals"] + lv.get("farCrystals", []) + lv.get("isletCrystals", [])]
        pts += [(t["at"][0], t["at"][1] - 2.2) for t in lv.get("throwers", [])]
        bridges = [(tuple(lv[k]["from"]), tuple(lv[k]["to"])) for k in ("brickBridge", "boardBridge")]
        if "simpleBridge" in lv:
            a = lv["simpleBridge"]["from"]
            bridges.append(((a[0] - 2, a[1]), (a[0] + lv["simpleBridge"]["span"], a[1])))
        for a, b in bridges:
            pts += [a, b]
        joined, edges = {pts[0]}, []
        for a, b in bridges:  # a bridge is a path already; the tree may not cross water otherwise
            edges.append((a, b))
        same = lambda p, q: self.island_at(*p) is self.island_at(*q)
        while len(joined) < len(set(pts)):
            best = None
            for p in joined:
                for q in set(pts) - joined:
                    bridged = any({p, q} == {a, b} for a, b in bridges)
                    if not (same(p, q) or bridged):
                        continue
                    d = math.hypot(p[0] - q[0], p[1] - q[1])
                    if best is None or d < best[0]:
                        best = (d, p, q)
            if best is None:
                raise LayoutError("%s: some facility cannot be reached from the start over land and bridges" % self.name)
            joined.add(best[2])
            if not any({best[1], best[2]} == {a, b} for a, b in bridges):
                edges.append((best[1], best[2]))
        return edges


def level(name, lv, themes):
    number = int(name[len("Level"):])
    theme = themes[lv["theme"]]
    lay = Layout(name, lv, theme)
    sx, sz = lv["start"]
    objects = look(theme)
    facilities_ = []

    lay.need_land("the start", sx + 2.3, sz + 2.3, 1.0)
    lay.keep(sx + 1, sz + 1, 4)
    lay.keep(sx, sz - 5, 5)  # between the start and the camera
    for i, c in enumerate(lv["crystals"] + lv.get("farCrystals", []) + lv.get("isletCrystals", [])):
        where = "Crystal" if i < len(lv["crystals"]) else "FarCrystal" if i < len(lv["crystals"]) + len(lv.get("farCrystals", [])) else "IsletCrystal"
        index = i if where == "Crystal" else i - len(lv["crystals"]) if where == "FarCrystal" else i - len(lv["crystals"]) - len(lv.get("farCrystals", []))
        x, z = c["at"]
        lay.need_land("crystal %d" % i, x, z, 1.2)
        lay.need_land("crystal %d's pad" % i, x, z - 2.2, 1.5)
        lay.keep(x, z - 1, 3.0)
        facilities_.append(facilities.crystal("%s%s" % (where, "ABCDEFGH"[index]), x, z, c))
    ship = lv["ship"]
    px, pz = lay.shore_spot(ship["side"], ship["z"], 1.7)
    side = ship["side"]
    out = -1 if side == "west" else 1
    keel = px + out * facilities.SHIP_PAD
    while any(max(i.edge(keel, pz + dz) for i in lay.islands) > -1.7 for dz in (-4, 0, 4)):
        keel += out * 0.1
    keel = round(keel, 1)
    if abs(keel - px) > 11:
        raise LayoutError("%s: no water for the ship off the %s shore at z %g" % (name, side, pz))
    lay.need_land("the ship's pad", px, pz, 1.5)
    lay.keep(px, pz, 3.5)
    lay.segments.append((px, pz, keel, pz, 2.5))
    facilities_.append(facilities.cargo_ship(keel, pz, side, ship, abs(keel - px)))
    ix, iz = lv["igloo"]["at"]
    lay.need_land("the igloo", ix, iz, 3.0)
    lay.need_land("the igloo's pad", ix, iz - 3.4, 1.5)
    lay.keep(ix, iz - 1, 4.6)
    facilities_.append(facilities.igloo(ix, iz, lv["igloo"], upgrade_panel))
    for key, build in (("brickBridge", lambda b: facilities.brick_bridge(b["from"], b["to"], b, theme["bricks"])),
                       ("boardBridge", lambda b: facilities.board_bridge(b["from"], b["to"], b))):
        b = lv[key]
        if key == "brickBridge" and b["cost"] % 3:
            raise LayoutError("%s: a brick bridge's cost is its bricks, three a row: %d" % (name, b["cost"]))
        for end in (b["from"], b["to"]):
            lay.need_land("the %s's end" % key, end[0], end[1], -0.2)
        facilities_.append(build(b))
    cx, cz = lv["camp"]["at"]
    lay.need_land("the camp", cx, cz, 3.0)
    lay.need_land("the camp's pad", cx, cz - 3.4, 1.5)
    lay.need_land("the portal", cx + 4.2, cz, 1.0)
    lay.keep(cx + 0.6, cz, 6)
    facilities_.append(facilities.tent_camp(cx, cz, lv["camp"]))
    for i, t in enumerate(lv.get("throwers", [])):
        x, z = t["at"]
        lay.need_land("thrower %d" % i, x, z, 2.0)
        lay.keep(x, z - 1, 3.2)
        facilities_.append(facilities.thrower("Thrower%s" % "ABCDEFGH"[i], x, z, t))
    if "simpleBridge" in lv:
        sb = lv["simpleBridge"]
        x, z = sb["from"]
        lay.need_land("the one-go bridge's pad", x - 2, z, 1.2)
        lay.need_land("the one-go bridge's far end", x + sb["span"], z, -0.2)
        lay.keep(x - 2, z, 2.5)
        lay.segments.append((x - 2, z, x + sb["span"] + 3, z, 2.5))
        facilities_.append(facilities.simple_bridge(x, z, sb))
    if "walker" in lv:
        x, z = lv["walker"]
        lay.need_land("the walker", x, z, 1.0)
        lay.keep(x, z, 2)
        facilities_.append(facilities.walker(x, z))
    for i, (x, z) in enumerate(lv.get("stacking", [])):
        lay.need_land("stacking coin %d" % i, x, z, 0.5)
        lay.keep(x, z, 1.5)
        facilities_.append(facilities.stacked_coin("StackCoin%d" % (i + 1) if i else "StackCoin", x, z))
    if "collectables" in lv:
        for x, z in lv["collectables"].get("coins", []) + lv["collectables"].get("gems", []):
            lay.need_land("a collectable", x, z, 0.5)
            lay.keep(x, z, 1.2)
        facilities_.append(facilities.collectables(lv["collectables"]))
    route = lay.route()
    for a, b in route:
        lay.segments.append((a[0], a[1], b[0], b[1], 2.0))

    scatter = Scatter(theme["seed"] * 1000 + number, lay.islands, lay.circles, lay.segments, theme["sea"]["level"])
    scatter.mounds(theme.get("mounds", {}))
    scenery = scatter.items(theme.get("scenery", []))
    if "lanterns" in theme:
        scenery += scatter.lanterns(route, theme["lanterns"]["every"], theme["lanterns"]["color"])

    xs = [i.cx for i in lay.islands]
    zs = [i.cz for i in lay.islands]
    middle = [(min(xs) + max(xs)) / 2.0, (min(zs) + max(zs)) / 2.0]
    objects += [sea(theme, middle)]
    objects += [ground(isl) for isl in lay.islands]
    # The scenery fades where it stands between the camera and the player (ClearView).
    objects += [shore(lay.islands, lay.corridors), obj("Scenery", components=[comp("ClearView")], children=scenery)]
    if theme.get("birds"):
        objects.append(birds(theme["birds"], lv["islands"][0]["center"], theme.get("birdColor", [1, 1, 1, 1])))
    objects += [
        obj("NavMeshSettings", components=[comp("NavMeshSettings", cellSize=0.25)]),
        camera_rig([sx, 0, sz]),
        obj("GlobalCam", position=[middle[0], 60, middle[1] - 45], rotation=[52, 0, 0]),
        obj("Stacking"),
        obj("Carts"),
        player([sx, 0, sz], lv, theme.get("playerGlow", 0.0)),
        obj("ArrivalPortal", active=False, position=[sx, 0, sz], rotation=[0, 45, 0],
            components=[mesh("PortalRing", [0.55, 0.35, 1.0, 1], emission=0.35)]),
        obj("Flights", components=[comp("PlayBezier", myEvent=[hook("Flights", "PlayBezier", "CommitCollect")])]),
        canvas(number),
        audio(theme),
    ]
    objects += facilities_
    if lv.get("notes"):
        objects.append(level_notes(lv))
    objects.append(game_manager(lv))
    return {"scene": name, "objects": objects}


def level_notes(lv):
    """The level's notes for a newcomer (LevelNotes; the guide shows them on its hint line)."""
    values = {"bridgeGems": lv.get("simpleBridge", {}).get("gems", 0)}
    notes = []
    for n in lv["notes"]:
        note = {"text": n["text"].format(**values)}
        for key in ("near", "radius", "seconds"):
            if key in n:
                note[key] = n[key]
        notes.append(note)
    return obj("LevelNotes", components=[comp("LevelNotes", notes=notes)])


# --- files ------------------------------------------------------------------------------------

def dump(data, indent=0):
    """JSON with one key a line, but lists of plain values (positions, colours, heights) and
    small records on one line, so a scene stays readable and a height field is one line."""
    pad = " " * indent
    if isinstance(data, dict):
        flat = json.dumps(data)
        if len(flat) <= 100 and not any(isinstance(v, (dict, list)) and v and any(isinstance(x, (dict, list)) for x in (v.values() if isinstance(v, dict) else v)) for v in data.values()):
            return flat
        items = ["%s %s: %s" % (pad, json.dumps(k), dump(v, indent + 1)) for k, v in data.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(data, list):
        if all(not isinstance(v, (dict, list)) for v in data) or len(json.dumps(data)) <= 100:
            return json.dumps(data)
        items = [pad + " " + dump(v, indent + 1) for v in data]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(data)


def dump_file(data):
    return dump(data) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("levels", nargs="*", help="level names (default: every level described)")
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    with open(DESCRIPTION) as f:
        described = json.load(f)
    themes = described["themes"]
    names = args.levels or sorted(n for n in described if n.startswith("Level"))
    unknown = [n for n in names if n not in described or not n.startswith("Level")]
    if unknown:
        sys.exit("make_level: no description for " + ", ".join(unknown) + " in " + DESCRIPTION)

    files = {}
    capacities = {12}  # the mining crystal a facility button places
    span = 4
    for key, lv in described.items():
        if not key.startswith("Level"):
            continue
        for c in lv["crystals"] + lv.get("farCrystals", []) + lv.get("isletCrystals", []):
            capacities.add(c.get("capacity", 10))
        if "simpleBridge" in lv:
            span = lv["simpleBridge"]["span"]
    shared = models.templates(capacities, span, facilities.mining_crystal_template(),
                              facilities.money_can_template())
    for name, root in shared.items():
        files[os.path.join(ASSETS, "templates", name + ".json")] = dump_file({"template": name, "root": root})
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
    if stale:
        sys.exit("make_level: out of date (run tools/make_level.py): " + ", ".join(stale))


if __name__ == "__main__":
    main()
