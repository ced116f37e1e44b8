"""The templates every level shares (assets/templates): the mined crystal pieces and clusters,
the cart with its rolling wheels, the facility models (ship, igloo, tent camp, throwing crystal,
money can), loose coins and gems, the one-go bridge's gate and deck. Everything is made of the
models the game builds in code (the engine's basic shapes and game/art), so nothing comes from
outside."""
import math

from .scene import comp, hook, mesh, named, obj, part, rect

PLAYER_LAYER = ["Player"]
# What a facility's area takes: the player's feet (characters.feet), not its body.
FEET_LAYER = ["Feet"]

# The few colours the models share with the levels (gems stay one cyan everywhere, so a gem
# always reads as a gem; coins one gold).
GEM = [0.30, 0.90, 1.0, 1]
GEM_GLOW = 0.3
COIN = [1.0, 0.80, 0.22, 1]
CART = [0.86, 0.42, 0.20, 1]
WOOD = [0.62, 0.43, 0.26, 1]
ROCK = [0.46, 0.49, 0.56, 1]
ICE = [0.86, 0.94, 1.0, 1]
TENT = [0.96, 0.56, 0.20, 1]
THROWER = [0.78, 0.46, 1.0, 1]
ROPE = [0.45, 0.32, 0.2, 1]


def gem_piece():
    """One piece of a mining crystal: a shard that breaks off and rides in a cart as one gem. It
    has no collider of its own: the cluster's round blocker keeps the player off (a shard's
    tilted box would catch the player's side as it walks past)."""
    return obj("GemPiece", scale=[0.32, 0.62, 0.32], components=[
        named("Resource", type="Gem", n=1, collectMethod="CartStacking"),
        comp("Rigidbody", isKinematic=True, useGravity=False),
        mesh("Shard", GEM, emission=GEM_GLOW)])


def cluster_layout(n):
    """Places n shards on a rock: the tallest in the middle, rings of smaller ones leaning out.
    The piece whose origin stands highest breaks off first, so each one stands a little lower
    than the one before it and the cluster shrinks from the middle outwards."""
    out = []
    rings = [(0.0, 1, 1.8, 0), (0.42, 6, 1.45, 16), (0.8, 11, 1.12, 30), (1.1, 14, 0.86, 42)]
    k = 0
    for radius, count, size, tilt in rings:
        for i in range(count):
            if k >= n:
                return out
            a = 2 * math.pi * (i + 0.5 * (len(out) % 2)) / count + 0.4 * radius
            y = 0.42 - 0.012 * k
            x, z = radius * math.cos(a), radius * math.sin(a)
            # Lean away from the middle: turn about the axis across the outward direction.
            yaw = math.degrees(math.atan2(x, z)) if radius else 0
            s = size * (0.92 + 0.16 * ((k * 37) % 7) / 6)
            out.append(([x, y, z], [tilt, yaw, 0], [0.32 * s, 0.62 * s, 0.32 * s]))
            k += 1
    return out


# What keeps the player off a crystal: one upright round blocker round the rock and its shards
# (which stand within 0.8 of the middle), so a player walking past slides round it. It shrinks
# and grows with the model.
CLUSTER_BLOCKER = {"radius": 0.85, "height": 3.0, "center": [0, 1.2, 0]}


def crystal_cluster(n):
    return obj("CrystalCluster%d" % n, scale=[1, 1, 1], components=[
        mesh("Rock", ROCK), comp("CapsuleCollider", **CLUSTER_BLOCKER)], children=[
        dict({"template": "GemPiece", "name": "P%02d" % i}, position=p, rotation=r, scale=s)
        for i, (p, r, s) in enumerate(cluster_layout(n))])


def wheel(name, x):
    return part(name, "Wheel", WOOD, position=[x, 0, 0], scale=[0.6, 0.6, 0.6])


