#!/usr/bin/env python3
"""Writes level scenes from a compact description (tools/levels.json).

Each level is a chain of islands: the home island (player, crystals, cargo ship, igloo with the
upgrade panel), a brick bridge to a second island (more crystals), and a board bridge to a third
one (the tent camp with its portal). A description gives the island sizes, where each facility
stands and what it costs; everything a level needs besides (camera rig, dashboard, curtain, sound
holder, contact areas wired to the facility holders, navigation sources, blockers that open when a
bridge is finished) is laid out the same way in every level, so the scenes stay alike and readable.

    tools/make_level.py                 # every level of tools/levels.json
    tools/make_level.py Level2 Level3   # only these
    tools/make_level.py --check         # exit 1 when a written scene differs from its description

The templates the levels share (cart, gem piece, crystal clusters, models, coin image) are written
to assets/templates as well. Positions are in world units; +z leads away from the camera.
"""

import argparse
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
DESCRIPTION = os.path.join(ROOT, "tools", "levels.json")

SFX = ["wind", "mine", "mine_0", "mine_1", "mine_2", "mine_3", "mine_4", "mine_5", "mine_6", "mine_7",
       "coin_0", "coin_1", "coin_2", "coin_3", "coin_4", "coin_5", "puff", "levelup", "portal"]

PLAYER_LAYER = ["Player"]
SIMPLE_GAP = 4  # width of the water a simple bridge spans


# --- small builders --------------------------------------------------------------------------

