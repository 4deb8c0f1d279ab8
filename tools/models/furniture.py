"""The furniture: one model per piece of assets/furniture.json (models/furniture/<piece>.glb),
built from that piece's own parts at their places and sizes, so the colliders the room file makes
from the same parts still fit. Parts are rounded, coloured as the file says, and take a material
by what they are made of (wood, fabric, metal, plaster, glass, plastic, light); ambient occlusion
from the piece's own parts and the floor is baked into the vertex colours. A pivot (a part with
parts of its own, which the game may spin) is a node of its own, named as in the file.

    blender -b --factory-startup --python-exit-code 1 -P tools/models/furniture.py -- OUT_DIR FURNITURE_JSON
"""

import json
import math
import os
import random
import sys
import zlib

import bpy
import mathutils

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as C  # noqa: E402

# What a part is made of, from its name; the first word that matches wins.
KIND_BY_NAME = [
    ("light", ["LampShade", "Shade", "Light"]),
    ("glass", ["Mirror", "Bottle", "Cage", "Sky", "Hill", "Screen"]),
    ("fabric", ["Mattress", "Pillow", "Blanket", "Cushion", "Curtain", "Rug", "Inner", "Leaves",
                "Papers", "Canvas", "Sun", "Field", "Chart", "Bread", "Fruit", "Books", "Book"]),
    ("metal", ["Knob", "Handle", "Pole", "Post", "Tap", "Sink", "Rod", "Hob", "Burner", "Pot",
               "Split", "Stand", "MonitorStand", "TvFoot", "Frame@whiteboard",
               "Base@floor_lamp", "Base@office_chair", "Leg@desk", "Foot@meeting_table",
               "Body@filing_cabinet", "Drawer@filing_cabinet", "Oven", "Motor@ceiling_fan"]),
    ("plastic", ["Frame@window", "Bar@window", "Frame@door", "Monitor", "Tv", "Keyboard", "Laptop", "Console", "Mug", "Magnet", "Plate",
                 "Bowl", "Vase", "Board@whiteboard", "Body@fridge", "Body@stove",
                 "Body@water_cooler", "Blade@desk_fan", "Base@desk_fan", "Motor@desk_fan",
                 "LampBase", "Seat@office_chair", "Back@office_chair"]),
    ("plaster", ["Wall", "Cabinet@kitchen", "Door@kitchen", "WallDoor", "Pot@plant",
                 "Body@dresser", "Drawer@dresser"]),
    ("fabric", ["Seat@sofa", "Base@sofa", "Back@sofa", "Arm@sofa", "Base@armchair",
                "Back@armchair", "Arm@armchair", "Seat@bench_cushion"]),
]


def kind_of(piece, part):
    name = part["name"]
    for kind, names in KIND_BY_NAME:
        for n in names:
            if "@" in n:
                n, where = n.split("@")
                if name == n and piece.startswith(where):
                    return kind
            elif name == n:
                return kind
    return "wood"


SURFACE = {
    "wood": dict(roughness=0.55),
    "fabric": dict(roughness=0.95),
    "metal": dict(roughness=0.35, metallic=0.4),
    "plaster": dict(roughness=0.85),
    "glass": dict(roughness=0.08),
    "plastic": dict(roughness=0.4),
    "light": dict(roughness=0.6),
}

# How much each kind's vertex colours vary from vertex to vertex (a grain, a weave).
GRAIN = {"wood": 0.1, "fabric": 0.06, "plaster": 0.04, "metal": 0.02, "glass": 0.0,
         "plastic": 0.02, "light": 0.0}


def part_material(piece, part):
    kind = kind_of(piece, part)
    colour = part["color"].lstrip("#")
    alpha = int(colour[6:8], 16) / 255.0 if len(colour) == 8 else None
    if kind == "glass" and alpha is None and part["name"] not in ("Sky", "Hill", "Screen"):
        alpha = None  # a mirror: opaque, glossy
    name = "%s_%s" % (kind.capitalize(), colour)
    emissive = None
    if kind == "light" or part.get("unlit") or part["name"] == "Screen":
        emissive = "#" + colour[:6]
    mat = C.material(name, "#" + colour[:6], alpha=alpha, emissive=emissive,
                     **SURFACE[kind])
    if emissive:
        bsdf = mat.node_tree.nodes["Principled BSDF"]
        bsdf.inputs["Emission Strength"].default_value = 0.8 if kind == "light" else 0.6
    return mat, kind


def rounding(size):
    """Edge radius for a box: soft, but never eating a thin board."""
    return max(0.0, min(0.03, 0.22 * min(size)))


