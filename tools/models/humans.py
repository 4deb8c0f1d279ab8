"""The humans: one rig, four skinned bodies with faces (human.glb), and the clips of each kind of
human on the same rig (human_clips_<kind>.glb).

    blender -b --factory-startup --python-exit-code 1 -P tools/models/humans.py -- OUT_DIR
"""

import math
import os
import sys

import bmesh
import bpy
import mathutils
from mathutils import Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as C  # noqa: E402
import human_clips as H  # noqa: E402

BONE_LENGTH = 0.05


# ---------------------------------------------------------------------------------------------
# The rig: every bone points up with no roll, so each joint's frame is the glTF frame and its
# rest rotation is none; a clip's rotation is then the joint's whole local rotation, as the game
# sets it.

def make_rig():
    arm = bpy.data.armatures.new("Rig")
    rig = bpy.data.objects.new("Rig", arm)
    bpy.context.scene.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    for joint in H.JOINTS:
        parent, _ = H.RIG[joint]
        bone = arm.edit_bones.new(joint)
        head = C.E(H.world_rest(joint))
        bone.head = head
        bone.tail = head + Vector((0, 0, BONE_LENGTH))
        bone.roll = 0.0
        if parent:
            bone.parent = arm.edit_bones[parent]
            bone.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    for pb in rig.pose.bones:
        pb.rotation_mode = "QUATERNION"
    return rig


def joint_point(joint, at):
    """A point given relative to a joint (game axes) in the rig's rest frame (game axes)."""
    j = H.world_rest(joint)
    return (j[0] + at[0], j[1] + at[1], j[2] + at[2])


# ---------------------------------------------------------------------------------------------
# Materials: the game sets the base colour of most of them per human.

def mats():
    return {
        "Skin": C.material("Skin", "#f2c7a5", 0.8),
        "Hair": C.material("Hair", "#3b2417", 0.9),
        "Top": C.material("Top", "#2e86de", 0.9),
        "Bottom": C.material("Bottom", "#34495e", 0.9),
        "Shoes": C.material("Shoes", "#222222", 0.6),
        "Accent": C.material("Accent", "#c0392b", 0.8),
        "Shirt": C.material("Shirt", "#f4f4f4", 0.9),
        "Bone": C.material("Bone", "#f1ead8", 0.7),
        "FaceDark": C.material("FaceDark", "#1b1b24", 0.4),
        "FaceLight": C.material("FaceLight", "#ffffff", 0.3),
        "Mouth": C.material("Mouth", "#9c3d3d", 0.6),
    }


class Body:
    """Parts of one body variant, each rigid on one joint, joined into one skinned mesh."""

    def __init__(self, name, m):
        self.name = name
        self.m = m
        self.parts = []

    def add(self, joint, maker, at, size, mat, **kw):
        if joint == "Head":
            at = tuple(a * HEAD_SCALE for a in at)
            size = tuple(a * HEAD_SCALE for a in size)
        obj = maker(self.name + "Part", joint_point(joint, at), size, mat=self.m[mat], **kw)
        C.bind_to_bone(obj, joint)
        self.parts.append(obj)
        return obj

    def pair(self, left, right, maker, at, size, mat, **kw):
        self.add(left, maker, at, size, mat, **kw)
        self.add(right, maker, (-at[0], at[1], at[2]), size, mat, **kw)

    def build(self, rig):
        # Not parented to the rig, so the glTF node of the skinned mesh is a root node as the
        # format wants; the skin alone places it.
        obj = C.join(self.parts, self.name)
        mod = obj.modifiers.new("Armature", "ARMATURE")
        mod.object = rig
        return obj


