"""The facilities a level places, each wired as the game expects: an interaction area (a
trigger on the "Interact" layer that taps the facility's holder when the player walks in and
stops it when the player walks out) that is also the facility's pad on the ground, showing in
soft colours what it takes (a gem or a coin icon); world labels for prices; the models come from
models.py. Positions are world units; a facility's children are laid out in its own space."""
import math

from .characters import penguin
from .models import COIN, FEET_LAYER, GEM, ICE, PLAYER_LAYER, ROCK, ROPE, WOOD, rail
from .scene import comp, hook, mesh, named, obj, part, text

PAD_DISC = [0.84, 0.92, 1.0, 0.32]
PAD_DONE = [0.74, 0.96, 0.84, 0.5]
RING = {"gem": [0.52, 0.84, 0.96, 0.95], "coin": [0.98, 0.84, 0.46, 0.95], None: [0.74, 0.84, 0.96, 0.9]}
LABEL_COLOR = (0.1, 0.2, 0.35, 1)
CHEERS = ["BellyDance", "Cheering_2", "Cheering", "Waving", "Victory", "Excited", "ChickenDance", "Clapping"]


def label(name, local, value=""):
    """A world label (a text facing the camera) at `local` in its facility's space."""
    return obj(name, position=local, children=[obj("Text", components=[text(value, 28, LABEL_COLOR)])])


def pad_icons(takes):
    """Flat icons lying on a pad, in the pad's flattened space (1 is the pad's diameter)."""
    if takes == "gem":
        return [part("Icon", "IconGem", GEM, position=[0, 1.2, 0], scale=[0.42, 1, 0.42])]
    if takes == "coin":
        return [part("Icon", "IconCoin", COIN, position=[0, 1.2, 0], scale=[0.36, 1, 0.36])]
    if takes == "mine":  # a pickaxe: stand here to dig
        return [obj("Pick", position=[0.02, 1.2, 0], rotation=[0, 35, 0], children=[
            part("Handle", "Box", WOOD, position=[0, 0, -0.04], scale=[0.05, 1, 0.46]),
            part("HeadL", "Box", ROCK, position=[-0.1, 0, 0.2], rotation=[0, -14, 0], scale=[0.24, 1, 0.06]),
            part("HeadR", "Box", ROCK, position=[0.1, 0, 0.2], rotation=[0, 14, 0], scale=[0.24, 1, 0.06])])]
    if takes == "trade":  # gems in, coins out
        return [part("Icon", "IconGem", GEM, position=[-0.17, 1.2, 0.02], scale=[0.3, 1, 0.3]),
                part("Coin", "IconCoin", COIN, position=[0.19, 1.2, -0.02], scale=[0.24, 1, 0.24])]
    return []


# The area's trigger: an upright capsule as wide as the pad's ring, standing 8 units tall
# against the flat scale (its round caps lie well above and below the ground), so at the
# player's feet it is exactly the ring's circle.
AREA_TRIGGER_HEIGHT = 400


def area(path, local, size=3.0, takes=None, switch=False, layer="Interact"):
    """The interaction area of a facility, and its pad. The object is a flat disc (the renderer
    an igloo or a camp switches on when finished, `switch`; the others show it all along) with
    the pad's ring and icon as children. What is drawn is what acts: the trigger is the ring's
    circle, and it takes only the player's feet (FEET_LAYER), so the player is in the area
    exactly while its feet are inside the ring. Bridges glide it along with their front. Crystal
    areas stand on the "Crystal" layer and the ship's on "Trade", so the player's dig and trade
    areas each find only their own kind of facility. Nothing zooms the camera: the framing stays
    as the player walks from pad to pad."""
    enter = [hook(path, "FacilityHolder", "TapParent")]
    leave = [hook(path, "FacilityHolder", "TapStopParent")]
    disc = mesh("Cylinder", PAD_DONE if switch else PAD_DISC, shadows=False)
    if switch:
        disc["enabled"] = False
    ring = RING["gem" if takes == "trade" else None if takes == "mine" else takes]
    return obj("Area", layer=layer, position=local, scale=[size, 0.02, size], components=[
        comp("CapsuleCollider", isTrigger=True, radius=0.5, height=AREA_TRIGGER_HEIGHT),
        comp("FacilityHolder"),
        comp("ActionOnCollision", layerNames=FEET_LAYER, multiCollision=True, myEvent=enter),
        comp("ActionOffCollision", layerNames=FEET_LAYER, multiCollision=True, myEvent=leave),
        disc,
    ], children=[part("Ring", "Ring", ring, position=[0, 1.1, 0], shadows=False)] + pad_icons(takes))