def make_part(piece, part):
    mat, kind = part_material(piece, part)
    shape = part["shape"]
    at = part.get("at", [0, 0, 0])
    size = part["size"]
    turn = part.get("turn")
    name = part["name"]
    if shape == "box":
        r = rounding(size)
        # Soft goods bulge: pillows and cushions get rounder corners.
        if kind == "fabric" and min(size) > 0.06:
            r = min(0.45 * min(size), 0.06)
        obj = C.rounded_box(name, at, size, radius=r, segments=2 if r > 0.02 else 1, mat=mat,
                            turn=turn)
    elif shape == "sphere":
        big = max(size) > 0.3
        obj = C.ellipsoid(name, at, size, segments=16 if big else 10, rings=9 if big else 6,
                          mat=mat, turn=turn)
    elif shape == "capsule":
        obj = C.capsule(name, at, size, segments=10, rings=6, mat=mat, turn=turn)
    elif shape == "cylinder":
        d = max(size[0], size[2])
        seg = 18 if d > 0.5 else 12 if d > 0.12 else 8
        obj = C.cylinder(name, at, size, segments=seg, radius=min(0.02, 0.2 * min(size)),
                         mat=mat, turn=turn)
    elif shape == "cone":
        # A shade: a truncated cone, rounded at its rims (the game's own is a pointed cone).
        obj = C.cylinder(name, at, size, segments=18, radius=0.01, mat=mat, turn=turn,
                         top_scale=0.55)
    elif shape == "plane":
        # A flat sheet facing the plane's +y, thin enough to read as paint on what it sits on.
        obj = C.rounded_box(name, at, (size[0], 0.002, size[2]), radius=0.0, mat=mat, turn=turn)
    else:
        raise ValueError("%s: unknown shape %s" % (piece, shape))
    return obj, kind


def transform(at, turn):
    rot = C.engine_rotation(turn) if turn else mathutils.Quaternion()
    return mathutils.Matrix.Translation(C.E(at)) @ rot.to_matrix().to_4x4()


def build_parts(piece, parts, name):
    """One node of the parts at this level, with a child node for each pivot."""
    level, pivots = [], []
    for part in parts:
        if "parts" in part:
            child = build_parts(piece, part["parts"], part["name"])
            child.matrix_world = transform(part.get("at", [0, 0, 0]), part.get("turn"))
            pivots.append(child)
        else:
            level.append(make_part(piece, part)[0])
    if level:
        node = C.join(level, name)
    else:
        node = bpy.data.objects.new(name, None)
        bpy.context.scene.collection.objects.link(node)
    for child in pivots:
        world = child.matrix_world.copy()
        child.parent = node
        child.matrix_world = world
    return node


def grain(obj, kind_of_material, seed):
    """Multiplies each vertex colour by a small random shade, by the kind of its material."""
    mesh = obj.data
    if not len(mesh.vertices):
        return
    layer = mesh.color_attributes["Col"]
    rng = random.Random(seed)
    amount = {}
    for p in mesh.polygons:
        kind = kind_of_material.get(mesh.materials[p.material_index].name, "wood")
        for v in p.vertices:
            amount[v] = GRAIN.get(kind, 0.0)
    for i in range(len(mesh.vertices)):
        a = amount.get(i, 0.0)
        if a <= 0:
            continue
        k = 1.0 - a * rng.random()
        c = layer.data[i].color
        layer.data[i].color = (c[0] * k, c[1] * k, c[2] * k, 1.0)


def floor_occluder():
    """A floor under the piece for the bake only: what stands on it darkens at its foot."""
    import bmesh
    bm = bmesh.new()
    bmesh.ops.create_grid(bm, x_segments=1, y_segments=1, size=4.0)
    mesh = bpy.data.meshes.new("Floor")
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new("Floor", mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def lowest_point(parts, base=0.0):
    low = 1e9
    for part in parts:
        at = part.get("at", [0, 0, 0])
        if "parts" in part:
            low = min(low, lowest_point(part["parts"], base + at[1]))
        else:
            low = min(low, base + at[1] - part["size"][1] / 2)
    return low


def build_piece(piece, spec, out_dir):
    C.reset()
    build_parts(piece, spec["parts"], piece)
    kind_of_material = {}
    for part in _all_parts(spec["parts"]):
        mat, kind = part_material(piece, part)
        kind_of_material[mat.name] = kind
    meshes = [o for o in bpy.data.objects if o.type == "MESH"]
    occluders = []
    if abs(lowest_point(spec["parts"])) < 0.03:
        occluders.append(floor_occluder())
    C.bake_ao(meshes, distance=0.18, samples=20, strength=0.5, variation=0.0, occluders=occluders)
    for i, o in enumerate(meshes):
        grain(o, kind_of_material, seed=zlib.crc32(piece.encode()) + i)
    for o in occluders:
        bpy.data.objects.remove(o)
    # Bright parts (lights, screens, the sky outside) stay bright: no occlusion on them.
    for o in meshes:
        _unshade(o, [m for m, k in kind_of_material.items() if k == "light"])
        # See-through glass reads deeper than its colour: what shows through lightens it.
        for m, k in kind_of_material.items():
            see_through = bpy.data.materials[m].blend_method == "BLEND"
            if k == "glass" and see_through and m in [x.name for x in o.data.materials]:
                C.scale_colours(o, 0.8, m)
    C.export(os.path.join(out_dir, "furniture", piece + ".glb"))


def _unshade(obj, material_names):
    mesh = obj.data
    layer = mesh.color_attributes.get("Col")
    if layer is None:
        return
    idx = {i for i, m in enumerate(mesh.materials) if m and m.name in material_names}
    for p in mesh.polygons:
        if p.material_index in idx:
            for v in p.vertices:
                layer.data[v].color = (1.0, 1.0, 1.0, 1.0)


def _all_parts(parts):
    for p in parts:
        if "parts" in p:
            yield from _all_parts(p["parts"])
        else:
            yield p


def main():
    a = C.args()
    out_dir = a[0] if a else "assets/models"
    path = a[1] if len(a) > 1 else "assets/furniture.json"
    with open(path) as f:
        pieces = json.load(f)["pieces"]
    only = a[2:]
    for piece, spec in pieces.items():
        if only and piece not in only:
            continue
        build_piece(piece, spec, out_dir)


if __name__ == "__main__":
    main()