def head(b, hair):
    b.add("Neck", C.cylinder, (0, 0.035, 0), (0.105, 0.1, 0.1), "Skin", radius=0.0, segments=10)
    hx, hy, hz = (2 * r for r in HEAD_RADII)
    b.add("Head", C.ellipsoid, HEAD_CENTRE, (hx, hy, hz), "Skin", segments=20, rings=12)
    b.add("Head", C.ellipsoid, on_head(0, 0.115, -0.012), (0.042, 0.048, 0.045), "Skin",
          segments=8, rings=5)
    for side in (-1, 1):
        b.add("Head", C.ellipsoid, (side * HEAD_RADII[0], 0.125, -0.005), (0.035, 0.065, 0.05),
              "Skin", segments=8, rings=5)
    cy = HEAD_CENTRE[1]
    if hair == "short":
        b.add("Head", C.ellipsoid, (0, cy + 0.045, -0.024), (hx + 0.016, hy - 0.06, hz + 0.01),
              "Hair", segments=18, rings=10)
    elif hair == "tousled":
        b.add("Head", C.ellipsoid, (0, cy + 0.05, -0.02), (hx + 0.022, hy - 0.05, hz + 0.014),
              "Hair", segments=18, rings=10)
        b.add("Head", C.ellipsoid, (0.045, cy + 0.13, 0.06), (0.13, 0.065, 0.1), "Hair",
              segments=10, rings=6, turn=(0, 0, -14))
    elif hair == "long":
        b.add("Head", C.ellipsoid, (0, cy + 0.05, -0.02), (hx + 0.024, hy - 0.05, hz + 0.016),
              "Hair", segments=18, rings=10)
        b.add("Head", C.rounded_box, (0, cy - 0.09, -0.09), (hx + 0.02, 0.3, 0.1), "Hair",
              radius=0.045)


def arms(b, sleeve, forearm, sleeve_width=0.115):
    b.pair("ShoulderL", "ShoulderR", C.capsule, (0.01, -0.13, 0), (sleeve_width, 0.29,
                                                                   sleeve_width),
           sleeve, taper=0.88, segments=10, rings=6)
    b.pair("ElbowL", "ElbowR", C.capsule, (0, -0.13, 0), (0.092, 0.27, 0.092), forearm,
           taper=0.85, segments=10, rings=6)
    hands(b)


def hands(b, mat="Skin", scale=1.0):
    for joint, side in (("ElbowL", -1), ("ElbowR", 1)):
        b.add(joint, C.ellipsoid, (0, -0.3, 0.005), (0.09 * scale, 0.125 * scale, 0.07 * scale),
              mat, segments=10, rings=6)
        # The thumb, in front of the palm as a hanging hand holds it.
        b.add(joint, C.capsule, (side * -0.005, -0.275, 0.045), (0.034 * scale, 0.075 * scale,
                                                                 0.034 * scale), mat,
              segments=6, rings=4, turn=(40, 0, 0))


def legs(b, thigh, shin, shoes="Shoes"):
    b.pair("HipL", "HipR", C.capsule, (0, -0.2, 0), (0.17, 0.48, 0.17), thigh, taper=0.82,
           segments=10, rings=6)
    b.pair("KneeL", "KneeR", C.capsule, (0, -0.2, 0), (0.135, 0.44, 0.135), shin, taper=0.85,
           segments=10, rings=6)
    b.pair("KneeL", "KneeR", C.rounded_box, (0, -0.437, 0.045), (0.14, 0.095, 0.29), shoes,
           radius=0.045, segments=2)


def casual(m):
    b = Body("BodyCasual", m)
    b.add("Spine", C.rounded_box, (0, 0.26, 0), (0.42, 0.56, 0.25), "Top", radius=0.12,
          segments=3, taper=0.88)
    b.add("Hips", C.rounded_box, (0, -0.02, 0), (0.38, 0.22, 0.235), "Bottom", radius=0.09,
          segments=3)
    head(b, "tousled")
    arms(b, "Top", "Skin")
    legs(b, "Bottom", "Bottom")
    return b


def dress(m):
    b = Body("BodyDress", m)
    b.add("Spine", C.rounded_box, (0, 0.27, 0), (0.38, 0.54, 0.23), "Accent", radius=0.1,
          segments=3, taper=0.8)
    b.add("Hips", C.cylinder, (0, -0.14, 0), (0.54, 0.52, 0.42), "Accent", top_scale=0.6,
          radius=0.03, segments=16)
    head(b, "long")
    arms(b, "Skin", "Skin", sleeve_width=0.09)
    legs(b, "Skin", "Skin")
    return b


def suit(m):
    b = Body("BodySuit", m)
    b.add("Spine", C.rounded_box, (0, 0.26, 0), (0.44, 0.56, 0.26), "Bottom", radius=0.12,
          segments=3, taper=0.9)
    b.add("Spine", C.rounded_box, (0, 0.43, 0.1), (0.13, 0.2, 0.06), "Shirt", radius=0.025)
    b.add("Spine", C.rounded_box, (0, 0.36, 0.131), (0.05, 0.25, 0.025), "Accent", radius=0.01)
    b.add("Hips", C.rounded_box, (0, -0.02, 0), (0.37, 0.2, 0.23), "Bottom", radius=0.08,
          segments=3)
    head(b, "short")
    b.add("Head", C.capsule, (0, 0.075, 0.118), (0.022, 0.075, 0.02), "Hair", segments=6,
          rings=4, turn=(0, 0, 90))
    arms(b, "Bottom", "Bottom", sleeve_width=0.11)
    legs(b, "Bottom", "Bottom")
    return b


