#!/usr/bin/env python3
"""Adds the player, the flights and one of each facility to assets/scenes/Level1.json, with the
templates they use, wired as a level is: every interaction area is a trigger on the "Interact"
layer (a crystal's on "Crystal", the cargo ship's on "Trade") whose ActionOnCollision /
ActionOffCollision (filtered to the "Player" layer) call the area's FacilityHolder; the player's
dig and trade areas are ActionStayCollision triggers that call PlayerActions, each accepting
only its own layer. Also adds the upgrade panel (a hidden canvas inside the igloo) and the info
and debug toggles. It writes the templates every time and splices the objects into the scene
file once (a scene that already has them is left alone).

Layout, seen from the camera (x right, z forward): the player starts at the origin; the mining
crystal is ahead (0, 6), the cargo ship to the right (8, 6), the igloo to the left (-8, 6), the
tent camp behind (0, -10), the brick bridge far right (16, 14), the board bridge far left
(-16, 14) and the simple bridge at (16, -8).
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets"


def hooks(target, comp, *methods, arg=None):
    out = []
    for m in methods:
        h = {"target": target, "component": comp, "method": m}
        if arg is not None:
            h["arg"] = arg
        out.append(h)
    return out


def mesh(mesh_kind, color, material):
    return {"type": "MeshRenderer", "mesh": mesh_kind, "material": material, "color": color}


def area(path, radius=2.5, zoom=True, layer="Interact"):
    on = hooks(path, "FacilityHolder", "TapParent", *(["ZoomIn"] if zoom else []))
    off = hooks(path, "FacilityHolder", "TapStopParent", *(["ZoomOut"] if zoom else []))
    return {
        "name": "Area", "layer": layer,
        "components": [
            {"type": "SphereCollider", "isTrigger": True, "radius": radius},
            {"type": "ActionOnCollision", "layerNames": ["Player"], "multiCollision": True, "myEvent": on},
            {"type": "ActionOffCollision", "layerNames": ["Player"], "multiCollision": True, "myEvent": off},
            {"type": "FacilityHolder", "zoomDist": 4},
        ],
    }


def circle(color=(1, 1, 1, 0.6)):
    return {"name": "Circle", "position": [0, 0.02, 0], "scale": [5, 0.02, 5],
            "components": [dict(mesh("Cylinder", list(color), "ice"), enabled=False)],
            "children": [{"name": "Ring", "components": [mesh("Cylinder", [1, 0.85, 0.3, 0.8], "coin")]}]}


def label(name, text, y=3.0):
    return {"name": name, "position": [0, y, 0],
            "children": [{"name": "Text", "components": [
                {"type": "Text", "text": text, "font": "DejaVuSans", "fontSize": 40, "color": [1, 1, 1, 1],
                 "alignment": "MiddleCenter"}]}]}


def ui_text(name, text, pos, size, font_size=32, best_fit=False, anchor=(0.5, 0.5)):
    t = {"type": "Text", "text": text, "font": "DejaVuSans", "fontSize": font_size, "color": [1, 1, 1, 1],
         "alignment": "MiddleCenter"}
    if best_fit:
        t.update({"resizeTextForBestFit": True, "resizeTextMinSize": 12, "resizeTextMaxSize": 40})
    return {"name": name, "layer": "UI", "components": [
        {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}, t]}


def mining_crystal(prefix):
    """A mining crystal; `prefix` is its path in the scene ("Crystal/") or "" in a template."""
    return {"name": "Crystal", "components": [
        {"type": "Facility_CrystalPieces", "initStatus": "Completed", "completePrefab": "CrystalFull",
         "objHolder": prefix + "ObjHolder", "interactCircle": prefix + "Circle", "capacity": 10, "tInterval": 1,
         "tRecycle": 5, "productsTmp": [{"g": "CrystalPiece", "n": 1}]}],
        "children": [{"name": "ObjHolder"}, circle(), area(prefix + "Area", zoom=False, layer="Crystal")]}


def templates():
    t = {}
    # What the facility buttons place for Facility.Type Crystal (IdleEngine.facilitiesTmp).
    t["MiningCrystal"] = mining_crystal("")
    t["CrystalPiece"] = {"name": "Piece", "scale": [0.45, 0.45, 0.45], "components": [
        mesh("Cube", [0.35, 0.9, 1, 1], "crystal"),
        {"component": "Resource", "type": "Gem", "n": 1, "collectMethod": "CartStacking"},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "BoxCollider"}]}
    pieces = []
    for i in range(12):
        ring, k = divmod(i, 4)
        pieces.append({"template": "CrystalPiece", "name": "Piece%d" % i,
                       "position": [(-0.3, 0.3, 0.3, -0.3)[k] * (1 - ring * 0.3), 0.3 + ring * 0.45,
                                    (-0.3, -0.3, 0.3, 0.3)[k] * (1 - ring * 0.3)]})
    t["CrystalFull"] = {"name": "Crystal", "children": pieces}
    t["ModelBuild"] = {"name": "Scaffold", "position": [0, 0.5, 0], "components": [mesh("Cube", [0.6, 0.45, 0.3, 1], "board")]}
    t["ModelBridge"] = {"name": "Planks", "position": [0, 0.1, 0], "scale": [2, 0.2, 6],
                        "components": [mesh("Cube", [0.55, 0.4, 0.25, 1], "board")]}
    t["CoinImage"] = {"name": "CoinImage", "layer": "UI", "components": [
        {"type": "RectTransform", "sizeDelta": [64, 64]}, {"type": "Image", "sprite": "coin"}]}
    # The upgrade panel: five purchase buttons (each with its cost label), five level labels,
    # and an exit button; Upgrades and Buttons sit on the panel's canvas.
    kinds = [("Speed", "IncreaseMineSpeed"), ("Strength", "IncreaseMineStrength"),
             ("Capacity", "IncreaseCartCapacity"), ("Count", "IncreaseCartCount"),
             ("Price", "IncreaseExchangeRate")]
    children = [{"name": "Background", "layer": "UI", "components": [
        {"type": "RectTransform", "anchorMin": [0.1, 0.2], "anchorMax": [0.9, 0.8], "sizeDelta": [0, 0]},
        {"type": "Image", "sprite": "panel"}]}]
    up = {"type": "Upgrades"}
    for i, (k, handler) in enumerate(kinds):
        y = 260 - i * 130
        children.append({"name": k + "Button", "layer": "UI", "components": [
            {"type": "RectTransform", "anchoredPosition": [250, y], "sizeDelta": [220, 100]},
            {"type": "Image", "sprite": "coin"},
            {"type": "Button", "onClick": hooks(".", "Buttons", handler)}],
            "children": [ui_text("Cost", "", (0, 0), (200, 90), 40)]})
        children.append(ui_text(k + "Level", "", (-150, y), (520, 100), 32))
        up["textCost" + k] = k + "Button/Cost"
        up["textLevel" + k] = k + "Level"
    children.append({"name": "ExitButton", "layer": "UI", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, -420], "sizeDelta": [240, 90]},
        {"type": "Image", "sprite": "panel"},
        {"type": "Button", "onClick": hooks(".", "Buttons", "ExitCanvas")}],
        "children": [ui_text("Label", "Close", (0, 0), (220, 80), 36)]})
    t["UpgradePanel"] = {"name": "UpgradePanel", "layer": "UI", "active": False, "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [1080, 1920], "sortingOrder": 1},
        up, {"type": "Buttons"}], "children": children}
    return t


def player_areas():
    def areas(name, method, layer):
        return {"name": name, "components": [
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.8, "center": [0, 0.9, 0]},
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "ActionStayCollision", "layerNames": [layer], "multiCollision": True,
             "myEvent": hooks("Player", "PlayerActions", method, arg=True)},
            {"type": "ActionOffCollision", "layerNames": [layer], "multiCollision": True,
             "myEvent": hooks("Player", "PlayerActions", method, arg=False)}]}
    return [areas("DigArea", "SetDig", "Crystal"), areas("TradeArea", "SetTrade", "Trade")]


def level_objects():
    objs = []
    objs.append(dict(mining_crystal("Crystal/"), position=[5, 0, 5]))

    objs.append({"name": "CargoShip", "position": [0, 0, 12], "components": [
        {"component": "Facility_CargoShip", "initStatus": "Completed", "completePrefab": "ModelShip",
         "objHolder": "CargoShip/ObjHolder", "interactCircle": "CargoShip/Circle", "tInterval": 1,
         "convert": {"typeIn": "Gem", "nIn": 2, "typeOut": "Coin", "nOut": 3}, "type": "Coin",
         "imagePrefab": "CoinImage", "gemIn": "CargoShip/Rate/GemIn/Text", "coinOut": "CargoShip/Rate/CoinOut/Text",
         "rate": "CargoShip/Rate", "healBig": "CargoShip/HealBig", "healOnce": "CargoShip/HealOnce"}],
        "children": [{"name": "ObjHolder"}, circle(), area("CargoShip/Area", zoom=False, layer="Trade"),
                     {"name": "Rate", "position": [0, 3.5, 0], "children": [
                         label("GemIn", "5", 0.4), label("CoinOut", "3", -0.4)]},
                     {"name": "HealBig", "components": [{"type": "ParticleSystem"}]},
                     {"name": "HealOnce", "components": [{"type": "ParticleSystem"}]}]})

    objs.append({"name": "Igloo", "position": [-7.5, 0, 3], "components": [
        {"type": "Facility_Igloo", "initStatus": "Constructing", "constructingPrefab": "ModelBuild",
         "completePrefab": "ModelIgloo", "objHolder": "Igloo/ObjHolder", "interactCircle": "Igloo/Circle",
         "tConstruct": 1, "cost": 10, "stepCost": 2, "constructText": "Igloo/Label/Text", "smoke": "Igloo/Smoke"}],
        "children": [{"name": "ObjHolder"}, circle(), area("Igloo/Area"), label("Label", "0/10"),
                     {"name": "Smoke", "active": False, "components": [{"type": "ParticleSystem", "playOnAwake": True}]},
                     {"template": "UpgradePanel"}]})

    objs.append({"name": "TentCamp", "position": [8, 0, 12], "components": [
        {"type": "Facility_TentCamp", "initStatus": "Completed", "completePrefab": "ModelTent",
         "objHolder": "TentCamp/ObjHolder", "interactCircle": "TentCamp/Circle", "tInterval": 1,
         "coinCost": 30, "stepCost": 10, "coinText": "TentCamp/Label/Text", "portal": "TentCamp/Portal"}],
        "children": [{"name": "ObjHolder"}, circle(), label("Label", "0/30"),
                     dict(area("TentCamp/Area"), components=[
                         {"type": "SphereCollider", "isTrigger": True, "radius": 2.5},
                         {"type": "ActionOnCollision", "layerNames": ["Player"], "multiCollision": True,
                          "myEvent": hooks("TentCamp/Area", "FacilityHolder", "TapParent", "ZoomInPortal")},
                         {"type": "ActionOffCollision", "layerNames": ["Player"], "multiCollision": True,
                          "myEvent": hooks("TentCamp/Area", "FacilityHolder", "TapStopParent", "ZoomOut")},
                         {"type": "FacilityHolder", "zoomDist": 4}]),
                     {"name": "Portal", "active": False, "position": [0, 0.1, -3], "scale": [1.5, 0.1, 1.5],
                      "components": [mesh("Cylinder", [0.5, 0.3, 1, 0.8], "portal")]},
                     {"name": "Dancers", "position": [2, 0, 0], "components": [
                         mesh("Capsule", [0.3, 0.6, 0.9, 1], "player"),
                         {"type": "Animator", "parameters": [{"name": n, "isBool": True} for n in [
                             "BellyDance", "Cheering_2", "Cheering", "Waving", "Victory", "Excited",
                             "ChickenDance", "Clapping"]]}]}]})

    bricks = []
    for row in range(6):
        for col, x in enumerate((-0.6, 0, 0.6)):
            bricks.append({"name": "Brick%d_%d" % (row, col), "position": [x, 0, row * 0.8],
                           "scale": [0.55, 0.2, 0.7],
                           "components": [mesh("Cube", [0.7, 0.5, 0.4, 1], "brick"), {"type": "Brick", "sinkY": 10}]})
    objs.append({"name": "BrickBridge", "position": [14, 0, -10], "components": [
        {"type": "BridgeBrick", "initStatus": "Constructing", "cost": -1, "stepCost": 3, "tConstruct": 1,
         "bridge": "BrickBridge/Bridge", "back": "BrickBridge/Back", "costTxt": "BrickBridge/Label/Text",
         "interactCircle": "BrickBridge/Area"}],
        "children": [{"name": "Bridge", "children": bricks},
                     {"name": "Back", "scale": [2, 0.5, 0.1], "components": [mesh("Cube", [1, 0.85, 0.3, 1], "coin")]},
                     label("Label", "0/18", 1.5), area("BrickBridge/Area", radius=2)]})

    objs.append({"name": "BoardBridge", "position": [-14, 0, -10], "components": [
        {"type": "BridgeBoard", "initStatus": "Constructing", "cost": 10, "tConstruct": 1,
         "boardLow": "BoardBridge/Low", "boardHigh": "BoardBridge/High", "boardComplete": "BoardBridge/Complete",
         "gateBack": "BoardBridge/Gate", "smoke": "BoardBridge/Smoke"}],
        "children": [
            {"name": "Low", "active": False, "position": [0, -0.3, 3], "scale": [2, 0.2, 6],
             "components": [mesh("Cube", [0.55, 0.4, 0.25, 1], "board")]},
            {"name": "High", "active": False, "position": [0, -0.1, 3], "scale": [2, 0.2, 6],
             "components": [mesh("Cube", [0.6, 0.45, 0.3, 1], "board")]},
            {"name": "Complete", "active": False, "position": [0, 0.1, 3], "scale": [2, 0.2, 6],
             "components": [mesh("Cube", [0.65, 0.5, 0.3, 1], "board")]},
            {"name": "Gate", "position": [0, 1, 6], "scale": [2, 2, 0.2], "components": [mesh("Cube", [0.4, 0.3, 0.2, 1], "rock")]},
            {"name": "Smoke", "active": False, "components": [{"type": "ParticleSystem", "playOnAwake": True}]},
            area("BoardBridge/Area", radius=2)]})

    objs.append({"name": "SimpleBridge", "position": [0, 0, -12], "components": [
        {"type": "Facility_Bridge", "initStatus": "Constructing", "constructingPrefab": "ModelBuild",
         "completePrefab": "ModelBridge", "objHolder": "SimpleBridge/ObjHolder", "smoke": "SimpleBridge/Smoke",
         "costsTmp": [{"type": "Gem", "n": 5}]}],
        "children": [{"name": "ObjHolder"},
                     {"name": "Smoke", "active": False, "components": [{"type": "ParticleSystem", "playOnAwake": True}]},
                     area("SimpleBridge/Area", radius=2)]})
    return objs


def toggles():
    info_labels = [("Speed", 120), ("Strength", 40), ("Capacity", -40), ("Count", -120), ("Price", -200)]
    info = {"name": "InfoToggle", "layer": "UI", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
         "anchoredPosition": [30, -240], "sizeDelta": [120, 120]},
        {"type": "Image", "sprite": "panel"},
        {"type": "Toggle", "isOn": True, "onValueChanged": hooks("Canvas/InfoToggle", "Toggles", "FadeBackground", "UpdateTexts")},
        {"type": "Toggles", "background": "Canvas/InfoToggle/Background",
         **{"text" + k: "Canvas/InfoToggle/Background/" + k for k, _ in info_labels}}],
        "children": [ui_text("Label", "i", (0, 0), (100, 100), 60),
                     {"name": "Background", "layer": "UI", "components": [
                         {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                          "anchoredPosition": [0, -130], "sizeDelta": [460, 440]},
                         {"type": "Image", "sprite": "panel", "color": [1, 1, 1, 0]}],
                      "children": [ui_text(k, "", (0, y), (440, 76), 28, best_fit=True) for k, y in info_labels]}]}
    debug = {"name": "DebugToggle", "layer": "UI", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
         "anchoredPosition": [170, -240], "sizeDelta": [120, 120]},
        {"type": "Image", "sprite": "panel"},
        {"type": "Toggle", "isOn": True, "onValueChanged": hooks("Canvas/DebugToggle", "TogglesDebug", "FadeBackground")},
        {"type": "TogglesDebug", "background": "Canvas/DebugToggle/Background",
         "debugText": "Canvas/DebugToggle/Background/Line"}],
        "children": [ui_text("Label", "d", (0, 0), (100, 100), 60),
                     {"name": "Background", "layer": "UI", "components": [
                         {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                          "anchoredPosition": [-140, -130], "sizeDelta": [700, 80]},
                         {"type": "Image", "sprite": "panel", "color": [1, 1, 1, 0]}],
                      "children": [ui_text("Line", "", (0, 0), (680, 70), 26)]}]}
    return [info, debug]


def remove_entry(text, head):
    """Removes the list entry that starts with `head` (a level placeholder) from the text."""
    start = text.find(head)
    if start < 0:
        return text
    depth, i = 0, start
    while True:
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        i += 1
        if depth == 0:
            break
    if text[i] == ",":  # not the last entry: take its comma and the line break
        i += 1
    else:  # the last entry: take the comma before it
        while text[start - 1] != ",":
            start -= 1
        start -= 1
    line = text.rfind("\n", 0, start) + 1
    if text[line:start].strip() == "":
        start = line
        if text[i] == "\n":
            i += 1
    return text[:start] + text[i:]


def block(objs, indent):
    pad = " " * indent
    out = []
    for o in objs:
        text = json.dumps(o, indent=1)
        out.append("\n".join(pad + line for line in text.splitlines()))
    return ",\n".join(out) + ",\n"


def main():
    for name, root in templates().items():
        (ROOT / "templates" / (name + ".json")).write_text(
            json.dumps({"template": name, "root": root}, indent=1) + "\n")
    scene_file = ROOT / "scenes" / "Level1.json"
    text = scene_file.read_text()
    present = {o.get("name") for o in json.loads(text)["objects"]}
    added = [o for o in level_objects() if o["name"] not in present]
    if not added:
        print("Level1 already has the facilities; nothing to do")
        return
    # Spliced into the file's own text, so the hand-written rest keeps its layout. The
    # facilities go before the game manager, the toggles before the curtain (drawn on top).
    gm = text.index('    {\n      "name": "GameManager"')
    text = text[:gm] + block(added, 4) + text[gm:]
    curtain = text.index('        {\n          "name": "Curtain"')
    text = text[:curtain] + block(toggles(), 8) + text[curtain:]
    text = text.replace('"facilitiesTmp": [],', '"facilitiesTmp": [{"type": "Crystal", "g": "MiningCrystal"}],', 1)
    text = text.replace('{"name": "Ground", "layer": "Ground", "position": [0, 0, 0], "scale": [40, 1, 40]}',
                        '{"name": "Ground", "layer": "Ground", "position": [0, 0, 0], "scale": [40, 1, 40],\n'
                        '     "components": [{"type": "BoxCollider", "center": [0, -0.5, 0]}]}', 1)
    for name in ("CrystalA", "Igloo", "Tent", "Ship"):
        text = remove_entry(text, '{"name": "%s", ' % name)
    # The player's dig and trade areas and its actions.
    player = text.index('"name": "Player",')
    ctrl = text.index('"type": "PlayerCTRL",', player)
    text = (text[:ctrl] + '"type": "PlayerCTRL",\n          "layerActionsTmp": [{"action": "Dig", "asc": "Player/DigArea"}, '
            '{"action": "Trade", "asc": "Player/TradeArea"}],' + text[ctrl + len('"type": "PlayerCTRL",'):])
    comps_end = text.index('\n      ],\n      "children": [', player)
    text = text[:comps_end] + ',\n        {"type": "PlayerActions"}' + text[comps_end:]
    kids = text.index('      "children": [\n', player) + len('      "children": [\n')
    text = text[:kids] + block(player_areas(), 8) + text[kids:]
    json.loads(text)  # still one valid scene
    scene_file.write_text(text)


if __name__ == "__main__":
    main()
