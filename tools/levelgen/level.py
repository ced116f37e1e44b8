"""One level scene, put together from its description (a level of tools/levels.json and its
theme): the look, the islands with their shore walls, the scenery, what every level has (camera
rig, canvas, sound holder, the player, the navigation settings) and the facilities, each where
the layout (layout.py) has checked it may stand."""
from . import facilities, terrain
from .characters import player
from .layout import Layout, LayoutError, crystals
from .scene import comp, hook, mesh, named, obj, rect, text
from .scenery import Scatter, birds

# The sound holder's clips in AudioHolder.SFX order; the first, the wind, is the theme's.
SFX = ["wind", "mine", "mine_0", "mine_1", "mine_2", "mine_3", "mine_4", "mine_5", "mine_6", "mine_7",
       "coin_0", "coin_1", "coin_2", "coin_3", "coin_4", "coin_5", "puff", "levelup", "portal"]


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
    the game manager above it). Its canvas draws under the level's, so the curtain covers it. It
    stands in the bottom right corner, and moves to the bottom left (or under the restart
    button) while it would cover the guidance target or the player."""
    places = [{"anchor": [1, 0], "position": [-24, 24]}, {"anchor": [0, 0], "position": [24, 24]},
              {"anchor": [1, 1], "position": [-24, -128]}]
    return obj("PlaceCanvas", layer="UI", components=[
        rect(), comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=-1)], children=[
        obj("PlaceCan", layer="UI", components=[
            rect(anchorMin=[1, 0], anchorMax=[1, 0], pivot=[1, 0], anchoredPosition=[-24, 24], sizeDelta=[300, 96]),
            comp("Image", sprite="panel"),
            comp("Button", onClick=[hook("GameManager/PlaceCanvas/PlaceCan", "FacilityButton", "TapPlaceParent")]),
            named("FacilityButton", type="MoneyCan"),
            comp("MovesAside", places=places)], children=[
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


def level(name, lv, themes):
    """The scene of the level `name` described by `lv` (its theme one of `themes`)."""
    return build(name, lv, themes)[0]


def build(name, lv, themes):
    """(scene, layout): the level's scene and the layout it was checked against, with what that
    keeps clear. LayoutError says what stands where it may not."""
    number = int(name[len("Level"):])
    theme = themes[lv["theme"]]
    lay = Layout(name, lv, theme)
    sx, sz = lv["start"]
    objects = look(theme)
    facilities_ = []

    lay.need_land("the start", sx + 2.3, sz + 2.3, 1.0)
    lay.keep(sx + 1, sz + 1, 4)
    lay.keep(sx, sz - 5, 5)  # between the start and the camera
    for i, c in enumerate(crystals(lv)):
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
    for key, make in (("brickBridge", lambda b: facilities.brick_bridge(b["from"], b["to"], b, theme["bricks"])),
                      ("boardBridge", lambda b: facilities.board_bridge(b["from"], b["to"], b))):
        b = lv[key]
        if key == "brickBridge" and b["cost"] % 3:
            raise LayoutError("%s: a brick bridge's cost is its bricks, three a row: %d" % (name, b["cost"]))
        for end in (b["from"], b["to"]):
            lay.need_bridge_end("the %s's end" % key, end[0], end[1])
        facilities_.append(make(b))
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
        lay.need_bridge_end("the one-go bridge's far end", x + sb["span"], z)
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
    return {"scene": name, "objects": objects}, lay


def level_notes(lv):
    """The level's notes for a newcomer (LevelNotes; the guide shows them on its hint line)."""
    values = {"bridgeGems": lv.get("simpleBridge", {}).get("gems", 0),
              "shipIn": lv.get("ship", {}).get("in", 0), "shipOut": lv.get("ship", {}).get("out", 0),
              "campCoins": lv.get("camp", {}).get("coins", 0)}
    notes = []
    for n in lv["notes"]:
        note = {"text": n["text"].format(**values)}
        for key in ("near", "radius", "seconds"):
            if key in n:
                note[key] = n[key]
        notes.append(note)
    return obj("LevelNotes", components=[comp("LevelNotes", notes=notes)])


