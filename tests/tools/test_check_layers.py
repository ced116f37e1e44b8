"""The engine's layer check (tools/check_layers.py), run as the test command runs it, on small
trees: what it refuses, with the line it names, and that a sound tree passes."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                      "check_layers.py")

TABLE = """# Architecture

<!-- engine layers: read by tools/check_layers.py -->
```text
1  platform                 the device
2  core                     objects
3  render audio             what is drawn and heard
4  ui                       on render
```
"""


class CheckLayersTest(unittest.TestCase):
    def tree(self, files, doc=TABLE):
        """A source tree holding `files` ({path: text}) and the architecture document."""
        root = tempfile.mkdtemp(prefix="fm-layers-")
        self.addCleanup(subprocess.run, ["rm", "-rf", root])
        files = dict(files)
        if doc is not None:
            files["docs/architecture.md"] = doc
        for folder in ("platform", "core", "render", "audio", "ui"):
            files.setdefault("engine/%s/Keep.h" % folder, "#pragma once\n")
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        return root

    def run_check(self, root, *extra):
        return subprocess.run([sys.executable, SCRIPT, "--root", root, *extra],
                              capture_output=True, text=True)

    def test_includes_of_lower_layers_and_of_the_own_folder_pass(self):
        root = self.tree({
            "engine/core/Scene.cpp": '#include "engine/core/Scene.h"\n#include <vector>\n'
                                     '#include "engine/platform/Log.h"\n',
            "engine/ui/Canvas.cpp": '#include "Canvas.h"\n#include "../render/Screen.h"\n'
                                    '#include "engine/core/Scene.h"\n'
                                    '#include "nlohmann/json.hpp"\n',
        })
        result = self.run_check(root, "--graph")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("ui -> core render", result.stdout)
        self.assertIn("core -> platform", result.stdout)

    def test_an_include_upward_or_across_a_layer_fails_naming_file_and_line(self):
        cases = {
            "upward": ("engine/core/Engine.cpp",
                       '#include <string>\n\n#include "engine/ui/Canvas.h"\n',
                       "engine/core/Engine.cpp:3: core (layer 2) includes engine/ui/Canvas.h, "
                       "of ui (layer 4)"),
            "same layer": ("engine/render/Camera.cpp", '#include "engine/audio/Listener.h"\n',
                           "engine/render/Camera.cpp:1: render (layer 3) includes "
                           "engine/audio/Listener.h, of audio (layer 3)"),
            "relative": ("engine/platform/Log.cpp", '  #  include "../core/Time.h"\n',
                         "engine/platform/Log.cpp:1: platform (layer 1) includes ../core/Time.h"),
            "above the engine": ("engine/core/Hack.cpp", '#include "game/core/IdleEngine.h"\n',
                                 "engine/core/Hack.cpp:1: the engine includes "
                                 "game/core/IdleEngine.h of game/"),
        }
        for name, (path, text, says) in cases.items():
            with self.subTest(name):
                result = self.run_check(self.tree({path: text}))
                self.assertEqual(result.returncode, 1)
                self.assertIn(says, result.stderr)
                self.assertIn("check_layers: 1 include against the layers", result.stderr)

    def test_a_folder_the_table_does_not_place_and_a_broken_table_fail(self):
        result = self.run_check(self.tree({"engine/tween/Tween.h": "#pragma once\n"}))
        self.assertEqual(result.returncode, 1)
        self.assertIn("engine/tween: a folder the layer table", result.stderr)
        tables = {
            "no table": ("# Architecture\n", "has no layer table"),
            "no document": (None, "cannot read the layer table"),
            "placed twice": (TABLE.replace("4  ui", "4  ui core"),
                             "folder core is placed twice"),
            "not closed": (TABLE[:TABLE.rindex("```")], "block is not closed"),
            "bad line": (TABLE.replace("2  core", "two  core"), "a layer line is its number"),
            "gone folder": (TABLE.replace("4  ui", "4  ui fx"),
                            "places engine/fx, which does not exist"),
        }
        for name, (doc, says) in tables.items():
            with self.subTest(name):
                result = self.run_check(self.tree({}, doc=doc))
                self.assertEqual(result.returncode, 1)
                self.assertIn(says, result.stderr)


if __name__ == "__main__":
    unittest.main()
