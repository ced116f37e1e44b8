#!/usr/bin/env python3
"""Writes the screen templates every level shares to assets/templates:

    LevelCanvas   the level's screen: dashboard, level label, info and debug toggles with their
                  panels (collapsed to an icon until opened; the debug toggle only with --debug),
                  the player's notices, the gear that opens the settings screen (with the restart
                  and its question), the guidance hint, the banner and burst of a finished
                  construction, world labels and "+3" pops, the joystick and the curtain
    CameraRig     the rig that follows the player, with the main camera under it
    WorldLabel    one label of a facility as drawn on the screen (icon, amount, progress bar)
    Pop           one "+3" that rises where something was earned
    GuideMarker   the guidance marker in the world: an arrow at the player's feet and a ring on
                  the target
    UpgradePanel  the igloo's shop: a title, one row a upgrade (its level line, what buying it
                  changes, a buy button with the price), and Close

    tools/make_ui.py            # write them
    tools/make_ui.py --check    # exit 1 when a written template differs

Canvas units: the canvas is designed for 1080 x 1920 and scales with the window (matching width
and height half and half), so it is 1920 x 1080 units at 16:9, 1663 x 1247 at 4:3, 2217 x 935
at 21:9 and 1080 x 1920 at 9:16; everything here stays inside the smallest of those spans.
Paths inside a template are relative to its root.
"""

import argparse
import json
import os
import sys

from levelgen import scene  # the JSON builders the levels are written with

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEMPLATES = os.path.join(ROOT, "assets", "templates")

INK = [0.1, 0.2, 0.35, 1]
WHITE = [1, 1, 1, 1]
PANEL = [0.1, 0.15, 0.25, 0.85]
MARGIN = 24
ICON = 88  # the square toggles and the restart button
INFO_WIDTH = 480  # the info panel; the debug panel opens right of it


def obj(name, components=None, children=None, layer="UI", **placement):
    """An object as the level generator writes one; screen elements are on the UI layer."""
    return scene.obj(name, components, children, layer=layer, **placement)


comp, hook, rect = scene.comp, scene.hook, scene.rect


def fill():
    """Stretched over the whole parent."""
    return rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])


def text(value, size, color=WHITE, align="MiddleCenter", **more):
    return comp("Text", text=value, font="DejaVuSans", fontSize=size, color=list(color), alignment=align, **more)


def top_left(x, y, w, h):
    return rect(anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1], anchoredPosition=[x, -y], sizeDelta=[w, h])


def safe(finger=False):
    """Keeps the element clear of a phone's notch, rounded corners and home bar; a button in
    the top bar also at least a finger (44 points) each way, however dense the screen."""
    return comp("SafeArea", minPoints=44) if finger else comp("SafeArea")


def top_right(x, y, w, h):
    return rect(anchorMin=[1, 1], anchorMax=[1, 1], pivot=[1, 1], anchoredPosition=[-x, -y], sizeDelta=[w, h])


def centred(x, y, w, h):
    return rect(anchoredPosition=[x, y], sizeDelta=[w, h])


# --- the level's screen ----------------------------------------------------------------------

def icon_toggle(name, glyph, panel, hooks, fields, component):
    """A square toggle showing `glyph`. Its panel shows only while it is open; the toggle starts
    on (the panel's background then transparent, as the toggles' fade wants), so a click that
    turns it off opens the panel."""
    return obj(name, components=[
        top_left(MARGIN + (0 if name == "InfoToggle" else ICON + 16), 112, ICON, ICON), safe(finger=True),
        comp("Image", sprite="panel"),
        comp("Toggle", isOn=True, onValueChanged=hooks + [hook(name, "TogglePanel", "Sync")]),
        comp(component, **fields),
        comp("TogglePanel", panel=name + "/Background", openWhenOn=False),
    ], children=[obj("Label", components=[fill(), text(glyph, 52)]), panel])


