"""The humans' rig and clips as plain data in the game's axes and Euler convention, the same
poses the game's clip code builds, so the Blender script and the checks share one copy.

A pose is a dict of joint -> Euler degrees (x, y, z; z first, then x, then y) and "hips", the
hips' place. Clips are (name, length, [(time, pose), ...]).
"""

import copy

JOINTS = ["Hips", "Spine", "Neck", "Head", "ShoulderL", "ElbowL", "ShoulderR", "ElbowR",
          "HipL", "KneeL", "HipR", "KneeR"]

# Parent and rest offset of each joint (the hips' offset is their standing place).
RIG = {
    "Hips": (None, (0.0, 0.95, 0.0)),
    "Spine": ("Hips", (0.0, 0.08, 0.0)),
    "Neck": ("Spine", (0.0, 0.55, 0.0)),
    "Head": ("Neck", (0.0, 0.06, 0.0)),
    "ShoulderL": ("Spine", (-0.23, 0.48, 0.0)),
    "ElbowL": ("ShoulderL", (0.0, -0.29, 0.0)),
    "ShoulderR": ("Spine", (0.23, 0.48, 0.0)),
    "ElbowR": ("ShoulderR", (0.0, -0.29, 0.0)),
    "HipL": ("Hips", (-0.1, -0.03, 0.0)),
    "KneeL": ("HipL", (0.0, -0.44, 0.0)),
    "HipR": ("Hips", (0.1, -0.03, 0.0)),
    "KneeR": ("HipR", (0.0, -0.44, 0.0)),
}


def world_rest(joint):
    """A joint's place in the rig's root with every joint unrotated."""
    x = y = z = 0.0
    while joint:
        parent, (ox, oy, oz) = RIG[joint]
        x, y, z = x + ox, y + oy, z + oz
        joint = parent
    return (x, y, z)


class Pose(dict):
    def __init__(self):
        super().__init__({j: (0.0, 0.0, 0.0) for j in JOINTS})
        self.hips = [0.0, 0.95, 0.0]

    def set(self, joint, deg):
        self[joint] = deg if deg and deg[0] == "rolled" else tuple(float(a) for a in deg)
        return self

    def copy(self):
        return copy.deepcopy(self)


def rolled(deg, roll):
    """A joint turned by Euler angles deg, then rolled by roll degrees about the game's z axis in
    its parent (the long axis of a body lying on its back)."""
    return ("rolled", tuple(float(a) for a in deg), float(roll))


def rest_pose(kind):
    p = Pose()
    if kind in ("standing", "walking"):
        p.set("ShoulderL", (0, 0, -7)).set("ShoulderR", (0, 0, 7))
        p.set("ElbowL", (-8, 0, 0)).set("ElbowR", (-8, 0, 0))
    elif kind == "sitting":
        p.hips = [0.0, 0.52, -0.04]
        p.set("Spine", (4, 0, 0))
        p.set("HipL", (-90, 0, 0)).set("HipR", (-90, 0, 0))
        p.set("KneeL", (90, 0, 0)).set("KneeR", (90, 0, 0))
        p.set("ShoulderL", (-28, 0, -6)).set("ShoulderR", (-28, 0, 6))
        p.set("ElbowL", (-52, 0, 0)).set("ElbowR", (-52, 0, 0))
    elif kind == "sleeping":
        p.hips = [0.0, 0.12, 0.12]
        p.set("Hips", (-90, 0, 0))
        p.set("ShoulderL", (0, 0, -12)).set("ShoulderR", (0, 0, 12))
        p.set("Head", (-6, 18, 0))
        p.set("KneeL", (6, 0, 0)).set("HipR", (-4, 0, 3))
    return p


