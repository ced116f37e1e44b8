"""The level generator's logic that can spoil a level (tools/levelgen): the ground flat where
things are built, the layout checks that refuse a pad off the land, a bridge end out at sea, a
ship with no water or a facility nobody can reach, the scenery keeping off the pads and the
routes, and the level list the Load scene follows. Runs on the real description
(tools/levels.json), every level of it, and on copies of a level with one fault put in.
Run with tools/ on the path (the test command does)."""

import copy
import json
import math
import os
import tempfile
import unittest

import levelgen
from levelgen import levels, models, terrain
from levelgen.layout import LayoutError
from levelgen.level import build

DESCRIPTION = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(levelgen.__file__))), "levels.json")


def described():
    with open(DESCRIPTION) as f:
        return json.load(f)


def find(objects, name):
    for o in objects:
        if o["name"] == name:
            return o
    raise KeyError(name)


def ground_height(field, x, z):
    """The height the engine's terrain (a scene's Terrain component) gives at (x, z): the
    samples round it, bilinearly."""
    t = next(c for c in field["components"] if c["type"] == "Terrain")
    x0, _, z0 = field["position"]
    (w, span, d), res, hs = t["size"], t["resolution"], t["heights"]
    u, v = (x - x0) / w * (res - 1), (z - z0) / d * (res - 1)
    i, j = min(int(u), res - 2), min(int(v), res - 2)
    fu, fv = u - i, v - j
    at = lambda a, b: terrain.BASE_Y + hs[b * res + a] * span
    return ((at(i, j) * (1 - fu) + at(i + 1, j) * fu) * (1 - fv) +
            (at(i, j + 1) * (1 - fu) + at(i + 1, j + 1) * fu) * fv)


class ShippedLevelsTest(unittest.TestCase):
    """Every level of tools/levels.json as make_level.py builds it."""

    @classmethod
    def setUpClass(cls):
        d = described()
        cls.built = {name: build(name, d[name], d["themes"]) for name in levels.names(d)}

    def test_every_building_spot_is_flat_ground_at_height_zero(self):
        checked = 0
        for name, (scene, lay) in self.built.items():
            for what, x, z, clearance in lay.spots:
                isl = lay.island_at(x, z)
                field = find(scene["objects"], isl.name)
                with self.subTest(level=name, spot=what):
                    self.assertEqual(isl.height(x, z), 0.0, "no mound reaches it")
                    # Round it as far as it is in from the beach (a pad's breadth at most), as
                    # the game's terrain has it.
                    reach = min(1.5, clearance)
                    for a in range(8 if reach > 0 else 1):
                        px, pz = x + reach * math.cos(a * math.pi / 4), z + reach * math.sin(a * math.pi / 4)
                        self.assertLess(abs(ground_height(field, px, pz)), 0.01, (px, pz))
                checked += 1
        self.assertGreater(checked, 20 * len(self.built))

    def test_scenery_keeps_off_the_pads_the_start_and_the_routes(self):
        for name, (scene, lay) in self.built.items():
            items = find(scene["objects"], "Scenery").get("children", [])
            self.assertGreater(len(items), 10, name)
            for item in items:
                x, _, z = item["position"]
                with self.subTest(level=name, item=item["name"]):
                    for cx, cz, r in lay.circles:
                        self.assertGreaterEqual(math.hypot(x - cx, z - cz), r)
                    if item["name"].startswith("Lantern"):
                        continue  # lanterns line the routes
                    for ax, az, bx, bz, w in lay.segments:
                        self.assertGreaterEqual(terrain.seg_dist(x, z, ax, az, bx, bz), w)


