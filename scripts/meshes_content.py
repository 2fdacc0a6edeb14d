#!/usr/bin/env python3
"""Writes the low-poly models under content/meshes/ as glTF 2.0 binaries (.glb).

Each model is a handful of coloured boxes, cylinders and wedges, built in the
engine's axes (X right, Y up, Z forward, metres, origin at the object that
carries the model) and mirrored into glTF's right-handed axes on writing.
Templates name a model with {"name": "<model>"} in a MeshFilter. Run from
the repository root: python3 scripts/meshes_content.py
"""
import json
import math
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "meshes")


class Model:
    """Parts grouped by colour; each colour becomes one glTF primitive."""

    def __init__(self):
        self.parts = {}  # colour -> (positions, normals, indices)

    def _part(self, colour):
        return self.parts.setdefault(tuple(colour), ([], [], []))

    def quad(self, colour, a, b, c, d, inside=None):
        """A flat face a-b-c-d, clockwise seen from its front (the engine's winding);
        given a point `inside` the solid, the face is turned to look away from it."""
        if inside is not None and _dot(_normal(a, b, c), _sub(a, inside)) < 0:
            a, b, c, d = d, c, b, a
        pos, nrm, idx = self._part(colour)
        n = _normal(a, b, c)
        base = len(pos)
        for p in (a, b, c, d):
            pos.append(p)
            nrm.append(n)
        idx += [base, base + 1, base + 2, base, base + 2, base + 3]

    def tri(self, colour, a, b, c, inside=None):
        if inside is not None and _dot(_normal(a, b, c), _sub(a, inside)) < 0:
            b, c = c, b
        pos, nrm, idx = self._part(colour)
        n = _normal(a, b, c)
        base = len(pos)
        for p in (a, b, c):
            pos.append(p)
            nrm.append(n)
        idx += [base, base + 1, base + 2]

    def box(self, colour, centre, size, yaw=0.0, taper=1.0):
        """An axis box (turned by yaw degrees about Y); taper < 1 narrows its top."""
        hx, hy, hz = (s / 2 for s in size)

        def p(x, y, z):
            k = taper if y > 0 else 1.0
            return _yaw((x * k, y, z * k if taper != 1.0 else z), yaw, centre)
        c = [p(x, y, z) for z in (-hz, hz) for y in (-hy, hy) for x in (-hx, hx)]
        # corner index: x bit 1, y bit 2, z bit 4
        faces = [(4, 6, 7, 5), (1, 3, 2, 0), (5, 7, 3, 1), (0, 2, 6, 4), (2, 3, 7, 6), (0, 4, 5, 1)]
        for f in faces:
            self.quad(colour, *(c[i] for i in f), inside=centre)

    def cylinder(self, colour, centre, radius, length, axis="y", segments=12, cap=True, radius2=None):
        """A cylinder (or a cone frustum with radius2) centred on `centre` along an axis."""
        r2 = radius if radius2 is None else radius2
        ring0, ring1 = [], []
        for s in range(segments):
            a = 2 * math.pi * s / segments
            ring0.append(_axis((math.sin(a) * radius, -length / 2, math.cos(a) * radius), axis, centre))
            ring1.append(_axis((math.sin(a) * r2, length / 2, math.cos(a) * r2), axis, centre))
        for s in range(segments):
            t = (s + 1) % segments
            self.quad(colour, ring0[s], ring0[t], ring1[t], ring1[s], inside=centre)
        if cap:
            top = _axis((0, length / 2, 0), axis, centre)
            bottom = _axis((0, -length / 2, 0), axis, centre)
            for s in range(segments):
                t = (s + 1) % segments
                self.tri(colour, top, ring1[s], ring1[t], inside=centre)
                self.tri(colour, bottom, ring0[t], ring0[s], inside=centre)

    def merge(self, other, offset=(0, 0, 0)):
        """Adds another model's parts, moved by offset."""
        for colour, (pos, nrm, idx) in other.parts.items():
            mp, mn, mi = self._part(colour)
            base = len(mp)
            mp.extend((x + offset[0], y + offset[1], z + offset[2]) for x, y, z in pos)
            mn.extend(nrm)
            mi.extend(i + base for i in idx)

    def write(self, name):
        _write_glb(os.path.join(ROOT, name + ".glb"), name, self.parts)


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _normal(a, b, c):
    n = _cross(_sub(b, a), _sub(c, a))
    length = math.sqrt(sum(v * v for v in n)) or 1.0
    return tuple(v / length for v in n)


