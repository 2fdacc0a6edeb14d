"""The menu scene's controls screen: three controller entries and seven
keyboard entries whose labels show the keys of the controls record, and the
way back to the options. Opened by the options screen's controls button
(`show_call`); its animator fades it in and out."""
from content_json import asset, call, comp, obj, path
from ui_content import GOLD, WHITE, button, canvas, group, image, label, state, state_alpha, when

ROOT = "Controls Screen"
EXIT = f"{ROOT}/Panel/Back"
SHOW_IDLE = "menu_controls_show_idle"
HIDE_IDLE = "menu_controls_hide_idle"
GREY = [0.75, 0.78, 0.85, 1]
CAPTURE = [0.9, 0.45, 0.1, 1]  # white key names stay readable on it

# (entry field, caption, what it does in a run or None, shown text)
CONTROLLER = [("_inputControlJump", "JUMP", None, "BUTTON A"),
              ("_inputControlShoot", "SHOOT", None, "BUTTON X"),
              ("_inputControlThrow", "THROW", None, "BUTTON B")]
KEYBOARD = [("_inputKeyUp", "UP", None), ("_inputKeyDown", "DOWN", "stops the car"),
            ("_inputKeyLeft", "LEFT", "steers left"), ("_inputKeyRight", "RIGHT", "steers right"),
            ("_inputKeyJupmp", "JUMP", "hand brake"), ("_inputKeyShoot", "SHOOT", None),
            ("_inputKeyThrow", "THROW", "changes the gun")]
ROW = 56


def show_call():
    """The call that opens the screen (for the options screen's controls button)."""
    return call(path(ROOT, "UIControls"), "Show")


def animator():
    """Starts hidden; clearing "hide" fades the screen in, setting it fades it out."""
    return comp("Animator", updateMode="UnscaledTime", parameters=[{"name": "hide", "defaultBool": True}],
                states=[state(HIDE_IDLE, 1, True), state("menu_controls_show", 0.25), state(SHOW_IDLE, 1, True),
                        state("menu_controls_hide", 0.25)],
                transitions=[when(HIDE_IDLE, "menu_controls_show", "hide", False),
                             when("menu_controls_show", SHOW_IDLE, exit_time=True),
                             when(SHOW_IDLE, "menu_controls_hide", "hide"),
                             when("menu_controls_hide", HIDE_IDLE, exit_time=True)],
                defaultState=HIDE_IDLE)


def entry_path(field):
    column = "Controller" if any(field == f for f, *_ in CONTROLLER) else "Keyboard"
    return f"{ROOT}/Panel/{column}/{field}"


def neighbours():
    """Explicit moves between the entries and the back button: the options
    screen stays interactable behind this one, and automatic navigation
    would walk onto its hidden buttons."""
    pad = [f for f, *_ in CONTROLLER]
    keys = [f for f, *_ in KEYBOARD]
    moves = {}
    for i, f in enumerate(pad):
        moves[f] = {"selectOnUp": pad[i - 1] if i else None,
                    "selectOnDown": pad[i + 1] if i + 1 < len(pad) else "Back", "selectOnRight": keys[i]}
    for i, f in enumerate(keys):
        moves[f] = {"selectOnUp": keys[i - 1] if i else None,
                    "selectOnDown": keys[i + 1] if i + 1 < len(keys) else "Back",
                    "selectOnLeft": pad[min(i, len(pad) - 1)]}
    moves["Back"] = {"selectOnUp": keys[-1], "selectOnLeft": pad[-1]}
    return moves


def explicit(entry, moves):
    """Sets the entry's Button to explicit navigation towards the named neighbours."""
    nav = {"mode": "Explicit"}
    for k, target in moves.items():
        if target:
            nav[k] = path(EXIT if target == "Back" else entry_path(target), "Button")
    for c in entry["components"]:
        if c["type"] == "Button":
            c.setdefault("fields", {})["navigation"] = nav
    return entry


def entry_row(column, field, caption, does, text, i):
    """A caption, what the action does, and the entry whose "Text" child shows the key."""
    me = f"{ROOT}/Panel/{column}"
    y = 150 - ROW * i
    rows = [label(f"{field} caption", (0.5, 0.5), (-150, y), caption, 26, WHITE, align="MiddleLeft",
                  box=(140, 44), pivot=(0, 0.5)),
            explicit(button(field, f"{me}/{field}", text, (0.5, 0.5), (90, y), (160, 46), font=24,
                            label_name="Text"), neighbours()[field])]
    if does:
        rows.append(label(f"{field} use", (0.5, 0.5), (-150, y - 20), does, 16, GREY, align="MiddleLeft",
                          box=(200, 20), pivot=(0, 0.5)))
    return rows


def column(name, title, x, rows):
    children = [label("Title", (0.5, 0.5), (0, 210), title, 30, GOLD, align="MiddleCenter", box=(400, 40))]
    for i, r in enumerate(rows):
        children += entry_row(name, *r, i)
    return obj(name, comps=[comp("RectTransform", anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5],
                                 anchoredPosition=[x, 0], sizeDelta=[440, 520], pivot=[0.5, 0.5])],
               children=children)


def controls_screen(options):
    """The screen; `options` is the options screen's component (any with a
    "Show" operation) that the back button returns to. The back button is
    the one locked during a controller capture."""
    fields = {f: path(f"{ROOT}/Panel/Controller/{f}", "Button") for f, *_ in CONTROLLER}
    fields.update({f: path(f"{ROOT}/Panel/Keyboard/{f}", "Button") for f, *_ in KEYBOARD})
    fields.update(_exit=path(EXIT, "Button"), _menuOptions=options, _buttonWriteColor=CAPTURE,
                  _prefControls=asset("prefs/controls"), _escapeButton=path(EXIT, "UIButtonSelected"))
    panel = obj("Panel", comps=[comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])],
                children=[
        image("Dim", stretch=True, colour=[0.05, 0.06, 0.1, 1]),
        label("Title", (0.5, 1), (0, -40), "CONTROLS", 56, GOLD, align="MiddleCenter", box=(800, 70),
              pivot=(0.5, 1)),
        column("Controller", "CONTROLLER", -300, [(f, c, d, t) for f, c, d, t in CONTROLLER]),
        column("Keyboard", "KEYBOARD", 300, [(f, c, d, "") for f, c, d in KEYBOARD]),
        label("Hint", (0.5, 0), (0, 110), "Choose a key entry, press the new key, then Escape", 22, GREY,
              align="MiddleCenter", box=(900, 30), pivot=(0.5, 0)),
        explicit(button("Back", EXIT, "BACK", (0.5, 0), (0, 30), (240, 56), pivot=(0.5, 0)), neighbours()["Back"])])
    return canvas(ROOT, 40, [panel], comps=[
        group(0.0), animator(), state_alpha(ROOT, [(HIDE_IDLE, 0), ("menu_controls_show", 1), (SHOW_IDLE, 1),
                                                   ("menu_controls_hide", 0)]),
        comp("UIControls", **fields)])