def obj(name, components=None, children=None, position=None, rotation=None, scale=None, layer=None,
        tag=None, active=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = [round(v, 3) for v in position]
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(kind, **fields):
    c = {"type": kind}
    c.update(fields)
    return c


def named(kind, **fields):
    """A component with an editor field called `type` names itself under "component"."""
    c = {"component": kind}
    c.update(fields)
    return c


def hook(target, component, method, arg=None):
    h = {"target": target, "component": component, "method": method}
    if arg is not None:
        h["arg"] = arg
    return h


def mesh(kind, color, material=None):
    c = comp("MeshRenderer", mesh=kind, color=color)
    if material:
        c["material"] = material
    return c


def rect(**fields):
    return comp("RectTransform", **fields)


def text(value, size=36, color=(1, 1, 1, 1), align="MiddleCenter"):
    return comp("Text", text=value, font="DejaVuSans", fontSize=size, color=list(color), alignment=align)


# --- the parts every level has ---------------------------------------------------------------

def area(path, local, size=3.0, zoom=True, layer="Interact"):
    """The interaction area of a facility: a trigger that taps the facility's holder when the
    player walks in and stops it when the player walks out (and zooms the camera while building).
    It is also the facility's interaction circle, so bridges can move it with their front.
    Crystal areas stand on the "Crystal" layer and the ship's on "Trade", so the player's dig
    and trade areas each find only their own kind of facility."""
    enter = [hook(path, "FacilityHolder", "TapParent")]
    leave = [hook(path, "FacilityHolder", "TapStopParent")]
    if zoom:
        enter.append(hook(path, "FacilityHolder", "ZoomIn"))
        leave.append(hook(path, "FacilityHolder", "ZoomOut"))
    # The object is a flat disc (its renderer is what finished facilities switch on); the
    # trigger is stretched back to 2 units of height against that flat scale.
    return obj("Area", layer=layer, position=local, scale=[size, 0.02, size], components=[
        comp("BoxCollider", isTrigger=True, center=[0, 50, 0], size=[1, 100, 1]),
        comp("FacilityHolder", zoomDist=4),
        comp("ActionOnCollision", layerNames=PLAYER_LAYER, multiCollision=True, myEvent=enter),
        comp("ActionOffCollision", layerNames=PLAYER_LAYER, multiCollision=True, myEvent=leave),
        mesh("Cylinder", [0.55, 0.75, 1.0, 0.6]),
    ], children=[obj("Ring", scale=[1.15, 0.5, 1.15], components=[mesh("Cylinder", [1, 1, 1, 0.5])])])


def label(name, local, value=""):
    return obj(name, position=local, children=[obj("Text", components=[text(value, 28, (0.1, 0.2, 0.35, 1))])])


def island(name, x0, z0, w, d, material, y=0.0):
    """Flat ground: terrain (with its material, for footprints), its collider and a navigation source."""
    return obj(name, layer="Ground", position=[x0, y, z0], components=[
        comp("Terrain", size=[w, 1, d], resolution=2, materialTemplate=material),
        comp("TerrainCollider"),
        comp("NavMeshSource", shape="Terrain"),
    ])


def camera_rig():
    return obj("CameraRig", position=[0, 0, 3], components=[
        comp("FollowPosiition", transTarget="Player", copyX=True, copyY=False, copyZ=True),
    ], children=[obj("Main Camera", tag="MainCamera", position=[0, 13, -11], rotation=[50, 0, 0], components=[
        comp("Camera", fieldOfView=50, clearFlags="SolidColor", backgroundColor=[0.72, 0.85, 0.97, 1]),
    ])])


def player(spawn, lv):
    agent_mode = not lv.get("useCtrl", True)
    walker = [comp("NavMeshAgent", speed=7, acceleration=40, angularSpeed=720, radius=0.4, height=1.8)] if agent_mode else []
    return obj("Player", tag="Player", layer="Player", position=spawn, components=walker + [
        comp("CharacterController", center=[0, 1, 0], radius=0.4, height=1.8),
        comp("Animator", parameters=[{"name": "Speed"}, {"name": "MineSpeed", "value": 1},
                                     {"name": "Dig", "isBool": True}, {"name": "Trade", "isBool": True}]),
        comp("TrailScript", leftPs="Player/FootL", rightPs="Player/FootR"),
        comp("PlayerCTRL", cartCapacity=lv.get("cartCapacity", 1), maxCart=lv.get("maxCart", 3), carts="Carts",
             cartPrefab="MineCart", healBig="Player/HealBig", healOnce="Player/HealOnce",
             gemCount="Player/GemCount", snowyGround=["snow"], footPrints="Player", useCtrl=not agent_mode),
        mesh("Capsule", [0.9, 0.28, 0.25, 1]),
    ], children=[
        obj("HealBig", components=[comp("ParticleSystem", playOnAwake=False)]),
        obj("HealOnce", components=[comp("ParticleSystem", playOnAwake=False)]),
        # Footprint turns each footprint the way the player faces.
        obj("FootL", position=[-0.2, 0, 0], components=[comp("ParticleSystem", playOnAwake=False), comp("Footprint")]),
        obj("FootR", position=[0.2, 0, 0], components=[comp("ParticleSystem", playOnAwake=False), comp("Footprint")]),
        obj("GemCount", active=False, position=[0, 3, 0], components=[text("FULL", 30, (1, 0.4, 0.3, 1))]),
    ])


def toggle_label(value):
    return obj("Label", layer="UI", components=[rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                                               text(value, 30)])


def scenery(islands):
    """Pines at the corners of each island and a rock or two: looks only."""
    trees = []
    for i, (x0, z0, w, d) in enumerate(islands):
        for j, (fx, fz) in enumerate(((0.08, 0.9), (0.92, 0.88), (0.1, 0.15), (0.9, 0.5))):
            if (i + j) % 4 == 3:
                trees.append(obj("Rock%d%d" % (i, j), position=[x0 + fx * w, 0, z0 + fz * d], rotation=[0, 40 * j, 0],
                                 components=[mesh("Rock", [1, 1, 1, 1], "rock")]))
            else:
                trees.append(obj("Tree%d%d" % (i, j), position=[x0 + fx * w, 0, z0 + fz * d],
                                 scale=[1 + 0.1 * j, 1 + 0.15 * ((i + j) % 3), 1 + 0.1 * j],
                                 components=[mesh("Tree", [1, 1, 1, 1], "pine")]))
    return obj("Scenery", children=trees)


def canvas(level_number):
    return obj("Canvas", layer="UI", components=[
        rect(), comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5),
    ], children=[
        obj("Dashboard", layer="UI", components=[
            rect(anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], anchoredPosition=[0, -30], sizeDelta=[-60, 100]),
            comp("HorizontalLayoutGroup", spacing=24, childAlignment="MiddleCenter")]),
        obj("LevelLabel", layer="UI", components=[
            rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -150], sizeDelta=[480, 70]),
            text("Level - %d" % level_number, 44, (0.1, 0.2, 0.35, 1))]),
        obj("ReloadButton", layer="UI", components=[
            rect(anchorMin=[1, 1], anchorMax=[1, 1], pivot=[1, 1], anchoredPosition=[-30, -150], sizeDelta=[180, 70]),
            comp("Image", sprite="panel"),
            comp("Button", onClick=[hook("Canvas/ReloadButton", "Buttons", "Reload")]),
            comp("Buttons"),
        ], children=[obj("Label", layer="UI", components=[
            rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]), text("Reload", 32)])]),
        obj("InfoToggle", layer="UI", components=[
            rect(anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1], anchoredPosition=[30, -150], sizeDelta=[180, 70]),
            comp("Image", sprite="panel"),
            comp("Toggle", isOn=True, onValueChanged=[hook("Canvas/InfoToggle", "Toggles", "FadeBackground"),
                                                        hook("Canvas/InfoToggle", "Toggles", "UpdateTexts")]),
            comp("Toggles", background="Canvas/InfoToggle/Panel", textSpeed="Canvas/InfoToggle/Panel/Speed",
                 textStrength="Canvas/InfoToggle/Panel/Strength", textCapacity="Canvas/InfoToggle/Panel/Capacity",
                 textCount="Canvas/InfoToggle/Panel/Count", textPrice="Canvas/InfoToggle/Panel/Price"),
        ], children=[toggle_label("Info"), obj("Panel", layer="UI", components=[
            rect(anchorMin=[0, 0], anchorMax=[0, 0], pivot=[0, 1], sizeDelta=[420, 420]),
            comp("Image", sprite="panel", color=[1, 1, 1, 0])], children=[
            obj(n, layer="UI", components=[rect(anchoredPosition=[210, -40 - 80 * i], sizeDelta=[400, 76]),
                                           text("", 28, align="MiddleLeft")])
            for i, n in enumerate(["Speed", "Strength", "Capacity", "Count", "Price"])])]),
        obj("DebugToggle", layer="UI", components=[
            rect(anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1], anchoredPosition=[230, -150], sizeDelta=[180, 70]),
            comp("Image", sprite="panel"),
            comp("Toggle", isOn=True, onValueChanged=[hook("Canvas/DebugToggle", "TogglesDebug", "FadeBackground")]),
            comp("TogglesDebug", background="Canvas/DebugToggle/Panel", debugText="Canvas/DebugToggle/Panel/Line"),
        ], children=[toggle_label("Debug"), obj("Panel", layer="UI", components=[
            rect(anchorMin=[0, 0], anchorMax=[0, 0], pivot=[0, 1], sizeDelta=[420, 80]),
            comp("Image", sprite="panel", color=[1, 1, 1, 0])], children=[
            obj("Line", layer="UI", components=[rect(sizeDelta=[400, 70]),
                                                text("", 22, (1, 1, 1, 0.7), "MiddleLeft")])])]),
        obj("Joystick", layer="UI", components=[
            rect(anchorMin=[0, 0], anchorMax=[1, 0.75], sizeDelta=[0, 0]),
            comp("FloatingJoystick", radius=110, background="Canvas/Joystick/Background",
                 handle="Canvas/Joystick/Background/Handle"),
        ], children=[obj("Background", layer="UI", components=[
            rect(anchorMin=[0, 0], anchorMax=[0, 0], sizeDelta=[220, 220]),
            comp("Image", sprite="white", color=[1, 1, 1, 0.25])], children=[
            obj("Handle", layer="UI", components=[rect(sizeDelta=[100, 100]),
                                                  comp("Image", sprite="white", color=[1, 1, 1, 0.6])])])]),
        obj("Curtain", layer="UI", components=[
            rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
            comp("Image", sprite="white", color=[1, 1, 1, 0])]),
    ])