def skeleton(m):
    b = Body("man-skeleton", m)
    b.add("Spine", C.cylinder, (0, 0.27, -0.06), (0.05, 0.56, 0.05), "Bone", radius=0.0,
          segments=8)
    for y in (0.22, 0.3, 0.38):
        b.add("Spine", C.rounded_box, (0, y, 0), (0.32 - (0.4 - y) * 0.4, 0.04, 0.19), "Bone",
              radius=0.018)
    b.add("Spine", C.rounded_box, (0, 0.47, 0), (0.42, 0.04, 0.08), "Bone", radius=0.018)
    b.add("Hips", C.rounded_box, (0, -0.02, 0), (0.3, 0.11, 0.15), "Bone", radius=0.04)
    b.add("Neck", C.cylinder, (0, 0.03, -0.02), (0.045, 0.12, 0.045), "Bone", radius=0.0,
          segments=8)
    b.add("Head", C.ellipsoid, (0, 0.135, 0), (0.21, 0.23, 0.22), "Bone", segments=14, rings=10)
    b.add("Head", C.rounded_box, (0, 0.035, 0.035), (0.13, 0.06, 0.12), "Bone", radius=0.025)
    for side in (-1, 1):
        b.add("Head", C.ellipsoid, (side * 0.045, 0.14, 0.088), (0.055, 0.06, 0.035), "FaceDark",
              segments=8, rings=5)
    b.add("Head", C.ellipsoid, (0, 0.095, 0.105), (0.025, 0.03, 0.02), "FaceDark", segments=6,
          rings=4)
    b.pair("ShoulderL", "ShoulderR", C.capsule, (0, -0.14, 0), (0.045, 0.3, 0.045), "Bone",
           segments=8, rings=4)
    b.pair("ElbowL", "ElbowR", C.capsule, (0, -0.13, 0), (0.04, 0.27, 0.04), "Bone", segments=8,
           rings=4)
    hands(b, "Bone", 0.8)
    b.pair("HipL", "HipR", C.capsule, (0, -0.21, 0), (0.055, 0.46, 0.055), "Bone", segments=8,
           rings=4)
    b.pair("KneeL", "KneeR", C.capsule, (0, -0.21, 0), (0.05, 0.44, 0.05), "Bone", segments=8,
           rings=4)
    b.pair("KneeL", "KneeR", C.rounded_box, (0, -0.445, 0.04), (0.08, 0.05, 0.21), "Bone",
           radius=0.022)
    return b


# ---------------------------------------------------------------------------------------------
# Faces: strokes and dots on the front of the head, one node per expression, hung on the Head
# joint. Coordinates are the head joint's (game axes).

# The head is drawn a size up from the rig's, the way casual games draw people: friendlier, and
# the face reads from afar. Parts on the head are given at the rig's size and scaled about the
# head joint.
HEAD_SCALE = 1.12
HEAD_CENTRE = (0.0, 0.13, 0.005)
HEAD_RADII = (0.13, 0.14, 0.132)


def on_head(x, y, lift=0.0):
    """The point of the head's front at (x, y), lifted off it by lift."""
    cx, cy, cz = HEAD_CENTRE
    ax, ay, az = HEAD_RADII
    u = 1.0 - ((x - cx) / ax) ** 2 - ((y - cy) / ay) ** 2
    z = cz + az * math.sqrt(max(0.0, u))
    return (x, y, z + lift)