def mine_cart():
    """A cart on one axle: Roll turns the wheel set, which carries both wheels on its axis."""
    fills = []
    for i, count in enumerate((1, 2, 3)):
        gems = [part("g%d" % k, "Shard", GEM, position=[0.2 * k - 0.2 * (count - 1) / 2, 0, 0.1 * (k % 2)],
                     scale=[0.2, 0.36, 0.2], rotation=[8 * (k - 1), 30 * k, 0], emission=GEM_GLOW)
                for k in range(count)]
        fills.append(obj("Fill%d" % i, active=False, children=gems))
    return obj("MineCart", components=[
        comp("Cart", resourceShow="Show", resources="Resources", wheels="Wheels",
             cartFills=["Show/Fill0", "Show/Fill1", "Show/Fill2"], snowyGround=["snow"]),
        comp("FollowTrace", behindSteps=10)], children=[
        part("Body", "Cart", CART, position=[0, 0.24, 0], scale=[0.9, 0.9, 0.9]),
        obj("Show", position=[0, 0.38, 0], children=fills),
        obj("Resources"),
        obj("Wheels", position=[0, 0.3, 0], children=[wheel("Left", -0.44), wheel("Right", 0.44)]),
        obj("TrailLeft", position=[-0.44, 0.02, -0.2], components=[
            comp("TrailRenderer", emitting=False, time=3, width=0.12, color=[0.78, 0.83, 0.93, 1])]),
        obj("TrailRight", position=[0.44, 0.02, -0.2], components=[
            comp("TrailRenderer", emitting=False, time=3, width=0.12, color=[0.78, 0.83, 0.93, 1])]),
    ])


def loose_gem():
    """A gem lying about: walking into it puts it in the carts, as a mined one. Stacked behind
    the player it would be a gem outside the carts and the wallet, one that could never be spent
    and would trail on alone once the carts were spent. While the player stays by it with the
    carts full, it is taken once there is room."""
    return obj("LooseGem", scale=[0.34, 0.6, 0.34], components=[
        mesh("Shard", GEM, emission=GEM_GLOW),
        comp("SphereCollider", isTrigger=True, radius=1.5, center=[0, 0.5, 0]),
        comp("Rigidbody", isKinematic=True, useGravity=False),
        named("Resource", type="Gem", n=1, collectMethod="CartStacking"),
        comp("ActionOnCollision", layerNames=PLAYER_LAYER, multiCollision=True, enableStay=True,
             myEvent=[hook(".", "Resource", "CollectMe")])])


def loose_coin():
    """A coin standing on its edge: walking into it sends it to the dashboard."""
    return obj("Coin", rotation=[90, 0, 0], scale=[0.6, 0.12, 0.6], components=[
        mesh("IconCoin", COIN),
        comp("SphereCollider", isTrigger=True, radius=1.2),
        comp("Rigidbody", isKinematic=True, useGravity=False),
        named("Resource", type="Coin", n=1, collectMethod="Dashboard", imagePrefab="CoinIcon"),
        comp("ActionOnCollision", layerNames=PLAYER_LAYER, myEvent=[hook(".", "Resource", "CollectMe")])])


def stack_coin():
    """A coin that trails the player once picked up (it rides along, stacked)."""
    return obj("StackCoin", scale=[0.55, 0.1, 0.55], components=[
        named("Resource", type="Coin", n=1, collectMethod="Stacking"),
        comp("FollowTrace", behindSteps=10),
        comp("Rigidbody", isKinematic=True, useGravity=False), comp("SphereCollider", isTrigger=True, radius=1.5),
        comp("ActionOnCollision", layerNames=PLAYER_LAYER, myEvent=[hook(".", "Resource", "CollectMe")]),
        mesh("IconCoin", COIN)])


def thrown_gem():
    # It rides in the carts as a mined gem does, so the wallet and the carts agree. It is picked
    # up by walking near it: the player's controller stops short of solid things, so a touch of
    # the small solid ball it rests on never counts; the wider pickup ball round it does, and
    # while the player stays in it a gem left lying with the carts full is taken once there is
    # room. The solid ball is low enough to step over, so a pile of gems is no wall.
    return obj("ThrownGem", scale=[0.3, 0.5, 0.3], components=[
        named("Resource", type="Gem", n=1, collectMethod="CartStacking"),
        comp("Rigidbody", mass=1), comp("SphereCollider", radius=0.3, center=[0, 0.3, 0]),
        comp("ActionOnCollision", layerNames=PLAYER_LAYER, multiCollision=True, enableStay=True,
             myEvent=[hook(".", "Resource", "CollectMe")]),
        mesh("Shard", GEM, emission=GEM_GLOW)], children=[
        obj("Pickup", components=[comp("SphereCollider", isTrigger=True, radius=2.2, center=[0, 0.5, 0])])])


