#!/usr/bin/env python3
"""Writes the player car template and the test-track scene under content/.

The car is a template (its guns instances of the gun templates); the test
track places it, its crates and its dust patch as template instances. Run
from the repository root after changing the car, then make_desert.py.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import music_content  # noqa: E402  the synthesized music loop
import weapons_content  # noqa: E402  the guns and knives mounted on the car
from content_json import asset, comp, fields, instance, mesh, obj, path, write, write_wav  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

PLAYER, WHEELS, STATIC, CRASH, EMIT = 9, 12, 10, 13, 14


def box(size, trigger=False, center=None):
    f = {"size": size}
    if trigger:
        f["isTrigger"] = True
    if center:
        f["center"] = center
    return comp("BoxCollider", **f)


EMIT_LOOK = {"dust": [0.85, 0.75, 0.55, 0.45], "grass": [0.45, 0.6, 0.3, 0.6]}


def emitter(name, rate):
    return obj(name, PLAYER, components=[comp("ParticleSystem", emissionEnabled=False, looping=True,
                                              rateOverTime=rate, startLifetime=0.6, startSpeed=1.5,
                                              startSize=0.6, startColor=EMIT_LOOK[name], spreadAngle=50)])


WHEEL_AT = {"WheelFL": [-0.85, 0, 1.3], "WheelFR": [0.85, 0, 1.3], "WheelRL": [-0.85, 0, -1.3],
            "WheelRR": [0.85, 0, -1.3]}


def wheel(name):
    front = name in ("WheelFL", "WheelFR")
    return obj(name, WHEELS, pos=WHEEL_AT[name], components=[
        comp("WheelCollider", mass=20, radius=0.4, suspensionDistance=0.3,
             suspensionSpring={"spring": 35000, "damper": 4500},
             forwardFriction={"extremumSlip": 0.4, "extremumValue": 1, "asymptoteSlip": 0.8,
                              "asymptoteValue": 0.5, "stiffness": 1},
             sidewaysFriction={"extremumSlip": 0.2, "extremumValue": 1, "asymptoteSlip": 0.5,
                               "asymptoteValue": 0.75, "stiffness": 1}),
        comp("Wheel", wheelType="Steer" if front else "Motor", handBreakable=not front,
             wheelMesh=path("Car/WheelTransform/" + name)),
    ])


def car(position):
    return obj("Car", PLAYER, pos=position, tag="Player", components=[
        comp("Rigidbody", mass=1000, drag=0.2, angularDrag=0.5),
        comp("Car", centerOfMass=[0, -0.2, 0], lowestSteerAtSpeed=20, lowSpeedSteerAngel=25,
             highSpeedSteerAngel=8, maxTorque=4, topSpeed=40, maxReverseSpeed=20, maxBrakeTorque=3000,
             destroyShowPrefab={"template": "CarWreck"}, maxTiltCar=7.5,
             _prefSocial=asset("prefs/social_center"), _prefControls=asset("prefs/controls"),
             _msgHitSave=asset("messages/car_hit_save"),
             _msgHitZoom=asset("messages/car_hit_zoom"), _msgGameOverShow=asset("messages/car_game_over_show"),
             _msgButtonPauseHide=asset("messages/car_button_pause_hide")),
        comp("AudioSource", clip={"name": "hand_brake"}),
        comp("BreakHand", breakTime=1, refillTime=2, showBreakTime=2, _prefMusic=asset("prefs/options"),
             _datasItems=asset("prefs/shop_items"), _evtHeadbreakView=asset("messages/hand_brake_view"),
             evtHeadbreakDone=asset("messages/hand_brake_done"), _prefControls=asset("prefs/controls")),
        comp("ShowHide", _prefGuns=asset("prefs/shop_guns"), _prefItems=asset("prefs/shop_items"),
             _cover=path("Car/car/cover"), _ammoSmall=path("Car/car/ammo small"),
             _ammoMedium=path("Car/car/ammo medium"), _ammoLarge=path("Car/car/ammo large")),
    ], children=[
        obj("WheelColliders", WHEELS, children=[wheel(n) for n in WHEEL_AT]),
        obj("WheelTransform", PLAYER, children=[obj(n, PLAYER, pos=p, comps=mesh("wheel")) for n, p in WHEEL_AT.items()]),
        obj("ColliderBottom", PLAYER, pos=[0, 0.35, 0], components=[box([1.8, 0.4, 4])]),
        obj("ColliderTop", PLAYER, pos=[0, 0.8, -0.3], components=[box([1.6, 0.5, 2.4])]),
        # The nose: static scenery touching it wrecks the car.
        obj("Collider To Destroy", PLAYER, pos=[0, 0.55, 2.05], components=[
            box([1.7, 0.6, 0.3], trigger=True), comp("ColliderHit")]),
        # Around the body: pushes crashable scenery aside.
        obj("Collider Friction", PLAYER, pos=[0, 0.55, 0], components=[
            box([2.2, 0.6, 4.4], trigger=True), comp("ColliderHit")]),
        obj("sound", PLAYER, components=[
            comp("AudioSource"),
            comp("SoundsHit", hitMask=[{"name": "car_hit"}], pinch={"min": 0.9, "max": 1.1},
                 prefData=asset("prefs/options"))]),
        obj("engine", PLAYER, components=[
            comp("AudioSource", clip={"name": "car_engine"}, loop=True),
            comp("SoundEngine", audioSource=path("Car/engine", "AudioSource"),
                 pinchRange={"min": 0.7, "max": 1.4}, volumeMinScale=0.5, rBody=path("Car"),
                 rangeSpeeds=[{"low": 0, "high": 25}, {"low": 25, "high": 60}],
                 prefOptions=asset("prefs/options"), car=path("Car"))]),
        obj("car", PLAYER, comps=mesh("car_body"), children=[obj("cover", PLAYER, pos=[0, 1.1, 0.8]),
                                     obj("ammo small", PLAYER, pos=[-0.5, 1.1, -1.4]),
                                     obj("ammo medium", PLAYER, pos=[0, 1.1, -1.4]),
                                     obj("ammo large", PLAYER, pos=[0.5, 1.1, -1.4])]),
        weapons_content.knifes(),
        weapons_content.guns("Car"),
        obj("FallOutUnder", PLAYER, components=[comp("FallOutUnder")], children=[
            obj("side left", PLAYER, pos=[-0.9, 0, -1.3], children=[emitter("dust", 30), emitter("grass", 20)]),
            obj("side right", PLAYER, pos=[0.9, 0, -1.3], children=[emitter("dust", 30), emitter("grass", 20)]),
        ]),
        obj("BreakView", PLAYER, pos=[0, 0.2, -2], active=False, components=[
            comp("ParticleSystem", looping=True, rateOverTime=40, startLifetime=0.4, startSize=0.4,
                 startColor=[0.35, 0.35, 0.35, 0.6])]),
    ])


def wreck():
    return obj("CarWreck", components=[comp("ParticleSystem", looping=False, duration=1.5, rateOverTime=80,
                                            startSize=1.2, startColor=[1, 0.45, 0.1, 1], additive=True,
                                            spreadAngle=100),
                                       comp("CameraShake", shakeScale=1, maxTimeActive=0.3)])


def static_unit(name, pos, size):
    # UnitBase stands in for the obstacle components until they exist.
    return obj(name, STATIC, pos=pos, components=[box(size), comp("UnitBase")])


def crash_box():
    return obj("TrackCrate", CRASH, components=[box([1, 1, 1]), comp("Rigidbody", mass=40), comp("UnitBase")])


def emit_patch():
    """A patch of road that raises dust or sand behind the car; the desert's
    sand by default."""
    return obj("EmitPatch", EMIT, components=[box([6, 0.1, 10], trigger=True), comp("StaticEmit", emitName="sand")])


def receiver(name, message, text):
    return obj(name, components=[
        comp("MsgEvtAnswer", _sender=asset("messages/" + message),
             onMsgEvent=[{"target": path("HUD/" + name, "LogText"), "call": "Write"}]),
        comp("LogText", text=text)])


STORE_PAGE_URL = "https://www.example.com/vantor"


def dev_canvas():
    """A corner button that opens the game's store page in the browser."""
    def rect(anchor, pos, size):
        return comp("RectTransform", anchorMin=anchor, anchorMax=anchor, anchoredPosition=pos, sizeDelta=size,
                    pivot=anchor)
    return obj("Dev Canvas", components=[
        comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
        comp("Canvas", sortingOrder=20)], children=[
        obj("Store Button", components=[
            rect([1, 0], [-20, 20], [200, 48]),
            comp("Image", color=[0.12, 0.16, 0.22, 0.85]),
            comp("Button", onClick=[{"target": path("Dev Canvas/Store Button", "StorePageLink"), "call": "Open"}]),
            comp("StorePageLink", url=STORE_PAGE_URL)], children=[
            obj("label", components=[
                comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                comp("Text", text="STORE PAGE", fontSize=24, alignment="MiddleCenter", raycastTarget=False)])])])


