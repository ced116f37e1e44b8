"""The characters, built from simple meshes with a PoseRig that moves their parts from their
Animator's parameters: the player's miner in a parka (idle, walk, dig with a pickaxe, trade) and
the penguins (the walker that copies the player's steps, the camp's dancers)."""
from .scene import comp, mesh, obj, part

PARKA = [0.88, 0.30, 0.22, 1]
FUR = [0.96, 0.95, 0.92, 1]
SKIN = [0.96, 0.78, 0.64, 1]
TROUSERS = [0.22, 0.26, 0.36, 1]
BOOTS = [0.30, 0.20, 0.14, 1]
MITTENS = [0.25, 0.45, 0.70, 1]
PACK = [0.55, 0.40, 0.22, 1]
DARK = [0.12, 0.13, 0.16, 1]
WHITE = [0.97, 0.97, 0.97, 1]
ORANGE = [0.98, 0.62, 0.15, 1]
COIN = [1.0, 0.80, 0.22, 1]


def channel(bone, rotation=None, swing=None, lift=None, phase=0.0):
    c = {"bone": bone}
    if rotation:
        c["rotation"] = rotation
    if swing:
        c["swing"] = swing
    if lift:
        c["lift"] = lift
    if phase:
        c["phase"] = phase
    return c


def clip(name, channels, parameter="", period=1.0, wave="Sine", additive=True, speed="", blend=8.0):
    c = {"name": name, "parameter": parameter, "period": period, "wave": wave, "additive": additive,
         "blend": blend, "channels": channels}
    if speed:
        c["speedParameter"] = speed
    return c


# --- the miner ----------------------------------------------------------------------------------

def arm(side, x, extra=None, glow=0.0):
    return obj("Arm" + side, position=[x, 0.7, 0], children=[
        part("Sleeve", "Capsule", PARKA, position=[0, -0.26, 0], scale=[0.19, 0.27, 0.19], emission=glow),
        part("Mitten", "Sphere", MITTENS, position=[0, -0.56, 0.02], scale=[0.19, 0.19, 0.19])] + (extra or []))


def leg(side, x):
    return obj("Leg" + side, position=[x, 0.7, 0], children=[
        part("Trouser", "Capsule", TROUSERS, position=[0, -0.32, 0], scale=[0.21, 0.3, 0.22]),
        part("Boot", "Box", BOOTS, position=[0, -0.62, 0.05], scale=[0.23, 0.16, 0.34])])


def miner_model(glow=0.0):
    """Bones: Body (at the hips) carries the torso, Head and both arms; the legs hang from the
    root. The pickaxe (the player's `shovel`) sits in the right mitten, hidden until digging.
    A lamp shines on the hood; `glow` lights the parka from within, so the player stands out
    of a dark level (the night) as it does in daylight."""
    pickaxe = obj("Pickaxe", active=False, position=[0, -0.56, 0.06], rotation=[80, 0, 0], scale=[0.9, 0.9, 0.9],
                  components=[mesh("Pickaxe")])
    head = obj("Head", position=[0, 0.84, 0], children=[
        part("Hood", "Sphere", PARKA, position=[0, 0.16, -0.03], scale=[0.5, 0.5, 0.48], emission=glow),
        part("Fur", "Sphere", FUR, position=[0, 0.15, 0.07], scale=[0.42, 0.44, 0.36]),
        part("Face", "Sphere", SKIN, position=[0, 0.14, 0.13], scale=[0.3, 0.32, 0.26]),
        part("Goggles", "Box", DARK, position=[0, 0.2, 0.25], scale=[0.3, 0.07, 0.04]),
        part("Nose", "Sphere", [0.95, 0.55, 0.5, 1], position=[0, 0.11, 0.27], scale=0.07),
        part("Lamp", "Sphere", [1.0, 0.95, 0.75, 1], position=[0, 0.34, 0.2], scale=[0.11, 0.09, 0.07], emission=1.0,
             shadows=False),
    ])
    body = obj("Body", position=[0, 0.72, 0], children=[
        part("Parka", "Capsule", PARKA, position=[0, 0.4, 0], scale=[0.62, 0.44, 0.52], emission=glow),
        part("Hem", "Cylinder", FUR, position=[0, 0.06, 0], scale=[0.66, 0.05, 0.56]),
        part("Zip", "Box", FUR, position=[0, 0.42, 0.25], scale=[0.06, 0.62, 0.04]),
        part("Pack", "Box", PACK, position=[0, 0.48, -0.32], scale=[0.46, 0.5, 0.2], emission=glow),
        part("Roll", "Cylinder", [0.3, 0.5, 0.4, 1], position=[0, 0.78, -0.32], rotation=[0, 0, 90], scale=[0.16, 0.24, 0.16]),
        head,
        arm("L", -0.38, glow=glow),
        arm("R", 0.38, [pickaxe], glow=glow),
    ])
    return [leg("L", -0.14), leg("R", 0.14), body]


