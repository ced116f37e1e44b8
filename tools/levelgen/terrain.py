"""Island terrain: each island is a height field whose middle is flat ground at height 0 (the
walkable land where everything is built), with low mounds for scenery, a beach falling to the
coast and a sea bed below. Bridges meet land on flat spits that reach out to their ends, so deck
and ground join at the same height. Around every island a chain of invisible walls stands a
little down the beach, with gaps where bridges land, so the player stays on land.

Coordinates are world units, x east and z north; heights are world y (the ground at 0)."""
import math

from .noise import Noise2

FLAT_Y = 0.0
CELL = 0.8           # grid spacing of the height fields
BASE_Y = -3.0        # the lowest height a field can hold (its object's y)
SPAN_Y = 4.5         # heights from BASE_Y to BASE_Y + SPAN_Y
MARGIN = 7.0         # sea bed round an island inside its field
WALL_Y = -0.12       # the walls follow this height on the beach
WALL_HEIGHT = 3.0
DECK_HALF = 1.5      # half the width of a bridge deck
SPIT_INWARD = 6.0    # a bridge end's spit starts this far in from the end


def smoothstep(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def seg_dist(px, pz, ax, az, bx, bz):
    vx, vz = bx - ax, bz - az
    ll = vx * vx + vz * vz
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - ax) * vx + (pz - az) * vz) / ll))
    dx, dz = px - (ax + t * vx), pz - (az + t * vz)
    return math.hypot(dx, dz)


