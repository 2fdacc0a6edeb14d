#!/usr/bin/env python3
"""Writes the desert demo level and the templates and assets it uses.

The level is laid out in code (a long road with buildings on both sides and
props, gifts and zombies along it) so that lengths and counts stay easy to
tune; run from the repository root: python3 scripts/make_desert.py
"""
import copy
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from content_json import asset, call, comp, fields, instance, mesh, obj, path, primitive, write  # noqa: E402
from content_json import template as tmpl  # noqa: E402
import effects_content  # noqa: E402
from menu_statistics import hud_banners  # noqa: E402
from meshes_content import ROBOT_JOINTS, ZOMBIE_JOINTS  # noqa: E402
from weapons_content import GUNS  # noqa: E402
from ui_content import (GOLD, WHITE, button, canvas, group, image, label, opening_fade,  # noqa: E402
                        panel_animator, screen_fade, state, state_alpha, when)

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
ROAD_LENGTH = 900
ROAD_HALF_WIDTH = 13


# --- data assets ------------------------------------------------------------------
# The car's guns raise the gun_* and guns_* messages (written with the car's
# weapons); the level adds the zombies' hit count and the gifts' coins.
MESSAGES = ["hit_count", "coin_count"]
CLIPS = {
    "zombie_idle": (1.2, "Loop"), "zombie_walk": (0.9, "Loop"),
    "robot_idle": (1.5, "Loop"), "robot_walk": (1.2, "Loop"), "robot_turn": (1.0, "Loop"),
    "robot_attack_in": (0.6, "Once"), "robot_attack_on": (1.5, "Once"), "robot_attack_out": (0.6, "Once"),
    "prop_wobble": (0.8, "Once"),
}
# The zombies' limbs (children of their "sprite", named as the joints of the
# jointed models in meshes_content.py): swings about X in degrees, as keys
# (time, angle) per limb; a positive angle swings a hanging limb backwards.
# Only these visual children move: colliders, the robot's bones and its laser
# emitters stay still.
def swing(length, amplitude):
    """A loop from 0 out to +amplitude, back, out to -amplitude and home."""
    return [(length * k / 4, amplitude * [0, 1, 0, -1, 0][k]) for k in range(5)]


def limbs_swing(length, legs, arms, prefix=""):
    # Each arm swings against its leg, the two sides against each other.
    return {prefix + "legL": swing(length, legs), prefix + "legR": swing(length, -legs),
            prefix + "armL": swing(length, -arms), prefix + "armR": swing(length, arms)}


LIMB_CLIPS = {
    # Shuffling: legs well apart, the reaching arms swaying a little.
    "zombie_walk": limbs_swing(0.9, 28, 7),
    "zombie_idle": {"armL": [(0, 4), (0.6, 12), (1.2, 4)], "armR": [(0, 10), (0.6, 3), (1.2, 10)]},
    "robot_walk": limbs_swing(1.2, 22, 16, prefix="Bone_"),
    "robot_turn": limbs_swing(1.0, 10, 6, prefix="Bone_"),
    "robot_idle": {"Bone_armL": [(0, 0), (0.75, -4), (1.5, 0)], "Bone_armR": [(0, 0), (0.75, -4), (1.5, 0)]},
    # The three-part blow: both arms up, down on the car, back.
    "robot_attack_in": {a: [(0, 0), (0.6, -120)] for a in ("Bone_armL", "Bone_armR")},
    "robot_attack_on": {a: [(0, -120), (0.3, -130), (0.5, -20), (1.5, -20)] for a in ("Bone_armL", "Bone_armR")},
    "robot_attack_out": {a: [(0, -20), (0.6, 0)] for a in ("Bone_armL", "Bone_armR")},
}
MATERIALS = {"robot_body": [1, 1, 1, 1], "robot_hit": [1, 0.2, 0.2, 1], "road": [0.36, 0.34, 0.33, 1],
             "road_line": [0.95, 0.9, 0.7, 1]}