def music():
    # Carried across scene loads; a scene with the same clip keeps it playing.
    return obj("Music", components=[
        comp("AudioSource", clip={"name": "music_loop"}, loop=True, playOnAwake=False, volume=0),
        comp("SoundMusicManager", prefOptions=asset("prefs/options"), sensitivity=1)])


def screen_rect(anchor, pos, size):
    return comp("RectTransform", anchorMin=anchor, anchorMax=anchor, anchoredPosition=pos, sizeDelta=size,
                pivot=anchor)


def controls():
    """The on-screen controls: two touch buttons and a brake button that pulls
    the car's hand brake."""
    def vbutton(name, kind, anchor, pos):
        return obj(name, components=[screen_rect(anchor, pos, [160, 160]),
                                     comp("Image", color=[1, 1, 1, 0.15]), comp("VButton", type=kind)])
    return obj("Controls", components=[
        comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
        comp("Canvas", sortingOrder=20), comp("VControl")], children=[
        vbutton("Left", "left", [0, 0], [20, 20]),
        vbutton("Right", "right", [1, 0], [-20, 20]),
        obj("Brake", components=[screen_rect([0.5, 0], [0, 20], [200, 80]), comp("Image", color=[1, 0.4, 0.3, 0.4]),
                                 comp("Button", onClick=[{"target": path("Car", "BreakHand"), "call": "OnBreak"}])]),
    ])