def standing_clips(kind):
    rest = rest_pose(kind)
    clips = []
    breathe_in = rest.copy()
    breathe_in.set("Spine", (3, 0, 0)).set("Head", (-4, 0, 0))
    breathe_in.set("ShoulderL", (0, 0, -11)).set("ShoulderR", (0, 0, 11))
    breathe_in.hips[1] -= 0.006
    clips.append(("Idle_Breathe", 3.0, [(0.0, rest), (1.5, breathe_in), (3.0, rest)]))

    look_left, look_right = rest.copy(), rest.copy()
    look_left.set("Head", (0, 42, 0)).set("Spine", (0, 10, 0))
    look_right.set("Head", (0, -42, 0)).set("Spine", (0, -10, 0))
    clips.append(("Idle_LookAround", 4.0, [(0.0, rest), (1.0, look_left), (2.0, rest),
                                           (3.0, look_right), (4.0, rest)]))

    stretch = rest.copy()
    stretch.set("ShoulderL", (-168, 0, -12)).set("ShoulderR", (-168, 0, 12))
    stretch.set("ElbowL", (-12, 0, 0)).set("ElbowR", (-12, 0, 0))
    stretch.set("Spine", (-6, 0, 0)).set("Head", (-14, 0, 0))
    stretch.hips[1] += 0.02
    clips.append(("Idle_Stretch", 5.0, [(0.0, rest), (1.0, rest), (1.8, stretch), (2.8, stretch),
                                        (3.6, rest), (5.0, rest)]))

    shock = rest.copy()
    shock.set("Spine", (-14, 0, 0)).set("Head", (-20, 0, 0))
    shock.set("ShoulderL", (-50, 0, -20)).set("ShoulderR", (-50, 0, 20))
    buckle = shock.copy()
    buckle.set("HipL", (-38, 0, 0)).set("HipR", (-34, 0, 0))
    buckle.set("KneeL", (60, 0, 0)).set("KneeR", (55, 0, 0))
    buckle.set("Hips", (-12, 0, 0))
    buckle.hips = [0.0, 0.74, -0.06]
    down = rest.copy()
    down.set("Hips", (-90, 0, 0))
    down.set("ShoulderL", (-10, 0, -78)).set("ShoulderR", (-10, 0, 78))
    down.set("KneeL", (12, 0, 0)).set("HipR", (-6, 0, 4))
    down.set("Head", (0, 35, 0))
    down.hips = [0.0, 0.13, -0.4]
    fall = [(0.0, rest), (0.25, shock), (0.6, buckle), (1.05, down), (1.4, down)]
    clips.append(("Death", 1.4, fall))
    clips.append(("M_SleepingFall", 1.4, fall))

    raised = rest.copy()
    raised.set("ShoulderR", (-160, 0, 22)).set("ElbowR", (-38, 0, 0))
    raised.set("Spine", (-6, -12, 0)).set("Head", (-14, 0, 0))
    raised.set("ShoulderL", (-30, 0, -18))
    slap = raised.copy()
    slap.set("ShoulderR", (-50, 0, 8)).set("ElbowR", (-8, 0, 0)).set("Spine", (16, -4, 0))
    clips.append(("Smash", 0.7, [(0.0, raised), (0.25, slap), (0.7, raised)]))

    if kind == "walking":
        stride, pas, other, pass_other = rest.copy(), rest.copy(), rest.copy(), rest.copy()
        stride.set("HipL", (-26, 0, 0)).set("HipR", (22, 0, 0))
        stride.set("KneeL", (6, 0, 0)).set("KneeR", (22, 0, 0))
        stride.set("ShoulderL", (22, 0, -7)).set("ShoulderR", (-22, 0, 7))
        stride.set("ElbowL", (-12, 0, 0)).set("ElbowR", (-24, 0, 0))
        stride.hips[1] = 0.93
        pas.set("HipR", (-6, 0, 0)).set("KneeR", (48, 0, 0))
        pas.hips[1] = 0.96
        other.set("HipR", (-26, 0, 0)).set("HipL", (22, 0, 0))
        other.set("KneeR", (6, 0, 0)).set("KneeL", (22, 0, 0))
        other.set("ShoulderR", (22, 0, 7)).set("ShoulderL", (-22, 0, -7))
        other.set("ElbowR", (-12, 0, 0)).set("ElbowL", (-24, 0, 0))
        other.hips[1] = 0.93
        pass_other.set("HipL", (-6, 0, 0)).set("KneeL", (48, 0, 0))
        pass_other.hips[1] = 0.96
        clips.append(("Walk", 1.1, [(0.0, stride), (0.275, pas), (0.55, other),
                                    (0.825, pass_other), (1.1, stride)]))
    return clips