def write_balance_bounds():
    """The balance gate's bounds for this level: a test plays the seeds and
    fails when the level turns unplayable (runs end early, get stuck, meet no
    zombies, too few reach the end of the road). Chosen around what 240 seeds
    did in 20 windows of 12 when the gate was last set: median driving time
    85.9-86.5 s (the road's end is 87 s away), median hits 41.5-46.5, at most
    1 of 12 stuck, 7 to 12 of 12 at the end of the road (12 on the gate's
    seeds). Reaching the end is the usual run today (200 of 240), so twelve
    seeds cannot tell an easy level from a trivial one: the share reaching
    the end has no upper bound until the level gets harder. The runs may
    last 120 s so that a slightly slower car still meets the road's end."""
    write("assets/balance/desert.json", {"type": "BalanceBounds", "fields": {
        "firstSeed": 1, "runs": 12, "maxSeconds": 120, "roadLength": ROAD_LENGTH - 10,
        "medianDrivingTimeMin": 40, "medianDrivingTimeMax": 100, "medianHitsMin": 20,
        "stuckShareMax": 0.25, "endOfRoadShareMin": 0.25, "endOfRoadShareMax": 1}})


def write_assets():
    for m in MESSAGES:
        write(f"assets/messages/{m}.json", {"type": "MsgEvtSend"})
    # Tapping the gun name asks the gun manager for the next gun.
    write("assets/events/gun_change.json", {"type": "SceneObjectEvent"})
    write_balance_bounds()
    for n, (length, wrap) in CLIPS.items():
        clip = {"length": length, "wrapMode": wrap}
        if n in LIMB_CLIPS:
            clip["curves"] = [{"path": limb, "property": "LocalRotation",
                               "keys": [{"time": round(t, 4), "value": [a, 0, 0]} for t, a in keys]}
                              for limb, keys in LIMB_CLIPS[n].items()]
        write(f"assets/anims/{n}.json", {"type": "AnimationClip", "fields": clip})
    for n, c in MATERIALS.items():
        write(f"assets/materials/{n}.json", {"type": "Material", "fields": {"color": c}})


# --- templates --------------------------------------------------------------------
def doll(name, pelvis, model="zombie"):
    children = []
    if pelvis:
        # The body hangs from the pelvis it tumbles with.
        children.append(obj("Bip01 Pelvis", pos=[0, 0.9, 0], layer=11, comps=[
            comp("SphereCollider", radius=0.25), comp("Rigidbody", mass=20)],
            children=[obj("body", pos=[0, -0.9, 0], comps=mesh(model))]))
    else:
        # Lying along the box: feet at its back end.
        scale = [0.55] * 3 if model == "robot" else None
        children.append(obj("body", pos=[0, 0.2, -0.8], rot=[90, 0, 0], scale=scale, comps=mesh(model)))
    comps = [] if pelvis else [comp("BoxCollider", size=[0.6, 0.4, 1.6], center=[0, 0.2, 0]),
                               comp("Rigidbody", mass=30)]
    return {"template": name, "objects": [obj(name, layer=11, comps=comps, children=children)]}


def zombie_small():
    return {"template": "ZombieSmall", "objects": [obj("ZombieSmall", layer=8, comps=[
        comp("CapsuleCollider", radius=0.35, height=1.8, center=[0, 0.9, 0], isTrigger=True),
        comp("ZombieSmall", eyeRadius=14, moveSpeed=2.2, hitCountValue=1, animSpeedIdle=0.9, animSpeedWalk=1.5,
             throwedCoin={"coin": tmpl("Coin"), "forceUp": 2, "forceRot": 1},
             dieDoll=tmpl("ZombieDollDie"), exploDoll=tmpl("ZombieDollExplo"), cutDoll=tmpl("ZombieDollCut"),
             fireDoll=tmpl("ZombieDollFire"), dollLiveTime=5, _msgHitCount=asset("messages/hit_count")),
    ], children=[obj("sprite", comps=[comp("Animation", clips=[{"asset": "anims/zombie_idle"},
                                                              {"asset": "anims/zombie_walk"}],
                                           playAutomatically=False)] + mesh("zombie_body"),
                     children=limbs(ZOMBIE_JOINTS, "zombie"))])]}


def limbs(joints, model):
    return [obj(name, pos=list(at), comps=mesh(f"{model}_{'leg' if 'leg' in name else 'arm'}"))
            for name, at in joints.items()]