def _yaw(p, deg, centre):
    r = math.radians(deg)
    x, y, z = p
    # A positive yaw turns +Z towards +X.
    return (centre[0] + x * math.cos(r) + z * math.sin(r), centre[1] + y, centre[2] - x * math.sin(r) + z * math.cos(r))


def _axis(p, axis, centre):
    x, y, z = p
    if axis == "x":
        x, y, z = y, -x, z  # the local Y axis laid along +X
    elif axis == "z":
        x, y, z = x, -z, y  # the local Y axis laid along +Z
    return (centre[0] + x, centre[1] + y, centre[2] + z)


def _write_glb(path, name, parts):
    # glTF's +X is the engine's -X: mirror X and turn each triangle's winding
    # (counter-clockwise fronts in glTF).
    blob = bytearray()
    views, accessors, prims, materials = [], [], [], []

    def add_view(data, target):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": target})
        blob.extend(data)
        return len(views) - 1

    for colour, (pos, nrm, idx) in parts.items():
        mp = [(-x, y, z) for x, y, z in pos]
        mn = [(-x, y, z) for x, y, z in nrm]
        tris = []
        for i in range(0, len(idx), 3):
            tris += [idx[i], idx[i + 2], idx[i + 1]]
        pv = add_view(b"".join(struct.pack("<3f", *p) for p in mp), 34962)
        nv = add_view(b"".join(struct.pack("<3f", *n) for n in mn), 34962)
        iv = add_view(b"".join(struct.pack("<H", i) for i in tris), 34963)
        lo = [min(p[k] for p in mp) for k in range(3)]
        hi = [max(p[k] for p in mp) for k in range(3)]
        accessors += [
            {"bufferView": pv, "componentType": 5126, "count": len(mp), "type": "VEC3", "min": lo, "max": hi},
            {"bufferView": nv, "componentType": 5126, "count": len(mn), "type": "VEC3"},
            {"bufferView": iv, "componentType": 5123, "count": len(tris), "type": "SCALAR"},
        ]
        materials.append({"pbrMetallicRoughness": {"baseColorFactor": list(colour) + [1.0],
                                                   "metallicFactor": 0.0, "roughnessFactor": 0.9}})
        a = len(accessors) - 3
        prims.append({"attributes": {"POSITION": a, "NORMAL": a + 1}, "indices": a + 2,
                      "material": len(materials) - 1})
    while len(blob) % 4:
        blob.append(0)
    doc = {"asset": {"version": "2.0", "generator": "scripts/meshes_content.py"}, "scene": 0,
           "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0, "name": name}],
           "meshes": [{"name": name, "primitives": prims}], "materials": materials,
           "buffers": [{"byteLength": len(blob)}], "bufferViews": views, "accessors": accessors}
    js = json.dumps(doc, separators=(",", ":")).encode()
    while len(js) % 4:
        js += b" "
    total = 12 + 8 + len(js) + 8 + len(blob)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(struct.pack("<4sII", b"glTF", 2, total))
        f.write(struct.pack("<I4s", len(js), b"JSON") + js)
        f.write(struct.pack("<I4s", len(blob), b"BIN\0") + bytes(blob))


