"""A level's scenery, scattered from its theme (tools/levels.json, "themes") with a seeded
random source: trees, rocks, ice, huts and the like on land, floes and icebergs on the sea,
reeds at the shore, lanterns along the route, birds overhead. Nothing here can be mined or
used, and nothing looks like a crystal: the only cyan shards in a level are the ones to mine.

Placement keeps clear of the layout's keep-clear zones (facilities, the start, bridges and the
routes between them), of each other and of the beach; things on land stand at the terrain's
height, things on the sea float at its level."""
import math
import random

from .scene import comp, obj, part
from .terrain import seg_dist

# kind -> (mesh, default colour, default scale range, where, spacing: the room one takes at the
# low end of its scale range)
KINDS = {
    "pine": ("Tree", [0.16, 0.42, 0.34, 1], (0.9, 1.5), "rim", 2.6),
    "rock": ("Rock", [0.52, 0.56, 0.63, 1], (0.8, 1.6), "land", 2.5),
    "boulder": ("Rock", [0.40, 0.43, 0.50, 1], (1.8, 2.8), "land", 4.0),
    "serac": ("Serac", [0.66, 0.84, 1.0, 1], (1.2, 2.2), "land", 3.0),
    "crevasse": ("Crevasse", [0.10, 0.26, 0.48, 1], (3.0, 6.0), "land", 4.0),
    "snowman": ("Snowman", [0.97, 0.98, 1.0, 1], (0.9, 1.1), "land", 6.0),
    "cabin": ("Cabin", [0.94, 0.97, 1.0, 1], (1.0, 1.0), "land", 8.0),
    "iceHut": ("IceHut", [0.80, 0.24, 0.22, 1], (1.0, 1.0), "land", 6.0),
    "logPile": ("LogPile", [1, 1, 1, 1], (0.9, 1.2), "land", 4.0),
    "reeds": ("Reeds", [1, 1, 1, 1], (0.8, 1.3), "shore", 1.8),
    "floe": ("Floe", [0.86, 0.94, 1.0, 1], (2.5, 7.0), "sea", 3.0),
    "iceberg": ("Iceberg", [0.78, 0.90, 1.0, 1], (4.0, 8.0), "sea", 6.0),
}


TALL = {"pine", "cabin", "serac", "boulder", "iceHut", "snowman"}