def zombie_big():
    def emitter(name, x):
        return obj(name, pos=[x, 0, 0.3], children=[obj("point", pos=[0, -0.25, 1], comps=[
            comp("LineRenderer", startWidth=0.05, endWidth=0.05, startColor=[1, 0, 0, 1], endColor=[1, 0.4, 0.4, 1],
                 useWorldSpace=True)])])
    head = obj("Bone_head", pos=[0, 0.5, 0], comps=[comp("AudioSource", clip={"name": "gun_laser"}, playOnAwake=False,
                                                        loop=True),
                                                   comp("LaserManager", laserForce=2, laserType="laser")],
               children=[emitter("laserL", -0.15), emitter("laserR", 0.15)])
    sprite = obj("sprite", comps=[comp("Animation", playAutomatically=False, clips=[
        {"asset": f"anims/{n}"} for n in ["robot_idle", "robot_walk", "robot_turn", "robot_attack_in",
                                          "robot_attack_on", "robot_attack_out"]])], children=[
        obj("robot1", comps=[comp("SkinnedMeshRenderer", sharedMesh={"name": "robot_body"},
                                  materials=[asset("materials/robot_body")])]),
        obj("Bone_hips", pos=[0, 1.2, 0], children=[obj("Bone_torso", pos=[0, 0.8, 0], children=[head])])]
        + limbs(ROBOT_JOINTS, "robot"))
    return {"template": "ZombieBig", "objects": [obj("ZombieBig", layer=8, comps=[
        comp("CapsuleCollider", radius=0.6, height=3, center=[0, 1.5, 0]),
        comp("ZombieBigEnemy", eyeRadius=14, moveSpeed=1.4, hitCountValue=5, animSpeedIdle=0.8, animSpeedWalk=1.0,
             throwedCoin={"coin": tmpl("Coin"), "forceUp": 2, "forceRot": 1},
             dieDoll=tmpl("RobotDoll"), exploDoll=tmpl("RobotDoll"), cutDoll=tmpl("RobotDoll"),
             fireDoll=tmpl("RobotDoll"), dollLiveTime=6, _msgHitCount=asset("messages/hit_count"),
             energyHits=10, attackAnimSpeed={"speedIn": 1, "speedOn": 1, "speedOut": 1},
             hitMaterial=asset("materials/robot_hit"), attackRay=5),
    ], children=[sprite])]}


def crash_prop(name, size, mass):
    return {"template": name, "objects": [obj(name, layer=13, comps=[
        comp("BoxCollider", size=size, center=[0, size[1] / 2, 0]),
        comp("StaticCrash", showDestructionTime=4, sprite=path(f"{name}/sprite"),
             crashElements=path(f"{name}/crash")),
    ], children=[obj("sprite", comps=mesh(name.lower())), obj("crash", active=False, children=[
        obj(f"piece {i}", pos=[0.3 * i - 0.3, size[1] / 2, 0], comps=[
            comp("BoxCollider", size=[size[0] / 3, size[1] / 2, size[2] / 3]), comp("Rigidbody", mass=mass / 3)])
        for i in range(3)])])]}


def shake_prop(name, size):
    return {"template": name, "objects": [obj(name, layer=13, comps=[
        comp("BoxCollider", size=size, center=[0, size[1] / 2, 0]),
        comp("StaticShake", anim=path(f"{name}/sprite", "Animation")),
    ], children=[obj("sprite", comps=[comp("Animation", clips=[asset("anims/prop_wobble")],
                                           playAutomatically=False)] + mesh(name.lower()))])]}


GIFT_MODELS = {"GiftCoin": "gift_coin", "GiftCrate": "gift_box", "AmmoCrateSmall": "ammo_small",
               "AmmoCrateLarge": "ammo_large"}


def gift(name, kind, coin_value, trigger_layer=15):
    return {"template": name, "objects": [obj(name, layer=trigger_layer, comps=[
        comp("SphereCollider", radius=0.6, isTrigger=True, center=[0, 0.6, 0]),
        comp("GiftUnit", type=kind, takeViewPrefab=tmpl("GiftTakeView"), catchRadius=2.5, noActiveTime=0.5,
             takeViewLiveTime=1.5, coinValue=coin_value, _msgCoinCount=asset("messages/coin_count")),
    ], children=[obj("sprite", comps=mesh(GIFT_MODELS[name]))])]}


# What the level places along the road, each a template placed as instances.
# Placers keep their points as children, relative to where they stand.
HORDE = [tmpl("ZombieSmall", "ZombieSmall")] * 5 + [tmpl("ZombieBig", "ZombieBigEnemy")]


def placed(name, comps, children=None, layer=None):
    return {"template": name, "objects": [obj(name, layer=layer, comps=comps, children=children)]}


def kerb_props():
    return placed("KerbProps", [comp("SimplePlacer", pref=[tmpl("Barrel"), tmpl("Fence"), tmpl("Cactus")],
                                     firstRotation=0, randomRotation=True, randomNinetyDegree=False)],
                  points("point", [j * 12 for j in range(4)], [(-1) ** j * (ROAD_HALF_WIDTH - 1.5) for j in range(4)]))


