"""Small builders for the JSON content files (scenes, templates, assets).

Shared by the content generators in this folder so that every generated file
has the same shape. See docs/architecture.md ("Scene data") for the format.
"""
import json
import os
import struct

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def _state(o, tag, layer, active, pos, rot, scale):
    """Adds what an object and an instance's root share: tag, layer, active, transform."""
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    t = {}
    if pos is not None:
        t["position"] = pos
    if rot is not None:
        t["rotation"] = rot
    if scale is not None:
        t["scale"] = scale
    if t:
        o["transform"] = t
    return o


def obj(name, layer=None, pos=None, rot=None, components=None, children=None, tag=None, active=None,
        scale=None, comps=None):
    """A scene object; `comps` is a short name for `components`."""
    o = _state({"name": name}, tag, layer, active, pos, rot, scale)
    components = components if components is not None else comps
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def path(p, component=None):
    r = {"path": p}
    if component:
        r["component"] = component
    return r


def asset(p):
    return {"asset": p}


def template(name, component=None):
    r = {"template": name}
    if component:
        r["component"] = component
    return r


def mesh(name, material=None):
    """The components that draw content/meshes/<name>.glb on an object (the
    models come from meshes_content.py); `material` tints it (white: as modelled)."""
    renderer = comp("MeshRenderer", materials=[asset(material)]) if material else comp("MeshRenderer")
    return [comp("MeshFilter", mesh={"name": name}), renderer]


def primitive(shape, material):
    """A built-in shape (Cube, Sphere, Capsule, Cylinder, Plane) in a material's colour."""
    return [comp("MeshFilter", primitive=shape), comp("MeshRenderer", materials=[asset(material)])]


def instance(template_name, name=None, pos=None, rot=None, overrides=None, children=None, tag=None,
             layer=None, active=None, scale=None):
    """A placed copy of a template: the template's objects as they are, with
    `overrides` (made by `fields`, `change` and `remove`) applied and
    `children` added under its root. Leave out what the template already says.

        instance("PlayerCar", "Car", pos=[0, 0.6, 0],
                 overrides=[fields("Car", topSpeed=30), change("BreakView", active=True)],
                 children=[obj("Collider Skirt", ...)])
    """
    o = {"instance": template_name}
    if name is not None:
        o["name"] = name
    _state(o, tag, layer, active, pos, rot, scale)
    if overrides:
        o["overrides"] = list(overrides)
    if children:
        o["children"] = list(children)
    return o


def fields(component, at=None, index=None, enabled=None, **values):
    """Override of field values of one component of an instance; `at` is the
    child path below the instance's root (none: the root), `index` picks
    among several components of the type."""
    e = {}
    if at:
        e["path"] = at
    e["component"] = component
    if index:
        e["index"] = index
    if enabled is not None:
        e["enabled"] = enabled
    if values:
        e["fields"] = values
    return e


def change(at, components=None, children=None, **state):
    """Override of an object of an instance: tag, layer, active, transform
    (pos/rot/scale), and components or children added to it."""
    e = {"path": at}
    for key in ("tag", "layer", "active"):
        if key in state:
            e[key] = state.pop(key)
    t = {k: state.pop(s) for s, k in (("pos", "position"), ("rot", "rotation"), ("scale", "scale")) if s in state}
    if state:
        raise TypeError("change() got unknown keys: " + ", ".join(state))
    if t:
        e["transform"] = t
    if components:
        e["components"] = list(components)
    if children:
        e["children"] = list(children)
    return e


def remove(at=None, component=None, index=None):
    """Override that removes a child (by path) or a component of an instance."""
    e = {}
    if at:
        e["path"] = at
    if component:
        e["component"] = component
        if index:
            e["index"] = index
    e["remove"] = True
    return e


def call(target, name):
    return [{"target": target, "call": name}]


def write(rel, data):
    """Writes content/<rel> as indented JSON."""
    p = os.path.join(CONTENT, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")


def write_wav(rel, seconds, sample, rate=22050):
    """Writes content/<rel> as 16-bit mono PCM; sample(i, rate) gives the
    value of sample i (truncated to an integer)."""
    n = int(seconds * rate)
    data = b"".join(struct.pack("<h", int(sample(i, rate))) for i in range(n))
    head = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    head += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    head += b"data" + struct.pack("<I", len(data))
    p = os.path.join(CONTENT, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "wb") as f:
        f.write(head + data)