class Scatter:
    """Scatters scenery over `islands` (terrain.Island) around `keep` (circles (x, z, r) and
    segments (ax, az, bx, bz, half width) the layout keeps clear)."""

    def __init__(self, seed, islands, keep_circles, keep_segments, sea_level):
        self.rnd = random.Random(seed)
        self.islands = islands
        self.circles = keep_circles
        self.segments = keep_segments
        self.sea_level = sea_level
        self.placed = []  # (x, z, r)

    def edge(self, x, z):
        return max(i.edge(x, z) for i in self.islands)

    def island_at(self, x, z):
        return max(self.islands, key=lambda i: i.edge(x, z))

    def height(self, x, z):
        return self.island_at(x, z).height(x, z)

    def clear(self, x, z, r, paths=True, tall=False):
        for cx, cz, cr in self.circles:
            if math.hypot(x - cx, z - cz) < cr + r:
                return False
            # Tall things keep out of the view too: the camera looks north from behind the player.
            if tall and math.hypot(x - cx, z - (cz - 4)) < cr + r:
                return False
        for ax, az, bx, bz, w in self.segments if paths else []:
            if seg_dist(x, z, ax, az, bx, bz) < w + r:
                return False
            if tall and seg_dist(x, z, ax, az - 4.5, bx, bz - 4.5) < w + 1.5 + r:
                return False
        return all(math.hypot(x - px, z - pz) >= pr + r for px, pz, pr in self.placed)

    def bounds(self, pad):
        xs = [i.cx - i.rx - pad for i in self.islands] + [i.cx + i.rx + pad for i in self.islands]
        zs = [i.cz - i.rz - pad for i in self.islands] + [i.cz + i.rz + pad for i in self.islands]
        return min(xs), max(xs), min(zs), max(zs)

    def spot(self, where, r, tries=400, tall=False, flat=False):
        x0, x1, z0, z1 = self.bounds(18 if where == "sea" else 0)
        for _ in range(tries):
            x, z = self.rnd.uniform(x0, x1), self.rnd.uniform(z0, z1)
            e = self.edge(x, z)
            isl = self.island_at(x, z)
            if where == "land" and e < isl.beach + min(r, 1.0) * 0.6:
                continue
            if where == "shore" and not (0.2 < e < isl.beach * 0.8):
                continue
            if where == "rim" and not (isl.beach * 0.6 <= e <= isl.beach + 7):
                continue
            if where == "sea" and not (-16 < e < -(r + 1.5)):
                continue
            if flat and any(abs(self.height(x + dx, z + dz)) > 0.01 for dx, dz in ((r, 0), (-r, 0), (0, r), (0, -r), (0, 0))):
                continue  # a crack lies flat: not over a mound
            if self.clear(x, z, r, tall=tall):
                return x, z
        return None

    def mounds(self, spec):
        """Low hills, added to the islands' terrain before it is sampled."""
        for _ in range(spec.get("count", 0)):
            r = self.rnd.uniform(*spec.get("radius", (2.5, 4.0)))
            at = self.spot("land", r * 1.3)
            if not at:
                continue
            self.placed.append((at[0], at[1], r * 0.6))
            h = self.rnd.uniform(*spec.get("height", (0.5, 1.0)))
            self.island_at(*at).mounds.append((at[0], at[1], r, h))

    def items(self, entries):
        out = []
        for e in entries:
            kind = e["kind"]
            mesh_kind, color, (s0, s1), where, spacing = KINDS[kind]
            base = s0
            color = e.get("color", color)
            s0, s1 = e.get("scale", (s0, s1))
            where = e.get("where", where)
            spacing = e.get("spacing", spacing)
            for n in range(e["count"]):
                s = self.rnd.uniform(s0, s1)
                r = spacing * 0.5 * s / base
                at = self.spot(where, r, tall=kind in TALL, flat=kind == "crevasse")
                if not at:
                    continue
                x, z = at
                self.placed.append((x, z, r))
                yaw = self.rnd.uniform(0, 360)
                name = "%s%02d" % (kind[0].upper() + kind[1:], n)
                out.append(self.item(name, mesh_kind, color, x, z, s, yaw, kind))
        return out

    def item(self, name, mesh_kind, color, x, z, s, yaw, kind):
        if kind == "floe":
            return part(name, mesh_kind, color, position=[x, self.sea_level - 0.12, z], rotation=[0, yaw, 0],
                        scale=[s, 0.2, s * self.rnd.uniform(0.6, 1.0)], shadows=False)
        if kind == "iceberg":
            return part(name, mesh_kind, color, position=[x, self.sea_level - 0.6, z], rotation=[0, yaw, 0],
                        scale=[s, s * 0.6, s * 0.9])
        if kind == "crevasse":
            return part(name, mesh_kind, color, position=[x, self.height(x, z) + 0.005, z], rotation=[0, yaw, 0],
                        scale=[s, 0.02, s * 2.0], shadows=False)
        y = self.height(x, z) - 0.05
        scale = [s, s, s] if kind != "pine" else [s, s * self.rnd.uniform(0.95, 1.25), s]
        return part(name, mesh_kind, color, position=[x, y, z], rotation=[0, yaw, 0], scale=scale)

    def lanterns(self, route, every, color):
        """Lanterns beside the route (segments), alternating sides, glowing lamps."""
        out = []
        k = 0
        for (ax, az), (bx, bz) in route:
            length = math.hypot(bx - ax, bz - az)
            if length < every * 0.8:
                continue
            ux, uz = (bx - ax) / length, (bz - az) / length
            t = every * 0.5
            while t < length:
                side = 1 if k % 2 == 0 else -1
                x, z = ax + ux * t - uz * 2.4 * side, az + uz * t + ux * 2.4 * side
                t += every
                isl = self.island_at(x, z)
                if isl.edge(x, z) < isl.beach + 0.3 or not self.clear(x, z, 0.4, paths=False):
                    continue
                self.placed.append((x, z, 0.6))
                out.append(part("Lantern%02d" % k, "Lantern", color, position=[x, 0, z], children=[
                    part("Lamp", "Sphere", [1.0, 0.78, 0.4, 1], position=[0, 1.5, 0], scale=0.3, emission=0.95,
                         shadows=False)]))
                k += 1
        return out


def birds(count, centre, color):
    """A flock circling overhead: the rig turns the flock round and round, each bird's wings
    beat on its own."""
    flock = []
    rnd = random.Random(count * 7 + 1)
    for i in range(count):
        a = 2 * math.pi * i / max(count, 1) + rnd.uniform(-0.3, 0.3)
        r = rnd.uniform(9, 15)
        flock.append(part("Bird%d" % i, "Bird", color, position=[r * math.cos(a), rnd.uniform(11, 15), r * math.sin(a)],
                          rotation=[0, -math.degrees(a), rnd.uniform(-10, 10)], scale=rnd.uniform(0.8, 1.2), shadows=False))
    clip = {"name": "circle", "parameter": "", "period": 40.0, "wave": "Ramp", "additive": True, "blend": 8.0,
            "channels": [{"bone": "Flock", "swing": [0, 180, 0]}]}
    return obj("Birds", position=[centre[0], 0, centre[1]], components=[comp("PoseRig", clips=[clip])],
               children=[obj("Flock", children=flock)])