def info_toggle():
    rows = ["Speed", "Strength", "Capacity", "Count", "Price"]
    labels = [obj(n, components=[
        rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -20 - 84 * i],
             sizeDelta=[440, 76]),
        text("", 28, align="MiddleLeft", resizeTextForBestFit=True, resizeTextMinSize=12, resizeTextMaxSize=34)])
        for i, n in enumerate(rows)]
    panel = obj("Background", components=[
        rect(anchorMin=[0, 0], anchorMax=[0, 0], pivot=[0, 1], anchoredPosition=[0, -16],
             sizeDelta=[INFO_WIDTH, 20 + 84 * len(rows) + 16]),
        comp("Image", sprite="panel", color=[1, 1, 1, 0])], children=labels)
    fields = {"background": "InfoToggle/Background"}
    for n in rows:
        fields["text" + n] = "InfoToggle/Background/" + n
    return icon_toggle("InfoToggle", "i", panel, [hook("InfoToggle", "Toggles", "FadeBackground"),
                                                  hook("InfoToggle", "Toggles", "UpdateTexts")], fields, "Toggles")


def debug_toggle():
    # Opens to the right of the info panel, so both can be open at once on a portrait phone.
    panel = obj("Background", components=[
        rect(anchorMin=[0, 0], anchorMax=[0, 0], pivot=[0, 1], anchoredPosition=[INFO_WIDTH + 16 - ICON - 16, -16],
             sizeDelta=[460, 76]),
        comp("Image", sprite="panel", color=[1, 1, 1, 0])], children=[
        obj("Line", components=[rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-24, -8]),
                                text("", 26, align="MiddleLeft", resizeTextForBestFit=True, resizeTextMinSize=12,
                                     resizeTextMaxSize=28)])])
    # Only with the debug tools on (DebugOnly on the canvas shows it then).
    return icon_toggle("DebugToggle", "d", panel, [hook("DebugToggle", "TogglesDebug", "FadeBackground")],
                       {"background": "DebugToggle/Background", "debugText": "DebugToggle/Background/Line"},
                       "TogglesDebug")


TOP_ROW = 2 * MARGIN + 2 * ICON  # below the toggles


def place(anchor, position):
    """A place a MovesAside element can stand: an anchor on its parent (its pivot too) and an offset."""
    return {"anchor": anchor, "position": position}


def guide():
    """The guidance's screen parts: a hint line over the bottom of the screen (it moves under the
    toggles while it would cover the guidance target or the player) and a ring that marks the
    upgrade worth buying (the marker in the world comes from GuideMarker); and the pads that
    light up while they are used."""
    return obj("Guide", components=[fill(), comp("Guide", marker="GuideMarker", hint="Guide/Hint/Text",
                                                 hintPanel="Guide/Hint", buttonHint="Guide/ButtonHint"),
                                    comp("PadLights"),
                                    comp("MovesAside", element="Guide/Hint",
                                         places=[place([0.5, 0], [0, 170]), place([0.5, 1], [0, -TOP_ROW])])],
               children=[
        obj("Hint", active=False, components=[
            rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0], anchoredPosition=[0, 170],
                 sizeDelta=[900, 64]), safe(),
            comp("Image", sprite="panel", color=[1, 1, 1, 0.9])], children=[
            obj("Text", components=[rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-32, -8]),
                                    text("", 32, resizeTextForBestFit=True, resizeTextMinSize=14,
                                         resizeTextMaxSize=34)])]),
        obj("ButtonHint", active=False, components=[centred(0, 0, 100, 100),
                                                    comp("Image", sprite="ring", color=[1, 0.45, 0.12, 1])]),
    ])


NOTICE_LINES = 3  # notices shown at once; more wait their turn
NOTICE_TOP = TOP_ROW
NOTICE_HEIGHT = 60