def landmarks():
    return placed("Landmarks", [comp("SimplePlacer_Once", pref=[tmpl("Palm"), tmpl("Barrel")], firstRotation=0,
                                     randomRotation=False, randomNinetyDegree=True)],
                  points("point", [0, 6], [-ROAD_HALF_WIDTH + 3, ROAD_HALF_WIDTH - 3]))


def prop_scatter():
    return placed("PropScatter", [comp("PuttRandomly", size={"width": 5, "length": 20}, prefabs=[
        {"unitPrefab": tmpl("Cactus"), "amount": 2, "amountMax": 4, "sizeMin": {"width": 1, "length": 1},
         "putRotate": 0, "randomRotate": True, "onlyNintyDegrees": False, "randomSpriteScale": True,
         "spriteMin": 0.8, "spriteMax": 1.3},
        {"unitPrefab": tmpl("Barrel"), "amount": 1, "amountMax": 3, "sizeMin": {"width": 1, "length": 1},
         "putRotate": 0, "randomRotate": True, "onlyNintyDegrees": False, "randomSpriteScale": False,
         "spriteMin": 1, "spriteMax": 1}])])


def gift_row():
    return placed("GiftRow", [comp("GiftPlacer", timeOnsetGift=6, carDetectRadius=1.5, amout=2, gifts=[
        {"prefab": tmpl("GiftCoin"), "type": "gift", "dieLivingTime": 0},
        {"prefab": tmpl("GiftCrate"), "type": "gift", "dieLivingTime": 2},
        {"prefab": tmpl("AmmoCrateSmall"), "type": "ammo", "dieLivingTime": 2},
        {"prefab": tmpl("AmmoCrateLarge"), "type": "ammo", "dieLivingTime": 2}])],
        points("point", [0, 10, 20], [-4, 3, 0]))


def zombie_deployer():
    return placed("ZombieDeployer", [comp("DeplayZombie", discardRay=6, maxZombiesPut=6, zombies=HORDE)])


def write_templates():
    write("templates/KerbProps.json", kerb_props())
    write("templates/Landmarks.json", landmarks())
    write("templates/PropScatter.json", prop_scatter())
    write("templates/GiftRow.json", gift_row())
    write("templates/ZombieDeployer.json", zombie_deployer())
    write("templates/ZombieSmall.json", zombie_small())
    write("templates/ZombieBig.json", zombie_big())
    write("templates/ZombieDollDie.json", doll("ZombieDollDie", True))
    for n in ["ZombieDollExplo", "ZombieDollCut", "ZombieDollFire", "RobotDoll"]:
        write(f"templates/{n}.json", doll(n, False, "robot" if n == "RobotDoll" else "zombie"))
    write("templates/Coin.json", {"template": "Coin", "objects": [obj("Coin", layer=11, comps=[
        comp("SphereCollider", radius=0.2), comp("Rigidbody", mass=0.2)] + mesh("coin"))]})
    write("templates/Barrel.json", crash_prop("Barrel", [0.8, 1.2, 0.8], 30))
    write("templates/Fence.json", crash_prop("Fence", [2.5, 1.2, 0.3], 40))
    write("templates/Cactus.json", shake_prop("Cactus", [0.6, 2.2, 0.6]))
    write("templates/Palm.json", shake_prop("Palm", [0.8, 4, 0.8]))
    write("templates/GiftTakeView.json", {"template": "GiftTakeView", "objects": [obj("GiftTakeView", comps=[
        comp("ParticleSystem", looping=False, duration=1, rateOverTime=30, startSize=0.3, startSpeed=2,
             startLifetime=0.8, startColor=[1, 0.85, 0.2, 1], additive=True, spreadAngle=120)])]})
    write("templates/GiftCoin.json", gift("GiftCoin", "gift", 5))
    write("templates/GiftCrate.json", gift("GiftCrate", "gift", 20))
    for n, v in [("AmmoCrateSmall", 0), ("AmmoCrateLarge", 0)]:
        write(f"templates/{n}.json", gift(n, "ammo", v))


# --- the level --------------------------------------------------------------------
def building(i, side, z, rng):
    w = rng.uniform(6, 12)
    d = rng.uniform(8, 18)
    h = rng.uniform(4, 12)
    x = side * (ROAD_HALF_WIDTH + w / 2 + rng.uniform(0.5, 3))
    return obj(f"Building {i}", pos=[round(x, 2), round(h / 2, 2), round(z, 2)], layer=10,
               comps=[comp("BoxCollider", size=[round(w, 2), round(h, 2), round(d, 2)])])


