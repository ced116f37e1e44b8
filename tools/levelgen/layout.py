"""Where everything of a level stands (tools/levels.json gives the places), checked against its
islands before anything is written: pads on flat land, bridge ends at a coast, the ship on
water, every facility reachable from the start. What the layout keeps clear (the pads, the
start, the bridges and the routes between them) is where the scenery may not go."""
import math

from . import terrain


class LayoutError(Exception):
    pass


def crystals(lv):
    """A level's mining crystals: on the home island, the far ones, the islet's."""
    return lv["crystals"] + lv.get("farCrystals", []) + lv.get("isletCrystals", [])


class Layout:
    """Where everything of a level stands, checked against its islands: every pad on flat land,
    every bridge end at its island's coast, the ship on water."""

    def __init__(self, name, lv, theme):
        self.name, self.lv, self.theme = name, lv, theme
        ground_spec = theme["ground"]
        self.islands = [terrain.Island(s, ground_spec) for s in lv["islands"]]
        self.circles = []   # keep-clear circles (x, z, r)
        self.segments = []  # keep-clear segments (ax, az, bx, bz, half width)
        self.corridors = []  # where the shore walls leave a gap (bridges)
        self.spots = []  # what was checked to stand on flat land: (what, x, z, clearance)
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
        self.spots.append((what, x, z, clearance))
        isl = self.island_at(x, z)
        if not isl.is_flat_land(x, z, clearance):
            raise LayoutError("%s: %s at (%g, %g) is not on flat land (%.1f in from %s's beach, %.1f wanted)" % (
                self.name, what, x, z, isl.edge(x, z) - isl.beach, isl.name, clearance))

    def need_bridge_end(self, what, x, z):
        """A bridge end lies at its island's coast: the flat spit laid out to it reaches back
        onto the island's own flat land. (An end far out at sea would get a spit of its own,
        flat but joined to nothing.)"""
        self.spots.append((what, x, z, 0.0))
        isl = self.island_at(x, z)
        rx, rz = isl.spit_root((x, z))
        if not isl.is_flat_land(rx, rz, spits=False):
            raise LayoutError("%s: %s at (%g, %g) is too far out from %s's coast (%.1f off its land)" % (
                self.name, what, x, z, isl.name, max(0.0, -isl.edge(x, z, spits=False))))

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
        pts += [(c["at"][0], c["at"][1] - 2.2) for c in crystals(lv)]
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