def crystal(name, x, z, spec):
    cap = spec.get("capacity", 10)
    return obj(name, position=[x, 0, z], rotation=[0, spec.get("turn", 0), 0], components=[comp(
        "Facility_CrystalPieces", initStatus="Completed", completePrefab="CrystalCluster%d" % cap,
        objHolder=name + "/ObjHolder", interactCircle=name + "/Area", capacity=cap,
        tInterval=spec.get("interval", 1.0), tRecycle=spec.get("recycle", 5.0),
        productsTmp=[{"g": "GemPiece", "n": 1}]),
        # Paths go round the cluster, whose pieces are solid until they break off.
        comp("NavMeshSource", walkable=False, center=[0, 1, 0], size=[2.6, 2, 2.6])], children=[
        obj("ObjHolder"),
        area(name + "/Area", [0, 0, -2.2], takes="mine", layer="Crystal"),
    ])


def mining_crystal_template():
    """What a facility button places for the type Crystal: a mining crystal of twelve pieces."""
    t = crystal("Crystal", 0, 0, {"capacity": 12})
    t.pop("position")
    t.pop("rotation")
    t["components"][0].update(objHolder="ObjHolder", interactCircle="Area")
    t["children"][1] = area("Area", [0, 0, -2.2], takes="mine", layer="Crystal")
    return t


def money_can_template():
    """What the facility button places for the type MoneyCan: a coin can that, while the player
    stands on its pad, throws out a coin every two seconds, three times, then rests a while
    before it is full again. Each coin lands and, a moment later, flies from there into the coin
    counter (or sooner, when the player walks into it)."""
    return obj("MoneyCan", components=[comp(
        "Facility_Crystal", initStatus="Completed", completePrefab="ModelCan", objHolder="ObjHolder",
        interactCircle="Area", capacity=3, tInterval=2.0, tRecycle=12.0, throwForce=220, collectAfter=1.6,
        productsTmp=[{"g": "ThrownCoin", "n": 1}])], children=[
        obj("ObjHolder"),
        area("Area", [0, 0, -1.9], size=2.4, takes="coin"),
    ])


SHIP_PAD = 6.0  # the least from the ship's keel to the middle of its pad on the shore


def cargo_ship(x, z, side, spec, pad_offset):
    """The ship lies along the coast (bow north) on the `side` of the island it trades on; its
    pad is on the shore beside it, a gangplank between them, the rate sign over the pad."""
    path = "CargoShip"
    toward = 1 if side == "west" else -1  # the land is east of a ship on the island's west side
    pad_x = toward * pad_offset
    plank_len = pad_offset - 2.7
    return obj(path, position=[x, 0, z], components=[named(
        "Facility_CargoShip", initStatus="Completed", completePrefab="ModelShip", objHolder=path + "/ObjHolder",
        interactCircle=path + "/Area", tInterval=spec.get("interval", 1.0),
        convert={"typeIn": "Gem", "nIn": spec["in"], "typeOut": "Coin", "nOut": spec["out"]},
        type="Coin", imagePrefab="CoinFly", gemIn=path + "/Rate/In/Text", coinOut=path + "/Rate/Out/Text",
        rate=path + "/Rate", healBig=path + "/HealBig", healOnce=path + "/HealOnce")], children=[
        obj("ObjHolder"),
        area(path + "/Area", [pad_x, 0, 0], takes="trade", layer="Trade"),
        part("Gangplank", "Box", WOOD, position=[toward * (1.5 + plank_len / 2), 0.55, 0.4],
             rotation=[0, 0, toward * 14], scale=[plank_len + 0.6, 0.1, 1.1]),
        part("Bollard", "Cylinder", [0.3, 0.28, 0.3, 1], position=[pad_x - toward * 1.2, 0.3, 1.9],
             scale=[0.3, 0.3, 0.3]),
        obj("Rate", position=[pad_x, 3.4, 0], children=[label("In", [-0.8, 0, 0], str(spec["in"])),
                                                         label("Out", [0.8, 0, 0], str(spec["out"]))]),
        obj("HealBig", position=[pad_x, 0.2, 0], components=[comp("ParticleSystem", playOnAwake=False)]),
        obj("HealOnce", position=[pad_x, 0.2, 0], components=[comp("ParticleSystem", playOnAwake=False)]),
    ])


