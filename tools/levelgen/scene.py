"""Small builders for the scene and template JSON the game loads (engine/data/SceneBuilder.h),
and the layout the generated files are written in."""
import json


def r3(v):
    return [round(float(x), 3) for x in v]


def obj(name, components=None, children=None, position=None, rotation=None, scale=None, layer=None,
        tag=None, active=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = r3(position)
    if rotation is not None:
        o["rotation"] = r3(rotation)
    if scale is not None:
        o["scale"] = r3(scale) if isinstance(scale, (list, tuple)) else r3([scale] * 3)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(kind, **fields):
    c = {"type": kind}
    c.update(fields)
    return c


def named(kind, **fields):
    """A component with an editor field called `type` names itself under "component"."""
    c = {"component": kind}
    c.update(fields)
    return c


def hook(target, component, method, arg=None):
    h = {"target": target, "component": component, "method": method}
    if arg is not None:
        h["arg"] = arg
    return h


def mesh(kind, color=(1, 1, 1, 1), material=None, emission=0.0, shadows=True):
    """A MeshRenderer showing a model by name (engine/render/Model.h), tinted `color` (rgb or rgba)."""
    color = list(color) + [1] * (4 - len(color))
    c = comp("MeshRenderer", mesh=kind, color=r3(color))
    if material:
        c["material"] = material
    if emission:
        c["emission"] = round(emission, 3)
    if not shadows:
        c["castShadows"] = False
    return c


def part(name, kind, color, position=None, scale=None, rotation=None, children=None, emission=0.0, **extra):
    """An object that is only a mesh: a piece of a model or of the scenery."""
    return obj(name, [mesh(kind, color, emission=emission, **extra)], children, position, rotation, scale)


def rect(**fields):
    return comp("RectTransform", **fields)


def text(value, size=36, color=(1, 1, 1, 1), align="MiddleCenter"):
    return comp("Text", text=value, font="DejaVuSans", fontSize=size, color=list(color), alignment=align)


def dump(data, indent=0):
    """JSON with one key a line, but lists of plain values (positions, colours, heights) and
    small records on one line, so a scene stays readable and a height field is one line."""
    pad = " " * indent
    if isinstance(data, dict):
        flat = json.dumps(data)
        if len(flat) <= 100 and not any(isinstance(v, (dict, list)) and v and any(isinstance(x, (dict, list)) for x in (v.values() if isinstance(v, dict) else v)) for v in data.values()):
            return flat
        items = ["%s %s: %s" % (pad, json.dumps(k), dump(v, indent + 1)) for k, v in data.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(data, list):
        if all(not isinstance(v, (dict, list)) for v in data) or len(json.dumps(data)) <= 100:
            return json.dumps(data)
        items = [pad + " " + dump(v, indent + 1) for v in data]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(data)


def dump_file(data):
    return dump(data) + "\n"