def thrown_coin():
    # A coin a coin can throws out: walking near it sends it to the dashboard. Taken once (its
    # pickup ball stays on while the coin flies to the dashboard).
    return obj("ThrownCoin", scale=[0.5, 0.1, 0.5], components=[
        named("Resource", type="Coin", n=1, collectMethod="Dashboard", imagePrefab="CoinIcon"),
        comp("Rigidbody", mass=1), comp("SphereCollider", radius=0.3, center=[0, 2, 0]),
        comp("ActionOnCollision", layerNames=PLAYER_LAYER, myEvent=[hook(".", "Resource", "CollectMe")]),
        mesh("IconCoin", COIN, emission=0.15)], children=[
        obj("Pickup", components=[comp("SphereCollider", isTrigger=True, radius=2.2)])])


def ship():
    """The cargo ship, bow toward +z, sitting in the water."""
    return obj("ModelShip", position=[0, -0.55, 0], scale=[1.4, 1.4, 1.4], components=[mesh("Ship", [0.62, 0.36, 0.2, 1])],
               children=[part("Crate", "Box", [0.75, 0.55, 0.3, 1], position=[-0.55, 1.5, -0.6], scale=[0.5, 0.4, 0.5]),
                         part("Gems", "Shard", GEM, position=[-0.55, 1.7, -0.6], scale=[0.16, 0.3, 0.16], emission=GEM_GLOW)])


def igloo_build():
    """The igloo while it is being paid for: its first courses of ice blocks."""
    return obj("ModelIglooBuild", components=[mesh("IglooBuild", ICE)])


def igloo():
    return obj("ModelIgloo", rotation=[0, 180, 0], components=[mesh("Igloo", [0.94, 0.97, 1.0, 1])],
               children=[part("Lamp", "Sphere", [1.0, 0.8, 0.45, 1], position=[0.6, 0.35, 2.9], scale=0.22, emission=0.9)])


def tent():
    """The tent camp: a big tent, a small one, and a campfire between them."""
    return obj("ModelTent", rotation=[0, 180, 0], components=[mesh("Tent", TENT)], children=[
        part("Small", "Tent", [0.95, 0.80, 0.35, 1], position=[-2.4, 0, 0.6], rotation=[0, 25, 0], scale=0.7),
        part("Logs", "LogPile", [1, 1, 1, 1], position=[-1.2, 0, -1.8], scale=[0.4, 0.4, 0.4]),
        part("Fire", "Cone", [1.0, 0.55, 0.15, 1], position=[-1.2, 0.4, -1.8], scale=[0.4, 0.6, 0.4], emission=0.95,
             shadows=False),
        part("Flag", "Cylinder", [0.3, 0.2, 0.12, 1], position=[1.3, 1.5, 1.0], scale=[0.06, 1.5, 0.06],
             children=[part("Cloth", "Box", [0.9, 0.2, 0.25, 1], position=[0, 0.8, 0], scale=[16, 0.25, 0.5])]),
    ])


def thrower_model():
    """A throwing crystal: a violet crystal spring, plainly not one of the cyan mining clusters."""
    return obj("ModelThrower", scale=[1.3, 1.3, 1.3], components=[mesh("Crystal", THROWER, emission=0.2)])


def model_can():
    return obj("ModelCan", components=[mesh("IconCoin", COIN)], scale=[0.9, 0.9, 0.9], children=[
        part("Slot", "Box", [0.3, 0.2, 0.05, 1], position=[0, 1.12, 0], scale=[0.5, 0.05, 0.08])])