def miner_poses():
    return [
        clip("idle", [channel("Body", lift=[0, 0.015, 0]),
                      channel("Body/ArmL", swing=[0, 0, -3]), channel("Body/ArmR", swing=[0, 0, 3]),
                      channel("Body/Head", swing=[0, 4, 0], phase=0.25)], period=2.6),
        clip("walk", [channel("LegL", swing=[34, 0, 0]), channel("LegR", swing=[-34, 0, 0]),
                      channel("Body/ArmL", swing=[-28, 0, 0]), channel("Body/ArmR", swing=[28, 0, 0]),
                      channel("Body", rotation=[7, 0, 0], swing=[0, 0, 2])], parameter="Speed", period=0.56),
        clip("bob", [channel("Body", lift=[0, 0.06, 0])], parameter="Speed", period=0.56 * 2, wave="Bounce"),
        # Both hands on the pickaxe: up over the shoulder, then a quick blow.
        clip("dig", [channel("Body/ArmR", rotation=[-75, 0, -8], swing=[-70, 0, 0]),
                     channel("Body/ArmL", rotation=[-75, 0, 28], swing=[-60, 0, 0]),
                     channel("Body", rotation=[10, 0, 0], swing=[-8, 0, 0]),
                     channel("Body/Head", rotation=[12, 0, 0])],
             parameter="Dig", period=0.6, wave="Strike", additive=False, speed="MineSpeed"),
        # Trading: the right mitten held out with a coin, waved; the coin over the head spins.
        clip("trade", [channel("Body/ArmR", rotation=[-95, 0, -12], swing=[0, 0, 16]),
                       channel("Body/ArmL", rotation=[-20, 0, 10]),
                       channel("Body/Head", swing=[0, 10, 0])], parameter="Trade", period=0.8, additive=False),
        clip("spin", [channel("Words", swing=[0, 180, 0])], period=1.6, wave="Ramp"),
    ]


def trade_sign():
    """Shown over the head while trading (the player's `words`): a coin turning."""
    return obj("Words", active=False, position=[0, 2.55, 0], rotation=[90, 0, 0], scale=[0.55, 0.1, 0.55],
               components=[mesh("IconCoin", COIN, emission=0.3)])


# --- penguins -----------------------------------------------------------------------------------

def penguin_model():
    return [obj("Body", children=[
        part("Back", "Sphere", DARK, position=[0, 0.55, 0], scale=[0.66, 0.95, 0.6]),
        part("Belly", "Sphere", WHITE, position=[0, 0.5, 0.12], scale=[0.5, 0.74, 0.42]),
        obj("Head", position=[0, 1.05, 0.02], children=[
            part("Crown", "Sphere", DARK, scale=[0.44, 0.42, 0.42]),
            part("Cheeks", "Sphere", WHITE, position=[0, -0.02, 0.1], scale=[0.3, 0.26, 0.26]),
            part("Beak", "Cone", ORANGE, position=[0, -0.04, 0.26], rotation=[90, 0, 0], scale=[0.12, 0.2, 0.12]),
            part("EyeL", "Sphere", DARK, position=[-0.09, 0.05, 0.2], scale=0.05),
            part("EyeR", "Sphere", DARK, position=[0.09, 0.05, 0.2], scale=0.05)]),
        obj("FlipperL", position=[-0.32, 0.8, 0], children=[
            part("Wing", "Box", DARK, position=[-0.02, -0.2, 0], rotation=[0, 0, 12], scale=[0.07, 0.45, 0.22])]),
        obj("FlipperR", position=[0.32, 0.8, 0], children=[
            part("Wing", "Box", DARK, position=[0.02, -0.2, 0], rotation=[0, 0, -12], scale=[0.07, 0.45, 0.22])]),
    ]),
        part("FootL", "Box", ORANGE, position=[-0.13, 0.04, 0.12], scale=[0.16, 0.06, 0.26]),
        part("FootR", "Box", ORANGE, position=[0.13, 0.04, 0.12], scale=[0.16, 0.06, 0.26])]


def penguin_poses(speed_parameter, cheer_parameters=()):
    clips = [clip("idle", [channel("Body/FlipperL", swing=[0, 0, -6]), channel("Body/FlipperR", swing=[0, 0, 6]),
                           channel("Body/Head", swing=[0, 12, 0], phase=0.3)], period=2.2)]
    if speed_parameter:
        clips.append(clip("waddle", [channel("Body", swing=[0, 0, 9]), channel("FootL", lift=[0, 0.05, 0]),
                                     channel("FootR", lift=[0, -0.05, 0]),
                                     channel("Body/FlipperL", rotation=[0, 0, -18]),
                                     channel("Body/FlipperR", rotation=[0, 0, 18])],
                          parameter=speed_parameter, period=0.45))
    for p in cheer_parameters:
        clips.append(clip(p, [channel("Body/FlipperL", rotation=[0, 0, -70], swing=[0, 0, -30]),
                              channel("Body/FlipperR", rotation=[0, 0, 70], swing=[0, 0, 30]),
                              channel("Body", lift=[0, 0.12, 0])], parameter=p, period=0.5, wave="Bounce"))
    return clips