def stroke(points, radius, mat, sides=6):
    """A rounded tube through points (game axes, head joint frame)."""
    bm = bmesh.new()
    pts = [Vector(p) for p in points]
    rings = []
    for i, p in enumerate(pts):
        a = pts[max(0, i - 1)]
        b = pts[min(len(pts) - 1, i + 1)]
        tangent = (b - a).normalized()
        normal = Vector((0, 0, 1))
        side = tangent.cross(normal).normalized()
        up = side.cross(tangent).normalized()
        # The ends taper to round them off.
        k = 1.0 if 0 < i < len(pts) - 1 else 0.6
        ring = []
        for s in range(sides):
            ang = 2 * math.pi * s / sides
            off = (side * math.cos(ang) + up * math.sin(ang)) * radius * k
            ring.append(bm.verts.new(C.E(p + off)))
        rings.append(ring)
    for r0, r1 in zip(rings, rings[1:]):
        for s in range(sides):
            bm.faces.new((r0[s], r0[(s + 1) % sides], r1[(s + 1) % sides], r1[s]))
    for ring in (rings[0], rings[-1]):
        c = bm.verts.new(sum((v.co for v in ring), Vector()) / sides)
        for s in range(sides):
            bm.faces.new((ring[s], ring[(s + 1) % sides], c))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    mesh = bpy.data.meshes.new("Stroke")
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new("Stroke", mesh)
    bpy.context.scene.collection.objects.link(obj)
    C.smooth(obj)
    obj.data.materials.append(mat)
    return obj


def arc(x0, x1, y, bend, lift, n=7):
    """Points along the head from x0 to x1 at height y, bowed by bend (down when positive)."""
    pts = []
    for i in range(n):
        t = i / (n - 1)
        x = x0 + (x1 - x0) * t
        yy = y - bend * (1 - (2 * t - 1) ** 2)
        pts.append(on_head(x, yy, lift))
    return pts


def line(a, b, lift, n=3):
    return [on_head(a[0] + (b[0] - a[0]) * t / (n - 1), a[1] + (b[1] - a[1]) * t / (n - 1), lift)
            for t in range(n)]


def dot(at, size, mat, lift=0.0, segments=10, rings=6):
    x, y, z = on_head(at[0], at[1], lift)
    return C.ellipsoid("Dot", (x, y, z), size, segments=segments, rings=rings, mat=mat)


EYE_Y = 0.15
EYE_X = 0.05


def face_awake(m):
    parts = []
    for s in (-1, 1):
        parts.append(dot((s * EYE_X, EYE_Y), (0.05, 0.06, 0.02), m["FaceLight"], -0.004))
        parts.append(dot((s * EYE_X, EYE_Y - 0.004), (0.032, 0.038, 0.014), m["FaceDark"], 0.002))
        parts.append(dot((s * EYE_X + 0.006, EYE_Y + 0.006), (0.009, 0.009, 0.006),
                         m["FaceLight"], 0.008, segments=6, rings=4))
        parts.append(stroke(arc(s * EYE_X - 0.022, s * EYE_X + 0.022, EYE_Y + 0.045, -0.006,
                                0.002, 5), 0.0045, m["FaceDark"]))
    parts.append(stroke(arc(-0.03, 0.03, 0.07, 0.012, 0.001), 0.0055, m["Mouth"]))
    return parts


def face_asleep(m):
    parts = []
    for s in (-1, 1):
        parts.append(stroke(arc(s * EYE_X - 0.02, s * EYE_X + 0.02, EYE_Y - 0.002, 0.009, 0.001),
                            0.004, m["FaceDark"]))
        parts.append(stroke(arc(s * EYE_X - 0.02, s * EYE_X + 0.02, EYE_Y + 0.04, -0.004,
                                0.002, 5), 0.004, m["FaceDark"]))
    parts.append(stroke(arc(-0.014, 0.014, 0.068, 0.003, 0.001, 5), 0.005, m["Mouth"]))
    return parts


def face_wince(m):
    parts = []
    for s in (-1, 1):
        # Eyes squeezed shut into chevrons pointing at the nose.
        inner = s * (EYE_X - 0.02)
        outer = s * (EYE_X + 0.02)
        pts = line((outer, EYE_Y + 0.014), (inner, EYE_Y), 0.001) + \
            line((inner, EYE_Y), (outer, EYE_Y - 0.014), 0.001)[1:]
        parts.append(stroke(pts, 0.0042, m["FaceDark"]))
        parts.append(stroke(line((s * 0.022, EYE_Y + 0.038), (s * 0.068, EYE_Y + 0.05), 0.002),
                            0.0045, m["FaceDark"]))
    # An open "ow" mouth.
    parts.append(dot((0.0, 0.068), (0.036, 0.026, 0.014), m["FaceDark"], -0.002))
    return parts