def igloo(x, z, spec, upgrade_panel):
    path = "Igloo"
    return obj(path, position=[x, 0, z], components=[comp(
        "Facility_Igloo", initStatus="Constructing", constructingPrefab="ModelIglooBuild", completePrefab="ModelIgloo",
        objHolder=path + "/ObjHolder", interactCircle=path + "/Area", tConstruct=spec.get("interval", 1.0),
        cost=spec["cost"], stepCost=spec["step"], constructText=path + "/Label/Text", smoke=path + "/Smoke")],
        children=[
        obj("ObjHolder"),
        area(path + "/Area", [0, 0, -3.4], takes="gem", switch=True),
        label("Label", [0, 4, 0], "0/%d" % spec["cost"]),
        obj("Smoke", active=False, components=[comp("ParticleSystem", playOnAwake=True, duration=1.5, startSize=1.2)]),
        upgrade_panel(path + "/UpgradePanel"),
    ])


def portal(path):
    return obj("Portal", active=False, position=[4.2, 0, 0], rotation=[0, 20, 0], components=[
        comp("BoxCollider", isTrigger=True, center=[0, 1, 0], size=[1.6, 2, 1.6]),
        comp("ActionOnCollision", layerNames=PLAYER_LAYER, myEvent=[hook(path + "/Portal", "Portal", "MoveLevel")]),
        comp("Portal"),
        mesh("PortalRing", [0.55, 0.35, 1.0, 1], emission=0.35),
    ], children=[part("Glow", "Cylinder", [0.62, 0.45, 1.0, 0.55], position=[0, 1.15, 0], rotation=[90, 0, 0],
                      scale=[1.8, 0.03, 1.8], emission=0.8, shadows=False)])


def tent_camp(x, z, spec):
    path = "TentCamp"
    return obj(path, position=[x, 0, z], components=[comp(
        "Facility_TentCamp", initStatus="Completed", completePrefab="ModelTent", objHolder=path + "/ObjHolder",
        interactCircle=path + "/Area", tInterval=spec.get("interval", 1.0), coinCost=spec["coins"],
        stepCost=spec["step"], coinText=path + "/Label/Text", portal=path + "/Portal")], children=[
        obj("ObjHolder"),
        area(path + "/Area", [0, 0, -3.4], takes="coin", switch=True),
        label("Label", [0, 4, 0], "0/%d" % spec["coins"]),
        portal(path),
        obj("Dancers", position=[-3.6, 0, 0.6], children=[
            penguin("Dancer", [0, 0, 0], rotation=160, cheer=CHEERS)]),
    ])