def game_manager(lv):
    return obj("GameManager", components=[comp(
        "IdleEngine",
        resourcesImagesTmp=[{"type": "Coin", "sprite": "coin"}, {"type": "Gem", "sprite": "gem"}],
        resourceUIPrefab="ResourceUI", resourceHolder="Canvas/Dashboard",
        resourcesTmp=[{"type": "Coin", "n": 0}, {"type": "Gem", "n": 0}],
        facilitiesTmp=[{"type": "MoneyCan", "g": "MoneyCan"}] if lv.get("placeButton") else [], stacking="Stacking", autoCollect=lv.get("autoCollect", False),
        mineSpeed=1.0, mineStrength=0, exchangeReduction=0, collectedGem="GemPiece",
        curtain="Canvas/Curtain", levelTxt="Canvas/LevelLabel", outPortal="OutPortal", globalCam="GlobalCam")],
        children=[place_buttons() if lv.get("placeButton") else flight_canvas()])


def flight_canvas():
    """The canvas the cargo ship flies its coins on: the first canvas among the game manager's
    children (the place button's canvas serves where a level has one). Drawn over the dashboard."""
    return obj("FlightCanvas", layer="UI", components=[
        rect(), comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=1)])


def place_buttons():
    """A button that places a money can 5 to 20 units around the origin (a facility button finds
    the game manager above it)."""
    return obj("PlaceCanvas", layer="UI", components=[
        rect(), comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=1)], children=[
        obj("PlaceCan", layer="UI", components=[
            rect(anchorMin=[1, 0], anchorMax=[1, 0], pivot=[1, 0], anchoredPosition=[-30, 30], sizeDelta=[200, 90]),
            comp("Image", sprite="panel"),
            comp("Button", onClick=[hook("GameManager/PlaceCanvas/PlaceCan", "FacilityButton", "TapPlaceParent")]),
            named("FacilityButton", type="MoneyCan")], children=[
            obj("Label", layer="UI", components=[rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                                                 text("Can", 32)])])])


