"""The options screen of the menu scene: a panel that slides in from the
right edge with the music and sound sliders, the resolution chooser, the
screen switches, the controls and credits buttons and the way back.
Used by make_menu.py.
"""
from content_json import asset, call, comp, obj, path
from ui_content import BUTTON, FOCUS, GOLD, WHITE, button, canvas, group, image, label

ROOT = "Options Screen"
PANEL = f"{ROOT}/Panel"
WIDTH = 300  # the panel's width: it rests just right of the screen and slides in by this much
ROW = 58
ITEM = (270, 46)

# (object name, shown text, setting of its UIOptionSwitch)
SWITCHES = [("Full Screen", "FULL SCREEN", "FullScreen"), ("VSync", "V-SYNC", "VSync"),
            ("Camera View", "CAMERA VIEW", "CameraView"), ("Shadows", "SHADOWS", "Shadows")]


def _top(y):
    """Anchored to the panel's top centre, `y` pixels down."""
    return (0.5, 1), (0, -y)


def _item_button(name, text, y, on_click=None, extra=()):
    anchor, pos = _top(y)
    b = button(name, f"{PANEL}/{name}", text, anchor, pos, ITEM, on_click=on_click, pivot=(0.5, 1), font=22,
               extra=extra)
    return b


def _left_text(b):
    """Puts a button's caption on its left, leaving its right end to the state."""
    caption = b["children"][0]
    rect = caption["components"][0]["fields"]
    rect["anchoredPosition"] = [12, 0]
    rect["sizeDelta"] = [ITEM[0] - 24, ITEM[1]]
    caption["components"][1]["fields"]["alignment"] = "MiddleLeft"
    return b


def _slider(name, y):
    me = f"{PANEL}/{name}"
    anchor, pos = _top(y)
    return obj(name, comps=[
        comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor), anchoredPosition=list(pos),
             sizeDelta=[250, 22], pivot=[0.5, 1]),
        comp("Image", color=BUTTON),
        comp("Slider", minValue=0, maxValue=1, fillRect=path(f"{me}/Fill", "RectTransform"),
             handleRect=path(f"{me}/Handle", "RectTransform")),
        comp("UIButtonSelected", _showSelected=path(f"{me}/focus"))], children=[
        obj("Fill", comps=[comp("RectTransform", anchorMin=[0, 0], anchorMax=[0.5, 1], sizeDelta=[0, 0]),
                           comp("Image", color=GOLD, raycastTarget=False)]),
        obj("Handle", comps=[comp("RectTransform", anchorMin=[0.5, 0], anchorMax=[0.5, 1], sizeDelta=[12, 12]),
                             comp("Image", color=WHITE, raycastTarget=False)]),
        obj("focus", active=False, comps=[comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])], children=[
            label("marker", (0, 0.5), (-12, 0), ">", 22, FOCUS, align="MiddleRight", box=(40, 30),
                  pivot=(1, 0.5))])])


def _resolution(y):
    me = f"{PANEL}/Resolution"
    b = _item_button("Resolution", "", y, on_click=call(path(me, "ResolutionOption"), "SetResolution"), extra=[
        comp("ResolutionOption", _resolutionLabel=path(f"{me}/Chooser"), _prefOption=asset("prefs/options")),
        comp("UIResolutionText", _option=path(me, "ResolutionOption"), _text=path(f"{me}/Chooser/Text", "Text"))])
    # Left and right stay with the chooser; only up and down leave it.
    b["components"][3]["fields"]["navigation"] = {"mode": "Vertical"}
    b["children"].append(obj("Chooser", comps=[comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])],
                             children=[
        label("Text", (0.5, 0.5), (0, 0), "", 22, WHITE, align="MiddleCenter", box=(180, 40)),
        label("left hit", (0, 0.5), (8, 0), "<", 26, GOLD, active=False, align="MiddleLeft", box=(30, 40),
              pivot=(0, 0.5)),
        label("right hit", (1, 0.5), (-8, 0), ">", 26, GOLD, active=False, align="MiddleRight", box=(30, 40),
              pivot=(1, 0.5))]))
    return b


def _switch(name, text, setting, y):
    me = f"{PANEL}/{name}"
    b = _left_text(_item_button(name, text, y, on_click=call(path(me, "UIOptionSwitch"), "Switch"), extra=[
        comp("UIOptionSwitch", _setting=setting, _prefOptions=asset("prefs/options"), _prefView=asset("prefs/view"),
             _state=path(f"{me}/State", "Text"))]))
    b["children"].append(label("State", (1, 0.5), (-12, 0), "", 22, GOLD, align="MiddleRight", box=(80, 40),
                               pivot=(1, 0.5)))
    return b


def options_screen(menu="Menu", selected="Menu/Options", credits=None, controls=None):
    """The screen; `credits` and `controls` are the paths of those screens'
    components when the scene has them."""
    y = 78
    items = [label("Music Caption", *_top(y), "MUSIC", 20, [0.75, 0.78, 0.85, 1], box=(250, 26), pivot=(0.5, 1)),
             _slider("Music", y + 28)]
    y += 68
    items += [label("Sound Caption", *_top(y), "SOUND", 20, [0.75, 0.78, 0.85, 1], box=(250, 26), pivot=(0.5, 1)),
              _slider("Sound", y + 28)]
    y += 72
    items.append(_resolution(y))
    for name, text, setting in SWITCHES:
        y += ROW
        items.append(_switch(name, text, setting, y))
    y += ROW
    items.append(_item_button("Controls", "CONTROLS", y,
                              on_click=call(controls, "Show") if controls else None))
    y += ROW
    items.append(_item_button("Credits", "CREDITS", y))
    y += ROW
    items.append(_item_button("Back", "BACK", y))
    panel = obj("Panel", comps=[
        # At x 0 it stands just off the right edge; the screen slides it in to -WIDTH.
        comp("RectTransform", anchorMin=[1, 0], anchorMax=[1, 1], anchoredPosition=[0, 0], sizeDelta=[WIDTH, 0],
             pivot=[0, 0.5])], children=[
        image("Back Plate", stretch=True, colour=[0.05, 0.06, 0.1, 1]),
        label("Title", *_top(22), "OPTIONS", 40, GOLD, align="MiddleCenter", box=(280, 50), pivot=(0.5, 1)),
    ] + items)
    fields = dict(_prefDataOptions=asset("prefs/options"), _volumeSound=path(f"{PANEL}/Sound", "Slider"),
                  _volumeMusic=path(f"{PANEL}/Music", "Slider"), _resolution=path(f"{PANEL}/Resolution", "Button"),
                  _fullscreen=path(f"{PANEL}/Full Screen", "Button"), _vsync=path(f"{PANEL}/VSync", "Button"),
                  _cameraView=path(f"{PANEL}/Camera View", "Button"), _controls=path(f"{PANEL}/Controls", "Button"),
                  _exit=path(f"{PANEL}/Back", "Button"), btnCredits=path(f"{PANEL}/Credits", "Button"),
                  _menuStart=path(menu, "UIStart"), _selectedButton=path(selected))
    if credits:
        fields["credits"] = credits
    if controls:
        fields["_menuControls"] = controls
    return canvas(ROOT, 30, [panel], comps=[group(0.0), comp("UIOptions", **fields)])
