#!/usr/bin/python3
"""Checks the human model and clip files against the rig and clips as the game poses them: joint
names, parents and rest offsets (in the game's axes, after the loader's mirror of x), and every
joint's rotation and the hips' place at each clip's keys and between them.

    tools/models/check_rig.py [MODELS_DIR] [--reference CLIPS.json]

With --reference, the poses come from a dump of the game's own clips (JSON: file -> clip ->
{"length", "tracks": {joint: [[t, [x, y, z]], ...]}, "hips": [[t, [x, y, z]], ...]}), so the
transcription in human_clips.py is checked too.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glb  # noqa: E402
import human_clips as H  # noqa: E402

ANGLE_TOLERANCE = 1.0  # degrees
# Clips the models replace on purpose: a sleeper's fall is a fall from lying, not the game's old
# standing fall, so the game's own copy is no reference for them.
REPLACED = {("human_clips_sleeping", "Death"), ("human_clips_sleeping", "M_SleepingFall")}
PLACE_TOLERANCE = 0.002  # metres


def to_game_quat(g):
    """A glTF rotation (x, y, z, w) in the game's axes (w, x, y, z): x mirrored."""
    x, y, z, w = g
    return (w, x, -y, -z)


def lerp_keys(times, values, t):
    if t <= times[0]:
        return values[0], None
    for i in range(1, len(times)):
        if t <= times[i]:
            f = (t - times[i - 1]) / (times[i] - times[i - 1])
            return values[i - 1], (values[i], f)
    return values[-1], None


def sample_rotation(times, values, t):
    a, nxt = lerp_keys(times, values, t)
    qa = to_game_quat(a)
    if nxt is None:
        return qa
    return H.q_slerp(qa, to_game_quat(nxt[0]), nxt[1])


def sample_place(times, values, t):
    a, nxt = lerp_keys(times, values, t)
    if nxt is not None:
        a = tuple(x + (y - x) * nxt[1] for x, y in zip(a, nxt[0]))
    return (-a[0], a[1], a[2])


def check_rest(model, errors):
    parents = model.parent_of()
    nodes = model.json["nodes"]
    for joint in H.JOINTS:
        try:
            i = model.node_index(joint)
        except KeyError:
            errors.append("%s: no joint %s" % (model.path, joint))
            continue
        parent, offset = H.RIG[joint]
        if parent and nodes[parents.get(i, -1)].get("name") != parent:
            errors.append("%s: %s is not a child of %s" % (model.path, joint, parent))
        t = nodes[i].get("translation", [0, 0, 0])
        game = (-t[0], t[1], t[2])
        if max(abs(a - b) for a, b in zip(game, offset)) > 1e-4:
            errors.append("%s: %s rests at %s, the rig has %s" % (model.path, joint, game, offset))
        r = nodes[i].get("rotation", [0, 0, 0, 1])
        if H.q_angle(to_game_quat(r), (1, 0, 0, 0)) > 0.01:
            errors.append("%s: %s has a rest rotation %s" % (model.path, joint, r))


def reference_from_dump(dump):
    """The game's clips from a dump, as (name, length, sample_rotation(joint, t), sample_hips(t))."""
    out = {}
    for file_name, clips in dump.items():
        out[file_name] = {}
        for name, clip in clips.items():
            if (file_name, name) in REPLACED:
                continue

            def rot(joint, t, clip=clip):
                keys = clip["tracks"][joint]
                ts = [k[0] for k in keys]
                a, nxt = lerp_keys(ts, [k[1] for k in keys], t)
                if nxt is not None:
                    a = [x + (y - x) * nxt[1] for x, y in zip(a, nxt[0])]
                return H.q_euler(a)

            def hips(t, clip=clip):
                keys = clip["hips"]
                a, nxt = lerp_keys([k[0] for k in keys], [k[1] for k in keys], t)
                if nxt is not None:
                    a = [x + (y - x) * nxt[1] for x, y in zip(a, nxt[0])]
                return tuple(a)

            times = sorted({k[0] for k in clip["hips"]})
            out[file_name][name] = (clip["length"], rot, hips, times)
    return out


def reference_from_script():
    out = {}
    for file_name, clips in H.CLIP_FILES.items():
        out[file_name] = {}
        for name, length, keys in clips:
            out[file_name][name] = (
                length,
                lambda joint, t, keys=keys: H.sample(keys, joint, t),
                lambda t, keys=keys: H.sample_hips(keys, t),
                [k[0] for k in keys])
    return out


def check_clips(models_dir, reference, errors):
    checked = 0
    for file_name, clips in reference.items():
        path = os.path.join(models_dir, file_name + ".glb")
        model = glb.Glb(path)
        check_rest(model, errors)
        anims = model.animations()
        for name, (length, rot, hips, key_times) in clips.items():
            if name not in anims:
                errors.append("%s: no clip %s" % (path, name))
                continue
            got_length, channels = anims[name]
            if abs(got_length - length) > 1e-4:
                errors.append("%s: %s lasts %.4f, not %.4f" % (path, name, got_length, length))
            # At every key and at quarters between keys.
            times = set(key_times)
            for a, b in zip(key_times, key_times[1:]):
                times.update(a + (b - a) * f for f in (0.25, 0.5, 0.75))
            for t in sorted(times):
                for joint in H.JOINTS:
                    ch = channels.get((joint, "rotation"))
                    if not ch:
                        errors.append("%s: %s does not turn %s" % (path, name, joint))
                        break
                    got = sample_rotation(ch[0], ch[1], t)
                    want = rot(joint, t)
                    angle = H.q_angle(got, want)
                    if angle > ANGLE_TOLERANCE:
                        errors.append("%s: %s at %.3f s turns %s %.1f degrees off" %
                                      (path, name, t, joint, angle))
                    checked += 1
                ch = channels.get(("Hips", "translation"))
                if not ch:
                    errors.append("%s: %s does not move the hips" % (path, name))
                    continue
                got = sample_place(ch[0], ch[1], t)
                want = hips(t)
                if max(abs(a - b) for a, b in zip(got, want)) > PLACE_TOLERANCE:
                    errors.append("%s: %s at %.3f s puts the hips at %s, not %s" %
                                  (path, name, t, got, want))
    return checked


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("models", nargs="?", default=os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "models"))
    parser.add_argument("--reference")
    a = parser.parse_args()
    errors = []
    check_rest(glb.Glb(os.path.join(a.models, "human.glb")), errors)
    if a.reference:
        import json
        with open(a.reference) as f:
            reference = reference_from_dump(json.load(f))
    else:
        reference = reference_from_script()
    checked = check_clips(a.models, reference, errors)
    for e in errors:
        print(e)
    print("rig: %d joint rotations checked, %d problems" % (checked, len(errors)))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
