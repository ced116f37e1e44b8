#!/usr/bin/env python3
"""Checks the layering of engine/'s folders: each folder includes only folders of lower layers.

The layers are the table under "<!-- engine layers: read by tools/check_layers.py -->" in
docs/architecture.md (one line per layer, lowest first: its number, then its folders). Every
#include "..." of every file under engine/ is resolved (as "engine/FOLDER/..." or relative to the
file) and must name its own folder or one of a lower layer; engine/ includes nothing of game/,
frontend/ or app/. A folder of engine/ the table does not place, or one it places twice, is an
error too. Prints each wrong include as FILE:LINE and exits 1 when there is one.

  tools/check_layers.py [--root DIR] [--graph]

--graph prints which folder includes which, as found (for a review of the layering)."""

import argparse
import os
import re
import sys

MARKER = "<!-- engine layers: read by tools/check_layers.py -->"
DOC = os.path.join("docs", "architecture.md")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
FOLDER = re.compile(r"^[a-z][a-z0-9_]*$")
ABOVE_ENGINE = ("game", "frontend", "app")
SOURCES = (".h", ".hpp", ".cpp", ".inl")


class LayerError(Exception):
    pass


def read_layers(doc_path):
    """{folder: layer number} from the table after the marker in the architecture document."""
    try:
        with open(doc_path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise LayerError("cannot read the layer table in %s: %s" % (doc_path, e.strerror))
    try:
        start = lines.index(MARKER) + 1
    except ValueError:
        raise LayerError("%s has no layer table (a line %s before it)" % (doc_path, MARKER))
    if start >= len(lines) or not lines[start].startswith("```"):
        raise LayerError("%s: the layer table must follow %s in a ``` block" % (doc_path, MARKER))
    layers = {}
    for number, line in enumerate(lines[start + 1:], start + 2):
        if line.startswith("```"):
            break
        # The number, two spaces, the folders (one space apart), two spaces, what they are.
        fields = re.split(r"\s{2,}", line.strip())
        folders = fields[1].split(" ") if len(fields) > 1 else []
        if not fields[0].isdigit() or not folders or not all(FOLDER.match(f) for f in folders):
            raise LayerError("%s:%d: a layer line is its number and its folders, got %r"
                             % (doc_path, number, line))
        for folder in folders:
            if folder in layers:
                raise LayerError("%s:%d: folder %s is placed twice" % (doc_path, number, folder))
            layers[folder] = int(fields[0])
    else:
        raise LayerError("%s: the layer table's ``` block is not closed" % doc_path)
    if not layers:
        raise LayerError("%s: the layer table is empty" % doc_path)
    return layers


def engine_files(engine_dir):
    for top, dirs, files in os.walk(engine_dir):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCES):
                yield os.path.join(top, name)


def included_folder(root, source, target):
    """('engine', folder), ('above', layer name) or None for an include outside the tree."""
    parts = target.split("/")
    if parts[0] == "engine" and len(parts) > 2:
        return ("engine", parts[1])
    if parts[0] in ABOVE_ENGINE and len(parts) > 1:
        return ("above", parts[0])
    # Relative to the including file ("Mesh.h", "../core/Scene.h").
    resolved = os.path.relpath(os.path.normpath(os.path.join(os.path.dirname(source), target)),
                               root).split(os.sep)
    if resolved[0] == "engine" and len(resolved) > 2:
        return ("engine", resolved[1])
    if resolved[0] in ABOVE_ENGINE:
        return ("above", resolved[0])
    return None


def check(root):
    """(errors, graph): the wrong includes as lines, and {folder: set of folders it includes}."""
    layers = read_layers(os.path.join(root, DOC))
    engine_dir = os.path.join(root, "engine")
    if not os.path.isdir(engine_dir):
        raise LayerError("no engine folder at %s" % engine_dir)
    errors = []
    folders = sorted(d for d in os.listdir(engine_dir)
                     if os.path.isdir(os.path.join(engine_dir, d)))
    for folder in folders:
        if folder not in layers:
            errors.append("engine/%s: a folder the layer table in %s does not place"
                          % (folder, DOC))
    for folder in sorted(set(layers) - set(folders)):
        errors.append("%s: the layer table places engine/%s, which does not exist" % (DOC, folder))
    graph = {folder: set() for folder in folders}
    for path in engine_files(engine_dir):
        rel = os.path.relpath(path, root)
        own = rel.split(os.sep)[1] if rel.count(os.sep) >= 2 else None
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                found = included_folder(root, path, m.group(1))
                if found is None:
                    continue
                kind, name = found
                where = "%s:%d: " % (rel.replace(os.sep, "/"), number)
                if kind == "above":
                    errors.append(where + "the engine includes %s of %s/, a layer above the "
                                  "engine" % (m.group(1), name))
                    continue
                if own is None or name == own:
                    continue
                graph[own].add(name)
                if own not in layers or name not in layers:
                    continue  # reported above, once per folder
                if layers[name] >= layers[own]:
                    errors.append(where + "%s (layer %d) includes %s, of %s (layer %d): a folder "
                                  "includes only folders of lower layers"
                                  % (own, layers[own], m.group(1), name, layers[name]))
    return errors, graph


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                       ".."),
                        help="the source tree (default: this script's)")
    parser.add_argument("--graph", action="store_true",
                        help="print which engine folder includes which")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    try:
        errors, graph = check(root)
    except LayerError as e:
        print("check_layers: %s" % e, file=sys.stderr)
        return 1
    if args.graph:
        for folder in sorted(graph):
            print("%s -> %s" % (folder, " ".join(sorted(graph[folder]))))
    for line in errors:
        print(line, file=sys.stderr)
    if errors:
        print("check_layers: %d include%s against the layers of engine/ (the table in %s)"
              % (len(errors), "" if len(errors) == 1 else "s", DOC), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