class Island:
    """One island of a level. `spec`: name, center [x, z], radius [rx, rz], seed; the theme's
    `ground` gives beach width, coast depth, sea bed depth and how ragged the coast is."""

    def __init__(self, spec, ground):
        self.name = spec["name"]
        self.cx, self.cz = spec["center"]
        self.rx, self.rz = spec["radius"]
        self.seed = spec.get("seed", 1)
        self.beach = spec.get("beach", ground.get("beach", 2.0))
        self.coast_y = ground.get("coastY", -0.55)
        self.bed_y = ground.get("seabedY", -2.6)
        self.rough = spec.get("coast", ground.get("coast", 0.12))
        self.material = spec.get("material", ground.get("material", "snow"))
        self.noise = Noise2(self.seed)
        self.spits = []   # (ax, az, bx, bz, half width): flat land out to a bridge end
        self.mounds = []  # (x, z, radius, height)

    # --- shape -------------------------------------------------------------------------------

    def spit_root(self, land_end, inward=SPIT_INWARD):
        """Where the spit out to `land_end` (x, z) starts: `inward` from it toward the middle."""
        ex, ez = land_end
        dx, dz = self.cx - ex, self.cz - ez
        d = math.hypot(dx, dz) or 1.0
        return ex + dx / d * min(inward, d), ez + dz / d * min(inward, d)

    def add_spit(self, land_end):
        """Flat land (a deck's width) from inside the island out to `land_end` (x, z)."""
        ax, az = self.spit_root(land_end)
        self.spits.append((ax, az, land_end[0], land_end[1], DECK_HALF + self.beach + 0.2))

    def edge(self, x, z, spits=True):
        """Signed distance to the coast in world units, positive on the island (`spits`: with
        the flat land laid out to the bridge ends)."""
        dx, dz = (x - self.cx) / self.rx, (z - self.cz) / self.rz
        n = 2.4
        d = (abs(dx) ** n + abs(dz) ** n) ** (1.0 / n)
        a = math.atan2(dz, dx)
        wob = self.noise.fbm(1.6 * math.cos(a) + 3.1, 1.6 * math.sin(a) + 7.3, 3)
        e = (1.0 + self.rough * wob - d) * min(self.rx, self.rz)
        for ax, az, bx, bz, w in self.spits if spits else []:
            e = max(e, w - seg_dist(x, z, ax, az, bx, bz))
        return e

    def height(self, x, z):
        e = self.edge(x, z)
        if e >= self.beach:
            h = FLAT_Y
            for mx, mz, r, mh in self.mounds:
                q = ((x - mx) ** 2 + (z - mz) ** 2) / (r * r)
                if q < 4:
                    h += mh * math.exp(-2.5 * q) * smoothstep((e - self.beach) / 3.0)
            return h
        if e >= 0:
            return self.coast_y * (1 - smoothstep(e / self.beach))
        return self.coast_y + (self.bed_y - self.coast_y) * smoothstep(-e / 5.0)

    def is_flat_land(self, x, z, clearance=0.0, spits=True):
        """On the flat middle, `clearance` units in from where the beach starts."""
        return self.edge(x, z, spits) >= self.beach + clearance

    # --- the field ---------------------------------------------------------------------------

    def grid(self):
        """(x0, z0, size, resolution): a square sample grid over the island and its margin."""
        half_x, half_z = self.rx * 1.25 + MARGIN, self.rz * 1.25 + MARGIN
        for ax, az, bx, bz, w in self.spits:
            half_x = max(half_x, abs(bx - self.cx) + w + MARGIN)
            half_z = max(half_z, abs(bz - self.cz) + w + MARGIN)
        res = int(math.ceil(2 * max(half_x, half_z) / CELL)) + 1
        return self.cx - half_x, self.cz - half_z, (2 * half_x, 2 * half_z), res

    def heights(self):
        x0, z0, (w, d), res = self.grid()
        out = []
        for j in range(res):
            z = z0 + d * j / (res - 1)
            for i in range(res):
                h = self.height(x0 + w * i / (res - 1), z)
                out.append(round(max(0.0, min(1.0, (h - BASE_Y) / SPAN_Y)), 4))
        return out

    # --- walls -------------------------------------------------------------------------------

    def coast_loops(self, level=WALL_Y):
        """Closed polylines where the terrain crosses `level` (marching squares)."""
        x0, z0, (w, d), res = self.grid()
        hs = [[self.height(x0 + w * i / (res - 1), z0 + d * j / (res - 1)) - level for i in range(res)]
              for j in range(res)]
        px = lambda i: x0 + w * i / (res - 1)
        pz = lambda j: z0 + d * j / (res - 1)

        def cross(i0, j0, i1, j1):
            a, b = hs[j0][i0], hs[j1][i1]
            t = a / (a - b)
            return (round(px(i0) + (px(i1) - px(i0)) * t, 4), round(pz(j0) + (pz(j1) - pz(j0)) * t, 4))

        segs = []
        for j in range(res - 1):
            for i in range(res - 1):
                c = [(i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1)]
                inside = [hs[b][a] > 0 for a, b in c]
                pts = []
                for k in range(4):
                    (a0, b0), (a1, b1) = c[k], c[(k + 1) % 4]
                    if inside[k] != inside[(k + 1) % 4]:
                        pts.append(cross(a0, b0, a1, b1))
                if len(pts) == 2:
                    segs.append((pts[0], pts[1]))
                elif len(pts) == 4:
                    segs.append((pts[0], pts[1]))
                    segs.append((pts[2], pts[3]))
        nexts = {}
        for a, b in segs:
            nexts.setdefault(a, []).append(b)
            nexts.setdefault(b, []).append(a)
        loops, used = [], set()
        for start in list(nexts):
            if start in used:
                continue
            loop, prev, cur = [start], None, start
            used.add(start)
            while True:
                options = [p for p in nexts[cur] if p != prev and p not in used]
                if not options:
                    break
                prev, cur = cur, options[0]
                used.add(cur)
                loop.append(cur)
            if len(loop) > 8:
                loops.append(loop)
        return loops

    def walls(self, corridors):
        """Wall pieces (x, z, yaw degrees, length) along the coast, none inside a corridor
        (a rectangle a bridge or pier keeps open: (ax, az, bx, bz, half width))."""
        pieces = []
        for loop in self.coast_loops():
            pts = simplify_closed(loop, 0.45)
            for k in range(len(pts)):
                (ax, az), (bx, bz) = pts[k], pts[(k + 1) % len(pts)]
                length = math.hypot(bx - ax, bz - az)
                steps = max(1, int(math.ceil(length / 0.8)))  # pieces a corridor may take out
                run = []
                for s in range(steps):
                    t0, t1 = s / steps, (s + 1) / steps
                    mx, mz = ax + (bx - ax) * (t0 + t1) / 2, az + (bz - az) * (t0 + t1) / 2
                    blocked = any(in_corridor(mx, mz, c) for c in corridors)
                    if blocked:
                        if run:
                            pieces.append(run)
                            run = []
                    else:
                        run.append((t0, t1, ax, az, bx, bz))
                if run:
                    pieces.append(run)
        out = []
        for run in pieces:
            t0, t1 = run[0][0], run[-1][1]
            _, _, ax, az, bx, bz = run[0]
            sx, sz = ax + (bx - ax) * t0, az + (bz - az) * t0
            ex, ez = ax + (bx - ax) * t1, az + (bz - az) * t1
            length = math.hypot(ex - sx, ez - sz)
            yaw = math.degrees(math.atan2(-(ez - sz), ex - sx))
            out.append(((sx + ex) / 2, (sz + ez) / 2, yaw, length + 0.3))  # overlap at the joints
        return out


def in_corridor(x, z, c):
    ax, az, bx, bz, half = c
    vx, vz = bx - ax, bz - az
    ll = math.hypot(vx, vz) or 1.0
    ux, uz = vx / ll, vz / ll
    along = (x - ax) * ux + (z - az) * uz
    across = -(x - ax) * uz + (z - az) * ux
    return -2.5 <= along <= ll + 2.5 and abs(across) <= half


def simplify(points, tol):
    """Douglas-Peucker on an open polyline."""
    if len(points) < 3:
        return list(points)
    (ax, az), (bx, bz) = points[0], points[-1]
    worst, index = 0.0, 0
    for i in range(1, len(points) - 1):
        d = seg_dist(points[i][0], points[i][1], ax, az, bx, bz)
        if d > worst:
            worst, index = d, i
    if worst <= tol:
        return [points[0], points[-1]]
    return simplify(points[:index + 1], tol)[:-1] + simplify(points[index:], tol)


def simplify_closed(loop, tol):
    far = max(range(len(loop)), key=lambda i: (loop[i][0] - loop[0][0]) ** 2 + (loop[i][1] - loop[0][1]) ** 2)
    a = simplify(loop[:far + 1], tol)
    b = simplify(loop[far:] + [loop[0]], tol)
    return a[:-1] + b[:-1]