def hand_brake_button():
    # The hand brake's world button, seen through the main camera; it shows
    # "off" until the scene's wiring makes it interactable.
    return obj("Hand Brake Button", 5, pos=[1.4, -0.8, 2.5], components=[
        box([0.5, 0.3, 0.05], trigger=True), comp("HandBreakButton")], children=[
        obj("on", 5, active=False), obj("off", 5)])


def test_track():
    walls = [static_unit("Wall End", [0, 1.5, 230], [40, 3, 1])]
    for side, x in (("Left", -14), ("Right", 14)):
        walls.append(static_unit("Wall " + side, [x, 1.5, 110], [1, 3, 240]))
    boxes = [instance("TrackCrate", "Crate %d" % i, pos=[x, 0.5, z])
             for i, (x, z) in enumerate([(6, 40), (-6, 70), (5, 110), (-5, 150)])]
    return {
        "scene": "test_track",
        "objects": [
            obj("Ground", 0, pos=[0, -0.5, 100], components=[box([60, 1, 300])]),
            obj("Walls", children=walls),
            obj("Crates", children=boxes),
            instance("EmitPatch", "Emit Patch", pos=[0, 0.05, 60], overrides=[
                fields("BoxCollider", size=[24, 0.1, 20]), fields("StaticEmit", emitName="dust")]),
            instance("PlayerCar", "Car", pos=[0, 0.7, 0]),
            obj("Main Camera", pos=[0, 2.1, -6.4], tag="MainCamera", components=[
                comp("Camera", fieldOfView=60), comp("AudioListener"), comp("CameraSound"),
                comp("CameraCar", car=path("Car"), camTransform=path("Main Camera"),
                     cameraMain=path("Main Camera")),
                # The options' camera view picks the chase camera or the view from above.
                dict(comp("CameraMove"), enabled=False),
                comp("CameraViewSwitch", _prefOptions=asset("prefs/options"),
                     _back=path("Main Camera", "CameraCar"), _up=path("Main Camera", "CameraMove")),
                # Developer aid: Left Ctrl + mouse drags crates and other loose bodies.
                comp("DragRigidbody")], children=[hand_brake_button()]),
            dev_canvas(),
            obj("Light", pos=[0, 20, 0], rot=[50, -30, 0], components=[
                comp("Light", type="Directional", shadows="Hard"), comp("LightShadow", _prefView=asset("prefs/view"))]),
            obj("Input", components=[comp("InputManager", sensitivityUp=0.5, sensitivtiyDown=0.25,
                                                 _prefControls=asset("prefs/controls"))]),
            music(),
            controls(),
            # Log lines stand in for the HUD and the game-over screen.
            obj("HUD", children=[
                receiver("Hit Save", "car_hit_save", "[HUD] hits saved"),
                receiver("Hit Zoom", "car_hit_zoom", "[HUD] hit counter zoom"),
                receiver("Game Over", "car_game_over_show", "[HUD] game over shown"),
                receiver("Pause Hide", "car_button_pause_hide", "[HUD] pause button hidden"),
            ]),
        ],
    }