def thrower(name, x, z, spec):
    """A crystal that throws loose gems up at every tick (collected by the game manager's
    auto-collect, or by walking into them)."""
    return obj(name, position=[x, 0, z], components=[comp(
        "Facility_Crystal", initStatus="Completed", completePrefab="ModelThrower", objHolder=name + "/ObjHolder",
        interactCircle=name + "/Area", capacity=spec.get("capacity", 5), tInterval=spec.get("interval", 1.5),
        tRecycle=spec.get("recycle", 6.0), throwForce=spec.get("force", 250),
        productsTmp=[{"g": "ThrownGem", "n": spec.get("count", 1)}])], children=[
        obj("ObjHolder"),
        area(name + "/Area", [0, 0, -2.2], zoom=False, layer="Crystal"),
    ])


def simple_bridge(x, z, spec):
    """A short bridge east of (x, z), paid in one go: its gate is the constructing model and the
    finished deck (with ground and a navigation source) the completed one."""
    path = "SimpleBridge"
    return obj(path, position=[x, 0, z], components=[comp(
        "Facility_Bridge", initStatus="Constructing", constructingPrefab="SimpleBridgeGate",
        completePrefab="SimpleBridgeDeck", objHolder=path + "/ObjHolder", interactCircle=path + "/Area",
        costsTmp=[{"type": "Gem", "n": spec["gems"]}], smoke=path + "/Smoke")], children=[
        obj("ObjHolder"),
        obj("Smoke", active=False, components=[comp("ParticleSystem")]),
        area(path + "/Area", [-2, 0, 0]),
    ])


def walker(x, z):
    """A penguin that walks the navigation mesh with the same axes as the player."""
    return obj("Penguin", position=[x, 0, z], components=[
        comp("NavMeshAgent", speed=5, radius=0.3, height=1),
        comp("AgentMovement"),
        comp("Animator", parameters=[{"name": "Speed"}]),
        mesh("Capsule", [0.15, 0.15, 0.2, 1])], children=[
        obj("Belly", position=[0, 0.5, 0.2], scale=[0.5, 0.6, 0.2], components=[mesh("Sphere", [1, 1, 1, 1])])])


def stacked_coin(x, z):
    return {"template": "StackCoin", "name": "StackCoin", "position": [x, 0.5, z]}


def crystal(name, x, z, spec):
    cap = spec.get("capacity", 10)
    path = name
    return obj(name, position=[x, 0, z], components=[comp(
        "Facility_CrystalPieces", initStatus="Completed", completePrefab="CrystalCluster%d" % cap,
        objHolder=path + "/ObjHolder", interactCircle=path + "/Area", capacity=cap,
        tInterval=spec.get("interval", 1.0), tRecycle=spec.get("recycle", 5.0),
        productsTmp=[{"g": "GemPiece", "n": 1}])], children=[
        obj("ObjHolder"),
        area(path + "/Area", [0, 0, -2.2], zoom=False, layer="Crystal"),
    ])


def cargo_ship(x, z, spec):
    path = "CargoShip"
    return obj(path, position=[x, 0, z], components=[named(
        "Facility_CargoShip", initStatus="Completed", completePrefab="ModelShip", objHolder=path + "/ObjHolder",
        interactCircle=path + "/Area", tInterval=spec.get("interval", 1.0),
        convert={"typeIn": "Gem", "nIn": spec["in"], "typeOut": "Coin", "nOut": spec["out"]},
        type="Coin", imagePrefab="CoinFly", gemIn=path + "/Rate/In/Text", coinOut=path + "/Rate/Out/Text",
        rate=path + "/Rate", healBig=path + "/HealBig", healOnce=path + "/HealOnce")], children=[
        obj("ObjHolder"),
        area(path + "/Area", [4.5, 0, 0], zoom=False, layer="Trade"),
        obj("Rate", position=[0, 4, 0], children=[label("In", [-0.8, 0, 0], str(spec["in"])),
                                                  label("Out", [0.8, 0, 0], str(spec["out"]))]),
        obj("HealBig", components=[comp("ParticleSystem", playOnAwake=False)]),
        obj("HealOnce", components=[comp("ParticleSystem", playOnAwake=False)]),
    ])