def notices():
    """The player's notices (a save that could not be read, one cut to fit, a setting reset,
    progress that cannot be saved): one line each on a dark pill, stacked under the toggles, or
    over the hint line while the top would cover the guidance target. NoticeBoard sizes each
    pill to its text and moves the stack; the lines start hidden."""
    lines = [obj("Line%d" % i, active=False, components=[
        rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1],
             anchoredPosition=[0, -(NOTICE_TOP + i * (NOTICE_HEIGHT + 10))], sizeDelta=[900, NOTICE_HEIGHT]),
        comp("Image", sprite="panel", color=[1, 1, 1, 1])], children=[
        obj("Text", components=[rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-56, -8]),
                                text("", 30, resizeTextForBestFit=True, resizeTextMinSize=16,
                                     resizeTextMaxSize=30)])])
        for i in range(NOTICE_LINES)]
    return obj("Notices", components=[fill(), comp(
        "NoticeBoard", lines=["Notices/Line%d" % i for i in range(NOTICE_LINES)],
        keepClear=["Dashboard", "InfoToggle/Background", "DebugToggle/Background", "Guide/Hint", "Successes/Banner"],
        top=NOTICE_TOP, bottom=300, gap=10, padding=28)], children=lines)


SPARKS = [[1, 0.84, 0.3, 1], [1, 1, 1, 1], [0.55, 0.9, 1, 1]]  # gold, white, ice


def successes():
    """A finished construction: a banner under the dashboard ("Bridge built", "Igloo open",
    "Portal open"; over the hint line's place while that would cover the guidance target or the
    player) and a burst of sparks over the place, placed by Successes."""
    banner = obj("Banner", active=False, components=[
        rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -(ICON + 2 * MARGIN - 8)],
             sizeDelta=[560, 84]),
        comp("Image", sprite="white", color=[1, 0.8, 0.32, 0.96])], children=[
        obj("Text", components=[rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-40, -8]),
                                text("", 48, INK, resizeTextForBestFit=True, resizeTextMinSize=20,
                                     resizeTextMaxSize=48)])])
    sparks = [obj("Spark%d" % i, active=False, components=[
        rect(anchorMin=[0, 0], anchorMax=[0, 0], sizeDelta=[60, 60]),
        comp("Image", sprite="spark", color=SPARKS[i % len(SPARKS)])]) for i in range(16)]
    return obj("Successes", components=[
        fill(), comp("Successes", banner="Successes/Banner", bannerText="Successes/Banner/Text",
                     burst="Successes/Burst", sound="success"),
        comp("MovesAside", element="Successes/Banner",
             places=[place([0.5, 1], [0, -(ICON + 2 * MARGIN - 8)]), place([0.5, 0], [0, 260])])], children=[
        obj("Burst", components=[fill()], children=sparks), banner])


def level_canvas():
    dashboard = obj("Dashboard", components=[
        rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -MARGIN],
             sizeDelta=[500, ICON]), safe(),
        comp("HorizontalLayoutGroup", spacing=20, childAlignment="MiddleCenter")])
    level = [
        obj("LevelChip", components=[top_left(MARGIN, MARGIN, 2 * ICON + 16, 72), safe(), comp("Image", sprite="panel")]),
        obj("LevelLabel", components=[top_left(MARGIN + 8, MARGIN + 4, 2 * ICON, 64), safe(),
                                      text("Level - 1", 34, resizeTextForBestFit=True, resizeTextMinSize=14,
                                           resizeTextMaxSize=34)]),
    ]
    children = [
        obj("Joystick", components=[
            rect(anchorMin=[0, 0], anchorMax=[1, 0.75], sizeDelta=[0, 0]),
            comp("FloatingJoystick", radius=110, background="Joystick/Background", handle="Joystick/Background/Handle"),
        ], children=[obj("Background", components=[
            rect(anchorMin=[0, 0], anchorMax=[0, 0], sizeDelta=[220, 220]),
            comp("Image", sprite="joystickRing", color=[0.12, 0.25, 0.45, 0.45])], children=[
            obj("Handle", components=[rect(sizeDelta=[100, 100]),
                                      comp("Image", sprite="joystickKnob", color=[0.25, 0.55, 0.9, 0.9])])])]),
        obj("WorldLabels", components=[fill(), comp(
            "WorldLabels", labelPrefab="WorldLabel",
            avoid=["Dashboard", "LevelChip", "InfoToggle", "DebugToggle", "InfoToggle/Background",
                   "DebugToggle/Background", "SettingsButton", "Guide/Hint", "Successes/Banner"] +
            ["Notices/Line%d" % i for i in range(NOTICE_LINES)])]),
        obj("Pops", components=[fill(), comp("FeedbackPops", popPrefab="Pop")]),
        dashboard,
    ] + level + [info_toggle(), debug_toggle(), notices(), settings_button()] + [
        guide(),
        successes(),
        obj("Curtain", components=[fill(), comp("Image", sprite="white", color=[1, 1, 1, 0])]),
        settings_screen(),
    ]
    return obj("Canvas", components=[
        rect(), comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5),
        comp("DebugOnly", objects=["DebugToggle"])], children=children)