class LayoutChecksTest(unittest.TestCase):
    """Level1 with one thing put where it cannot stand: the level is refused, saying what."""

    def setUp(self):
        d = described()
        self.themes = d["themes"]
        self.level1 = d["Level1"]

    def test_a_fault_in_the_layout_is_refused_naming_it(self):
        def crystal_at_sea(lv):
            lv["crystals"][0]["at"] = [60, 5]

        def bridge_end_at_sea(lv):
            lv["brickBridge"]["to"] = [1, 62]

        def island_off_the_berth(lv):
            home = lv["islands"][0]
            lv["islands"].append({"name": "Skerry", "center": [home["center"][0] + home["radius"][0] + 11, lv["ship"]["z"]],
                                  "radius": [8, 8], "seed": 9})

        def odd_brick_cost(lv):
            lv["brickBridge"]["cost"] = 19

        def crystal_on_an_island_without_a_bridge(lv):
            lv["islands"].append({"name": "Lonely", "center": [45, -40], "radius": [9, 9], "seed": 9})
            lv["farCrystals"].append({"at": [45, -40]})

        cases = [
            (crystal_at_sea, r"Level1: crystal 0 at \(60, 5\) is not on flat land"),
            (bridge_end_at_sea, r"Level1: the brickBridge's end at \(1, 62\) is too far out from NorthIsland's coast"),
            (island_off_the_berth, r"Level1: no water for the ship off the east shore"),
            (odd_brick_cost, r"three a row: 19"),
            (crystal_on_an_island_without_a_bridge, r"Level1: some facility cannot be reached from the start"),
        ]
        for fault, says in cases:
            with self.subTest(fault.__name__):
                lv = copy.deepcopy(self.level1)
                fault(lv)
                with self.assertRaisesRegex(LayoutError, says):
                    build("Level1", lv, self.themes)

    def test_a_bridge_end_on_the_beach_gets_flat_land_out_to_it(self):
        isl = terrain.Island({"name": "Isle", "center": [0, 0], "radius": [10, 10], "seed": 2}, {"beach": 2.0})
        end = (0.0, 10.5)  # just off the coast
        self.assertLess(isl.edge(*end), 0)
        isl.add_spit(end)
        self.assertTrue(isl.is_flat_land(*end))
        self.assertEqual(isl.height(*end), 0.0)
        x0, z0, (w, d), _ = isl.grid()
        self.assertGreater(z0 + d, end[1] + terrain.DECK_HALF + isl.beach, "the field holds the spit and its beach")
        self.assertTrue(isl.is_flat_land(*isl.spit_root(end), spits=False), "joined to the island's own land")


class LevelListTest(unittest.TestCase):
    def test_the_levels_are_numbered_from_one_without_a_gap(self):
        level = {"theme": "t"}
        self.assertEqual(levels.numbers({"themes": {}, "Level2": level, "Level1": level}), [1, 2])
        ten = {"Level%d" % n: level for n in range(10, 0, -1)}
        self.assertEqual(levels.names(ten), ["Level%d" % n for n in range(1, 11)], "played in number order")
        refused = [
            ({"Level1": level, "Level3": level}, "Level2 missing"),
            ({"Level2": level}, "Level1 missing"),
            ({"Level1": level, "LevelSix": level}, '"LevelSix" is no level name'),
            ({"Level1": level, "Level02": level}, '"Level02" is no level name'),
            ({"themes": {}}, "no level is described"),
        ]
        for d, says in refused:
            with self.subTest(says):
                with self.assertRaisesRegex(levels.LevelListError, says):
                    levels.numbers(d)

    def test_the_load_scene_plays_every_level(self):
        loader = find(levels.load_scene(6)["objects"], "Loader")["components"][0]
        self.assertEqual((loader["type"], loader["startLevel"], loader["endLevel"]), ("Loader", 1, 6))
        d = described()
        with open(os.path.join(os.path.dirname(DESCRIPTION), "..", "assets", "scenes", "Load.json")) as f:
            shipped = json.load(f)
        self.assertEqual(shipped, levels.load_scene(len(levels.names(d))), "the shipped Load scene is the written one")

    def test_one_go_bridges_share_one_span(self):
        d = described()
        with_bridge = [n for n in levels.names(d) if "simpleBridge" in d[n]]
        self.assertTrue(with_bridge)
        span = d[with_bridge[0]]["simpleBridge"]["span"]
        self.assertEqual(levels.templates(d)["SimpleBridgeDeck"], models.simple_deck(span))
        other = copy.deepcopy(d[with_bridge[0]])
        other["simpleBridge"]["span"] = span + 3
        d["Level%d" % (len(levels.names(d)) + 1)] = other
        with self.assertRaisesRegex(levels.LevelListError, "one span"):
            levels.templates(d)

    def test_scenes_of_levels_no_longer_described_are_found(self):
        with tempfile.TemporaryDirectory() as scenes:
            for f in ("Load.json", "Level1.json", "Level2.json", "Level7.json", "Level7.txt", "LevelX.json"):
                open(os.path.join(scenes, f), "w").close()
            d = {"Level1": {}, "Level2": {}}
            self.assertEqual(levels.stale_scenes(scenes, d), [os.path.join(scenes, "Level7.json")])


if __name__ == "__main__":
    unittest.main()
