"""The statistics side of the menu and the HUD: the menu scene's statistics
screen (opened by the main menu's achievements button: a slot per
achievement whose badge lights up when it is earned, the all-time hits and
driving time, an empty leaderboard panel and the way back; everything starts
transparent and UIStatistic fades it in), the credits panel opened from the
options screen, and a level's achievement banners (hud_banners, used by
make_desert.py).
"""
from content_json import asset, call, comp, obj, path
from ui_content import GOLD, WHITE, button, canvas, group, image, label, rect

ROOT = "Statistics Screen"
PANEL = f"{ROOT}/Panel"
EXIT = f"{PANEL}/Exit"
GREY = [0.75, 0.78, 0.85, 1]
DIM = [0.45, 0.48, 0.55, 1]

# (UIStatistic field, badge title, what earns it, badge colour), in the order
# the screen reveals them.
ACHIEVEMENTS = [
    ("hit50ZombiesInOneRound", "50 IN A RUN", "Hit 50 zombies in one run", [0.85, 0.55, 0.2, 1]),
    ("hit100ZombiesInOneRound", "100 IN A RUN", "Hit 100 zombies in one run", [0.9, 0.4, 0.2, 1]),
    ("hit500Zombies", "500 HITS", "Hit 500 zombies in all", [0.75, 0.3, 0.3, 1]),
    ("hit4000Zombies", "4000 HITS", "Hit 4000 zombies in all", [0.65, 0.2, 0.35, 1]),
    ("drive5MinutesInOneRound", "LONG HAUL", "Drive 5 minutes in one run", [0.3, 0.55, 0.85, 1]),
    ("driveFor4MinutesForNothing", "PEACEFUL", "Drive 4 minutes without a hit", [0.3, 0.7, 0.6, 1]),
    ("collect1000Coins", "1000 COINS", "Collect 1000 coins", [0.8, 0.7, 0.25, 1]),
    ("collect2000Coins", "2000 COINS", "Collect 2000 coins", [0.95, 0.8, 0.2, 1]),
]
SLOT = (270, 110)
LEADERBOARD_ROWS = 5