def face_drained(m):
    parts = []
    for s in (-1, 1):
        cx = s * EYE_X
        d = 0.017
        parts.append(stroke(line((cx - d, EYE_Y + d), (cx + d, EYE_Y - d), 0.001), 0.0045,
                            m["FaceDark"]))
        parts.append(stroke(line((cx - d, EYE_Y - d), (cx + d, EYE_Y + d), 0.001), 0.0045,
                            m["FaceDark"]))
    wave = [on_head(-0.03 + 0.01 * i, 0.068 + (0.004 if i % 2 else -0.004), 0.001)
            for i in range(7)]
    parts.append(stroke(wave, 0.0045, m["Mouth"]))
    return parts


def make_face(name, parts, rig):
    obj = C.join(parts, name)
    obj.data.transform(mathutils.Matrix.Scale(HEAD_SCALE, 4))
    obj.parent = rig
    obj.parent_type = "BONE"
    obj.parent_bone = "Head"
    # The mesh is in the head joint's frame: put the node's origin at the joint.
    obj.matrix_world = mathutils.Matrix.Translation(C.E(H.world_rest("Head")))
    return obj


# ---------------------------------------------------------------------------------------------
# Clips

def make_actions(rig, clips):
    rig.animation_data_create()
    scene = bpy.context.scene
    fps = scene.render.fps
    scene.frame_start = 0
    scene.frame_end = 10000
    hips_rest = H.RIG["Hips"][1]
    for name, length, keys in clips:
        act = bpy.data.actions.new(name)
        act.id_root = "OBJECT"
        act.use_fake_user = True
        for joint in H.JOINTS:
            path = 'pose.bones["%s"].rotation_quaternion' % joint
            curves = [act.fcurves.new(path, index=i, action_group=joint) for i in range(4)]
            for t, q in H.rotation_keys(keys, joint):
                g = H.q_to_gltf(q)
                for i in range(4):
                    curves[i].keyframe_points.insert(t * fps, g[i], options={"FAST"})
        path = 'pose.bones["Hips"].location'
        curves = [act.fcurves.new(path, index=i, action_group="Hips") for i in range(3)]
        for t, pose in keys:
            x, y, z = pose.hips
            # The bone's frame is glTF's: the game's x mirrored, relative to the rest place.
            loc = (-x - (-hips_rest[0]), y - hips_rest[1], z - hips_rest[2])
            for i in range(3):
                curves[i].keyframe_points.insert(t * fps, loc[i], options={"FAST"})
        for fc in act.fcurves:
            for k in fc.keyframe_points:
                k.interpolation = "LINEAR"
        assert abs(act.frame_range[1] - length * fps) < 1e-3, (name, act.frame_range)
        rig.animation_data.action = act
    rig.animation_data.action = None


def pose_rig(rig, pose):
    """Poses the rig as the game poses a human at rest (for pictures)."""
    hips_rest = H.RIG["Hips"][1]
    for joint in H.JOINTS:
        g = H.q_to_gltf(H.joint_quat(pose[joint]))
        rig.pose.bones[joint].rotation_quaternion = g
    x, y, z = pose.hips
    rig.pose.bones["Hips"].location = (-x + hips_rest[0], y - hips_rest[1], z - hips_rest[2])


def build_humans(out_dir):
    C.reset()
    m = mats()
    rig = make_rig()
    bodies = []
    for make in (casual, dress, suit, skeleton):
        b = make(m)
        parts = list(b.parts)
        obj = b.build(rig)
        bodies.append(obj)
    faces = [make_face("FaceAwake", face_awake(m), rig),
             make_face("FaceAsleep", face_asleep(m), rig),
             make_face("FaceWince", face_wince(m), rig),
             make_face("FaceDrained", face_drained(m), rig)]
    for obj in bodies:
        C.bake_ao([obj], distance=0.12, samples=20, strength=0.45, variation=0.03)
    for obj in faces:
        C.bake_ao([obj], distance=0.01, samples=4, strength=0.0, variation=0.0)
    C.scale_colours(bodies[2], 0.72, "Bottom")  # the suit's cloth a shade darker than trousers
    C.export(os.path.join(out_dir, "human.glb"), skins=True)
    return rig, bodies, faces


def build_clips(out_dir):
    for file_name, clips in H.CLIP_FILES.items():
        C.reset()
        rig = make_rig()
        make_actions(rig, clips)
        C.export(os.path.join(out_dir, file_name + ".glb"), animations=True, skins=True)


def main():
    out_dir = C.args()[0] if C.args() else "assets/models"
    build_humans(out_dir)
    build_clips(out_dir)


if __name__ == "__main__":
    main()
