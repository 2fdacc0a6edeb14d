"""Level effect templates (trigger switches and physical effects) and their
places along the desert road.

Used by make_desert.py: write_effects() writes the templates, meshes, clips
and sounds; road_effects() gives the level's placements as template
instances.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from content_json import asset, comp, instance, mesh, obj, path, primitive, write, write_wav  # noqa: E402
from content_json import template as tmpl  # noqa: E402

RAG, CRASH = 11, 13  # layers
MATERIALS = {
    "barrel_red": [0.75, 0.12, 0.08, 1], "metal_grey": [0.45, 0.45, 0.48, 1], "gate_yellow": [0.95, 0.75, 0.1, 1],
    "lamp_green": [0.2, 0.9, 0.3, 1], "lamp_red": [0.9, 0.15, 0.1, 1], "water": [0.15, 0.4, 0.6, 0.85],
    "pit_dark": [0.12, 0.09, 0.07, 1], "sign_white": [0.92, 0.92, 0.9, 1], "debris_brown": [0.45, 0.32, 0.2, 1],
}
POOL_GRID = (10, 10)  # vertices per row, rows
POOL_SIZE = 6.0  # metres along each side


def look(name, shape, material, pos=None, scale=None, rot=None):
    """A child that draws a built-in shape in one of the effects' materials
    (scaled on its own object, so the colliders keep their sizes)."""
    return obj(name, pos=pos, scale=scale, rot=rot, comps=primitive(shape, f"materials/{material}"))


# --- assets --------------------------------------------------------------------------
def pool_mesh():
    cols, rows = POOL_GRID
    step = POOL_SIZE / (cols - 1)
    vertices = [[round(c * step - POOL_SIZE / 2, 4), 0, round(r * step - POOL_SIZE / 2, 4)]
                for r in range(rows) for c in range(cols)]
    triangles = []
    for r in range(rows - 1):
        for c in range(cols - 1):
            a = r * cols + c
            triangles += [a, a + cols, a + 1, a + 1, a + cols, a + cols + 1]
    return {"type": "Mesh", "fields": {"vertices": vertices, "triangles": triangles}}


def wav(rel, seconds, sample):
    """A sound from sample(t) in [-1, 1], t in seconds."""
    write_wav(rel, seconds, lambda i, rate: 12000 * max(-1.0, min(1.0, sample(i / rate))))


def write_sounds():
    noise = random.Random(17)
    # A blast: noise under a fast decay with a low thump.
    wav("sounds/explosion.wav", 0.9,
        lambda t: math.exp(-5 * t) * (noise.uniform(-1, 1) * 0.8 + 0.5 * math.sin(2 * math.pi * 55 * t)))
    # A gate: a slow creak sliding down in pitch.
    wav("sounds/gate_open.wav", 1.2,
        lambda t: 0.6 * math.sin(2 * math.pi * (320 - 120 * t) * t) * (0.6 + 0.4 * math.sin(2 * math.pi * 9 * t)))


def write_assets():
    for n, c in MATERIALS.items():
        write(f"assets/materials/{n}.json", {"type": "Material", "fields": {"color": c}})
    write("assets/meshes/pool_grid.json", pool_mesh())
    write("assets/anims/gate_swing.json", {"type": "AnimationClip", "fields": {"length": 1.2, "wrapMode": "Once"}})
    write_sounds()


# --- templates -----------------------------------------------------------------------
def barrel_blast():
    # Hurts zombies (their dolls fly from the hit) and breaks crashable props
    # around it, never the car; a moment later it throws the props' pieces
    # outwards. Light bodies (coins, dolls) are left to the hits: one push
    # strong enough for a prop would shoot a coin away.
    return {"template": "BarrelBlast", "objects": [obj("BarrelBlast", comps=[
        comp("FxExplo", force=2, time=0.4, radius=4, timeWait=0.05, power=1, layers=["Enemy", "Environment_Crash"]),
        comp("FxExplosion", physicForce=1500, forceUded=True, radius=6, liveTime=1, updateTime=0.1,
             layers=["Environment_Crash"]),
        comp("ParticleSystem", looping=False, duration=0.6, startLifetime=0.8, startSpeed=6, startSize=0.8,
             startColor=[1, 0.55, 0.1, 1], rateOverTime=120, maxParticles=80),
        comp("AudioSource", clip={"name": "explosion"}, playOnAwake=True, loop=False),
    ])]}


def explosive_barrel():
    # Blows when the car or a zombie comes within 1.5 x radius. Its collider
    # is a trigger: the car never wrecks on it, whatever the timing.
    return {"template": "ExplosiveBarrel", "objects": [obj("ExplosiveBarrel", layer=CRASH, comps=[
        comp("CapsuleCollider", radius=0.4, height=1.2, center=[0, 0.6, 0], isTrigger=True),
        comp("FxSelfDestruct", radius=2, center=[0, 0.6, 0], timeToStay=100000, exploPrefab=tmpl("BarrelBlast"),
             exploDuration=3, layers=["Player", "Enemy"]),
    ], children=[obj("sprite", comps=mesh("barrel", "materials/barrel_red"))])]}


def debris_piece():
    return {"template": "Debris", "objects": [obj("Debris", layer=RAG, comps=[
        comp("BoxCollider", size=[0.3, 0.2, 0.4]), comp("Rigidbody", mass=2)],
        children=[look("sprite", "Cube", "debris_brown", scale=[0.3, 0.2, 0.4])])]}


def probe_row(ahead, switcher, actives, half_width=12, step=4, ray=2.5):
    """Probes every `step` metres across the road, `ahead` metres before the
    switch. The row's end lies one step past the last probe."""
    counts = int(2 * half_width / step) + 1
    return comp("FxTriggerAction", isSwitcher=switcher, switchTime=0.2, actives=actives,
                spherePosition=[-half_width, 1, -ahead], sphereEndPosition=[-half_width + counts * step, 1, -ahead],
                counts=counts, sphereRay=ray)