# --- the settings screen ---------------------------------------------------------------------

SETTINGS = "SettingsButton"  # the gear, which also carries the screen's components
BLUE = [0.25, 0.42, 0.66, 1]
ROW = [0.18, 0.25, 0.38, 1]


def settings_button():
    """The gear at the top right. It holds the settings screen's component, the restart's
    question and the reload the question's Restart calls."""
    return obj(SETTINGS, components=[
        top_right(MARGIN, MARGIN, ICON, ICON), safe(finger=True), comp("Image", sprite="panel"),
        comp("Button", onClick=[hook(SETTINGS, "SettingsScreen", "Open")]),
        comp("SettingsScreen", **settings_links()),
        comp("ConfirmDialog", dialog="Settings/RestartQuestion"),
        comp("Buttons"),
    ], children=[obj("Label", components=[fill(), text("\u2699", 60)])])


SETTING_ROWS = [  # (row name, what it shows, the screen's method), top to bottom
    ("Resume", "Resume", "Resume"),
    ("Restart", "Restart level", None),
    ("Sound", "Sound: On", "ToggleSound"),
    ("SoundVolume", "Sound volume", "SoundVolume"),
    ("AmbienceVolume", "Ambience volume", "AmbienceVolume"),
    ("Haptics", "Haptic feedback: On", "ToggleHaptics"),
    ("Hints", "Hints: On", "ToggleHints"),
    ("Fullscreen", "Fullscreen: Off", "ToggleFullscreen"),
    ("Export", "Export save", "ExportSave"),
    ("Import", "Import save", "ImportSave"),
    ("Quit", "Quit", "Quit"),
]
PAGE = "Settings/Frame/Panel/General"


def settings_links():
    rows = [PAGE + "/" + name for name, _, _ in SETTING_ROWS]
    return {
        "screen": "Settings", "panel": "Settings/Frame/Panel", "tabs": ["Settings/Frame/Panel/GeneralTab"],
        "pages": [PAGE], "rows": rows, "status": "Settings/Frame/Panel/Status",
        "firstControl": PAGE + "/Resume", "question": SETTINGS,
        "soundLabel": PAGE + "/Sound/Label", "hapticsLabel": PAGE + "/Haptics/Label",
        "hintsLabel": PAGE + "/Hints/Label", "fullscreenLabel": PAGE + "/Fullscreen/Label",
        "soundVolumeValue": PAGE + "/SoundVolume/Bar/Value",
        "ambienceVolumeValue": PAGE + "/AmbienceVolume/Bar/Value",
        "soundVolumeFill": PAGE + "/SoundVolume/Bar/Fill",
        "ambienceVolumeFill": PAGE + "/AmbienceVolume/Bar/Fill",
        "fullscreenRow": PAGE + "/Fullscreen", "exportRow": PAGE + "/Export", "importRow": PAGE + "/Import",
        "quitRow": PAGE + "/Quit",
    }


def row_button(name, label, calls, color=ROW):
    """A row that is one button, its label over all of it. The screen lays the rows out."""
    return obj(name, components=[fill(), comp("Image", sprite="white", color=color), comp("Button", onClick=calls)],
               children=[obj("Label", components=[fill(), text(label, 36, resizeTextForBestFit=True,
                                                                resizeTextMinSize=14, resizeTextMaxSize=36)])])


