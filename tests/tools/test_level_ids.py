"""The level generator's instance ids (tools/levelgen/ids.py): numbered as the engine builds a
scene, and kept stable by the id table however the level is regenerated."""

import copy
import unittest

from levelgen import ids

TEMPLATES = {
    "Coin": {"name": "Coin", "components": [{"component": "Resource", "type": "Coin"}],
             "children": [{"name": "Shine"}]},
    "Pile": {"name": "Pile", "children": [{"template": "Coin", "name": "Top"}]},
    "Sparkle": {"template": "Coin", "name": "Sparkle", "children": [{"name": "Glint"}]},
}
load = ids.template_loader(lambda name: {"root": TEMPLATES[name]})


def numbered(objects):
    return [(p.path, p.id) for p in ids.build_order(objects, load)]


class BuildOrderTest(unittest.TestCase):
    def test_templates_expand_in_place_their_children_before_the_instances(self):
        objects = [{"name": "A"},
                   {"template": "Sparkle", "name": "S", "children": [{"name": "Mine"}]},
                   {"name": "B"}]
        self.assertEqual(numbered(objects), [("A", 1), ("S", 2), ("S/Shine", 3), ("S/Glint", 4),
                                             ("S/Mine", 5), ("B", 6)])

    def test_given_ids_are_kept_and_build_order_passes_over_them_and_former_ones(self):
        objects = [{"name": "A"},
                   {"name": "Bridge", "id": 4, "formerIds": [2, 7]},
                   {"name": "B", "children": [{"name": "C"}]},
                   {"template": "Coin", "name": "Coin1", "id": 9},
                   {"name": "D"}]
        self.assertEqual(numbered(objects), [("A", 1), ("Bridge", 4), ("B", 3), ("B/C", 5),
                                             ("Coin1", 9), ("Coin1/Shine", 6), ("D", 8)])

    def test_what_a_template_brings_is_marked_and_keeps_no_id_of_its_own(self):
        placed = ids.build_order([{"template": "Pile", "name": "P"}], load)
        self.assertEqual([(p.path, p.saved_kind(), p.in_template) for p in placed],
                         [("P", None, False), ("P/Top", "Resource", True), ("P/Top/Shine", None, True)])


def table():
    return {"Level1": {"BrickBridge": {"kind": "BridgeBrick", "id": 252, "former": [216]},
                       "Coins/Coin1": {"kind": "Resource", "id": 385},
                       "OldCoin": {"kind": "Resource", "id": 400, "retired": True}},
            "_ambiguous": {"Level1": [401]}}


class TableTest(unittest.TestCase):
    def test_known_objects_keep_their_ids_and_new_ones_get_ids_never_used(self):
        t = table()
        entries, added = ids.assign(t, "Level1", [("BrickBridge", "BridgeBrick"), ("Coins/Coin1", "Resource"),
                                                  ("Coins/Coin2", "Resource"), ("BoardBridge", "BridgeBoard")])
        self.assertEqual(entries["BrickBridge"]["id"], 252)
        self.assertEqual(entries["Coins/Coin1"]["id"], 385)
        # Past every id the level's table ever handed out, the retired and ambiguous ones too.
        self.assertEqual(entries["Coins/Coin2"]["id"], 402)
        self.assertEqual(entries["BoardBridge"]["id"], 403)
        self.assertEqual(len(added), 2)
        self.assertEqual(t["Level1"]["BoardBridge"], {"kind": "BridgeBoard", "id": 403})
        _, again = ids.assign(t, "Level1", [("BrickBridge", "BridgeBrick"), ("Coins/Coin1", "Resource"),
                                            ("Coins/Coin2", "Resource"), ("BoardBridge", "BridgeBoard")])
        self.assertEqual(again, [], "a second run changes nothing")

    def test_an_id_that_would_change_is_an_error(self):
        cases = [
            ("renamed", [("Bridge", "BridgeBrick"), ("Coins/Coin1", "Resource")],
             'saved object "BrickBridge" (BridgeBrick, id 252) is no longer generated'),
            ("another kind", [("BrickBridge", "BridgeBoard"), ("Coins/Coin1", "Resource")],
             '"BrickBridge" was a BridgeBrick (id 252) and is now a BridgeBoard'),
            ("a retired object back", [("BrickBridge", "BridgeBrick"), ("Coins/Coin1", "Resource"),
                                       ("OldCoin", "Resource")],
             '"OldCoin" is generated again but its entry (id 400) was retired'),
        ]
        for name, saved, message in cases:
            with self.subTest(name):
                t = table()
                before = copy.deepcopy(t)
                with self.assertRaises(ids.IdError) as e:
                    ids.assign(t, "Level1", saved)
                self.assertIn(message, str(e.exception))
                self.assertEqual(t, before, "nothing is handed out when something is wrong")

    def test_a_table_giving_one_id_two_meanings_is_refused(self):
        t = table()
        t["Level1"]["Coins/Coin1"]["former"] = [216]
        t["Level1"]["Coins/Coin9"] = {"kind": "Resource", "id": 401}
        t["Level1"]["Coins/Coin8"] = {"kind": "Resource", "id": 0}
        errors = "\n".join(ids.check_table(t))
        self.assertIn('id 216 belongs to both "BrickBridge" and "Coins/Coin1"', errors)
        self.assertIn('id 401 belongs to both an ambiguous id and "Coins/Coin9"', errors)
        self.assertIn('"Coins/Coin8" has id 0', errors)
        self.assertEqual(ids.check_table(table()), [])


class StampTest(unittest.TestCase):
    def test_saved_objects_get_their_ids_next_to_their_names(self):
        objects = [{"name": "BrickBridge", "position": [1, 0, 2], "components": [{"type": "BridgeBrick"}]},
                   {"name": "Coins", "children": [{"template": "Coin", "name": "Coin1", "position": [0, 0, 0]}]}]
        t = table()  # its retired coin is generated no more, as it should be
        self.assertEqual(ids.stamp(objects, load, t, "Level1"), [])
        self.assertEqual(list(objects[0]), ["name", "id", "formerIds", "position", "components"])
        self.assertEqual((objects[0]["id"], objects[0]["formerIds"]), (252, [216]))
        self.assertEqual(objects[1]["children"][0],
                         {"template": "Coin", "name": "Coin1", "id": 385, "position": [0, 0, 0]})
        self.assertEqual(numbered(objects)[0], ("BrickBridge", 252))

    def test_a_saved_object_inside_a_template_or_named_twice_is_refused(self):
        cases = [
            ("inside a template", [{"template": "Pile", "name": "P"}], '"P/Top" (Resource) comes from a template'),
            ("two of one name", [{"template": "Coin", "name": "C"}, {"template": "Coin", "name": "C"}],
             'two saved objects are called "C"'),
        ]
        for name, objects, message in cases:
            with self.subTest(name):
                with self.assertRaises(ids.IdError) as e:
                    ids.stamp(objects, load, {}, "Level9")
                self.assertIn(message, str(e.exception))


if __name__ == "__main__":
    unittest.main()