def sitting_clips():
    rest = rest_pose("sitting")
    clips = []
    lean = rest.copy()
    lean.set("Spine", (10, 8, 0)).set("Head", (8, -10, 0))
    clips.append(("Idle_Breathe", 3.0, [(0.0, rest), (1.5, lean), (3.0, rest)]))
    clips.append(("Idle_Sit", 2.0, [(0.0, rest), (2.0, rest)]))

    start, slump = rest.copy(), rest.copy()
    start.set("Spine", (-12, 0, 0)).set("Head", (-22, 0, 0))
    start.set("ShoulderL", (-60, 0, -10)).set("ShoulderR", (-60, 0, 10))
    slump.set("Spine", (40, 0, 6)).set("Neck", (20, 0, 0)).set("Head", (30, 20, 0))
    slump.set("ShoulderL", (-8, 0, -10)).set("ShoulderR", (-8, 0, 14))
    slump.set("ElbowL", (-6, 0, 0)).set("ElbowR", (-6, 0, 0))
    slump.set("HipL", (-90, -8, 0)).set("HipR", (-90, 10, 0))
    slump.hips = [0.0, 0.5, -0.02]
    fall = [(0.0, rest), (0.3, start), (0.9, slump), (1.2, slump)]
    clips.append(("Death", 1.2, fall))
    clips.append(("M_SleepingFall", 1.2, fall))

    raised = rest.copy()
    raised.set("ShoulderR", (-150, 0, 20)).set("ElbowR", (-40, 0, 0))
    clips.append(("Smash", 0.7, [(0.0, raised), (0.7, raised)]))
    return clips


def sleeping_clips():
    rest = rest_pose("sleeping")
    clips = []
    breathe = rest.copy()
    breathe.set("Spine", (-3, 0, 0))
    clips.append(("Idle_Breathe", 4.0, [(0.0, rest), (2.0, breathe), (4.0, rest)]))
    clips.append(("Idle_Sleep", 2.0, [(0.0, rest), (2.0, rest)]))

    # Drained in bed: the chest lifts, the body rolls onto its side towards the bed's edge (+x)
    # and slumps over it, the arm on that side hanging off, the head lolling. The limbs only ever
    # swing along the bed or down past its edge, never up off it.
    start = rest.copy()
    start.set("Spine", (-8, 0, 0)).set("Head", (-12, 10, 0))
    start.set("ShoulderL", (0, 0, -18)).set("ShoulderR", (0, 0, 18))
    start.hips[1] += 0.02
    # Rolling towards the edge (facing +x, the right side down): the upper arm and leg fold
    # across the body, the way a limp body's limbs fall.
    roll = rest.copy()
    roll.set("Hips", rolled((-90, 0, 0), -30))
    roll.set("Spine", (4, 0, 0)).set("Head", (0, 25, 0))
    roll.set("ShoulderL", (-8, 0, 18)).set("ShoulderR", (-6, 0, 10))
    roll.set("HipL", (-14, 0, 6)).set("KneeL", (20, 0, 0))
    roll.hips = [0.06, 0.13, 0.12]
    # On the side at the edge: the upper arm flops forward over it and hangs, the upper knee
    # slides forward and down, the head lolls.
    slump = rest.copy()
    slump.set("Hips", rolled((-90, 0, 0), -62))
    slump.set("Spine", (10, 0, 0)).set("Neck", (8, 0, 0)).set("Head", (14, 22, 0))
    slump.set("ShoulderL", (-55, 0, 38)).set("ElbowL", (-22, 0, 0))
    slump.set("ShoulderR", (-22, 0, 8)).set("ElbowR", (-18, 0, 0))
    slump.set("HipL", (-38, 0, 12)).set("KneeL", (48, 0, 0))
    slump.set("HipR", (-10, 0, 0)).set("KneeR", (16, 0, 0))
    slump.hips = [0.16, 0.12, 0.12]
    fall = [(0.0, rest), (0.2, start), (0.7, roll), (1.2, slump), (1.6, slump)]
    clips.append(("Death", 1.6, fall))
    clips.append(("M_SleepingFall", 1.6, fall))

    raised = rest.copy()
    raised.set("ShoulderR", (-105, 0, 12)).set("ElbowR", (-42, 0, 0))
    raised.set("Head", (-16, -30, 0))
    slap = raised.copy()
    slap.set("ShoulderR", (-30, 0, 8))
    clips.append(("Smash", 0.7, [(0.0, raised), (0.3, slap), (0.7, raised)]))
    return clips


# The clip files and the poses whose clips they hold; the standing file is the walking human's set
# (a superset of the standing one: the same clips and the stride).
CLIP_FILES = {
    "human_clips_standing": standing_clips("walking"),
    "human_clips_sitting": sitting_clips(),
    "human_clips_sleeping": sleeping_clips(),
}