def slot_pos(i):
    """Four slots a row, two rows, centred."""
    return ((i % 4) * 290 - 435, 150 - (i // 4) * 130)


def open_call():
    """The call the main menu's achievements button makes."""
    return call(path(ROOT, "UIStatisticOpen"), "Open")


def _slot(i, title, text):
    """The empty place of a badge not earned yet."""
    return image(f"Slot {i + 1}", (0.5, 0.5), slot_pos(i), SLOT, [0.14, 0.16, 0.22, 1], raycast=False, children=[
        label("Title", (0.5, 1), (0, -12), title, 24, DIM, align="MiddleCenter", box=(SLOT[0], 30), pivot=(0.5, 1)),
        label("Text", (0.5, 0), (0, 14), text, 16, DIM, align="MiddleCenter", box=(SLOT[0], 24), pivot=(0.5, 0))])


def _badge(i, field, title, text, colour):
    return image(field, (0.5, 0.5), slot_pos(i), SLOT, colour, active=False, raycast=False, comps=[group(0.0)],
                 children=[
                     label("Title", (0.5, 1), (0, -12), title, 26, WHITE, align="MiddleCenter", box=(SLOT[0], 32),
                           pivot=(0.5, 1)),
                     label("Mark", (1, 1), (-10, -8), "*", 26, WHITE, align="UpperRight", box=(30, 30),
                           pivot=(1, 1)),
                     label("Text", (0.5, 0), (0, 14), text, 16, WHITE, align="MiddleCenter", box=(SLOT[0], 24),
                           pivot=(0.5, 0))])


def _caption(x, text):
    """A total's caption: it comes with the background."""
    return label(f"{text.title()} Caption", (0.5, 0.5), (x, -95), text, 22, GREY, align="MiddleCenter",
                 box=(360, 30))


def _total(name, x):
    """A total's value: it fades in after the badges."""
    return obj(name, comps=[rect((0.5, 0.5), (x, -135), (360, 50)),
                            comp("Text", text="0", fontSize=40, color=GOLD, alignment="MiddleCenter",
                                 raycastTarget=False), group(0.0)])


def _row(owner, name, y):
    """A leaderboard row: place, name and score; no service fills it here."""
    me = f"{owner}/{name}"
    return obj(name, comps=[rect((0.5, 1), (0, y), (560, 30), (0.5, 1)), group(0.0),
                            comp("UIPosition", number=path(f"{me}/Number", "Text"),
                                 userName=path(f"{me}/Name", "Text"), score=path(f"{me}/Score", "Text"))],
               children=[label("Number", (0, 0.5), (0, 0), "", 22, GREY, align="MiddleLeft", box=(60, 30),
                               pivot=(0, 0.5)),
                         label("Name", (0, 0.5), (70, 0), "", 22, WHITE, align="MiddleLeft", box=(340, 30),
                               pivot=(0, 0.5)),
                         label("Score", (1, 0.5), (0, 0), "", 22, GOLD, align="MiddleRight", box=(140, 30),
                               pivot=(1, 0.5))])


def _leaderboard():
    me = f"{PANEL}/Leaderboard"
    rows = [_row(f"{me}/Scores", str(i + 1), -34 * i) for i in range(LEADERBOARD_ROWS)]
    return obj("Leaderboard", comps=[
        rect((1, 0.5), (-20, -200), (560, 220), (1, 0.5)), group(0.0),
        comp("UILeaderBoard", scories=path(f"{me}/Scores", "Transform"), myScore=path(f"{me}/Mine", "UIPosition"),
             bg=path(me, "CanvasGroup"), prefStatiscitc=asset("prefs/game_stats"))],
        children=[obj("Scores", comps=[rect(stretch=True)], children=rows), _row(me, "Mine", -190)])


def _exit_button():
    b = button("Exit", EXIT, "BACK", (0.5, 0), (0, 40), (260, 56), pivot=(0.5, 0),
               on_click=call(path(PANEL, "UIStatistic"), "Hide"))
    for c in b["components"]:
        if c["type"] == "CanvasGroup":
            c["fields"]["alpha"] = 0.0
        if c["type"] == "Button":
            c["fields"]["interactable"] = False  # until its fade-in completes
    return b


def statistics_screen(menu="Menu", opened_by="Menu/Achievements"):
    """The screen's canvas: it stays active to hold the opener; its "Panel"
    (with UIStatistic) is enabled when opened and disables itself on the way back."""
    slots = [_slot(i, title, text) for i, (_, title, text, _) in enumerate(ACHIEVEMENTS)]
    bg = obj("Background", comps=[
        rect(stretch=True), comp("Image", color=[0.05, 0.06, 0.1, 1], raycastTarget=True), group(0.0)],
        children=[label("Title", (0.5, 1), (0, -40), "ACHIEVEMENTS", 56, GOLD, align="MiddleCenter", box=(800, 70),
                        pivot=(0.5, 1))] + slots
        + [_caption(-220, "ZOMBIES HIT"), _caption(220, "TIME ON THE ROAD")])
    badges = [_badge(i, *a) for i, a in enumerate(ACHIEVEMENTS)]
    totals = [_total("Kills", -220), _total("Time", 220)]
    fields = {field: path(f"{PANEL}/{field}") for field, *_ in ACHIEVEMENTS}
    fields.update(bg=path(f"{PANEL}/Background", "CanvasGroup"), leaderboard=path(f"{PANEL}/Leaderboard",
                                                                                   "UILeaderBoard"),
                  prefSocial=asset("prefs/social_center"), prefDatas=asset("prefs/game_stats"),
                  buttonExit=path(EXIT, "Button"), uiStart=path(menu, "UIStart"), buttAchive=path(opened_by),
                  countTotalKills=path(f"{PANEL}/Kills", "Text"), countTotalTime=path(f"{PANEL}/Time", "Text"),
                  _buttonExit=path(EXIT))
    panel = obj("Panel", active=False, comps=[rect(stretch=True), comp("UIStatistic", **fields)],
                children=[bg] + badges + totals + [_leaderboard(), _exit_button()])
    return canvas(ROOT, 30, [panel], comps=[comp("UIStatisticOpen", _menuStart=path(menu, "UIStart"),
                                                 _screen=path(PANEL))])


CREDITS_ROOT = "Credits Screen"
CREDITS_BACK = f"{CREDITS_ROOT}/Plate/Back"
# (library, what the game uses it for, its licence): what the game links, as
# scripts/install-deps.sh installs it and CMakeLists.txt finds it.
LIBRARIES = [
    ("SDL2", "window, input, game controllers", "zlib licence"),
    ("Dear ImGui", "on-screen text, tree editor", "MIT licence"),
    ("OpenAL Soft", "sound", "GNU LGPL 2 or later"),
    ("Bullet Physics", "physics", "zlib licence"),
    ("SQLite", "preference store", "public domain"),
    ("OpenSSL", "key derivation, random bytes", "Apache License 2.0"),
    ("pugixml", "XML", "MIT licence"),
    ("JSON for Modern C++", "content files", "MIT licence"),
    ("GLM", "mathematics", "MIT licence"),
    ("stb_image, stb_image_write", "pictures, screenshots", "public domain or MIT"),
    ("TinyGLTF", "3D models", "MIT licence"),
    ("CLI11", "command line", "BSD 3-clause licence"),
    ("DejaVu fonts", "lettering", "Bitstream Vera licence"),
]
SOUNDS_NOTE = "Sounds and music are made by the game's own generators: CC0 1.0 (public domain)."
LINE = 28


def _library_row(i, name, use, licence):
    y = 185 - LINE * i
    return [label(f"Library {i + 1}", (0.5, 0.5), (-400, y), name, 20, WHITE, align="MiddleLeft", box=(330, LINE),
                  pivot=(0, 0.5)),
            label(f"Use {i + 1}", (0.5, 0.5), (-60, y), use, 18, GREY, align="MiddleLeft", box=(280, LINE),
                  pivot=(0, 0.5)),
            label(f"Licence {i + 1}", (0.5, 0.5), (400, y), licence, 20, GOLD, align="MiddleRight",
                  box=(240, LINE), pivot=(1, 0.5))]


def credits_screen():
    """Opened over the options screen by its credits button (UIOptions
    passes itself to Show); hidden until then. Its full-screen dim takes the
    clicks meant for the screen behind."""
    rows = []
    for i, lib in enumerate(LIBRARIES):
        rows += _library_row(i, *lib)
    plate = image("Plate", (0.5, 0.5), (0, 0), (900, 640), [0.08, 0.09, 0.14, 1], children=[
        label("Title", (0.5, 1), (0, -20), "CREDITS", 44, GOLD, align="MiddleCenter", box=(600, 54), pivot=(0.5, 1)),
        label("Caption", (0.5, 1), (0, -74), "Made with these libraries", 20, GREY, align="MiddleCenter",
              box=(600, 28), pivot=(0.5, 1)),
    ] + rows + [
        label("Sounds", (0.5, 0.5), (0, 185 - LINE * len(LIBRARIES) - 16), SOUNDS_NOTE, 18, GREY,
              align="MiddleCenter", box=(860, LINE)),
        button("Back", CREDITS_BACK, "BACK", (0.5, 0), (0, 20), (240, 54), pivot=(0.5, 0),
               on_click=call(path(CREDITS_ROOT, "UICredits"), "Escape"))])
    root = canvas(CREDITS_ROOT, 40, [image("Dim", stretch=True, colour=[0, 0, 0, 0.7]), plate],
                  comps=[comp("UICredits")])
    root["active"] = False
    return root


BANNERS = "Achievement Banners"
BANNER = (420, 84)


def _banner(field, title, text, colour):
    """Starts at the hidden place above the screen's top edge."""
    return obj(field, comps=[rect((0.5, 1), (0, BANNER[1] + 20), BANNER, (0.5, 1)),
                             comp("Image", color=[0.06, 0.07, 0.11, 0.92], raycastTarget=False)],
               children=[image("stripe", (0, 0.5), (0, 0), (12, BANNER[1]), colour, raycast=False),
                         label("caption", (0.5, 1), (0, -8), "ACHIEVEMENT", 16, GREY, align="MiddleCenter",
                               box=(BANNER[0], 20), pivot=(0.5, 1)),
                         label("title", (0.5, 0.5), (0, -2), title, 30, GOLD, align="MiddleCenter",
                               box=(BANNER[0], 36)),
                         label("text", (0.5, 0), (0, 6), text, 16, WHITE, align="MiddleCenter",
                               box=(BANNER[0], 20), pivot=(0.5, 0))])


def hud_banners(owner="HUD"):
    """A level's achievement banners (a child of its HUD canvas): each slides
    down from above the top edge when its achievement is earned in the run,
    under the hit counter's record line, and back up after its stay."""
    me = f"{owner}/{BANNERS}"
    fields = {field: path(f"{me}/{field}") for field, *_ in ACHIEVEMENTS}
    fields.update(prefSocial=asset("prefs/social_center"), posShow=path(f"{me}/show", "Transform"),
                  posHide=path(f"{me}/hide", "Transform"))
    places = [obj(name, comps=[rect((0.5, 1), (0, y), BANNER, (0.5, 1))])
              for name, y in (("show", -120), ("hide", BANNER[1] + 20))]
    return obj(BANNERS, comps=[rect(stretch=True), comp("UIAchive", **fields)],
               children=places + [_banner(*a) for a in ACHIEVEMENTS])
