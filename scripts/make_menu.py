#!/usr/bin/env python3
"""Writes the menu scene (the program's first scene: main menu, shop and the
screens still to come), the loader template the screens leave through, and
the assets they share. Run from the repository root after the other
generators: python3 scripts/make_menu.py

Prices are scene data and a design decision: `vantor simulate --runs 20` on
the desert gives a median of 115 coins a run and 150-180 for a good one, so
the minigun (the second gun; the turret comes with a fresh store) costs what
three good runs bring, and each item what one or two runs bring.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from content_json import asset, comp, obj, path, write  # noqa: E402
from content_json import template as tmpl  # noqa: E402
from menu_controls import EXIT as CONTROLS_EXIT, ROOT as CONTROLS_ROOT, controls_screen  # noqa: E402
from menu_options import options_screen  # noqa: E402
from menu_statistics import CREDITS_BACK, CREDITS_ROOT, credits_screen  # noqa: E402
from menu_statistics import EXIT as STATISTICS_EXIT, open_call as open_statistics, statistics_screen  # noqa: E402
from ui_content import (GOLD, WHITE, button, canvas, clicks, group, image, label, rect,  # noqa: E402
                        screen_fade)

FIRST_LEVEL = "desert"
MENU_SCENE = "menu"
LOADER = "Loader"

# (record value, shown name, price in coins, colour of its picture)
GUNS = [("turret", "TURRET", 300, [0.55, 0.6, 0.7, 1]),
        ("minigun", "MINIGUN", 500, [0.8, 0.45, 0.2, 1])]
ITEMS = [("SmallAmmo", "SMALL AMMO BOX", 80, [0.5, 0.7, 0.3, 1]),
         ("MediumAmmo", "MEDIUM AMMO BOX", 160, [0.4, 0.65, 0.3, 1]),
         ("LargeAmmoBox", "LARGE AMMO BOX", 260, [0.3, 0.6, 0.3, 1]),
         ("BarrelHeatsink", "BARREL HEAT SINK", 220, [0.3, 0.55, 0.85, 1]),
         ("HandBreak", "HAND BRAKE", 180, [0.85, 0.3, 0.3, 1])]
SHOP_COINS_MESSAGE = "shop_coins_count"
PAGE_X = 290  # pages stand right of the title, the tabs on the left


def loader_template():
    """The progress loader: a dark panel (hidden for a retry) and the text."""
    return {"template": LOADER, "objects": [obj(LOADER, comps=[
        rect(stretch=True), comp("Canvas", sortingOrder=200),
        comp("LoaderUnit", _panel=path(f"{LOADER}/panel", "RectTransform"), _txt=path(f"{LOADER}/label", "Text"))],
        children=[image("panel", stretch=True, colour=[0.05, 0.06, 0.09, 1]),
                  label("label", (1, 0), (-30, 30), "Loading 0", 30, WHITE, align="LowerRight", box=(400, 44),
                        pivot=(1, 0))])]}


def main_menu():
    root = "Menu"
    names = ["Start", "Shop", "Achievements", "Options"]
    buttons = [button(n, f"{root}/{n}", n.upper(), (0.5, 0.5), (0, 40 - 80 * i), alpha=0.0,
                      on_click=open_statistics() if n == "Achievements" else None)
               for i, n in enumerate(names)]
    buttons.append(button("Exit", f"{root}/Exit", "EXIT", (1, 0), (-30, 30), (180, 50), pivot=(1, 0), font=24))
    return canvas(root, 10, [
        label("Title", (0.5, 1), (0, -70), "VANTOR", 84, GOLD, align="MiddleCenter", box=(800, 100), pivot=(0.5, 1)),
        label("Best", (0.5, 1), (0, -170), "0", 36, WHITE, align="MiddleCenter", box=(400, 44), pivot=(0.5, 1)),
        label("Best Caption", (0.5, 1), (0, -210), "BEST RUN", 22, [0.75, 0.78, 0.85, 1], align="MiddleCenter",
              box=(400, 30), pivot=(0.5, 1)),
    ] + buttons, comps=[
        comp("UIStart", _start=path(f"{root}/Start", "Button"), _shop=path(f"{root}/Shop", "Button"),
             _achievements=path(f"{root}/Achievements", "Button"), _options=path(f"{root}/Options", "Button"),
             _exit=path(f"{root}/Exit", "Button"), _bestScore=path(f"{root}/Best", "Text"),
             _shopMenu=path("Shop", "UIShop"), _optionsMenu=path("Options Screen", "UIOptions"),
             _loader=tmpl(LOADER), _loaderPostion=[0, 0, 0], _loaderSceneName=FIRST_LEVEL,
             _fadeOut=path("Fade", "UIFade"), _prefDataGame=asset("prefs/game_stats")),
        comp("UIBackKey", _buttons=[path(CONTROLS_EXIT, "Button"), path(CREDITS_BACK, "Button"),
                                    path("Options Screen/Panel/Back", "Button"),
                                    path(STATISTICS_EXIT, "Button"),
                                    path("Shop/Exit", "Button")])])


def page(owner, name, kind, value, title, price, colour, left, right):
    """One shop page: the product's picture and name, its price, the bought
    and can-buy marks, the buy button and the arrows to its neighbours."""
    me = f"{owner}/{name}"
    fields = {"price": price, "_weaponShow": path(f"{me}/Product"), "_gotIt": path(f"{me}/Owned"),
              "_prefStats": asset("prefs/game_stats"), "_arrowLeft": path(f"{me}/Left"),
              "_arrowRight": path(f"{me}/Right"), "_nextLeft": path(f"{owner}/{left}") if left else None,
              "_nextRight": path(f"{owner}/{right}") if right else None,
              "_evtCoinsCount": asset(f"messages/{SHOP_COINS_MESSAGE}"), "_uiButton": path(f"{me}/Buy", "Button")}
    if kind == "UIGun":
        fields.update(_type=value, _price=path(f"{me}/Price", "Text"), _imgShow=path(f"{me}/Can Buy"),
                      _prefGuns=asset("prefs/shop_guns"))
    else:
        fields.update(_product=value, txtPrice=path(f"{me}/Price", "Text"), _imgBuy=path(f"{me}/Can Buy"),
                      _prefItems=asset("prefs/shop_items"))
    return obj(name, active=False, comps=[
        rect((0.5, 0.5), (PAGE_X, -60), (500, 380)), group(0.0), comp(kind, **fields)], children=[
        image("Product", (0.5, 1), (0, -10), (220, 130), colour, children=[
            label("Name", (0.5, 0), (0, -36), title, 30, WHITE, align="MiddleCenter", box=(500, 40))]),
        label("Price", (0.5, 0.5), (0, -40), f"{price} c", 36, GOLD, align="MiddleCenter", box=(300, 44)),
        label("Owned", (0.5, 0.5), (0, -85), "OWNED", 26, [0.5, 1, 0.5, 1], active=False, align="MiddleCenter",
              box=(300, 36)),
        label("Can Buy", (0.5, 0.5), (0, -85), "YOU CAN BUY THIS", 22, [0.6, 0.9, 1, 1], active=False,
              align="MiddleCenter", box=(400, 36)),
        button("Buy", f"{me}/Buy", "BUY", (0.5, 0), (0, 10), (220, 56), pivot=(0.5, 0)),
        button("Left", f"{me}/Left", "<", (0, 0.5), (10, 0), (60, 60), pivot=(0, 0.5), active=False),
        button("Right", f"{me}/Right", ">", (1, 0.5), (-10, 0), (60, 60), pivot=(1, 0.5), active=False)])


def panel(owner, name, kind, products):
    me = f"{owner}/{name}"
    n = len(products)
    pages = [page(me, str(i + 1), kind, v, title, price, colour, str(i) if i > 0 else None,
                  str(i + 2) if i + 1 < n else None)
             for i, (v, title, price, colour) in enumerate(products)]
    return obj(name, active=False, comps=[rect(stretch=True)], children=pages)


def shop():
    root = "Shop"
    tabs = []
    for i, (n, text) in enumerate([("Guns", "GUNS"), ("Items", "ITEMS"), ("Exit", "BACK")]):
        # Anchored to the left edge: x 0 is in view, -170 (the hidden place) is out of it.
        tabs.append(button(n, f"{root}/{n}", text, (0, 0.5), (-170, 120 - 90 * i), (160, 60), pivot=(0, 0.5),
                           font=26))
    return canvas(root, 20, tabs + [
        image("Guns Mark", (0, 0.5), (0, 84), (160, 6), GOLD, active=False, raycast=False),
        image("Items Mark", (0, 0.5), (0, -6), (160, 6), GOLD, active=False, raycast=False),
        panel(root, "Guns Panel", "UIGun", GUNS),
        panel(root, "Items Panel", "UIItem", ITEMS),
        obj("Coins", comps=[
            rect((0.5, 0), (PAGE_X, 0), (400, 60), (0.5, 1)),
            comp("UICoinsCount", _txt=path(f"{root}/Coins/Label", "Text"), _failCoins=path(f"{root}/Coins/Spent"),
                 _prefStats=asset("prefs/game_stats"), prefSocial=asset("prefs/social_center")),
            comp("MsgEvtAnswer", _sender=asset(f"messages/{SHOP_COINS_MESSAGE}"),
                 onMsgEvent=clicks(path(f"{root}/Coins", "UICoinsCount"), "OnRefresh"))],
            children=[image("Back", stretch=True, colour=[0, 0, 0, 0.5], raycast=False),
                      label("Label", (0.5, 0.5), (0, 0), "0", 34, GOLD, align="MiddleCenter", box=(380, 50)),
                      label("Spent", (1, 0.5), (-10, 0), "-", 34, [1, 0.35, 0.3, 1], active=False,
                            align="MiddleRight", box=(60, 50), pivot=(1, 0.5))]),
    ], comps=[comp("UIShop", _buttonGuns=path(f"{root}/Guns", "Button"), _buttonItems=path(f"{root}/Items", "Button"),
                   _buttonExit=path(f"{root}/Exit", "Button"), _panelGuns=path(f"{root}/Guns Panel"),
                   _panelItem=path(f"{root}/Items Panel"), _menuStart=path("Menu", "UIStart"),
                   _selectedButton=path("Menu/Shop"), _underliningGuns=path(f"{root}/Guns Mark"),
                   _underliningItems=path(f"{root}/Items Mark"), _coins=path(f"{root}/Coins", "RectTransform"))])


def menu_scene():
    background = canvas("Background", 0, [
        image("Sky", stretch=True, colour=[0.1, 0.12, 0.2, 1], raycast=True),
        image("Sand", (0.5, 0), (0, 0), (4000, 90), [0.55, 0.45, 0.3, 1], raycast=False)])
    return {"scene": MENU_SCENE, "objects": [
        background, main_menu(), shop(), options_screen(controls=path(CONTROLS_ROOT, "UIControls"),
                                                   credits=path(CREDITS_ROOT, "UICredits")),
        statistics_screen(), controls_screen(path("Options Screen", "UIOptions")), credits_screen(), screen_fade(),
        # Lives for the whole launch from the first scene on: counts retries
        # and shows an interstitial when one is due.
        obj("Adverts", comps=[comp("AdvertAdmob")]),
        # The levels' music object with the same clip: it survives the loads,
        # so the loop plays on from the menu into a run.
        obj("Music", comps=[
            comp("AudioSource", clip={"name": "music_loop"}, loop=True, playOnAwake=False, volume=0),
            comp("SoundMusicManager", prefOptions=asset("prefs/options"), sensitivity=1)])]}


def main():
    write(f"assets/messages/{SHOP_COINS_MESSAGE}.json", {"type": "MsgEvtSend"})
    write(f"templates/{LOADER}.json", loader_template())
    write(f"scenes/{MENU_SCENE}.json", menu_scene())


if __name__ == "__main__":
    main()
