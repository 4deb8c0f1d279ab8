"""The mosquito (mosquito.glb): thorax, head and eyes, an abdomen the game swells and tints, a
proboscis it reaches out, wings on their roots and six legs, facing the game's +z.

Every part is a node at the scene's root, so the game's wing and leg clips find them by name
right under the model, as they do today.

    blender -b --factory-startup --python-exit-code 1 -P tools/models/mosquito.py -- OUT_DIR
"""

import math
import os
import sys

import bpy
import mathutils

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as C  # noqa: E402

LEGS = ["LegL1", "LegL2", "LegL3", "LegR1", "LegR2", "LegR3"]


def node(name, parts, at=(0, 0, 0), turn=None, scale=None):
    """Joins parts made in the node's own frame (game axes) into a node placed at at, turned by
    the game's Euler angles and scaled along the game's axes."""
    obj = C.join(parts, name)
    rot = C.engine_rotation(turn) if turn else mathutils.Quaternion()
    m = mathutils.Matrix.Translation(C.E(at)) @ rot.to_matrix().to_4x4()
    if scale:
        sx, sy, sz = scale
        m = m @ mathutils.Matrix.Diagonal((sx, sz, sy, 1.0))  # game (x, y, z) -> Blender (x, z, y)
    obj.matrix_world = m
    return obj


def build(out_dir):
    C.reset()
    body = C.material("Body", "#2d2b33", 0.55)
    stripes = C.material("Stripes", "#e8e8ee", 0.6)
    eyes = C.material("Eyes", "#b3261e", 0.25)
    shine = C.material("Shine", "#ffffff", 0.2)
    wings = C.material("Wings", "#e6f2ff", 0.3, alpha=0.45)
    abdomen = C.material("Abdomen", "#2d2b33", 0.5)

    objects = []
    # The thorax: a rounded hump, a touch higher at the back where the wings root.
    objects.append(node("Body", [
        C.ellipsoid("T", (0, 0, 0), (0.07, 0.066, 0.082), segments=14, rings=9, mat=body),
        C.ellipsoid("T", (0, 0.018, -0.01), (0.05, 0.04, 0.05), segments=10, rings=6, mat=body),
    ]))

    head = (0.0, 0.012, 0.058)
    parts = [C.ellipsoid("H", (0, 0, 0), (0.05, 0.046, 0.046), segments=12, rings=8, mat=body)]
    for side in (-1, 1):
        # Feathery antennae, curling up and out.
        parts.append(C.capsule("A", (side * 0.012, 0.03, 0.014), (0.005, 0.05, 0.005),
                               segments=6, rings=4, mat=body, turn=(32, 0, -side * 28)))
        parts.append(C.ellipsoid("A", (side * 0.024, 0.052, 0.03), (0.011, 0.011, 0.011),
                                 segments=6, rings=4, mat=stripes))
    objects.append(node("Head", parts, head))

    parts = []
    for side in (-1, 1):
        parts.append(C.ellipsoid("E", (side * 0.018, 0.009, 0.013), (0.03, 0.032, 0.028),
                                 segments=12, rings=8, mat=eyes))
        parts.append(C.ellipsoid("S", (side * 0.022, 0.018, 0.025), (0.008, 0.008, 0.006),
                                 segments=6, rings=4, mat=shine))
    objects.append(node("Eyes", parts, head))

    # The abdomen hangs from its joint with the thorax and slants up to its tail, so swelling it
    # grows it backwards from the joint. Stripes ring it along the same axis.
    joint = (0.0, 0.0, -0.026)
    axis = mathutils.Vector((0.0, 0.17, -0.98)).normalized()
    centre = mathutils.Vector((0.0, 0.012, -0.095)) - mathutils.Vector(joint)
    tilt = (100.0, 0.0, 0.0)
    parts = [C.capsule("B", tuple(centre), (0.054, 0.145, 0.054), segments=12, rings=8,
                       mat=abdomen, turn=tilt, taper=0.55)]
    for along, width in ((-0.03, 0.051), (0.0, 0.046), (0.03, 0.041)):
        at = centre + axis * along
        parts.append(C.cylinder("R", tuple(at), (width, 0.01, width), segments=14, radius=0.003,
                                mat=stripes, turn=tilt))
    objects.append(node("Abdomen", parts, joint))

    # The proboscis: from the mouth along its +z, one unit long in its own z; the node's scale in
    # z is its length, which the bite reaches out into the skin.
    needle = C.cylinder("P", (0, 0, 0.5), (0.006, 1.0, 0.006), segments=8, radius=0.0,
                        mat=body, turn=(90, 0, 0), top_scale=0.35)
    objects.append(node("Proboscis", [needle], (0.0, 0.006, 0.08), turn=(15, 0, 0),
                        scale=(1.0, 1.0, 0.072)))

    for i, name in enumerate(LEGS):
        side = -1.0 if i < 3 else 1.0
        z = 0.022 - 0.022 * (i % 3)
        parts = [
            C.capsule("L", (side * 0.03, -0.014, 0.0), (0.007, 0.075, 0.007), segments=6,
                      rings=4, mat=body, turn=(0, 0, side * 60)),
            C.ellipsoid("K", (side * 0.061, -0.032, 0.0), (0.009, 0.009, 0.009), segments=6,
                        rings=4, mat=body),
            C.capsule("F", (side * 0.066, -0.064, 0.0), (0.0055, 0.07, 0.0055), segments=6,
                      rings=4, mat=stripes, turn=(0, 0, side * 12), taper=0.6),
        ]
        objects.append(node(name, parts, (side * 0.02, -0.022, z),
                            turn=(0, side * ((i % 3) - 1.0) * 25.0, 0)))

    wing_objects = []
    for side, name in ((-1.0, "WingL"), (1.0, "WingR")):
        parts = [C.ellipsoid("W", (side * 0.068, 0.0, -0.018), (0.135, 0.004, 0.054),
                             segments=16, rings=6, mat=wings, turn=(0, -side * 14, 0))]
        wing = node(name, parts, (side * 0.016, 0.03, -0.005))
        objects.append(wing)
        wing_objects.append(wing)

    solid = [o for o in objects if o not in wing_objects]
    C.bake_ao(solid, distance=0.03, samples=24, strength=0.55, variation=0.0)
    C.bake_ao(wing_objects, distance=0.001, samples=2, strength=0.0, variation=0.0)
    C.export(os.path.join(out_dir, "mosquito.glb"))


if __name__ == "__main__":
    build(C.args()[0] if C.args() else "assets/models")
