"""Instance ids of the objects a save keeps by id, and the table that keeps them stable.

The engine numbers a scene's objects 1, 2, 3, ... in build order (templates expanded in place,
a template's children before the instance's own), except an object whose scene-file entry gives
an "id": it gets that id, and no other object gets it or one of its "formerIds". A save keys
some progress by instance id (the bridges, the coins and gems lying in a level), so those
objects carry an explicit id from tools/level_ids.json, which the generator reads and extends:

    {"Level1": {"BrickBridge": {"kind": "BridgeBrick", "id": 252, "former": [216, 244]}, ...}}

keyed by level and object path. "former" lists the ids earlier builds gave the object; a save
holding one of them is moved onto today's id when it is loaded. An entry whose object is gone
is kept with "retired": true, so its ids are never handed out again.
"""

import json

# Component types whose object's progress or state a save keeps by instance id.
SAVED_KINDS = ("BridgeBrick", "BridgeBoard", "Facility_Bridge", "Resource")

MAX_ID = 2 ** 31 - 1


class IdError(Exception):
    pass


def component_type(c):
    return c.get("component", c.get("type")) if isinstance(c, dict) else None


class Placed:
    """One object of a scene as the engine builds it."""

    def __init__(self, path, id_, kinds, node, in_template):
        self.path, self.id, self.kinds, self.node, self.in_template = path, id_, kinds, node, in_template

    def saved_kind(self):
        for k in SAVED_KINDS:
            if k in self.kinds:
                return k
        return None


def _expand(node, load_template, depth=0):
    """(name, component types, children) of an entry with its template expanded and its own
    keys applied over it, as the engine's scene builder does."""
    if depth > 64:
        raise IdError("objects nested more than 64 levels deep")
    name, kinds, children = None, [], []
    if "template" in node:
        root = load_template(node["template"])
        name, kinds, children = _expand(root, load_template, depth + 1)
        children = [(c, True) for c, _ in children]
    if "name" in node:
        name = node["name"]
    for c in node.get("components", []):
        t = component_type(c)
        if t and t not in kinds:
            kinds.append(t)
    return name, kinds, children + [(c, False) for c in node.get("children", [])]


def reserved_ids(objects):
    """Every explicit id and former id a scene file gives, which build order passes over."""
    out = set()
    stack = list(objects)
    while stack:
        node = stack.pop()
        if not isinstance(node, dict):
            continue
        if isinstance(node.get("id"), int):
            out.add(node["id"])
        out.update(i for i in node.get("formerIds", []) if isinstance(i, int))
        stack.extend(node.get("children", []))
    return out


def build_order(objects, load_template):
    """Every object of a scene file's "objects" list, in build order, with its instance id."""
    reserved = reserved_ids(objects)
    counter = [0]
    out = []

    def next_id():
        counter[0] += 1
        while counter[0] in reserved:
            counter[0] += 1
        return counter[0]

    def build(node, parent, in_template, depth):
        name, kinds, children = _expand(node, load_template, depth)
        explicit = node.get("id") if not in_template else None
        placed = Placed(name if parent is None else parent + "/" + name,
                        explicit if isinstance(explicit, int) else next_id(), kinds, node, in_template)
        out.append(placed)
        for child, from_template in children:
            build(child, placed.path, in_template or from_template, depth + 1)

    for o in objects:
        build(o, None, False, 0)
    return out


def template_loader(read_json):
    """A template look-up for build_order over `read_json(name)` -> the template file's JSON."""
    cache = {}

    def load(name):
        if name not in cache:
            cache[name] = read_json(name)["root"]
        return cache[name]
    return load


# --- the table ---------------------------------------------------------------------------------

def level_ids(entries):
    """Every id a level's table hands out or once handed out (ids, former ids, retired ones)."""
    out = set()
    for e in entries.values():
        out.add(e["id"])
        out.update(e.get("former", []))
    return out


def ambiguous_ids(table, level):
    """Ids earlier builds gave two objects of the level: a save's entry under one is not taken."""
    return set(table.get("_ambiguous", {}).get(level, []))