def penguin(name, position, rotation=0, components=None, speed_parameter="", cheer=(), scale=None):
    params = ([{"name": speed_parameter}] if speed_parameter else []) + [{"name": p, "isBool": True} for p in cheer]
    comps = (components or []) + [comp("Animator", parameters=params),
                                  comp("PoseRig", clips=penguin_poses(speed_parameter, cheer))]
    return obj(name, position=position, rotation=[0, rotation, 0], scale=scale, components=comps,
               children=penguin_model())


# --- the player -----------------------------------------------------------------------------

# The player is judged at its feet: a small ball just above the ground under its middle, the
# point the pads' rings are drawn around. The facilities' areas take only this ball (its layer
# "Feet"), and the dig and trade areas are the same ball, so a pose shows exactly while the
# feet stand in the ring that acts.
FEET = {"radius": 0.05, "center": [0, 0.25, 0]}


def feet():
    """What the facilities' areas take of the player: its feet, on a layer of their own (the body,
    on "Player", still takes pickups and walks into the portal)."""
    return obj("Feet", layer="Feet", components=[
        comp("SphereCollider", isTrigger=True, **FEET),
        comp("Rigidbody", isKinematic=True, useGravity=False)])


def action_area(name, method, layer):
    """One of the player's own triggers: while its feet stand in an interaction area of its
    `layer` the player's dig or trade pose is asked for (PlayerActions reads which facility it
    is)."""
    return obj(name, components=[
        comp("SphereCollider", isTrigger=True, **FEET),
        comp("Rigidbody", isKinematic=True, useGravity=False),
        comp("ActionStayCollision", layerNames=[layer], multiCollision=True,
             myEvent=[{"target": "Player", "component": "PlayerActions", "method": method, "arg": True}]),
        comp("ActionOffCollision", layerNames=[layer], multiCollision=True,
             myEvent=[{"target": "Player", "component": "PlayerActions", "method": method, "arg": False}])])


def player(spawn, lv, glow=0.0):
    agent_mode = not lv.get("useCtrl", True)
    walker = [comp("NavMeshAgent", speed=7, acceleration=40, angularSpeed=720, radius=0.4, height=1.8)] if agent_mode else []
    return obj("Player", tag="Player", layer="Player", position=spawn, components=walker + [
        comp("CharacterController", center=[0, 0.9, 0], radius=0.4, height=1.8),
        comp("Animator", parameters=[{"name": "Speed"}, {"name": "MineSpeed", "value": 1},
                                     {"name": "Dig", "isBool": True}, {"name": "Trade", "isBool": True}]),
        comp("TrailScript", leftPs="Player/FootLeft", rightPs="Player/FootRight"),
        comp("PlayerCTRL", layerActionsTmp=[{"action": "Dig", "asc": "Player/DigArea"},
                                            {"action": "Trade", "asc": "Player/TradeArea"}],
             shovel="Player/Body/ArmR/Pickaxe", words="Player/Words",
             cartCapacity=lv.get("cartCapacity", 1), maxCart=lv.get("maxCart", 3), carts="Carts",
             cartPrefab="MineCart", healBig="Player/HealBig", healOnce="Player/HealOnce",
             gemCount="Player/GemCount", snowyGround=["snow"], footPrints="Player", useCtrl=not agent_mode),
        comp("PlayerActions"),
        comp("PoseRig", clips=miner_poses()),
    ], children=[feet(), action_area("DigArea", "SetDig", "Crystal"), action_area("TradeArea", "SetTrade", "Trade")] +
        miner_model(glow) + [
        trade_sign(),
        obj("GemCount", active=False, position=[0, 3, 0],
            components=[comp("Text", text="FULL", font="DejaVuSans", fontSize=30, color=[1, 0.4, 0.3, 1],
                             alignment="MiddleCenter")]),
        obj("HealBig", position=[0, 0.2, 0], components=[comp("ParticleSystem", duration=1, startSize=1)]),
        obj("HealOnce", position=[0, 0.2, 0], components=[comp("ParticleSystem", duration=0.5)]),
        # Footprint turns each footprint the way the player faces.
        obj("FootLeft", components=[comp("ParticleSystem", startSize=0.25, startColor=[0.75, 0.8, 0.9, 1]),
                                    comp("Footprint")]),
        obj("FootRight", components=[comp("ParticleSystem", startSize=0.25, startColor=[0.75, 0.8, 0.9, 1]),
                                     comp("Footprint")]),
    ])
