#!/usr/bin/env python3
"""The car's weapons as scene data: the guns under "Guns", the knife blades
under "knifes" (both built into the player car by gen-car-content.py), and the
weapon templates, bullets, effects, wrecks, the crushing chain and the HUD
message assets. Run from the repository root to write the weapon files; run
gen-car-content.py afterwards to rebuild the car with them.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from content_json import asset, comp, fields, instance, mesh, obj, path, template, write, write_wav  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

PLAYER, CHAIN = 9, 19

# Tuning: the car drives at about 11 units per second, so a zombie 20 ahead is
# reached in under two seconds; ranges and rates let each gun fire several
# times before that. Ammunition is the gun's full load before boxes.
GUNS = {
    "turret":  dict(range=22, shotRepeat=0.35, shotUnitTime=0.05, timeToCooling=2, maxAmmo=40,
                    bullet=dict(speed=32, live=1.5, power=1, type="normal", radius=0.063)),
    "minigun": dict(range=18, shotRepeat=0.12, shotUnitTime=0.02, timeToCooling=2.5, maxAmmo=150,
                    bullet=dict(speed=40, live=1.0, power=1, type="normal", radius=0.05)),
    "rocket":  dict(range=26, shotRepeat=0.6, shotUnitTime=0.1, timeToCooling=2, maxAmmo=16,
                    bullet=dict(speed=28, live=2.0, power=3, type="explo", radius=0.12)),
    "fire":    dict(range=11, shotRepeat=0.4, shotUnitTime=0.012, timeToCooling=1.2, maxAmmo=40,
                    bullet=dict(speed=18, live=0.6, power=1, type="fire", radius=0.2)),
    "laser":   dict(range=24, shotRepeat=0.5, shotUnitTime=0.08, timeToCooling=1.5, maxAmmo=30,
                    bullet=dict(speed=60, live=0.8, power=2, type="laser", radius=0.04)),
}


def burst(name, rate, duration=0.3, lifetime=0.5, speed=2, colour=(1, 0.8, 0.4, 1), size=0.3, additive=True):
    return obj(name, components=[comp("ParticleSystem", looping=False, duration=duration, rateOverTime=rate,
                                      startLifetime=lifetime, startSpeed=speed, startColor=list(colour),
                                      startSize=size, additive=additive, spreadAngle=70)])


# How far the gun's models go down into the car when it hides: the roof is at
# the gun's origin, and the hull takes the barrel whole below it.
HATCH_DEPTH = 0.9
# Only the models move: the gun, its barrel and muzzle stay where the game
# aims and fires from.
HATCH_MODELS = ["Base", "Barrel/Barrel_Idle", "Barrel/Barrel_Shot"]
HATCH_CLIPS = {"gun_hatch_up": (1, [(0, 0)]), "gun_hatch_sink": (0.35, [(0, 0), (0.35, -HATCH_DEPTH)]),
               "gun_hatch_down": (1, [(0, -HATCH_DEPTH)]), "gun_hatch_rise": (0.35, [(0, -HATCH_DEPTH), (0.35, 0)])}


def hatch_clip(length, keys):
    curves = [{"path": p, "property": "LocalPosition", "keys": [{"time": t, "value": [0, y, 0]} for t, y in keys]}
              for p in HATCH_MODELS]
    return {"type": "AnimationClip", "fields": {"length": length, "wrapMode": "ClampForever", "curves": curves}}


def hatch_animator():
    # show=false: the gun sinks into its hatch; show=true: it rises again.
    return comp("Animator",
                parameters=[{"name": "show", "defaultBool": True}],
                states=[{"name": "Switch_gun_show_idle", "length": 1, "loop": True, "motion": asset("anims/gun_hatch_up")},
                        {"name": "Switch_gun_hide", "length": 0.35, "motion": asset("anims/gun_hatch_sink")},
                        {"name": "Switch_gun_hide_idle", "length": 1, "loop": True,
                         "motion": asset("anims/gun_hatch_down")},
                        {"name": "Switch_gun_show", "length": 0.35, "motion": asset("anims/gun_hatch_rise")}],
                transitions=[
                    {"from": "Switch_gun_show_idle", "to": "Switch_gun_hide",
                     "conditions": [{"parameter": "show", "value": False}]},
                    {"from": "Switch_gun_hide", "to": "Switch_gun_hide_idle", "hasExitTime": True, "exitTime": 1},
                    {"from": "Switch_gun_hide_idle", "to": "Switch_gun_show",
                     "conditions": [{"parameter": "show", "value": True}]},
                    {"from": "Switch_gun_show", "to": "Switch_gun_show_idle", "hasExitTime": True, "exitTime": 1},
                ],
                defaultState="Switch_gun_show_idle")


def sound_volume(clip):
    return [comp("AudioSource", clip={"name": clip}, playOnAwake=False),
            comp("SoundVolume", prefOptions=asset("prefs/options"), audioClips=[{"name": clip}],
                 pinch={"min": 0.9, "max": 1.1})]


def gun(kind, own_path, manager=None):
    """One gun; own_path is the path of the gun object inside its file."""
    g = GUNS[kind]
    fields = dict(
        bullet=template("Bullet_" + kind, "Bullet"), shotUnitTime=g["shotUnitTime"],
        timeToCooling=g["timeToCooling"], shotRepeat=g["shotRepeat"], timeAnimateShot=0.08,
        maxAmmo=g["maxAmmo"], _type=kind, range=g["range"], outRange=4,
        _msgOverheatSecondReset=asset("messages/gun_overheat_second_reset"),
        _msgOverheatReset=asset("messages/gun_overheat_reset"),
        _msgOverheatSetValue=asset("messages/gun_overheat_set_value"),
        msgOverheatShowLockSwich=asset("messages/gun_overheat_lock_switch"),
        _msgAmmoCount=asset("messages/gun_ammo_count"),
        _anim=path(own_path, "Animator"),
        _destroyGunModel=template("GunWreck_" + kind),
        prefItems=asset("prefs/shop_items"))
    if manager:
        fields["_manager"] = manager
    return obj(kind, PLAYER, components=[hatch_animator(), comp("Gun", **fields)] + sound_volume("gun_" + kind),
               children=[
                   obj("Barrel", PLAYER, pos=[0, 0.3, 0], children=[
                       obj("ShotPoint", PLAYER, pos=[0, 0, 0.9]),
                       obj("Barrel_Idle", PLAYER, comps=mesh("gun_barrel_" + kind)),
                       obj("Barrel_Shot", PLAYER, active=False, comps=mesh("gun_barrel_%s_shot" % kind)),
                       obj("Smoke", PLAYER, pos=[0, 0.1, 0.6], components=[
                           comp("ParticleSystem", looping=True, emissionEnabled=False, rateOverTime=25,
                                startLifetime=0.8, startSpeed=0.8, startSize=0.35,
                                startColor=[0.45, 0.45, 0.45, 0.6])] + sound_volume("gun_smoke")),
                   ]),
                   obj("Base", PLAYER, comps=mesh("gun_base")),
               ])


def guns(root="Car"):
    """The car's child "Guns": the manager and one gun of each kind, each an
    instance of its gun template that answers to the manager."""
    here = root + "/Guns"
    return obj("Guns", PLAYER, pos=[0, 1.1, 0], components=[
        comp("GunManager", _prefGuns=asset("prefs/shop_guns"), _prefControls=asset("prefs/controls"), _car=path(root),
             _msgOverheatShowHide=asset("messages/guns_overheat_show_hide"),
             _msgAmmoShowHide=asset("messages/guns_ammo_show_hide"),
             _msgCurrentGunsName=asset("messages/guns_current_name")),
    ], children=[instance("Gun_" + k, k, overrides=[fields("Gun", _manager=path(here, "GunManager"))])
                 for k in GUNS])


def blade(number, outward, reach):
    return obj(str(number), PLAYER, children=[obj("sprite", PLAYER, pos=[outward * 0.3, 0, 0])], components=[
        comp("UnitKnife", pointsHit=[[0, 0, -0.7], [0, 0, 0], [0, 0, 0.7]], weightDirHit=[outward * reach, 0, 0],
             knifePower=1, destPref=template("KnifeDebris"), destPrefTime=2)])


def knifes():
    """The car's child "knifes": two blades on each side."""
    sides = []
    for name, x in (("left", -1.0), ("right", 1.0)):
        out = -1 if x < 0 else 1
        # The blade in use is not part of the game code: a small tree picks blade 0.
        sides.append(obj(name, PLAYER, pos=[x, 0.55, 0.4], components=[
            comp("Knifes"), comp("BehaviorAI", xmlAI={"text": "knifes_blade0"}, waitTime=0.5)],
                         children=[blade(0, out, 0.9), blade(1, out, 1.4)]))
    return obj("knifes", PLAYER, components=[comp("KnifesManager")], children=sides)