def volume_row(name, label, method):
    """Its name, a minus button, a bar with the value, a plus button (left to right)."""
    def step(part, glyph, way):
        return obj(part, components=[centred(0, 0, ICON, ICON), comp("Image", sprite="white", color=BLUE),
                                     comp("Button", onClick=[hook(SETTINGS, "SettingsScreen", method + way)])],
                   children=[obj("Label", components=[fill(), text(glyph, 48)])])
    return obj(name, components=[fill()], children=[
        obj("Name", components=[rect(anchorMin=[0, 0], anchorMax=[0.5, 1], sizeDelta=[0, 0]),
                                text(label, 32, align="MiddleLeft", resizeTextForBestFit=True, resizeTextMinSize=14,
                                     resizeTextMaxSize=34)]),
        step("Down", "\u2212", "Down"),
        # A track, not a button: dark, with the level as a lighter fill from its left.
        obj("Bar", components=[rect(anchorMin=[0.5, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                               comp("Image", sprite="white", color=[0.02, 0.05, 0.12, 0.45])], children=[
            obj("Fill", components=[rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                                    comp("Image", sprite="white", color=[0.42, 0.72, 1, 0.5])]),
            obj("Value", components=[fill(), text("100", 34, resizeTextForBestFit=True, resizeTextMinSize=14,
                                                  resizeTextMaxSize=36)])]),
        step("Up", "+", "Up"),
    ])


def settings_rows():
    rows = []
    for name, label, method in SETTING_ROWS:
        if name == "Restart":
            rows.append(row_button(name, label, [hook(SETTINGS, "ConfirmDialog", "Open")], [0.62, 0.3, 0.26, 1]))
        elif name.endswith("Volume"):
            rows.append(volume_row(name, label, method))
        else:
            rows.append(row_button(name, label, [hook(SETTINGS, "SettingsScreen", method)],
                                   [0.22, 0.62, 0.36, 1] if name == "Resume" else ROW))
    return rows


def settings_screen():
    """Drawn over everything (its own sorting, above the igloo's panel): a shade whose click
    resumes, the panel inside the safe area with a tab for each page (the settings first) and
    the outcome line of an export or import under it, and the restart's question above it all.
    The SettingsScreen component lays out the panel and its rows while the screen is open."""
    def choice(name, label, x, calls, color):
        return obj(name, components=[centred(x, -110, 280, 110), comp("Image", sprite="white", color=color),
                                     comp("Button", onClick=calls)],
                   children=[obj("Label", components=[fill(), text(label, 38)])])

    question = obj("RestartQuestion", active=False, components=[fill()], children=[
        # The shade takes every click around the question: a click beside it cancels.
        obj("Shade", components=[fill(), comp("Image", sprite="white", color=[0.02, 0.05, 0.12, 0.55]),
                                 comp("Button", onClick=[hook(SETTINGS, "ConfirmDialog", "Close")])]),
        obj("Panel", components=[centred(0, 0, 760, 440), comp("Image", sprite="panel")]),
        obj("Message", components=[centred(0, 70, 680, 180),
                                   text("Restart this level?\nYour progress in this level since\nthe last save is lost.",
                                        34, resizeTextForBestFit=True, resizeTextMinSize=16, resizeTextMaxSize=36)]),
        # Cancel comes first, so a keyboard's or gamepad's first step lands on the safe answer.
        choice("CancelButton", "Cancel", 160, [hook(SETTINGS, "ConfirmDialog", "Close")], BLUE),
        choice("RestartButton", "Restart", -160, [hook(SETTINGS, "Buttons", "Reload")], [0.78, 0.32, 0.25, 1]),
    ])
    tab = obj("GeneralTab", components=[top_left(0, 0, 400, 72), comp("Image", sprite="white", color=BLUE),
                                        comp("Button", onClick=[hook(SETTINGS, "SettingsScreen", "ShowPage", 0)])],
              children=[obj("Label", components=[fill(), text("Settings", 38, resizeTextForBestFit=True,
                                                               resizeTextMinSize=14, resizeTextMaxSize=40)])])
    panel = obj("Panel", components=[centred(0, 0, 900, 1200), comp("Image", sprite="panel", color=[1, 1, 1, 1])],
                children=[tab, obj("General", components=[top_left(0, 0, 820, 900)], children=settings_rows()),
                          obj("Status", components=[top_left(0, 0, 820, 56),
                                                    text("", 28, [0.75, 0.85, 1, 1], resizeTextForBestFit=True,
                                                         resizeTextMinSize=12, resizeTextMaxSize=30)])])
    return obj("Settings", active=False, components=[
        fill(), comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=5,
                     overrideSorting=True)], children=[
        obj("Shade", components=[fill(), comp("Image", sprite="white", color=[0.02, 0.05, 0.12, 0.6]),
                                 comp("Button", onClick=[hook(SETTINGS, "SettingsScreen", "Resume")])]),
        obj("Frame", components=[fill(), safe()], children=[panel]),
        question,
    ])


# --- the igloo's shop ------------------------------------------------------------------------

BUY = [0.22, 0.62, 0.36, 1]  # a buy button; the renderer greys it while it cannot be bought
UPGRADES = [  # (name, purchase handler)
    ("Speed", "IncreaseMineSpeed"),
    ("Strength", "IncreaseMineStrength"),
    ("Capacity", "IncreaseCartCapacity"),
    ("Count", "IncreaseCartCount"),
    ("Price", "IncreaseExchangeRate"),
]


def upgrade_panel():
    """A hidden canvas the igloo shows while the player stands in it, drawn over the level's.
    Each row: the level line Upgrades writes ("level 2, mine speed: 1.1"), under it what the
    next purchase changes for the player (Upgrades writes it too: "Carts hold one more gem
    each"), and a buy button holding a coin and the price. It keeps clear of the
    dashboard at the top and fits the shortest canvas (21:9, 935 units high)."""
    rows = []
    for i, (name, handler) in enumerate(UPGRADES):
        y = 175 - 112 * i
        rows += [
            obj(name + "Level", components=[centred(-150, y + 18, 600, 52),
                                            text("", 32, align="MiddleLeft", resizeTextForBestFit=True,
                                                 resizeTextMinSize=14, resizeTextMaxSize=32)]),
            obj(name + "Effect", components=[centred(-150, y - 24, 600, 36),
                                             text("", 24, [0.7, 0.82, 1, 1], "MiddleLeft", resizeTextForBestFit=True,
                                                  resizeTextMinSize=14, resizeTextMaxSize=24)]),
            obj(name + "Button", components=[
                centred(330, y, 230, 88), comp("Image", sprite="white", color=BUY),
                comp("Button", onClick=[hook(".", "Buttons", handler)])], children=[
                obj("Coin", components=[rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], pivot=[0, 0.5],
                                             anchoredPosition=[22, 0], sizeDelta=[52, 52]),
                                        comp("Image", sprite="coin")]),
                obj("Cost", components=[rect(anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                                             anchoredPosition=[34, 0], sizeDelta=[-84, 0]),
                                        text("", 40, resizeTextForBestFit=True, resizeTextMinSize=16,
                                             resizeTextMaxSize=40)])]),
        ]
    fields = {}
    for name, _ in UPGRADES:
        fields["textCost" + name] = name + "Button/Cost"
        fields["textLevel" + name] = name + "Level"
        fields["textEffect" + name] = name + "Effect"
    return obj("UpgradePanel", active=False, components=[
        rect(), comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5, sortingOrder=1),
        comp("Upgrades", **fields), comp("Buttons")], children=[
        obj("Background", components=[centred(0, -48, 1000, 770), comp("Image", sprite="panel", color=[1, 1, 1, 1])]),
        obj("Title", components=[centred(0, 290, 600, 64), text("Upgrades", 44)]),
    ] + rows + [
        obj("ExitButton", components=[centred(0, -372, 260, 80), comp("Image", sprite="white", color=[0.25, 0.42, 0.66, 1]),
                                      comp("Button", onClick=[hook(".", "Buttons", "ExitCanvas")])], children=[
            obj("Label", components=[fill(), text("Close", 36)])]),
    ])


