"""Shared pieces of the model scripts: the scene, engine axes, materials, rounded primitives,
rigid skinning, baked ambient occlusion and the glTF export.

Every script writes its numbers in the game's axes (left-handed, +Y up, +Z forward, +X right,
metres) so they read like the code and the room files; E() turns them into Blender's axes, which
the glTF exporter turns into glTF's and the game's loader back into its own.
"""

import math
import os
import random
import sys

import bmesh
import bpy
import mathutils
from mathutils import Vector


def args():
    """The arguments after Blender's own '--'."""
    argv = sys.argv
    return argv[argv.index("--") + 1:] if "--" in argv else []


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = 24
    return scene


def E(x, y=None, z=None):
    """A point or direction in the game's axes as a Blender vector: (x, y, z) -> (-x, -z, y)."""
    if y is None:
        x, y, z = x
    return Vector((-x, -z, y))


def hex_colour(text):
    text = text.lstrip("#")
    srgb = [int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4)]
    return tuple(srgb_to_linear(c) for c in srgb) + (1.0,)


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


# ---------------------------------------------------------------------------------------------
# Materials

def material(name, colour="#ffffff", roughness=0.7, metallic=0.0, emissive=None, alpha=None):
    """A principled material, made once per name. colour is sRGB hex, as the game writes it."""
    mat = bpy.data.materials.get(name)
    if mat:
        return mat
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    mat.use_backface_culling = True  # every part is closed: one-sided, as the game draws it
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = hex_colour(colour)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = metallic
    if emissive:
        bsdf.inputs["Emission"].default_value = hex_colour(emissive)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    if alpha is not None:
        bsdf.inputs["Alpha"].default_value = alpha
        mat.blend_method = "BLEND"
        mat.shadow_method = "NONE"
    return mat


# Furniture materials by kind: the look of a part comes from its kind and its own colour.
KIND_SURFACE = {
    "wood": dict(roughness=0.55),
    "fabric": dict(roughness=0.95),
    "metal": dict(roughness=0.35, metallic=0.8),
    "plaster": dict(roughness=0.9),
    "glass": dict(roughness=0.1, alpha=0.35),
    "plastic": dict(roughness=0.45),
    "light": dict(roughness=0.6),
}


# ---------------------------------------------------------------------------------------------
# Primitives. Each returns a new mesh object at the origin of the scene, already in place, with
# its modifiers applied, so parts can be joined.

def _object_from_bmesh(name, bm):
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def _apply_modifiers(obj):
    ctx = bpy.context
    ctx.view_layer.objects.active = obj
    for mod in list(obj.modifiers):
        with ctx.temp_override(object=obj, active_object=obj):
            bpy.ops.object.modifier_apply(modifier=mod.name)


def _place(obj, at, turn, mat):
    """Moves a part made around the origin (in the game's axes) to at, turned by the game's
    Euler angles (degrees, z then x then y)."""
    rot = engine_rotation(turn) if turn else mathutils.Quaternion()
    m = mathutils.Matrix.Translation(E(at)) @ rot.to_matrix().to_4x4()
    obj.data.transform(m)
    if mat is not None:
        obj.data.materials.append(mat)
    return obj


def engine_rotation(deg):
    """The game's Euler rotation (z first, then x, then y) as a Blender-axes quaternion."""
    return gltf_to_blender_quat(engine_euler_to_gltf(deg))


def engine_euler_to_gltf(deg):
    """The game's Euler angles as a rotation in glTF axes (the loader mirrors x, so an angle about
    y or z changes sign)."""
    x, y, z = (math.radians(a) for a in deg)
    qx = mathutils.Quaternion((1, 0, 0), x)
    qy = mathutils.Quaternion((0, 1, 0), -y)
    qz = mathutils.Quaternion((0, 0, 1), -z)
    return qy @ qx @ qz


# glTF axes -> Blender axes: (x, y, z) -> (x, -z, y).
_GLTF_TO_BLENDER = mathutils.Matrix(((1, 0, 0), (0, 0, -1), (0, 1, 0)))


def gltf_to_blender_quat(q):
    m = _GLTF_TO_BLENDER @ q.to_matrix() @ _GLTF_TO_BLENDER.transposed()
    return m.to_quaternion()