def bullet(kind):
    b = GUNS[kind]["bullet"]
    hit_zombie = "HitExplo" if b["type"] == "explo" else "HitZombie"
    return obj("Bullet_" + kind, components=[
        comp("Bullet", speed=b["speed"], live=b["live"], showHitZombie=template(hit_zombie),
             showHitUnit=template("HitExplo" if b["type"] == "explo" else "HitUnit"),
             showHitVoid=template("HitVoid"), radius=b["radius"], type=b["type"], power=b["power"])],
        children=[obj("sprite")])


def gun_wreck(kind):
    return obj("GunWreck_" + kind, PLAYER, components=[
        comp("Rigidbody", mass=30, angularDrag=0.5),
        comp("BoxCollider", size=[0.5, 0.4, 0.9]),
        comp("ParticleSystem", looping=False, duration=1, rateOverTime=30, startLifetime=0.6, startSize=0.5,
             startColor=[0.3, 0.3, 0.3, 0.7])])


def crushing_chain():
    """A weight on three links behind an anchor; the anchor has no joint."""
    root = "CrushingChain"
    links = [obj("anchor", CHAIN, components=[comp("Rigidbody", isKinematic=True)])]
    names = ["anchor", "link1", "link2", "weight"]
    for i, n in enumerate(names[1:], start=1):
        parts = [comp("Rigidbody", mass=60 if n == "weight" else 5, angularDrag=0.5),
                 comp("CharacterJoint", connectedBody=path(root + "/" + names[i - 1], "Rigidbody"),
                      anchor=[0, 0, 0.5], axis=[1, 0, 0], twistLimit=40, swing1Limit=60, swing2Limit=60)]
        children = [obj("chain", CHAIN), obj("fx_broken", CHAIN, active=False, components=[
            comp("ParticleSystem", looping=True, rateOverTime=20, startLifetime=0.5, startSize=0.25,
                 startColor=[1, 0.8, 0.3, 1], additive=True, spreadAngle=90)])]
        if n == "weight":
            parts.append(comp("SphereCollider", radius=0.5))
            parts.append(comp("CurshingBullet", showFxTime=2, power=2))
        else:
            parts.append(comp("SphereCollider", radius=0.15))
        links.append(obj(n, CHAIN, pos=[0, 0, -float(i)], components=parts, children=children))
    return obj(root, children=links)