def upgrade_panel(path):
    rows = [("Speed", "IncreaseMineSpeed"), ("Strength", "IncreaseMineStrength"),
            ("Capacity", "IncreaseCartCapacity"), ("Count", "IncreaseCartCount"), ("Price", "IncreaseExchangeRate")]
    fields = {}
    children = []
    for i, (n, method) in enumerate(rows):
        y = 300 - 150 * i
        fields["textCost" + n] = "%s/%sButton/Cost" % (path, n)
        fields["textLevel" + n] = "%s/%sLevel" % (path, n)
        children.append(obj(n + "Level", layer="UI", components=[
            rect(anchoredPosition=[-160, y], sizeDelta=[560, 120]), text("", 34, (0.1, 0.2, 0.35, 1), "MiddleLeft")]))
        children.append(obj(n + "Button", layer="UI", components=[
            rect(anchoredPosition=[300, y], sizeDelta=[240, 110]), comp("Image", sprite="panel"),
            comp("Button", onClick=[hook(path, "Buttons", method)])], children=[
            obj("Cost", layer="UI", components=[rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                                                text("", 40)])]))
    children.append(obj("ExitButton", layer="UI", components=[
        rect(anchoredPosition=[0, -500], sizeDelta=[300, 110]), comp("Image", sprite="panel"),
        comp("Button", onClick=[hook(path, "Buttons", "ExitCanvas")])], children=[
        obj("Label", layer="UI", components=[rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                                             text("Close", 40)])]))
    return obj("UpgradePanel", layer="UI", active=False, components=[
        rect(), comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=5),
        comp("Upgrades", **fields), comp("Buttons")], children=children)


def igloo(x, z, spec):
    path = "Igloo"
    return obj(path, position=[x, 0, z], components=[comp(
        "Facility_Igloo", initStatus="Constructing", constructingPrefab="ModelIglooBuild", completePrefab="ModelIgloo",
        objHolder=path + "/ObjHolder", interactCircle=path + "/Area", tConstruct=spec.get("interval", 1.0),
        cost=spec["cost"], stepCost=spec["step"], constructText=path + "/Label/Text", smoke=path + "/Smoke")],
        children=[
        obj("ObjHolder"),
        area(path + "/Area", [0, 0, -3]),
        label("Label", [0, 4, 0], "0/%d" % spec["cost"]),
        obj("Smoke", active=False, components=[comp("ParticleSystem")]),
        upgrade_panel(path + "/UpgradePanel"),
    ])


def tent_camp(x, z, spec):
    path = "TentCamp"
    return obj(path, position=[x, 0, z], components=[comp(
        "Facility_TentCamp", initStatus="Completed", completePrefab="ModelTent", objHolder=path + "/ObjHolder",
        interactCircle=path + "/Area", tInterval=spec.get("interval", 1.0), coinCost=spec["coins"],
        stepCost=spec["step"], coinText=path + "/Label/Text", portal=path + "/Portal")], children=[
        obj("ObjHolder"),
        area(path + "/Area", [0, 0, -3]),
        label("Label", [0, 4, 0], "0/%d" % spec["coins"]),
        obj("Portal", active=False, position=[4, 0, 0], components=[
            comp("BoxCollider", isTrigger=True, center=[0, 1, 0], size=[1.6, 2, 1.6]),
            comp("ActionOnCollision", layerNames=PLAYER_LAYER, myEvent=[hook(path + "/Portal", "Portal", "MoveLevel")]),
            comp("Portal"),
            mesh("Cylinder", [0.55, 0.35, 1.0, 0.8]),
        ]),
    ])