def rounded_box(name, at, size, radius=0.03, segments=2, mat=None, turn=None, taper=1.0):
    """A box of size (game axes) with edges rounded by radius; taper narrows its bottom (a
    torso's waist)."""
    sx, sy, sz = size
    radius = min(radius, 0.49 * min(sx, sy, sz))
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    for v in bm.verts:
        v.co = Vector((v.co.x * sx, v.co.y * sz, v.co.z * sy))  # game (x, y, z) sizes
    obj = _object_from_bmesh(name, bm)
    if taper != 1.0:
        for v in obj.data.vertices:
            f = taper + (1.0 - taper) * (v.co.z / sy + 0.5)
            v.co.x *= f
            v.co.y *= 0.5 + 0.5 * f
    if radius > 0.002:
        mod = obj.modifiers.new("Bevel", "BEVEL")
        mod.width = radius
        mod.segments = segments
        mod.limit_method = "NONE"
        mod.profile = 0.6 if segments >= 2 else 0.5
        _apply_modifiers(obj)
    # Split normals where faces meet at a sharp angle: flat faces, smooth bevels. (Hardened
    # normals would save vertices but compress worse, and the download is what counts.)
    smooth(obj, auto_angle=35)
    return _place(obj, at, turn, mat)


def ellipsoid(name, at, size, segments=12, rings=7, mat=None, turn=None):
    """A sphere of diameters size (game axes)."""
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=rings, radius=0.5)
    for v in bm.verts:
        v.co = Vector((v.co.x * size[0], v.co.y * size[2], v.co.z * size[1]))
    obj = _object_from_bmesh(name, bm)
    smooth(obj)
    return _place(obj, at, turn, mat)


def capsule(name, at, size, segments=10, rings=6, mat=None, turn=None, taper=1.0):
    """A capsule along the game's y of width size[0], depth size[2] and full length size[1]; taper
    scales the width of its lower end."""
    w, length, d = size
    r = 0.5
    half = max(0.0, length / max(w, 1e-6) * 0.5 - r)
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=rings, radius=r)
    for v in bm.verts:
        z = v.co.z
        z = z + half if z >= -1e-6 else z - half
        top = (z + half + r) / (2 * (half + r))
        k = taper + (1.0 - taper) * top
        v.co = Vector((v.co.x * w * k, v.co.y * d * k, z * w))
    # The middle ring is doubled at z=0 only when rings is even; that is fine for a capsule.
    obj = _object_from_bmesh(name, bm)
    smooth(obj)
    return _place(obj, at, turn, mat)


def cylinder(name, at, size, segments=14, radius=0.01, mat=None, turn=None, top_scale=1.0):
    """A cylinder along the game's y with diameters size[0] x size[2], height size[1], its rims
    rounded by radius; top_scale narrows its top into a truncated cone."""
    w, h, d = size
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=False, segments=segments, radius1=0.5,
                          radius2=0.5 * top_scale, depth=1.0)
    for v in bm.verts:
        v.co = Vector((v.co.x * w, v.co.y * d, v.co.z * h))
    obj = _object_from_bmesh(name, bm)
    if radius > 0.002:
        mod = obj.modifiers.new("Bevel", "BEVEL")
        mod.width = min(radius, 0.45 * min(w, h, d))
        mod.segments = 2
        mod.limit_method = "ANGLE"
        mod.angle_limit = math.radians(50)
        _apply_modifiers(obj)
    smooth(obj, auto_angle=50)
    return _place(obj, at, turn, mat)


def smooth(obj, auto_angle=None):
    for p in obj.data.polygons:
        p.use_smooth = True
    if auto_angle is not None:
        obj.data.use_auto_smooth = True
        obj.data.auto_smooth_angle = math.radians(auto_angle)


def join(objects, name):
    """Joins parts into one object named name (their materials and vertex groups kept)."""
    ctx = bpy.context
    target = objects[0]
    if len(objects) > 1:
        with ctx.temp_override(active_object=target, selected_editable_objects=objects,
                               object=target):
            bpy.ops.object.join()
    target.name = name
    target.data.name = name
    return target


def bind_to_bone(obj, bone):
    """Weights every vertex of a part fully to one bone (a rigid part)."""
    group = obj.vertex_groups.get(bone) or obj.vertex_groups.new(name=bone)
    group.add(list(range(len(obj.data.vertices))), 1.0, "REPLACE")
    return obj


# ---------------------------------------------------------------------------------------------
# Ambient occlusion: rays from each vertex over its hemisphere against every mesh of the model,
# averaged per vertex into a byte colour layer that the exporter writes as COLOR_0.