# A rail starts this far out on the deck (and ends as far before the other end): a rail reaching
# onto the shore would catch a player coming along the beach to the entrance on its end, in the
# corner it makes with the shore wall.
RAIL_INSET = 0.3


def rail(name, length, x, post_every=2.4, color=ROPE):
    """A rail along local z from RAIL_INSET to `length` - RAIL_INSET at `x`: a collider and posts
    standing in the water with a bar on top."""
    span = length - 2 * RAIL_INSET
    posts = max(1, int(math.ceil(span / post_every)))
    box = {"center": [x, 0.6, length / 2.0], "size": [0.2, 1.2, span]}
    return obj(name, components=[comp("BoxCollider", **box), comp("NavMeshSource", walkable=False, **box)],
               children=[part("Bar", "Box", color, position=[x, 0.78, length / 2.0], scale=[0.1, 0.1, span])] +
               [part("Post%02d" % k, "Box", color, position=[x, 0.0, RAIL_INSET + k * span / posts],
                     scale=[0.14, 1.7, 0.14]) for k in range(posts + 1)])


def simple_gate(span):
    """The one-go bridge before it is paid: a closed wooden gate across its shore end."""
    return obj("SimpleBridgeGate", components=[comp("BoxCollider", center=[0.3, 1, 0], size=[0.3, 2, 3.4])], children=[
        part("PostA", "Box", WOOD, position=[0.3, 0.6, -1.55], scale=[0.22, 1.2, 0.22]),
        part("PostB", "Box", WOOD, position=[0.3, 0.6, 1.55], scale=[0.22, 1.2, 0.22]),
        part("Bar", "Box", [0.5, 0.34, 0.2, 1], position=[0.3, 0.85, 0], scale=[0.12, 0.16, 3.1]),
        part("BarLow", "Box", [0.5, 0.34, 0.2, 1], position=[0.3, 0.45, 0], scale=[0.12, 0.16, 3.1])])


def simple_deck(span):
    """The paid one-go bridge: planks over the water east of its object, with the other bridges'
    rails laid along it."""
    deck = {"center": [span / 2.0, -0.5, 0], "size": [span + 1.0, 1, 3]}
    planks = [part("Plank%02d" % i, "Box", WOOD if i % 2 else [0.56, 0.38, 0.22, 1],
                   position=[0.5 * i - 0.25, -0.1, 0], scale=[0.46, 0.2, 3]) for i in range(int(span * 2) + 2)]
    # Turned a quarter round, a rail's own z runs east along the deck and its x to the south. They
    # stand as far out as the other bridges' rails, just clear of the deck.
    rails = obj("Rails", rotation=[0, 90, 0], children=[
        rail("RailN", span, -1.65, color=[0.45, 0.3, 0.18, 1]), rail("RailS", span, 1.65, color=[0.45, 0.3, 0.18, 1])])
    return obj("SimpleBridgeDeck", components=[comp("BoxCollider", **deck), comp("NavMeshSource", **deck)],
               children=planks + [rails])


def coin_fly():
    return obj("CoinFly", layer="UI", components=[rect(sizeDelta=[48, 48]), comp("Image", sprite="coin")])


def templates(capacities, simple_span, mining_crystal, money_can):
    out = {
        "GemPiece": gem_piece(), "MineCart": mine_cart(), "LooseGem": loose_gem(), "Coin": loose_coin(),
        "StackCoin": stack_coin(), "ThrownGem": thrown_gem(), "ThrownCoin": thrown_coin(), "ModelShip": ship(), "ModelIglooBuild": igloo_build(),
        "ModelIgloo": igloo(), "ModelTent": tent(), "ModelThrower": thrower_model(), "MoneyCan": money_can,
        "ModelCan": model_can(), "SimpleBridgeGate": simple_gate(simple_span),
        "SimpleBridgeDeck": simple_deck(simple_span), "CoinFly": coin_fly(),
        "MiningCrystal": mining_crystal,
    }
    for cap in sorted(capacities):
        out["CrystalCluster%d" % cap] = crystal_cluster(cap)
    return out