def brick_bridge(x, z, gap, spec):
    """Rows of three bricks across the gap north of (x, z). Until it is finished, `Back` (the
    front marker) is a wall and a navigation blocker at the shore; finishing hides it."""
    path = "BrickBridge"
    bricks = []
    for r in range(gap):
        for c, cx in enumerate((-1, 0, 1)):
            bricks.append(obj("r%02d%s" % (r, "abc"[c]), position=[cx, -0.15, r + 0.5], scale=[0.96, 0.3, 0.96],
                              components=[comp("Brick", sinkY=10), comp("BoxCollider"),
                                          mesh("Cube", [0.72, 0.8, 0.88, 1])]))
    cost = spec.get("cost", -1)
    shown_cost = gap * 3 if cost == -1 else cost
    return obj(path, position=[x, 0, z], components=[comp(
        "BridgeBrick", initStatus="Constructing", cost=cost, stepCost=spec["step"],
        tConstruct=spec.get("interval", 1.0), bridge=path + "/Bridge", back=path + "/Back",
        costTxt=path + "/LabelHolder/Cost", interactCircle=path + "/Area")], children=[
        obj("Bridge", children=bricks),
        obj("Deck", components=[comp("NavMeshSource", center=[0, -0.5, gap / 2.0], size=[3, 1, gap + 1.0])]),
        obj("Back", position=[0, 0, 0], components=[
            comp("BoxCollider", center=[0, 1, 0], size=[3.4, 2, 0.3]),
            comp("NavMeshSource", walkable=False, center=[0, 1, 0], size=[3.4, 3, 0.8]),
            mesh("Cube", [0.85, 0.5, 0.3, 1])]),
        area(path + "/Area", [0, 0, -2]),
        obj("LabelHolder", position=[0, 3, 0], children=[
            obj("Cost", components=[text("0/%d" % shown_cost, 28, (0.1, 0.2, 0.35, 1))])]),
    ])


def board_bridge(x, z, gap, spec):
    """Boards across the gap north of (x, z); the finished deck brings its own ground and
    navigation source, and the gate at the shore goes."""
    path = "BoardBridge"
    deck_center = [0, -0.5, gap / 2.0]
    deck_size = [3, 1, gap + 1.0]
    return obj(path, position=[x, 0, z], components=[comp(
        "BridgeBoard", initStatus="Constructing", cost=spec["cost"], tConstruct=spec.get("interval", 1.0),
        boardLow=path + "/BoardLow", boardHigh=path + "/BoardHigh", boardComplete=path + "/BoardComplete",
        gateBack=path + "/GateBack", smoke=path + "/Smoke", interactCircle=path + "/Area")], children=[
        obj("BoardLow", active=False, position=[0, -0.6, gap / 2.0], scale=[3, 0.2, gap],
            components=[mesh("Cube", [0.66, 0.46, 0.28, 1])]),
        obj("BoardHigh", active=False, position=[0, -0.3, gap / 2.0], scale=[3, 0.2, gap],
            components=[mesh("Cube", [0.66, 0.46, 0.28, 1])]),
        obj("BoardComplete", active=False, components=[
            comp("BoxCollider", center=deck_center, size=deck_size),
            comp("NavMeshSource", center=deck_center, size=deck_size)], children=[
            obj("Planks", position=[0, -0.1, gap / 2.0], scale=[3, 0.2, gap],
                components=[mesh("Cube", [0.66, 0.46, 0.28, 1])])]),
        obj("GateBack", components=[comp("BoxCollider", center=[0, 1, 0.3], size=[3.4, 2, 0.3]),
                                    mesh("Cube", [0.52, 0.56, 0.63, 1])]),
        obj("Smoke", active=False, components=[comp("ParticleSystem")]),
        area(path + "/Area", [0, 0, -2]),
    ])