# --- palette ---------------------------------------------------------------------
ARMOUR = (0.30, 0.38, 0.22)
ARMOUR_DARK = (0.20, 0.25, 0.15)
GLASS = (0.10, 0.16, 0.24)
STEEL = (0.55, 0.57, 0.60)
DARK = (0.10, 0.10, 0.11)
LAMP = (1.0, 0.92, 0.55)
SKIN = (0.45, 0.66, 0.33)
SHIRT = (0.55, 0.28, 0.22)
TROUSERS = (0.22, 0.22, 0.36)
ROBOT = (0.62, 0.64, 0.70)
ROBOT_DARK = (0.28, 0.29, 0.33)
EYE = (1.0, 0.12, 0.08)
GOLD = (1.0, 0.78, 0.12)
RED = (0.85, 0.12, 0.12)
WOOD = (0.55, 0.36, 0.18)
CACTUS = (0.25, 0.55, 0.25)
LEAF = (0.22, 0.60, 0.22)


# --- the car ------------------------------------------------------------------------
def car_body():
    m = Model()
    m.box(ARMOUR, (0, 0.38, 0.05), (1.9, 0.5, 4.1))              # hull
    m.box(ARMOUR_DARK, (0, 0.16, 0.05), (1.7, 0.12, 3.8))        # underside
    m.box(ARMOUR, (0, 0.86, -0.35), (1.62, 0.5, 2.3), taper=0.9)  # cabin
    m.box(GLASS, (0, 0.9, 0.81), (1.3, 0.32, 0.04))              # windscreen
    for x in (-0.82, 0.82):
        m.box(GLASS, (x, 0.9, -0.3), (0.04, 0.28, 1.5))          # side windows
        m.box(LAMP, (x * 0.85, 0.5, 2.1), (0.25, 0.14, 0.04))    # headlights
        m.box(ARMOUR_DARK, (x * 1.12, 0.55, 1.3), (0.12, 0.1, 0.9))   # mudguards
        m.box(ARMOUR_DARK, (x * 1.12, 0.55, -1.3), (0.12, 0.1, 0.9))
    m.box(STEEL, (0, 0.42, 2.2), (1.8, 0.34, 0.12))              # ram bar
    m.box(RED, (0, 0.5, -2.0), (1.6, 0.1, 0.04))                 # tail lights
    m.write("car_body")


def wheel():
    m = Model()
    m.cylinder(DARK, (0, 0, 0), 0.4, 0.32, axis="x", segments=14)
    m.cylinder(STEEL, (0, 0, 0), 0.2, 0.34, axis="x", segments=8)
    m.write("wheel")


# --- the guns: a base on the hatch and the barrel that turns ----------------------
# Each barrel has an idle model and a firing one (muzzle flash; the minigun's
# cluster turned a sixth round, so that firing reads as spinning barrels).
GUN_MUZZLE = {"turret": 0.9, "minigun": 0.85, "rocket": 0.68, "fire": 0.7, "laser": 0.85}


def muzzle_flash(m, z):
    m.box(LAMP, (0, 0, z + 0.08), (0.22, 0.05, 0.16))
    m.box(LAMP, (0, 0, z + 0.08), (0.05, 0.22, 0.16))
    m.box((1.0, 0.55, 0.15), (0, 0, z + 0.02), (0.12, 0.12, 0.06))