def lamps():
    return [look("on", "Sphere", "lamp_green", pos=[0, 3.2, 0], scale=[0.5, 0.5, 0.5]),
            look("off", "Sphere", "lamp_red", pos=[0, 3.2, 0], scale=[0.5, 0.5, 0.5])]


def debris_spray():
    # The car crossing the row sets the spray off; it sprays again whenever
    # the switch turns on anew.
    # A rubble heap at the kerb throws its pieces up and over the road.
    spray = obj("spray", active=False, pos=[9, 0.5, 0], comps=[
        comp("FxPushMany", angle=[-0.6, 1, 0], angleRange={"min": [-0.7, 0, -0.7], "max": [0.7, 0.4, 0.7]},
             rotateRange={"xMin": -6, "xMax": 6, "yMin": -6, "yMax": 6, "zMin": -6, "zMax": 6},
             forceRange={"min": 5, "max": 9}, liveTime=4, objects=tmpl("Debris"), amoutMin=6, amoutMax=12),
        comp("ParticleSystem", looping=False, duration=0.5, startLifetime=1.2, startSpeed=3, startSize=0.6,
             startColor=[0.8, 0.7, 0.5, 1], rateOverTime=60, maxParticles=40)])
    return {"template": "DebrisSpray", "objects": [obj("DebrisSpray", comps=[
        probe_row(4, True, [{"component": "SceneObject", "action": "turnOn", "target": path("DebrisSpray/spray")}])],
        children=[spray, look("heap", "Sphere", "debris_brown", pos=[9, 0, 0], scale=[3, 1.2, 3])] + lamps())]}


def kill_drop():
    # A drop beside the road: the car that goes over the edge is killed.
    return {"template": "KillDrop", "objects": [obj("KillDrop", comps=[
        comp("BoxCollider", size=[3, 3, 14], center=[0, 0.5, 0], isTrigger=True),
        comp("FxKillTriger", pref=tmpl("DropDust"), showPrefTime=3, prefRotate=False),
    ], children=[look("pit", "Plane", "pit_dark", pos=[0, 0.04, 0], scale=[0.3, 1, 1.4]),
                 obj("edge posts", pos=[-1.6, 0, 0], children=[
                     look(f"post {i}", "Cube", "sign_white", pos=[0, 0.4, 3 * i - 6], scale=[0.15, 0.8, 0.15])
                     for i in range(5)])])]}


def drop_dust():
    return {"template": "DropDust", "objects": [obj("DropDust", comps=[
        comp("ParticleSystem", looping=False, duration=1, startLifetime=1.5, startSpeed=2, startSize=1,
             startColor=[0.75, 0.65, 0.5, 1], rateOverTime=50, maxParticles=50)])]}