def level(name, lv):
    number = int(name[len("Level"):])
    home_w, home_d = lv["home"]
    b_w, b_d = lv["second"]
    c_w, c_d = lv["third"]
    brick = lv["brickBridge"]
    board = lv["boardBridge"]
    z_b = home_d + brick["gap"]           # second island starts here
    z_c = z_b + b_d + board["gap"]        # third island starts here
    objects = [
        obj("Sea", layer="Water", position=[0, -0.3, z_c / 2.0], scale=[400, 1, 400],
            components=[mesh("Plane", [1, 1, 1, 1], "sea")]),
        island("HomeIsland", -home_w / 2.0, 0, home_w, home_d, "snow"),
        island("BarePatch", lv.get("bareAt", [4, 2])[0], lv.get("bareAt", [4, 2])[1], 6, 4, "rock", 0.02),
        island("SecondIsland", brick["x"] - b_w / 2.0, z_b, b_w, b_d, "snow"),
        island("ThirdIsland", board["x"] - c_w / 2.0, z_c, c_w, c_d, "snow"),
        scenery([(-home_w / 2.0, 0, home_w, home_d), (brick["x"] - b_w / 2.0, z_b, b_w, b_d),
                 (board["x"] - c_w / 2.0, z_c, c_w, c_d)]),
        camera_rig(),
        obj("GlobalCam", position=[0, 45, z_c / 2.0 - 35], rotation=[55, 0, 0]),
        obj("Stacking"),
        obj("Carts"),
        player([0, 0, 3], lv),
        obj("OutPortal", active=False, position=[0, 0, 3], components=[mesh("Cylinder", [0.55, 0.35, 1.0, 0.8])]),
        obj("Flights", components=[comp("PlayBezier", myEvent=[hook("Flights", "PlayBezier", "CommitCollect")])]),
        canvas(number),
        obj("Audio", components=[comp("AudioSource", volume=1), comp("AudioHolder", player="Audio", sfx=SFX),
                                 comp("Wind", tInterval=1, volume=2)]),
        game_manager(lv),
    ]
    for i, c in enumerate(lv["crystals"]):
        objects.append(crystal("Crystal%s" % "ABCDEFGH"[i], c["at"][0], c["at"][1], c))
    for i, c in enumerate(lv.get("crystals2", [])):
        objects.append(crystal("FarCrystal%s" % "ABCDEFGH"[i], brick["x"] + c["at"][0], z_b + c["at"][1], c))
    ship = lv["ship"]
    objects.append(cargo_ship(-home_w / 2.0 - 3, ship["z"], ship))
    objects.append(igloo(lv["igloo"]["at"][0], lv["igloo"]["at"][1], lv["igloo"]))
    objects.append(brick_bridge(brick["x"], home_d, brick["gap"], brick))
    objects.append(board_bridge(board["x"], z_b + b_d, board["gap"], board))
    camp = lv["camp"]
    objects.append(tent_camp(board["x"] + camp["at"][0], z_c + camp["at"][1], camp))
    for i, t in enumerate(lv.get("throwers", [])):
        objects.append(thrower("Thrower%s" % "ABCDEFGH"[i], t["at"][0], t["at"][1], t))
    if "simpleBridge" in lv:
        sb = lv["simpleBridge"]
        # An islet east of the home island, across a gap of SIMPLE_GAP.
        islet_x = home_w / 2.0 + SIMPLE_GAP
        objects.append(island("Islet", islet_x, sb["z"] - 6, 10, 12, "snow"))
        objects.append(simple_bridge(home_w / 2.0, sb["z"], sb))
        for i, c in enumerate(sb.get("crystals", [])):
            objects.append(crystal("IsletCrystal%s" % "ABCDEFGH"[i], islet_x + c["at"][0], sb["z"] + c["at"][1], c))
    if "walker" in lv:
        objects.append(walker(*lv["walker"]))
    for x, z in lv.get("stacking", []):
        objects.append(stacked_coin(x, z))
    return {"scene": name, "objects": objects}


# --- shared templates ------------------------------------------------------------------------