# --- the camera ------------------------------------------------------------------------------

def camera_rig():
    """Stands on the player; the camera looks over it from behind, 10 up and 14 back, pitched
    26 degrees, so the way ahead (and the sky over the sea) is in view as the levels are laid out."""
    return obj("CameraRig", layer=None, components=[comp("CameraRig")], children=[
        obj("Main Camera", layer=None, tag="MainCamera", position=[0, 10, -14], rotation=[26, 0, 0],
            components=[comp("Camera", fieldOfView=60, clearFlags="Skybox",
                             backgroundColor=[0.72, 0.85, 0.97, 1])])])


# --- pieces made at run time ------------------------------------------------------------------

def world_label():
    """A pill: caption, icon, amount (and, for the ship, an arrow, a second icon and amount),
    with a progress bar along its bottom. WorldLabels sizes and places the parts."""
    def part(name, component):
        return obj(name, components=[rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], pivot=[0, 0.5],
                                          sizeDelta=[40, 40]), component])
    return obj("WorldLabel", components=[
        rect(anchorMin=[0, 0], anchorMax=[0, 0], pivot=[0.5, 0], sizeDelta=[240, 64]),
        comp("Image", sprite="panel", color=[1, 1, 1, 1])], children=[
        part("Caption", text("", 26, [0.75, 0.85, 1, 1], "MiddleLeft")),
        part("Icon", comp("Image", sprite="gem")),
        part("Value", text("", 34, align="MiddleLeft")),
        part("Arrow", text("\u2192", 34, align="MiddleLeft")),
        part("Icon2", comp("Image", sprite="coin")),
        part("Value2", text("", 34, align="MiddleLeft")),
        obj("Bar", components=[rect(anchorMin=[0, 0], anchorMax=[1, 0], pivot=[0, 0], anchoredPosition=[12, 6],
                                    sizeDelta=[-24, 8]),
                               comp("Image", sprite="white", color=[1, 1, 1, 0.2])], children=[
            obj("Fill", components=[rect(anchorMin=[0, 0], anchorMax=[0, 1], pivot=[0, 0.5], sizeDelta=[0, 0]),
                                    comp("Image", sprite="white", color=[0.45, 0.9, 0.55, 1])])]),
    ])