def trigger_gate():
    # A barrier across the road. The car crossing the probe row 28 m before it
    # turns the switch on; half a second later the barrier swings aside
    # with a creak. Its panels are crashable, so a car that still meets
    # them breaks through instead of ending its run.
    delay = 0.5
    gate = "TriggerGate/barrier"
    actives = [
        {"component": "Audio", "action": "turnOn", "target": path(gate), "turnAfterTime": delay},
        {"component": "Animation", "action": "turnOn", "target": path(gate), "turnAfterTime": delay},
        {"component": "SceneObject", "action": "turnOff", "target": path(f"{gate}/closed"), "turnAfterTime": delay},
        {"component": "SceneObject", "action": "turnOn", "target": path(f"{gate}/open"), "turnAfterTime": delay},
    ]

    def panel(name, x):
        inward = 1 if x < 0 else -1  # the leaf reaches from its post to the middle
        return obj(name, pos=[x, 0, 0], layer=CRASH, comps=[
            comp("BoxCollider", size=[12, 1.4, 0.3], center=[inward * 6, 0.7, 0]),
            comp("StaticCrash", showDestructionTime=3)],
            children=[look("sprite", "Cube", "gate_yellow", pos=[inward * 6, 0.7, 0], scale=[12, 1.4, 0.3]),
                      obj("crash", active=False, children=[
                          obj(f"piece {i}", pos=[inward * (1.5 + 3 * i), 0.7, 0],
                              comps=[comp("BoxCollider", size=[2.5, 0.5, 0.3]), comp("Rigidbody", mass=10)],
                              children=[look("sprite", "Cube", "gate_yellow", scale=[2.5, 0.5, 0.3])])
                          for i in range(4)])])

    def swung(name, x):
        # The opened leaf turns about its post to lie along the kerb, beyond
        # the gate line, out of the car's way.
        inward = 1 if x < 0 else -1
        return obj(name, pos=[x, 0, 0], rot=[0, -90 * inward, 0], children=[
            look("sprite", "Cube", "gate_yellow", pos=[inward * 6, 0.7, 0], scale=[12, 1.4, 0.3])])

    barrier = obj("barrier", comps=[
        comp("AudioSource", clip={"name": "gate_open"}, playOnAwake=False, loop=False),
        comp("Animation", clips=[asset("anims/gate_swing")], clip=asset("anims/gate_swing"), playAutomatically=False),
    ], children=[
        obj("closed", children=[panel("leaf left", -12), panel("leaf right", 12)]),
        obj("open", active=False, children=[swung("leaf left", -12), swung("leaf right", 12)]),
    ])
    posts = [obj(f"post {s}", pos=[s * 12.5, 1.5, 0], layer=10, comps=[comp("BoxCollider", size=[0.5, 3, 0.5])],
                 children=[look("sprite", "Cube", "metal_grey", scale=[0.5, 3, 0.5])])
             for s in (-1, 1)]
    return {"template": "TriggerGate", "objects": [obj("TriggerGate", comps=[
        probe_row(28, False, actives)], children=[barrier] + posts + lamps())]}


def rotating_sign():
    return {"template": "RotatingSign", "objects": [obj("RotatingSign", children=[
        obj("pole", layer=10, comps=[comp("BoxCollider", size=[0.2, 3, 0.2], center=[0, 1.5, 0])],
            children=[look("sprite", "Cylinder", "metal_grey", pos=[0, 1.5, 0], scale=[0.2, 1.5, 0.2])]),
        obj("board", pos=[0, 3.4, 0], scale=[2, 1, 0.1],
            comps=[comp("Rotate")] + primitive("Cube", "materials/sign_white"))])]}


def rippling_pool():
    cols, rows = POOL_GRID
    return {"template": "RipplingPool", "objects": [obj("RipplingPool", children=[
        obj("surface", pos=[0, 0.05, 0], comps=[
            comp("MeshFilter", mesh=asset("meshes/pool_grid")), comp("MeshRenderer", materials=[asset("materials/water")]),
            comp("FXWave", scale=0.25, speed=0.7, wawesScale=[0.25, 1.5], border=[cols, rows])])])]}


def write_templates():
    write("templates/BarrelBlast.json", barrel_blast())
    write("templates/ExplosiveBarrel.json", explosive_barrel())
    write("templates/Debris.json", debris_piece())
    write("templates/DebrisSpray.json", debris_spray())
    write("templates/DropDust.json", drop_dust())
    write("templates/KillDrop.json", kill_drop())
    write("templates/TriggerGate.json", trigger_gate())
    write("templates/RotatingSign.json", rotating_sign())
    write("templates/RipplingPool.json", rippling_pool())


def write_effects():
    write_assets()
    write_templates()


# --- placements ----------------------------------------------------------------------
def road_effects(half_width):
    """The effects along the road (z grows along it; x = 0 is its middle)."""
    verge = half_width - 3.5
    placed = []
    for k, (z, x) in enumerate([(60, 2), (130, -6), (135, 5), (290, 2), (410, -4), (560, 7), (565, -7), (720, 0)]):
        placed.append(instance("ExplosiveBarrel", f"Barrel {k}", pos=[x, 0, z]))
    for k, z in enumerate([210, 610]):
        placed.append(instance("DebrisSpray", f"Debris Spray {k}", pos=[0, 0, z]))
    for k, (z, side) in enumerate([(340, -1), (680, 1)]):
        placed.append(instance("KillDrop", f"Drop {k}", pos=[side * (half_width - 1), 0, z]))
    for k, z in enumerate([355, 775]):
        placed.append(instance("TriggerGate", f"Gate {k}", pos=[0, 0, z]))
    for k, (z, side) in enumerate([(170, 1), (470, -1), (840, 1)]):
        placed.append(instance("RotatingSign", f"Sign {k}", pos=[side * (half_width - 1), 0, z]))
    for k, (z, side) in enumerate([(250, 1), (520, -1)]):
        placed.append(instance("RipplingPool", f"Pool {k}", pos=[side * verge, 0, z]))
    return placed