def points(prefix, zs, xs):
    return [obj(f"{prefix} {i}", pos=[x, 0, z]) for i, (z, x) in enumerate(zip(zs, xs))]


def level(track):
    rng = random.Random(2024)
    objects = [obj("Ground", layer=0, pos=[0, -0.5, ROAD_LENGTH / 2 - 50],
                   comps=[comp("BoxCollider", size=[120, 1, ROAD_LENGTH + 200])]),
               # The road: asphalt between the kerbs and a dashed centre line, just above the sand.
               obj("Road", pos=[0, 0.02, ROAD_LENGTH / 2 - 40], scale=[2 * ROAD_HALF_WIDTH / 10 - 0.6, 1, (ROAD_LENGTH + 80) / 10],
                   comps=primitive("Plane", "materials/road"))]
    objects += [obj(f"Road Line {k}", pos=[0, 0.03, z], scale=[0.025, 1, 0.3], comps=primitive("Plane", "materials/road_line"))
                for k, z in enumerate(range(-30, ROAD_LENGTH, 10))]

    # Buildings line both sides; gaps between them are closed by walls
    # further out, so the road stays a corridor.
    buildings = []
    i = 0
    for side in (-1, 1):
        z = -30
        while z < ROAD_LENGTH:
            b = building(i, side, z, rng)
            buildings.append(b)
            z += b["components"][0]["fields"]["size"][2] + rng.uniform(1, 6)
            i += 1
        buildings.append(obj(f"Backline {side}", pos=[side * (ROAD_HALF_WIDTH + 18), 3, ROAD_LENGTH / 2 - 30],
                             layer=10, comps=[comp("BoxCollider", size=[1, 6, ROAD_LENGTH + 60])]))
    buildings.append(obj("Road End", pos=[0, 3, ROAD_LENGTH + 5], layer=10,
                         comps=[comp("BoxCollider", size=[2 * ROAD_HALF_WIDTH + 40, 6, 1])]))
    buildings.append(obj("Road Start", pos=[0, 3, -40], layer=10,
                         comps=[comp("BoxCollider", size=[2 * ROAD_HALF_WIDTH + 40, 6, 1])]))
    objects.append(obj("Buildings", children=buildings))

    # Crashable props: placers along the kerbs, random patches on the verges.
    placers = [instance("KerbProps", f"Kerb Props {k}", pos=[0, 0, z0])
               for k, z0 in enumerate(range(40, ROAD_LENGTH - 40, 90))]
    placers += [instance("Landmarks", f"Landmarks {k}", pos=[0, 0, z0])
                for k, z0 in enumerate(range(100, ROAD_LENGTH - 100, 200))]
    placers += [instance("PropScatter", f"Scatter {k}", pos=[(-1 if k % 2 else 1) * (ROAD_HALF_WIDTH - 4), 0, z0])
                for k, z0 in enumerate(range(70, ROAD_LENGTH - 60, 130))]
    objects.append(obj("Props", children=placers))

    # Dust and sand patches on the road.
    objects.append(obj("Emit Patches", children=[
        instance("EmitPatch", f"Sand {k}", pos=[rng.uniform(-6, 6), 0.05, z])
        for k, z in enumerate(range(60, ROAD_LENGTH, 110))]))

    # No-zombie areas: the start grid and the gift bays.
    objects.append(obj("No Zombie Areas", children=[
        obj("Start", pos=[0, 0.5, 0], layer=16, comps=[comp("BoxCollider", size=[26, 1, 24], isTrigger=True)])] + [
        obj(f"Bay {k}", pos=[0, 0.5, z], layer=16, comps=[comp("BoxCollider", size=[8, 1, 6], isTrigger=True)])
        for k, z in enumerate(range(250, ROAD_LENGTH, 250))]))

    # Gifts: coins and crates on the road, ammunition when a gun is out.
    objects.append(obj("Gift Placers", children=[
        instance("GiftRow", f"Gifts {k}", pos=[0, 0, z0]) for k, z0 in enumerate(range(80, ROAD_LENGTH - 30, 60))]))

    # Zombie deployers in fixed spots along the road.
    objects.append(obj("Deployers", children=[
        instance("ZombieDeployer", f"Deployer {k}", pos=[0, 0, z]) for k, z in enumerate(range(100, ROAD_LENGTH, 90))]))

    # Level effects: explosive barrels, debris sprays, drops, trigger gates,
    # rotating signs and pools.
    objects.append(obj("Effects", children=effects_content.road_effects(ROAD_HALF_WIDTH)))

    # The car, from its template (guns and blades included), with a ring of
    # zombies riding along.
    objects.append(instance("PlayerCar", "Car", pos=[0, 0.6, 0], children=[
        # The car rides high on its wheels; this skirt lets the robots'
        # knee-high search ray (and the lasers) find it. A trigger, so it
        # never drags.
        obj("Collider Skirt", layer=9, pos=[0, -0.05, 0], comps=[
            comp("BoxCollider", size=[1.8, 0.5, 4], isTrigger=True)]),
        instance("ZombieDeployer", "Zombie Ring", layer=9, overrides=[fields(
            "DeplayZombie", discardRay=10, maxZombiesPut=8,
            zombies=[tmpl("ZombieSmall", "ZombieSmall")] * 8 + [tmpl("ZombieBig", "ZombieBigEnemy")])]),
    ]))

    # Camera, light and input as on the test track.
    for o in track["objects"]:
        if o["name"] in ("Main Camera", "Light", "Input", "Music"):
            objects.append(copy.deepcopy(o))

    # The HUD: each element listens to its message.
    hud = next(copy.deepcopy(o) for o in track["objects"] if o["name"] == "HUD")

    def answer(sender, event, target, method):
        return comp("MsgEvtAnswer", _sender=asset(f"messages/{sender}"), **{event: call(target, method)})

    # What a player sees: texts and bars on a screen canvas, anchored to the
    # screen's corners (UI y grows upwards).
    def rect(anchor, pos, size, pivot=None):
        return comp("RectTransform", anchorMin=anchor, anchorMax=anchor, anchoredPosition=pos, sizeDelta=size,
                    pivot=pivot or anchor)

    def caption(text, right=False):
        # A small title just above its value; a child, so it hides with it.
        corner = [1, 1] if right else [0, 1]
        return obj("caption", comps=[rect(corner, [0, 2], [240, 22], pivot=[corner[0], 0]),
                                     comp("Text", text=text, fontSize=18, color=[1, 1, 1, 0.85],
                                          alignment="LowerRight" if right else "LowerLeft")])

    def label(name, anchor, pos, text, size=28, colour=(1, 1, 1, 1), active=None, align="UpperLeft", title=None):
        return obj(name, active=active, comps=[rect(anchor, pos, [360, 44]),
                                               comp("Text", text=text, fontSize=size, color=list(colour),
                                                    alignment=align)],
                   children=[caption(title, align.endswith("Right"))] if title else None)

    def bar(name, anchor, pos, colour, fill=None, title=None):
        fields = {"color": list(colour)}
        if fill is not None:
            fields.update(type="Filled", fillAmount=fill)
        return obj(name, comps=[rect(anchor, pos, [240, 16]), comp("Image", **fields)],
                   children=[caption(title, anchor[0] == 1)] if title else None)

    hud.setdefault("components", []).extend([
        comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
        comp("Canvas", sortingOrder=10)])
    hud["children"] += [
        obj("Hits", comps=[comp("UIHitsCount", prefDatas=asset("prefs/game_stats"), hightScore=path("HUD/Hits/record")),
                           answer("hit_count", "onMsgEventInt", path("HUD/Hits", "UIHitsCount"), "OnHitCount"),
                           answer("car_hit_save", "onMsgEvent", path("HUD/Hits", "UIHitsCount"), "OnSaveMaxHitCount"),
                           answer("car_hit_zoom", "onMsgEvent", path("HUD/Hits", "UIHitsCount"), "OnZoom")],
            children=[obj("frame", children=[label("counter_hits", [0, 1], [20, -80], "0", 40, title="HITS")]),
                      label("record", [0.5, 1], [0, -70], "NEW RECORD!", 36, (1, 0.85, 0.2, 1), active=False)]),
        # The best run beside the hits, climbing with this run once it beats it.
        obj("Best", comps=[comp("UIBestCount", prefDatas=asset("prefs/game_stats"),
                                _txt=path("HUD/Best/label", "Text"))],
            children=[label("label", [0, 1], [140, -80], "0", 40, (1, 0.85, 0.2, 1), title="BEST")]),
        obj("Coins", comps=[comp("UICoinsCount", _prefStats=asset("prefs/game_stats"),
                                 prefSocial=asset("prefs/social_center"), _txt=path("HUD/Coins/label", "Text"),
                                 _failCoins=path("HUD/Coins/fail")),
                            answer("coin_count", "onMsgEventInt", path("HUD/Coins", "UICoinsCount"), "OnCoinCount")],
            children=[label("label", [1, 1], [-20, -44], "0", 32, (1, 0.85, 0.2, 1), align="UpperRight", title="COINS"),
                      label("fail", [1, 1], [-20, -84], "-", 28, (1, 0.3, 0.3, 1), active=False,
                            align="UpperRight")]),
        obj("Ammo", comps=[comp("UIAmmo", _txt=path("HUD/Ammo/label", "Text")),
                           answer("gun_ammo_count", "onMsgEventInt", path("HUD/Ammo", "UIAmmo"), "AmmoCount"),
                           answer("guns_ammo_show_hide", "onMsgEventBool", path("HUD/Ammo", "UIAmmo"), "ShowHide")],
            children=[label("label", [0, 0], [20, 60], "", 32, title="AMMO")]),
        obj("Overheat", comps=[comp("UIOverheat", prefItems=asset("prefs/shop_items"),
                                    bar=path("HUD/Overheat/bar", "RectTransform"),
                                    lockSwichObject=path("HUD/Overheat/locked")),
                               answer("guns_overheat_show_hide", "onMsgEventBool", path("HUD/Overheat", "UIOverheat"), "SetShow"),
                               answer("gun_overheat_set_value", "onMsgEventFloat", path("HUD/Overheat", "UIOverheat"), "SetValueBar"),
                               answer("gun_overheat_reset", "onMsgEventFloat", path("HUD/Overheat", "UIOverheat"), "Reset"),
                               answer("gun_overheat_second_reset", "onMsgEventFloat", path("HUD/Overheat", "UIOverheat"), "SecondReset"),
                               answer("gun_overheat_lock_switch", "onMsgEvent", path("HUD/Overheat", "UIOverheat"), "SetLockSwich")],
            children=[bar("bar", [0, 0], [20, 30], (1, 0.45, 0.1, 1)),
                      # Beside the bar, not under it: the bar's scale shows the heat.
                      label("caption", [0, 0], [20, 48], "HEAT", 18, (1, 1, 1, 0.85), align="LowerLeft"),
                      label("locked", [0, 0], [20, 100], "GUN IS COOLING", 24, (1, 0.45, 0.1, 1), active=False)]),
        # One plate per gun, named as the gun's object under "Guns"; a tap
        # raises the change request, which the listener hands to the manager.
        obj("Gun Name", comps=[rect([0, 0], [20, 150], [240, 44]), comp("Image", color=[0, 0, 0, 0.35]),
                               comp("Button", onClick=call(path("HUD/Gun Name", "UIGunName"), "OnChangeGun")),
                               comp("UIGunName", _gunsNames=[path("HUD/Gun Name/" + k) for k in GUNS],
                                    _eventChangeGun=asset("events/gun_change")),
                               comp("SceneObjectListener", baseEvent=asset("events/gun_change"),
                                    eventResponse=call(path("Car/Guns", "GunManager"), "OnChange")),
                               answer("guns_current_name", "onMsgEventObj", path("HUD/Gun Name", "UIGunName"), "ActiveName")],
            children=[label(k, [0, 0], [10, 0], k.upper(), 28, active=False) for k in GUNS]),
        obj("Hand Brake", comps=[comp("UIHandBreakFill", _dataItems=asset("prefs/shop_items"),
                                      _canvas=path("HUD/Hand Brake/gauge"),
                                      img=path("HUD/Hand Brake/gauge/fill", "Image")),
                                 answer("hand_brake_view", "onMsgEventFloat", path("HUD/Hand Brake", "UIHandBreakFill"), "SetValue"),
                                 answer("hand_brake_done", "onMsgEvent", path("HUD/Hand Brake", "UIHandBreakFill"), "OnDone")],
            children=[obj("gauge", active=False, children=[bar("fill", [1, 0], [-20, 30], (0.3, 0.8, 1, 1), 1.0,
                                                                  title="HAND BRAKE")])]),
        hud_banners(),
    ]
    # The game-over screen and the pause button answer the car's messages
    # themselves; the log lines that stood in for them go.
    hud["children"] = [c for c in hud["children"] if c["name"] not in ("Game Over", "Pause Hide")]
    hud["children"] += [
        obj("Game Over", comps=[answer("car_game_over_show", "onMsgEvent", path("Game Over", "UIGameOver"), "OnShow")]),
        obj("Pause Hide", comps=[answer("car_button_pause_hide", "onMsgEvent", path("Pause Button/Button", "UIButtonPause"),
                                        "OnHideButton")])]
    objects.append(hud)
    # Interstitial adverts on retries; survives scene loads.
    objects.append(obj("Adverts", comps=[comp("AdvertAdmob", displayAdmobRange=4)]))
    objects += run_screens()
    return {"scene": "desert", "objects": objects}