def guns():
    base = Model()
    base.cylinder(ARMOUR_DARK, (0, 0.1, 0), 0.32, 0.2, segments=10)
    base.write("gun_base")
    barrels = {
        "turret": lambda m, roll: (m.box(STEEL, (0, 0, 0.05), (0.34, 0.26, 0.45)),
                                   m.cylinder(DARK, (0, 0, 0.55), 0.06, 0.7, axis="z", segments=8)),
        "minigun": lambda m, roll: (m.box(STEEL, (0, 0, 0), (0.3, 0.3, 0.4)),
                                    [m.cylinder(DARK, (0.07 * math.cos(a + roll), 0.07 * math.sin(a + roll), 0.5), 0.03,
                                                0.7, axis="z", segments=6) for a in (0, 2.1, 4.2)]),
        "rocket": lambda m, roll: (m.box(ARMOUR, (0, 0.02, 0.2), (0.44, 0.32, 0.9)),
                                   m.box(RED, (0, 0.02, 0.66), (0.3, 0.2, 0.04))),
        "fire": lambda m, roll: (m.cylinder(RED, (0, 0, 0), 0.14, 0.5, axis="z", segments=10),
                                 m.cylinder(DARK, (0, 0, 0.45), 0.05, 0.5, axis="z", segments=8, radius2=0.1)),
        "laser": lambda m, roll: (m.box(ROBOT_DARK, (0, 0, 0), (0.3, 0.22, 0.4)),
                                  m.cylinder((0.3, 0.9, 1.0), (0, 0, 0.5), 0.04, 0.7, axis="z", segments=8)),
    }
    for kind, build in barrels.items():
        m = Model()
        build(m, 0.0)
        m.write("gun_barrel_" + kind)
        shot = Model()
        build(shot, math.pi / 3)
        muzzle_flash(shot, GUN_MUZZLE[kind])
        shot.write("gun_barrel_%s_shot" % kind)


# --- zombies ------------------------------------------------------------------------
# Whole models for the rag dolls, and jointed ones for the living: a body and
# limbs modelled about their hip or shoulder, placed at the joints below
# (child objects of the same names carry them, and the level's clips swing them).
ZOMBIE_JOINTS = {"legL": (-0.13, 0.84, 0), "legR": (0.13, 0.84, 0), "armL": (-0.34, 1.32, 0), "armR": (0.34, 1.32, 0)}
ROBOT_JOINTS = {"Bone_legL": (-0.32, 1.2, 0), "Bone_legR": (0.32, 1.2, 0),
                "Bone_armL": (-0.672, 2.35, 0.1), "Bone_armR": (0.672, 2.35, 0.1)}


def zombie_leg(m):
    m.box(TROUSERS, (0, -0.42, 0), (0.2, 0.84, 0.22))
    m.box(DARK, (0, -0.79, 0.05), (0.22, 0.1, 0.32))              # shoe


def zombie_arm(m):
    m.box(SKIN, (0, 0, 0.28), (0.14, 0.14, 0.62))                 # reaching forward


def zombie_body(m):
    m.box(SHIRT, (0, 1.12, 0), (0.52, 0.6, 0.3))                  # torso
    m.box(SKIN, (0, 1.58, 0.04), (0.32, 0.32, 0.3))               # head
    m.box(EYE, (-0.08, 1.62, 0.2), (0.06, 0.04, 0.02))
    m.box(EYE, (0.08, 1.62, 0.2), (0.06, 0.04, 0.02))


def robot_leg(m):
    m.box(ROBOT_DARK, (0, -0.6, 0), (0.3, 1.2, 0.36))
    m.box(ROBOT, (0, -1.12, 0.08), (0.4, 0.16, 0.6))              # foot


def robot_arm(m):
    m.box(ROBOT, (0, -0.5, 0), (0.26, 1.0, 0.3))
    m.box(ROBOT_DARK, (0, -1.1, 0.08), (0.3, 0.24, 0.36))         # fist


def robot_body(m):
    m.box(ROBOT_DARK, (0, 1.3, 0), (0.9, 0.3, 0.5))               # hips
    m.box(ROBOT, (0, 2.0, 0), (1.2, 1.1, 0.75), taper=1.15)       # chest
    m.box(RED, (0, 2.2, 0.39), (0.5, 0.2, 0.04))                  # chest plate
    m.box(ROBOT, (0, 2.78, 0.05), (0.55, 0.45, 0.5))              # head
    m.box(EYE, (0, 2.82, 0.31), (0.42, 0.09, 0.03))               # visor
    m.cylinder(ROBOT_DARK, (0.2, 3.1, 0), 0.02, 0.3, segments=5)  # antenna