def check_table(table):
    """Errors of a table on its own: ids in range, and no id meaning two objects of one level."""
    errors = []
    for level, entries in sorted(table.items()):
        if level.startswith("_"):
            continue
        owner = {i: "an ambiguous id" for i in ambiguous_ids(table, level)}
        for path, e in entries.items():
            for i in [e.get("id")] + list(e.get("former", [])):
                if not isinstance(i, int) or isinstance(i, bool) or not 1 <= i <= MAX_ID:
                    errors.append("%s: \"%s\" has id %r (ids are whole numbers from 1 to %d)" % (level, path, i, MAX_ID))
                elif i in owner and owner[i] != path:
                    errors.append("%s: id %d belongs to both %s and \"%s\": a save holding it could not "
                                  "say which" % (level, i, owner[i] if owner[i] == "an ambiguous id" else
                                                 '"%s"' % owner[i], path))
                else:
                    owner[i] = path
    return errors


def assign(table, level, saved):
    """The ids of a level's saved objects, from `table` (extended in place with objects it has
    not seen). `saved` lists (path, kind). Returns ({path: entry}, [what was added]); raises
    IdError when a saved object's id would change or one the table knows is gone."""
    entries = table.setdefault(level, {})
    errors, added, out = [], [], {}
    for path, kind in saved:
        e = entries.get(path)
        if e is None:
            continue
        if e.get("retired"):
            errors.append("%s: \"%s\" is generated again but its entry (id %d) was retired; give it its "
                          "entry back (drop \"retired\") or another name" % (level, path, e["id"]))
        elif e.get("kind") != kind:
            errors.append("%s: \"%s\" was a %s (id %d) and is now a %s: its id would change" % (
                level, path, e.get("kind"), e["id"], kind))
        out[path] = e
    generated = {p for p, _ in saved}
    for path, e in sorted(entries.items()):
        if path not in generated and not e.get("retired"):
            errors.append("%s: saved object \"%s\" (%s, id %d) is no longer generated, and a save that holds "
                          "its id would lose it: if it was renamed, rename its entry in the id table; if it is "
                          "gone for good, mark the entry \"retired\": true" % (level, path, e.get("kind"), e["id"]))
    if errors:
        raise IdError("\n".join(errors))
    taken = level_ids(entries) | ambiguous_ids(table, level)
    for path, kind in saved:
        if path in out:
            continue
        new = max(taken | {0}) + 1
        taken.add(new)
        entries[path] = out[path] = {"kind": kind, "id": new}
        added.append("%s: \"%s\" (%s) gets id %d" % (level, path, kind, new))
    return out, added


def with_id(node, entry):
    """`node` with the entry's "id" (and "formerIds") right after its name."""
    out = {}
    for k, v in node.items():
        if k in ("id", "formerIds"):
            continue
        out[k] = v
        if k == "name":
            out["id"] = entry["id"]
            if entry.get("former"):
                out["formerIds"] = sorted(entry["former"])
    return out


def stamp(objects, load_template, table, level):
    """Gives every saved object of a level's `objects` its id from the table (in place).
    Returns what was added to the table."""
    saved, where = [], {}
    for p in build_order(objects, load_template):
        kind = p.saved_kind()
        if not kind:
            continue
        if p.in_template:
            raise IdError("%s: \"%s\" (%s) comes from a template, where it cannot keep an id of its own: "
                          "place it in the level itself" % (level, p.path, kind))
        if p.path in where:
            raise IdError("%s: two saved objects are called \"%s\"" % (level, p.path))
        saved.append((p.path, kind))
        where[p.path] = p.node
    entries, added = assign(table, level, saved)
    replace = {id(where[path]): with_id(where[path], e) for path, e in entries.items()}

    def walk(nodes):
        for i, n in enumerate(nodes):
            if id(n) in replace:
                nodes[i] = n = replace[id(n)]
            walk(n.get("children", []))
    walk(objects)
    return added


def dump_table(table):
    """The table file's text: one line per object, levels and paths in order."""
    lines = ["{"]
    keys = sorted(table, key=lambda k: (not k.startswith("_"), k))
    for i, level in enumerate(keys):
        end = "," if i + 1 < len(keys) else ""
        if level.startswith("_"):
            lines.append(" %s: %s%s" % (json.dumps(level), json.dumps(table[level]), end))
            continue
        lines.append(" %s: {" % json.dumps(level))
        paths = sorted(table[level])
        for j, path in enumerate(paths):
            e = table[level][path]
            ordered = {k: e[k] for k in ("kind", "id", "former", "retired") if k in e}
            lines.append("  %s: %s%s" % (json.dumps(path), json.dumps(ordered), "," if j + 1 < len(paths) else ""))
        lines.append(" }" + end)
    lines.append("}")
    return "\n".join(lines) + "\n"