MENU_SCENE = "menu"


def run_screens():
    """The pause button and menu, the game-over screen, the screen fade that
    covers every way out, and the level's opening fade."""
    pause_button = canvas("Pause Button", 15, [button(
        "Button", "Pause Button/Button", "II  PAUSE", (0.5, 1), (0, -16), (200, 52), pivot=(0.5, 1), font=24,
        on_click=call(path("Pause", "UIPause"), "OnShow"), extra=[
            comp("Animator", parameters=[{"name": "hide"}],
                 states=[state("Shown", 1, True), state("Hiding", 0.3), state("Hidden", 1, True)],
                 transitions=[when("Shown", "Hiding", "hide"), when("Hiding", "Hidden", exit_time=True)],
                 defaultState="Shown"),
            state_alpha("Pause Button/Button", [("Hiding", 0), ("Hidden", 0)]),
            comp("UIButtonPause")])])
    pause = canvas("Pause", 40, [obj("Panel", active=False, comps=[rect_stretch(), group(0.0)], children=[
        image("Dim", stretch=True, colour=[0.03, 0.04, 0.08, 0.75]),
        label("Title", (0.5, 0.5), (0, 140), "PAUSED", 64, GOLD, align="MiddleCenter", box=(600, 80)),
        button("Resume", "Pause/Panel/Resume", "RESUME", (0.5, 0.5), (0, 20)),
        button("Menu", "Pause/Panel/Menu", "MAIN MENU", (0.5, 0.5), (0, -60))])], comps=[
        panel_animator(),
        comp("UIStateAlpha", _anim=path("Pause", "Animator"), _group=path("Pause/Panel", "CanvasGroup"),
             states=[{"state": "Showing", "alpha": 1}, {"state": "On", "alpha": 1},
                     {"state": "Hiding", "alpha": 0}, {"state": "Idle", "alpha": 0}]),
        comp("UIPause", panel=path("Pause/Panel"), _retry=path("Pause/Panel/Resume", "Button"),
             _menu=path("Pause/Panel/Menu", "Button"), _loader=tmpl("Loader"), _loaderPostion=[0, 0, 0],
             _loaderSceneName=MENU_SCENE, _anim=path("Pause", "Animator"), _fadeOut=path("Fade", "UIFade")),
        comp("UIBackKey", _buttons=[path("Pause/Panel/Resume", "Button"), path("Pause Button/Button", "Button"),
                                    path("Game Over/Menu", "Button")])])
    game_over = canvas("Game Over", 50, [
        image("Dim", stretch=True, colour=[0.08, 0.02, 0.02, 0.7]),
        label("Title", (0.5, 0.5), (0, 170), "GAME OVER", 72, [1, 0.35, 0.3, 1], align="MiddleCenter",
              box=(700, 90)),
        label("Best Caption", (0.5, 0.5), (0, 95), "BEST RUN", 24, WHITE, align="MiddleCenter", box=(400, 30)),
        label("Best", (0.5, 0.5), (0, 55), "0", 44, GOLD, align="MiddleCenter", box=(400, 50)),
        button("Retry", "Game Over/Retry", "RETRY", (0.5, 0.5), (0, -30)),
        button("Menu", "Game Over/Menu", "MAIN MENU", (0.5, 0.5), (0, -110))], comps=[
        comp("UIGameOver", _retry=path("Game Over/Retry", "Button"), _menu=path("Game Over/Menu", "Button"),
             _bestCount=path("Game Over/Best", "Text"), _loader=tmpl("Loader"), _loaderPostion=[0, 0, 0],
             _loaderSceneName=MENU_SCENE, _fadeOut=path("Fade", "UIFade"), _gameStats=asset("prefs/game_stats"))])
    game_over["active"] = False
    return [pause_button, pause, game_over, screen_fade(), opening_fade()]


def rect_stretch():
    return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])


def main():
    write_assets()
    write_templates()
    effects_content.write_effects()
    with open(os.path.join(ROOT, "scenes", "test_track.json")) as f:
        track = json.load(f)
    write("scenes/desert.json", level(track))


if __name__ == "__main__":
    main()