# ---------------------------------------------------------------------------------------------
# Quaternions (w, x, y, z) in the game's axes, the way its math builds them.

import math  # noqa: E402


def q_mul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz,
            aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw)


def q_axis(axis, deg):
    h = math.radians(deg) / 2
    s = math.sin(h)
    return (math.cos(h), axis[0] * s, axis[1] * s, axis[2] * s)


def q_euler(deg):
    """The game's Euler rotation: z first, then x, then y (q = qy * qx * qz)."""
    x, y, z = deg
    return q_mul(q_mul(q_axis((0, 1, 0), y), q_axis((1, 0, 0), x)), q_axis((0, 0, 1), z))


def joint_quat(value):
    if value and value[0] == "rolled":
        return q_mul(q_axis((0, 0, 1), value[2]), q_euler(value[1]))
    return q_euler(value)


def q_to_gltf(q):
    """The loader mirrors x: a game rotation (w, x, y, z) is (w, x, -y, -z) in glTF axes."""
    return (q[0], q[1], -q[2], -q[3])


def q_angle(a, b):
    """Degrees between two rotations."""
    d = abs(sum(x * y for x, y in zip(a, b)))
    return math.degrees(2 * math.acos(min(1.0, d)))


def q_slerp(a, b, t):
    d = sum(x * y for x, y in zip(a, b))
    if d < 0:
        b, d = tuple(-x for x in b), -d
    if d > 0.9995:
        r = tuple(x + (y - x) * t for x, y in zip(a, b))
    else:
        th = math.acos(d)
        s = math.sin(th)
        wa, wb = math.sin((1 - t) * th) / s, math.sin(t * th) / s
        r = tuple(wa * x + wb * y for x, y in zip(a, b))
    n = math.sqrt(sum(x * x for x in r))
    return tuple(x / n for x in r)


def sample(keys, joint, t):
    """A joint's rotation at time t the way the game plays these keys: Euler angles lerped when
    both neighbours are plain Euler angles (as the clip player does), rotations slerped
    otherwise."""
    if t <= keys[0][0]:
        return joint_quat(keys[0][1][joint])
    for (ta, pa), (tb, pb) in zip(keys, keys[1:]):
        if t <= tb:
            f = (t - ta) / (tb - ta) if tb > ta else 1.0
            a, b = pa[joint], pb[joint]
            if a[0] != "rolled" and b[0] != "rolled":
                return q_euler(tuple(x + (y - x) * f for x, y in zip(a, b)))
            return q_slerp(joint_quat(a), joint_quat(b), f)
    return joint_quat(keys[-1][1][joint])


def sample_hips(keys, t):
    if t <= keys[0][0]:
        return tuple(keys[0][1].hips)
    for (ta, pa), (tb, pb) in zip(keys, keys[1:]):
        if t <= tb:
            f = (t - ta) / (tb - ta) if tb > ta else 1.0
            return tuple(x + (y - x) * f for x, y in zip(pa.hips, pb.hips))
    return tuple(keys[-1][1].hips)


def rotation_keys(keys, joint, tolerance=0.75):
    """Key times and rotations that reproduce sample() within tolerance degrees under slerp:
    the clip's own keys, with a segment halved wherever slerp strays from it."""
    out = []

    def segment(ta, tb, depth):
        qa, qb = sample(keys, joint, ta), sample(keys, joint, tb)
        worst = 0.0
        for f in (0.25, 0.5, 0.75):
            t = ta + (tb - ta) * f
            worst = max(worst, q_angle(q_slerp(qa, qb, f), sample(keys, joint, t)))
        if worst > tolerance and depth < 6:
            mid = (ta + tb) / 2
            segment(ta, mid, depth + 1)
            segment(mid, tb, depth + 1)
        else:
            out.append((tb, qb))

    out.append((keys[0][0], sample(keys, joint, keys[0][0])))
    for (ta, _), (tb, _) in zip(keys, keys[1:]):
        if tb > ta:
            segment(ta, tb, 0)
    # Consecutive rotations on the same side, so every player takes the short way.
    fixed = [out[0]]
    for t, q in out[1:]:
        if sum(x * y for x, y in zip(fixed[-1][1], q)) < 0:
            q = tuple(-x for x in q)
        fixed.append((t, q))
    return fixed