def jointed(name, body, leg, arm, joints):
    """Writes <name> (whole), <name>_body, <name>_leg and <name>_arm."""
    parts = {"body": Model(), "leg": Model(), "arm": Model()}
    body(parts["body"])
    leg(parts["leg"])
    arm(parts["arm"])
    whole = Model()
    whole.merge(parts["body"])
    for joint, at in joints.items():
        whole.merge(parts["leg" if "leg" in joint else "arm"], at)
    whole.write(name)
    for part, m in parts.items():
        m.write("%s_%s" % (name, part))


def zombie():
    jointed("zombie", zombie_body, zombie_leg, zombie_arm, ZOMBIE_JOINTS)


def robot():
    jointed("robot", robot_body, robot_leg, robot_arm, ROBOT_JOINTS)


# --- pickups ------------------------------------------------------------------------
def pickups():
    coin = Model()
    coin.cylinder(GOLD, (0, 0, 0), 0.2, 0.05, axis="z", segments=14)
    coin.write("coin")
    big = Model()
    big.cylinder(GOLD, (0, 0.6, 0), 0.4, 0.1, axis="z", segments=16)
    big.cylinder((0.85, 0.6, 0.05), (0, 0.6, 0), 0.25, 0.12, axis="z", segments=16)
    big.write("gift_coin")
    gift = Model()
    gift.box(RED, (0, 0.35, 0), (0.7, 0.7, 0.7))
    gift.box(GOLD, (0, 0.35, 0), (0.72, 0.72, 0.14))
    gift.box(GOLD, (0, 0.35, 0), (0.14, 0.72, 0.72))
    gift.box(GOLD, (0, 0.78, 0), (0.4, 0.14, 0.14), yaw=45)
    gift.write("gift_box")
    for name, size in (("ammo_small", 0.6), ("ammo_large", 0.9)):
        a = Model()
        a.box(ARMOUR, (0, size * 0.3, 0), (size * 1.3, size * 0.6, size * 0.8))
        a.box(GOLD, (0, size * 0.3, size * 0.41), (size * 1.0, size * 0.16, 0.02))
        a.box(DARK, (0, size * 0.62, 0), (size * 0.4, 0.05, 0.08))
        a.write(name)


# --- props --------------------------------------------------------------------------
def props():
    barrel = Model()
    barrel.cylinder((0.75, 0.25, 0.1), (0, 0.6, 0), 0.4, 1.2, segments=12)
    for y in (0.25, 0.95):
        barrel.cylinder(DARK, (0, y, 0), 0.41, 0.06, segments=12, cap=False)
    barrel.write("barrel")
    fence = Model()
    for x in (-1.1, 0, 1.1):
        fence.box(WOOD, (x, 0.6, 0), (0.14, 1.2, 0.14))
    for y in (0.4, 0.9):
        fence.box((0.65, 0.45, 0.25), (0, y, 0), (2.5, 0.18, 0.08))
    fence.write("fence")
    cactus = Model()
    cactus.cylinder(CACTUS, (0, 1.1, 0), 0.22, 2.2, segments=8)
    cactus.cylinder(CACTUS, (0.36, 1.0, 0), 0.12, 0.5, axis="x", segments=6)
    cactus.cylinder(CACTUS, (0.55, 1.3, 0), 0.12, 0.7, segments=6)
    cactus.cylinder(CACTUS, (-0.3, 1.5, 0), 0.1, 0.4, axis="x", segments=6)
    cactus.cylinder(CACTUS, (-0.47, 1.72, 0), 0.1, 0.5, segments=6)
    cactus.write("cactus")
    palm = Model()
    palm.cylinder(WOOD, (0, 2.0, 0), 0.16, 4.0, segments=8, radius2=0.11)
    for k in range(6):
        palm.box(LEAF, (0, 4.0, 0), (0.5, 0.06, 2.6), yaw=k * 30)
    palm.write("palm")


def main():
    car_body()
    wheel()
    guns()
    zombie()
    robot()
    pickups()
    props()


if __name__ == "__main__":
    main()