def _hemisphere(count, seed=7):
    rng = random.Random(seed)
    dirs = []
    for i in range(count):
        # Cosine-weighted, stratified over a golden-angle spiral.
        u = (i + rng.random()) / count
        phi = i * 2.399963 + rng.random() * 0.3
        r = math.sqrt(u)
        dirs.append(Vector((r * math.cos(phi), r * math.sin(phi), math.sqrt(max(0.0, 1 - u)))))
    return dirs


def bake_ao(objects, distance=0.25, samples=24, strength=0.75, variation=0.04, seed=1,
            occluders=()):
    """Writes occlusion (times a small per-part shade variation) into a colour layer of each
    object. Everything in objects and occluders casts occlusion."""
    from mathutils.bvhtree import BVHTree
    depsgraph = bpy.context.evaluated_depsgraph_get()
    verts, polys = [], []
    for obj in list(objects) + list(occluders):
        mw = obj.matrix_world
        base = len(verts)
        verts.extend(mw @ v.co for v in obj.data.vertices)
        polys.extend([base + i for i in p.vertices] for p in obj.data.polygons)
    tree = BVHTree.FromPolygons(verts, polys, epsilon=0.0)
    dirs = _hemisphere(samples)
    rng = random.Random(seed)
    for obj in objects:
        mesh = obj.data
        mw = obj.matrix_world
        nm = mw.to_3x3().inverted_safe().transposed()
        # Shade variation: one random factor per connected part, so parts read apart.
        part_of = _islands(mesh)
        shade = {}
        occ = []
        for v in mesh.vertices:
            n = (nm @ v.normal).normalized()
            p = mw @ v.co + n * 0.002
            t = n.orthogonal().normalized()
            b = n.cross(t)
            hit = 0
            for d in dirs:
                ray = t * d.x + b * d.y + n * d.z
                loc, _, _, dist = tree.ray_cast(p, ray, distance)
                if loc is not None:
                    hit += 1.0 - (dist / distance) ** 2 * 0.5
            occ.append(hit / len(dirs))
        # A touch of blur along edges so a lone vertex does not stand out.
        blurred = list(occ)
        for e in mesh.edges:
            a, b2 = e.vertices
            blurred[a] = blurred[a] * 0.8 + occ[b2] * 0.2
            blurred[b2] = blurred[b2] * 0.8 + occ[a] * 0.2
        layer = mesh.color_attributes.get("Col") or mesh.color_attributes.new(
            "Col", "BYTE_COLOR", "POINT")
        mesh.color_attributes.active_color = layer
        mesh.color_attributes.render_color_index = mesh.color_attributes.find("Col")
        for i, v in enumerate(mesh.vertices):
            island = part_of[i]
            if island not in shade:
                shade[island] = 1.0 - variation * rng.random()
            # Vertical gradient: a part's lower side a shade darker, like light from above.
            g = 1.0 - strength * min(1.0, blurred[i])
            c = srgb_to_linear(max(0.0, min(1.0, g * shade[island])))
            layer.data[i].color = (c, c, c, 1.0)


def _islands(mesh):
    parent = list(range(len(mesh.vertices)))

    def find(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i

    for e in mesh.edges:
        a, b = find(e.vertices[0]), find(e.vertices[1])
        if a != b:
            parent[a] = b
    return [find(i) for i in range(len(mesh.vertices))]


def scale_colours(obj, factor, material_name=None):
    """Darkens the vertex colours of the faces of one material (a darker cloth of the same
    material colour)."""
    mesh = obj.data
    layer = mesh.color_attributes["Col"]
    index = None
    if material_name:
        index = [m.name for m in mesh.materials].index(material_name)
    verts = set()
    for p in mesh.polygons:
        if index is None or p.material_index == index:
            verts.update(p.vertices)
    for i in verts:
        c = layer.data[i].color
        layer.data[i].color = (c[0] * factor, c[1] * factor, c[2] * factor, 1.0)


# ---------------------------------------------------------------------------------------------
# Export

def export(path, animations=False, skins=False):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLB",
        export_texcoords=False,
        export_normals=True,
        export_colors=True,
        export_materials="EXPORT",
        export_cameras=False,
        export_lights=False,
        export_extras=False,
        export_yup=True,
        export_apply=True,
        export_animations=animations,
        export_force_sampling=False,
        export_nla_strips=True,
        export_anim_single_armature=True,
        export_reset_pose_bones=True,
        export_optimize_animation_size=False,
        export_skins=skins,
        export_all_influences=False,
        export_morph=False,
        export_current_frame=False,
    )