def templates(capacities):
    out = {
        "GemPiece": obj("GemPiece", scale=[0.35, 0.35, 0.35], components=[
            named("Resource", type="Gem", n=1, collectMethod="CartStacking"),
            comp("Rigidbody", isKinematic=True, useGravity=False), comp("BoxCollider"),
            mesh("Cube", [0.3, 0.88, 1.0, 1])]),
        "MineCart": obj("MineCart", components=[
            comp("Cart", resourceShow="Show", resources="Resources", wheels="Wheels",
                 cartFills=["Show/Fill0", "Show/Fill1", "Show/Fill2"], snowyGround=["snow"]),
            comp("FollowTrace", behindSteps=8), mesh("Cube", [0.86, 0.42, 0.2, 1])], children=[
            obj("Show", position=[0, 0.6, 0], children=[
                obj("Fill%d" % i, active=False, children=[
                    obj("g%d" % k, position=[0.2 * k - 0.2, 0, 0], scale=[0.25, 0.25, 0.25],
                        components=[mesh("Cube", [0.3, 0.88, 1.0, 1])]) for k in range(n)])
                for i, n in enumerate((1, 2, 3))]),
            obj("Resources"),
            obj("Wheels", position=[0, -0.4, 0]),
            obj("Trail", components=[comp("TrailRenderer")]),
        ]),
        "CoinFly": obj("CoinFly", layer="UI", components=[rect(sizeDelta=[48, 48]), comp("Image", sprite="coin")]),
        "ModelShip": obj("ModelShip", position=[0, -0.45, 0], rotation=[0, 0, 0], scale=[1.4, 1.4, 1.4],
                         components=[mesh("Ship", [1, 1, 1, 1], "ship")]),
        "ModelIglooBuild": obj("ModelIglooBuild", position=[0, 0.5, 0], scale=[3, 1, 3],
                               components=[mesh("Cylinder", [0.86, 0.94, 1.0, 0.6])]),
        "ModelIgloo": obj("ModelIgloo", rotation=[0, 180, 0], components=[mesh("Igloo", [1, 1, 1, 1], "igloo")]),
        "ModelTent": obj("ModelTent", rotation=[0, 180, 0], components=[mesh("Tent", [1, 1, 1, 1], "tent")]),
    }
    deck = {"center": [SIMPLE_GAP / 2.0, -0.5, 0], "size": [SIMPLE_GAP + 1.0, 1, 3]}
    out.update({
        "GemFly": obj("GemFly", layer="UI", components=[rect(sizeDelta=[48, 48]), comp("Image", sprite="gem")]),
        "ThrownGem": obj("ThrownGem", scale=[0.35, 0.35, 0.35], components=[
            # It rides in the carts as a mined gem does, so the wallet and the carts agree; a
            # gem left lying while the carts were full is taken on a later touch.
            named("Resource", type="Gem", n=1, collectMethod="CartStacking"),
            comp("Rigidbody", mass=1), comp("SphereCollider"),
            comp("ActionOnCollision", layerNames=PLAYER_LAYER, multiCollision=True,
                 myEvent=[hook(".", "Resource", "CollectMe")]),
            mesh("Sphere", [0.3, 0.88, 1.0, 1])]),
        "ModelThrower": obj("ModelThrower", scale=[1.3, 1.3, 1.3], components=[mesh("Crystal", [1, 1, 1, 1], "crystal")]),
        "StackCoin": obj("StackCoin", scale=[0.5, 0.1, 0.5], components=[
            named("Resource", type="Coin", n=1, collectMethod="Stacking"),
            comp("FollowTrace", behindSteps=10),
            comp("Rigidbody", isKinematic=True, useGravity=False), comp("SphereCollider", isTrigger=True, radius=1.5),
            comp("ActionOnCollision", layerNames=PLAYER_LAYER, myEvent=[hook(".", "Resource", "CollectMe")]),
            mesh("Cylinder", [1.0, 0.8, 0.22, 1])]),
        "SimpleBridgeGate": obj("SimpleBridgeGate", components=[
            comp("BoxCollider", center=[0.3, 1, 0], size=[0.3, 2, 3.4])], children=[
            obj("Posts", position=[0.3, 0.5, 0], scale=[0.3, 1, 3.4], components=[mesh("Cube", [0.66, 0.46, 0.28, 1])])]),
        "SimpleBridgeDeck": obj("SimpleBridgeDeck", components=[
            comp("BoxCollider", **deck), comp("NavMeshSource", **deck)], children=[
            obj("Planks", position=[SIMPLE_GAP / 2.0, -0.1, 0], scale=[SIMPLE_GAP + 1.0, 0.2, 3],
                components=[mesh("Cube", [0.66, 0.46, 0.28, 1])])]),
        "MoneyCan": obj("MoneyCan", components=[comp("Facility", initStatus="Completed", completePrefab="ModelCan",
                                                     objHolder="ObjHolder")],
                        children=[obj("ObjHolder")]),
        "ModelCan": obj("ModelCan", position=[0, 0.5, 0], components=[mesh("Cylinder", [1.0, 0.8, 0.22, 1])]),
    })
    for cap in sorted(capacities):
        # The pieces stand in a column, the top one breaks off first.
        out["CrystalCluster%d" % cap] = obj("CrystalCluster%d" % cap, children=[
            {"template": "GemPiece", "name": "P%02d" % i, "position": [0.25 * ((i % 3) - 1), 0.3 + 0.3 * i, 0]}
            for i in range(cap)])
    return out


def dump(data):
    return json.dumps(data, indent=1) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("levels", nargs="*", help="level names (default: every level described)")
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    with open(DESCRIPTION) as f:
        described = json.load(f)
    names = args.levels or [n for n in described if n.startswith("Level")]
    unknown = [n for n in names if n not in described]
    if unknown:
        sys.exit("make_level: no description for " + ", ".join(unknown) + " in " + DESCRIPTION)

    files = {}
    capacities = set()
    for key, lv in described.items():
        if not key.startswith("Level"):
            continue
        for c in lv["crystals"] + lv.get("crystals2", []) + lv.get("simpleBridge", {}).get("crystals", []):
            capacities.add(c.get("capacity", 10))
    for name, root in templates(capacities).items():
        files[os.path.join(ASSETS, "templates", name + ".json")] = dump({"template": name, "root": root})
    for name in names:
        files[os.path.join(ASSETS, "scenes", name + ".json")] = dump(level(name, described[name]))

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
        sys.exit("make_level: out of date: " + ", ".join(stale))


if __name__ == "__main__":
    main()