def wav(rel, seconds, freq):
    # A quiet tone: enough for the sound model and the device.
    write_wav(rel, seconds, lambda i, rate: 3000 * math.sin(2 * math.pi * freq * i / rate))


def main():
    write("templates/PlayerCar.json", {"template": "PlayerCar", "objects": [car([0, 0, 0])]})
    write("templates/CarWreck.json", {"template": "CarWreck", "objects": [wreck()]})
    write("templates/TrackCrate.json", {"template": "TrackCrate", "objects": [crash_box()]})
    write("templates/EmitPatch.json", {"template": "EmitPatch", "objects": [emit_patch()]})
    write("scenes/test_track.json", test_track())
    for m in ("car_hit_save", "car_hit_zoom", "car_game_over_show", "car_button_pause_hide", "hand_brake_view",
              "hand_brake_done"):
        write("assets/messages/%s.json" % m, {"type": "MsgEvtSend"})
    write("assets/prefs/game_stats.json", {"type": "PrefDatasGameStats"})
    write("assets/prefs/social_center.json",
          {"type": "PrefDatasSocialCenter", "fields": {"prefStats": asset("prefs/game_stats")}})
    # The window opens with vertical sync on; the launch starts from what it is.
    write("assets/prefs/options.json", {"type": "PrefDatasOptions", "fields": {"_vsync": True}})
    write("assets/prefs/controls.json", {"type": "PrefDatasControls"})
    write("assets/prefs/shop_items.json", {"type": "PrefDatasSItems"})
    write("assets/prefs/shop_guns.json", {"type": "PrefDatasSGuns"})
    write("assets/prefs/view.json", {"type": "PrefDatasView", "fields": {"_isShadowLight": True}})
    wav("sounds/car_engine.wav", 1.0, 110)
    wav("sounds/car_hit.wav", 0.25, 180)
    wav("sounds/hand_brake.wav", 0.5, 400)
    music_content.write_music(ROOT)


if __name__ == "__main__":
    main()