def yaw_of(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


def brick_bridge(a, b, spec, brick_color):
    """Rows of three bricks from land end `a` to land end `b` (the bridge's local +z). Until it
    is finished `Back` (the front marker) is a barrier at its front."""
    path = "BrickBridge"
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    cost = spec["cost"]
    rows = max(1, cost // 3)
    row = length / rows
    bricks = []
    for r in range(rows):
        for c, cx in enumerate((-1, 0, 1)):
            bricks.append(obj("r%02d%s" % (r, "abc"[c]), position=[cx, -0.15, (r + 0.5) * row],
                              scale=[0.96, 0.3, row * 0.96], components=[
                comp("Brick", sinkY=10), comp("BoxCollider"), mesh("Box", brick_color)]))
    return obj(path, position=[a[0], 0, a[1]], rotation=[0, yaw_of(a, b), 0], components=[comp(
        "BridgeBrick", initStatus="Constructing", cost=rows * 3, stepCost=spec["step"],
        tConstruct=spec.get("interval", 1.0), bridge=path + "/Bridge", back=path + "/Back",
        costTxt=path + "/LabelHolder/Cost", interactCircle=path + "/Area")], children=[
        obj("Bridge", children=bricks),
        obj("Deck", components=[comp("NavMeshSource", center=[0, -0.5, length / 2.0], size=[3, 1, length + 1.0])]),
        # The barrier moves with the front; its navigation blocker covers the whole deck (the
        # mesh is built where it starts out), so the deck joins the mesh only once the
        # finished bridge hides it.
        obj("Back", components=[
            comp("BoxCollider", center=[0, 1, 0], size=[3.4, 2, 0.3]),
            comp("NavMeshSource", walkable=False, center=[0, 1, length / 2.0], size=[3.4, 3, length + 0.8])], children=[
            part("PostL", "Box", ROPE, position=[-1.6, 0.55, 0], scale=[0.18, 1.1, 0.18]),
            part("PostR", "Box", ROPE, position=[1.6, 0.55, 0], scale=[0.18, 1.1, 0.18]),
            part("Rope", "Box", [0.85, 0.55, 0.3, 1], position=[0, 0.85, 0], scale=[3.2, 0.08, 0.08])]),
        rail("RailL", length, -1.65), rail("RailR", length, 1.65),
        area(path + "/Area", [0, 0, -2], takes="gem"),
        obj("LabelHolder", position=[0, 3, 0], children=[
            obj("Cost", components=[text("0/%d" % (rows * 3), 28, LABEL_COLOR)])]),
    ])


def planks(name, length, y, active, color=WOOD, extra=None):
    n = max(2, int(length / 0.9))
    boards = [part("p%02d" % i, "Box", color if i % 2 else [c * 0.88 for c in color[:3]] + [1],
                   position=[0, y, (i + 0.5) * length / n], scale=[3.0, 0.16, length / n * 0.94]) for i in range(n)]
    return obj(name, active=active, children=boards + (extra or []))


def board_bridge(a, b, spec):
    """Boards from land end `a` to `b`: low in the water while at least half is owed, higher
    once less than half is, then the finished deck (with ground, a navigation source and
    rails), and the gate at the shore goes."""
    path = "BoardBridge"
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    deck = {"center": [0, -0.5, length / 2.0], "size": [3, 1, length + 1.0]}
    return obj(path, position=[a[0], 0, a[1]], rotation=[0, yaw_of(a, b), 0], components=[comp(
        "BridgeBoard", initStatus="Constructing", cost=spec["cost"], tConstruct=spec.get("interval", 1.0),
        boardLow=path + "/BoardLow", boardHigh=path + "/BoardHigh", boardComplete=path + "/BoardComplete",
        gateBack=path + "/GateBack", smoke=path + "/Smoke", interactCircle=path + "/Area")], children=[
        planks("BoardLow", length, -0.62, False),
        planks("BoardHigh", length, -0.32, False),
        obj("BoardComplete", active=False, components=[
            comp("BoxCollider", **deck), comp("NavMeshSource", **deck)], children=[
            planks("Planks", length, -0.08, True), rail("RailL", length, -1.65), rail("RailR", length, 1.65)]),
        obj("GateBack", components=[comp("BoxCollider", center=[0, 1, 0.3], size=[3.4, 2, 0.3])], children=[
            part("PostL", "Box", WOOD, position=[-1.6, 0.65, 0.3], scale=[0.22, 1.3, 0.22]),
            part("PostR", "Box", WOOD, position=[1.6, 0.65, 0.3], scale=[0.22, 1.3, 0.22]),
            part("Bar", "Box", [0.5, 0.34, 0.2, 1], position=[0, 0.95, 0.3], scale=[3.1, 0.16, 0.12]),
            part("BarLow", "Box", [0.5, 0.34, 0.2, 1], position=[0, 0.5, 0.3], scale=[3.1, 0.16, 0.12])]),
        obj("Smoke", active=False, position=[0, 0.5, length / 2.0],
            components=[comp("ParticleSystem", playOnAwake=True, duration=1.5, startSize=1.2)]),
        area(path + "/Area", [0, 0, -2], takes="gem"),
    ])


def thrower(name, x, z, spec):
    """A crystal that throws loose gems up at every tick (collected by the game manager's
    auto-collect, or by walking into them)."""
    return obj(name, position=[x, 0, z], components=[comp(
        "Facility_Crystal", initStatus="Completed", completePrefab="ModelThrower", objHolder=name + "/ObjHolder",
        interactCircle=name + "/Area", capacity=spec.get("capacity", 5), tInterval=spec.get("interval", 1.5),
        tRecycle=spec.get("recycle", 6.0), throwForce=spec.get("force", 250),
        productsTmp=[{"g": "ThrownGem", "n": spec.get("count", 1)}])], children=[
        obj("ObjHolder"),
        area(name + "/Area", [0, 0, -2.2], takes="mine", layer="Crystal"),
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
        obj("Smoke", active=False, position=[2, 0.5, 0], components=[comp("ParticleSystem")]),
        area(path + "/Area", [-2, 0, 0], takes="gem"),
    ])


def walker(x, z):
    """A penguin that walks the navigation mesh with the same axes as the player."""
    return penguin("Penguin", [x, 0, z], components=[
        comp("NavMeshAgent", speed=5, radius=0.3, height=1), comp("AgentMovement")], speed_parameter="Speed")


def stacked_coin(name, x, z):
    return {"template": "StackCoin", "name": name, "position": [x, 0, z]}


def collectables(spec):
    kids = []
    for i, (x, z) in enumerate(spec.get("coins", [])):
        kids.append({"template": "Coin", "name": "Coin%d" % (i + 1), "position": [x, 0.3, z]})
    for i, (x, z) in enumerate(spec.get("gems", [])):
        kids.append({"template": "LooseGem", "name": "Gem%d" % (i + 1), "position": [x, 0, z]})
    return obj("Collectables", children=kids)
