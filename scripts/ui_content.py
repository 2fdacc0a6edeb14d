"""Builders for screen-space UI in the content files: rectangles, labels,
panels, menu buttons with focus marks, the screen fade and the animators the
screens wait for. Shared by the menu and level generators.

UI coordinates: anchors are fractions of the parent, y grows upwards, and a
root object with a Canvas covers the screen (1280 x 720 in the window).
"""
from content_json import call, comp, obj, path

WHITE = [1, 1, 1, 1]
GOLD = [1, 0.85, 0.2, 1]
BUTTON = [0.16, 0.2, 0.28, 0.92]
FOCUS = [1, 0.8, 0.15, 1]


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, stretch=False):
    if stretch:
        return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])
    return comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor), anchoredPosition=list(pos),
                sizeDelta=list(size), pivot=list(pivot or anchor))


def canvas(name, order, children, comps=()):
    return obj(name, comps=[rect(stretch=True), comp("Canvas", sortingOrder=order)] + list(comps),
               children=children)


def label(name, anchor, pos, text, size=28, colour=WHITE, active=None, align="UpperLeft", box=(360, 44),
          pivot=None):
    return obj(name, active=active, comps=[rect(anchor, pos, box, pivot),
                                           comp("Text", text=text, fontSize=size, color=list(colour),
                                                alignment=align, raycastTarget=False)])


def image(name, anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), colour=WHITE, active=None, stretch=False,
          raycast=True, children=None, comps=()):
    return obj(name, active=active, children=children,
               comps=[rect(anchor, pos, size, stretch=stretch),
                      comp("Image", color=list(colour), raycastTarget=raycast)] + list(comps))


def group(alpha=1.0):
    return comp("CanvasGroup", alpha=alpha)


def button(name, owner, text, anchor=(0.5, 0.5), pos=(0, 0), size=(320, 60), on_click=None, alpha=1.0,
           active=None, pivot=None, keep_focus_mark=False, font=30, extra=(), label_name="label"):
    """A menu button: the press runs `on_click` (a list of calls), and a
    gold bar under it and a marker beside it show while it has the focus.
    `owner` is the button's path in the file (the marks are its children);
    `label_name` names the child that holds its text."""
    fields = {}
    if on_click:
        fields["onClick"] = on_click
    return obj(name, active=active, comps=[
        rect(anchor, pos, size, pivot), comp("Image", color=BUTTON), group(alpha), comp("Button", **fields),
        comp("UIButtonSelected", _showSelected=path(f"{owner}/focus"), _pressedSelected=path(f"{owner}/pressed"),
             _keepShowSelection=keep_focus_mark)] + list(extra),
        children=[
            label(label_name, (0.5, 0.5), (0, 0), text, font, WHITE, align="MiddleCenter", box=size),
            obj("focus", active=False, comps=[rect(stretch=True)], children=[
                image("bar", (0.5, 0), (0, -4), (size[0], 6), FOCUS, raycast=False),
                label("marker", (0, 0.5), (-12, 0), ">", font, FOCUS, align="MiddleRight", box=(40, size[1]),
                      pivot=(1, 0.5))]),
            image("pressed", (0.5, 0.5), (0, 0), size, [1, 1, 1, 0.25], active=False, raycast=False)])


def state(name, length=1.0, loop=False):
    return {"name": name, "length": length, "speed": 1, "loop": loop}


def when(frm, to, parameter=None, value=True, exit_time=False):
    t = {"from": frm, "to": to, "hasExitTime": exit_time, "exitTime": 1, "duration": 0}
    if parameter:
        t["conditions"] = [{"parameter": parameter, "value": value}]
    return t


def fade_animator():
    """The screen fade's animator: "out" covers the screen, ending in "On".
    On unscaled time, so that it also covers a paused level."""
    return comp("Animator", updateMode="UnscaledTime", parameters=[{"name": "out"}],
                states=[state("Off", 1, True), state("Covering", 0.4), state("On", 1, True)],
                transitions=[when("Off", "Covering", "out"), when("Covering", "On", exit_time=True)],
                defaultState="Off")


def panel_animator(parameter="show"):
    """A panel that shows and hides on unscaled time: Idle -> Showing -> On
    while the parameter is set, On -> Hiding -> Idle once it is cleared."""
    return comp("Animator", updateMode="UnscaledTime", parameters=[{"name": parameter}],
                states=[state("Idle", 1, True), state("Showing", 0.25), state("On", 1, True), state("Hiding", 0.25)],
                transitions=[when("Idle", "Showing", parameter), when("Showing", "On", exit_time=True),
                             when("On", "Hiding", parameter, False), when("Showing", "Hiding", parameter, False),
                             when("Hiding", "Idle", exit_time=True)],
                defaultState="Idle")


def state_alpha(owner, states):
    return comp("UIStateAlpha", _anim=path(owner, "Animator"), _group=path(owner, "CanvasGroup"),
                states=[{"state": s, "alpha": a} for s, a in states])


def screen_fade(name="Fade"):
    """A black screen over everything that the UIFade of this object covers
    the screen with before a scene change."""
    return canvas(name, 100, [], comps=[
        comp("Image", color=[0, 0, 0, 1]), group(0.0), fade_animator(),
        state_alpha(name, [("Off", 0), ("Covering", 1), ("On", 1)]),
        comp("UIFade", _anim=path(name, "Animator"))])


def opening_fade(name="Fade Start"):
    """A level's opening: black, then clearing once its animator is in
    "Fade_start" (what the loader view waits for)."""
    return obj(name, tag="fade_start", comps=[
        rect(stretch=True), comp("Canvas", sortingOrder=90), comp("Image", color=[0, 0, 0, 1], raycastTarget=False),
        group(1.0),
        comp("Animator", states=[state("Black", 0.3), state("Fade_start", 0.8, True)],
             transitions=[when("Black", "Fade_start", exit_time=True)], defaultState="Black"),
        state_alpha(name, [("Black", 1), ("Fade_start", 0)])])


def clicks(target, method):
    return call(target, method)