def pop():
    """A "+3" with its icon on a dark pill, so it reads over bright snow as over the night."""
    return obj("Pop", components=[rect(anchorMin=[0, 0], anchorMax=[0, 0], sizeDelta=[156, 60]),
                                  comp("Image", sprite="panel", color=[1, 1, 1, 1])], children=[
        obj("Icon", components=[rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], pivot=[0, 0.5], anchoredPosition=[8, 0],
                                     sizeDelta=[44, 44]),
                                comp("Image", sprite="coin")]),
        obj("Text", components=[rect(anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0, 0.5], anchoredPosition=[58, 0],
                                     sizeDelta=[-62, 0]),
                                text("+1", 40, [1, 0.95, 0.6, 1], "MiddleLeft")]),
    ])


def guide_marker():
    """Arrow and ring, flat on the ground and glowing (they show at night too); Guide gives them
    their shapes and moves them."""
    return obj("GuideMarker", layer=None, children=[
        obj("Arrow", layer=None, active=False, components=[
            comp("MeshRenderer", mesh="Plane", color=[1, 0.45, 0.12, 1], emission=0.7, castShadows=False,
                 receiveShadows=False)]),
        obj("Ring", layer=None, active=False, components=[
            comp("MeshRenderer", mesh="Plane", color=[1, 0.45, 0.12, 1], emission=0.7, castShadows=False,
                 receiveShadows=False)]),
    ])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    roots = {"LevelCanvas": level_canvas(), "CameraRig": camera_rig(), "WorldLabel": world_label(), "Pop": pop(),
             "GuideMarker": guide_marker(), "UpgradePanel": upgrade_panel()}
    stale = []
    for name, root in roots.items():
        path = os.path.join(TEMPLATES, name + ".json")
        content = json.dumps({"template": name, "root": root}, indent=1, ensure_ascii=False) + "\n"
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old == content:
            continue
        if args.check:
            stale.append(os.path.relpath(path, ROOT))
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(content)
            print("wrote " + os.path.relpath(path, ROOT))
    if stale:
        sys.exit("make_ui: out of date: " + ", ".join(stale))


if __name__ == "__main__":
    main()