MESSAGES = ["gun_ammo_count", "gun_overheat_set_value", "gun_overheat_reset", "gun_overheat_second_reset",
            "gun_overheat_lock_switch", "guns_overheat_show_hide", "guns_ammo_show_hide", "guns_current_name"]


def wav(rel, seconds, freq, decay):
    write_wav(rel, seconds,
              lambda i, rate: 3000 * math.exp(-decay * i / rate) * math.sin(2 * math.pi * freq * i / rate))


def main():
    for k in GUNS:
        name = "Gun_" + k
        g = gun(k, name)
        g["name"] = name
        write("templates/%s.json" % name, {"template": name, "objects": [g]})
        write("templates/Bullet_%s.json" % k, {"template": "Bullet_" + k, "objects": [bullet(k)]})
        write("templates/GunWreck_%s.json" % k, {"template": "GunWreck_" + k, "objects": [gun_wreck(k)]})
    write("templates/HitZombie.json", {"template": "HitZombie", "objects": [burst("HitZombie", 60, colour=(0.45, 0.75, 0.2, 1), additive=False)]})
    write("templates/HitUnit.json", {"template": "HitUnit", "objects": [burst("HitUnit", 40, speed=1)]})
    write("templates/HitVoid.json", {"template": "HitVoid", "objects": [burst("HitVoid", 20, speed=0.5, colour=(0.8, 0.7, 0.5, 0.8), size=0.4, additive=False)]})
    write("templates/HitExplo.json", {"template": "HitExplo", "objects": [burst("HitExplo", 150, 0.5, 0.8, 5, colour=(1, 0.5, 0.1, 1), size=0.9)]})
    write("templates/KnifeDebris.json", {"template": "KnifeDebris", "objects": [obj("KnifeDebris", components=[
        comp("ParticleSystem", looping=False, duration=0.5, rateOverTime=40, startLifetime=1, startSize=0.3,
             startColor=[0.5, 0.6, 0.3, 1], spreadAngle=90)])]})
    write("templates/CrushingChain.json", {"template": "CrushingChain", "objects": [crushing_chain()]})
    with open(os.path.join(ROOT, "text", "knifes_blade0.xml"), "w") as f:
        f.write('<root>\n  <actionVoid componentName="Knifes" action="ActiveKnife0"/>\n</root>\n')
    for m in MESSAGES:
        write("assets/messages/%s.json" % m, {"type": "MsgEvtSend"})
    for name, (length, keys) in HATCH_CLIPS.items():
        write("assets/anims/%s.json" % name, hatch_clip(length, keys))
    for i, k in enumerate(GUNS):
        wav("sounds/gun_%s.wav" % k, 0.2, 220 + 90 * i, 18)
    wav("sounds/gun_smoke.wav", 0.6, 90, 4)


if __name__ == "__main__":
    main()
