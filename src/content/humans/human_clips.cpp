/*
 * Supplies the animation clips for one kind of human, built on first request and then cached.
 * human_clips() first tries model_clips(), which needs the human model, the kind's clip file and
 * every clip that clip_specs() names; failing that, code_clips() makes the clips from key poses
 * written here. Both routes give the same clip names in the same order, so a caller finds them
 * either way. Key poses start from the kind's rest pose, so a joint that is not set stays at rest.
 */
#include "content/humans/human_clips.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "content/humans/human_model.h"
#include "content/humans/human_rig.h"
#include "content/kit/game_models.h"
#include "engine/base/log.h"

namespace content {

namespace {

using rig::Pose;
using KeyPoses = std::vector<std::pair<float, Pose>>;
using engine::Vec3;

// A clip whose keys are whole-body poses: one rotation track per joint and one for the hips'
// place, on every body of the rig.
engine::ClipRef clip_from_poses(const std::string& name, float length, engine::WrapMode wrap,
                                const KeyPoses& keys) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = name;
  clip->length = length;
  clip->wrap = wrap;
  // Each body gets its own tracks, because a track's path names the body it moves, as in
  // "Body/BodySuit/" followed by the joint's path. One clip therefore fits whichever body is
  // shown, and the skeleton as well. The paths start below the human node, so its child has to
  // keep the name "Body".
  for (const char* body : rig::kBodies) {
    const std::string root = std::string("Body/") + body + "/";
    for (int j = 0; j < rig::kJointCount; ++j) {
      engine::Track track;
      track.path = root + rig::joint_path(static_cast<rig::Joint>(j));
      track.channel = engine::Channel::Rotation;
      // Every joint gets a key at every pose time, even one that does not move, so a clip leaves
      // no joint in the posture of the clip played before it.
      for (const auto& [t, pose] : keys) track.keys.push_back({t, pose.euler[j]});
      clip->tracks.push_back(std::move(track));
    }
    // The hips alone have a position track; the other joints keep their offsets, so no limb
    // stretches.
    engine::Track hips;
    hips.path = root + rig::joint_path(rig::Hips);
    hips.channel = engine::Channel::Position;
    for (const auto& [t, pose] : keys) hips.keys.push_back({t, pose.hips});
    clip->tracks.push_back(std::move(hips));
  }
  return clip;
}

// The standing kind: idles, a fall on the back, and the raised hand of the smash.
HumanClips standing_clips(content::Pose kind) {
  const Pose rest = rig::rest_pose(kind);
  HumanClips set;

  Pose breathe_in = rest;
  breathe_in.set(rig::Spine, {3.0f, 0.0f, 0.0f}).set(rig::Head, {-4.0f, 0.0f, 0.0f});
  breathe_in.set(rig::ShoulderL, {0.0f, 0.0f, -11.0f}).set(rig::ShoulderR, {0.0f, 0.0f, 11.0f});
  breathe_in.hips.y -= 0.006f;
  // First and last key are the same pose, so the loop wraps without a jump. Every looping clip
  // built in this file keeps to that.
  set.clips_ani.push_back(clip_from_poses(kRestClip, 3.0f, engine::WrapMode::Loop,
                                          {{0.0f, rest}, {1.5f, breathe_in}, {3.0f, rest}}));

  Pose look_left = rest, look_right = rest;
  look_left.set(rig::Head, {0.0f, 42.0f, 0.0f}).set(rig::Spine, {0.0f, 10.0f, 0.0f});
  look_right.set(rig::Head, {0.0f, -42.0f, 0.0f}).set(rig::Spine, {0.0f, -10.0f, 0.0f});
  set.clips_ani.push_back(clip_from_poses(
      "Idle_LookAround", 4.0f, engine::WrapMode::Loop,
      {{0.0f, rest}, {1.0f, look_left}, {2.0f, rest}, {3.0f, look_right}, {4.0f, rest}}));

  Pose stretch = rest;
  stretch.set(rig::ShoulderL, {-168.0f, 0.0f, -12.0f}).set(rig::ShoulderR, {-168.0f, 0.0f, 12.0f});
  stretch.set(rig::ElbowL, {-12.0f, 0.0f, 0.0f}).set(rig::ElbowR, {-12.0f, 0.0f, 0.0f});
  stretch.set(rig::Spine, {-6.0f, 0.0f, 0.0f}).set(rig::Head, {-14.0f, 0.0f, 0.0f});
  stretch.hips.y += 0.02f;
  // Repeating a pose makes a hold: rest until 1 s, the stretch from 1.8 to 2.8 s, rest again from
  // 3.6 s. The two moves between them take 0.8 s each.
  set.clips_ani.push_back(clip_from_poses(
      "Idle_Stretch", 5.0f, engine::WrapMode::Loop,
      {{0.0f, rest}, {1.0f, rest}, {1.8f, stretch}, {2.8f, stretch}, {3.6f, rest}, {5.0f, rest}}));

  // The fall: a start, the knees give, then flat on the back with the arms thrown out.
  Pose shock = rest, buckle = rest, down = rest;
  shock.set(rig::Spine, {-14.0f, 0.0f, 0.0f}).set(rig::Head, {-20.0f, 0.0f, 0.0f});
  shock.set(rig::ShoulderL, {-50.0f, 0.0f, -20.0f}).set(rig::ShoulderR, {-50.0f, 0.0f, 20.0f});
  // Copied from shock, not from rest, so the arms and head stay thrown back while the knees give
  // way.
  buckle = shock;
  buckle.set(rig::HipL, {-38.0f, 0.0f, 0.0f}).set(rig::HipR, {-34.0f, 0.0f, 0.0f});
  buckle.set(rig::KneeL, {60.0f, 0.0f, 0.0f}).set(rig::KneeR, {55.0f, 0.0f, 0.0f});
  buckle.set(rig::Hips, {-12.0f, 0.0f, 0.0f});
  buckle.hips = {0.0f, 0.74f, -0.06f};
  // All other joints descend from the hips, so turning these by -90 degrees about x lays the whole
  // body down. The hips' position, set below, has to drop with it to 0.13, or the body would lie
  // in mid-air.
  down.set(rig::Hips, {-90.0f, 0.0f, 0.0f});
  down.set(rig::ShoulderL, {-10.0f, 0.0f, -78.0f}).set(rig::ShoulderR, {-10.0f, 0.0f, 78.0f});
  down.set(rig::KneeL, {12.0f, 0.0f, 0.0f}).set(rig::HipR, {-6.0f, 0.0f, 4.0f});
  down.set(rig::Head, {0.0f, 35.0f, 0.0f});
  down.hips = {0.0f, 0.13f, -0.4f};
  // The last pose is held from 1.05 to 1.4 s. DrainedFade works over the final 0.45 s of a Once
  // clip, so it begins at 0.95 s, just before the body is flat; a change of length moves the fade
  // too.
  const KeyPoses fall{{0.0f, rest}, {0.25f, shock}, {0.6f, buckle}, {1.05f, down}, {1.4f, down}};
  set.clips_ani.push_back(clip_from_poses("Death", 1.4f, engine::WrapMode::Once, fall));
  set.clips_ani.push_back(clip_from_poses("M_SleepingFall", 1.4f, engine::WrapMode::Once, fall));

  // The smash clip is held at its first key for the rest of the level: the hand up, ready.
  Pose raised = rest, slap = rest;
  raised.set(rig::ShoulderR, {-160.0f, 0.0f, 22.0f}).set(rig::ElbowR, {-38.0f, 0.0f, 0.0f});
  raised.set(rig::Spine, {-6.0f, -12.0f, 0.0f}).set(rig::Head, {-14.0f, 0.0f, 0.0f});
  raised.set(rig::ShoulderL, {-30.0f, 0.0f, -18.0f});
  slap = raised;
  slap.set(rig::ShoulderR, {-50.0f, 0.0f, 8.0f})
      .set(rig::ElbowR, {-8.0f, 0.0f, 0.0f})
      .set(rig::Spine, {16.0f, -4.0f, 0.0f});
  set.clips_ani.push_back(clip_from_poses("Smash", 0.7f, engine::WrapMode::Loop,
                                          {{0.0f, raised}, {0.25f, slap}, {0.7f, raised}}));

  if (kind == content::Pose::Walking) {
    // Four poses make one cycle of two steps. other is stride with the legs' and arms' x angles
    // swapped between the sides, half a cycle later at 0.55 s, and pass_other does the same for
    // pass. Each arm swings against the leg on its side: the left hip at -26 goes with the left
    // shoulder at 22. The hips sit at 0.93 with the legs apart and at 0.96 as one passes the
    // other, which gives the bob.
    Pose stride = rest, pass = rest, other = rest, pass_other = rest;
    stride.set(rig::HipL, {-26.0f, 0.0f, 0.0f}).set(rig::HipR, {22.0f, 0.0f, 0.0f});
    stride.set(rig::KneeL, {6.0f, 0.0f, 0.0f}).set(rig::KneeR, {22.0f, 0.0f, 0.0f});
    stride.set(rig::ShoulderL, {22.0f, 0.0f, -7.0f}).set(rig::ShoulderR, {-22.0f, 0.0f, 7.0f});
    stride.set(rig::ElbowL, {-12.0f, 0.0f, 0.0f}).set(rig::ElbowR, {-24.0f, 0.0f, 0.0f});
    stride.hips.y = 0.93f;
    pass.set(rig::HipR, {-6.0f, 0.0f, 0.0f}).set(rig::KneeR, {48.0f, 0.0f, 0.0f});
    pass.hips.y = 0.96f;
    other.set(rig::HipR, {-26.0f, 0.0f, 0.0f}).set(rig::HipL, {22.0f, 0.0f, 0.0f});
    other.set(rig::KneeR, {6.0f, 0.0f, 0.0f}).set(rig::KneeL, {22.0f, 0.0f, 0.0f});
    other.set(rig::ShoulderR, {22.0f, 0.0f, 7.0f}).set(rig::ShoulderL, {-22.0f, 0.0f, -7.0f});
    other.set(rig::ElbowR, {-12.0f, 0.0f, 0.0f}).set(rig::ElbowL, {-24.0f, 0.0f, 0.0f});
    other.hips.y = 0.93f;
    pass_other.set(rig::HipL, {-6.0f, 0.0f, 0.0f}).set(rig::KneeL, {48.0f, 0.0f, 0.0f});
    pass_other.hips.y = 0.96f;
    // Kept out of clips_ani, because build_human() hands that list to both the clip player and
    // HumanAnimationScript, while the walk goes to the player alone.
    set.walk = clip_from_poses(
        "Walk", 1.1f, engine::WrapMode::Loop,
        {{0.0f, stride}, {0.275f, pass}, {0.55f, other}, {0.825f, pass_other}, {1.1f, stride}});
  }
  return set;
}

// Sitting humans play no clip until they fall: they slump forward in their seat.
HumanClips sitting_clips() {
  const Pose rest = rig::rest_pose(content::Pose::Sitting);
  HumanClips set;
  Pose lean = rest;
  lean.set(rig::Spine, {10.0f, 8.0f, 0.0f}).set(rig::Head, {8.0f, -10.0f, 0.0f});
  set.clips_ani.push_back(clip_from_poses(kRestClip, 3.0f, engine::WrapMode::Loop,
                                          {{0.0f, rest}, {1.5f, lean}, {3.0f, rest}}));
  set.clips_ani.push_back(
      clip_from_poses("Idle_Sit", 2.0f, engine::WrapMode::Loop, {{0.0f, rest}, {2.0f, rest}}));

  Pose start = rest, slump = rest;
  start.set(rig::Spine, {-12.0f, 0.0f, 0.0f}).set(rig::Head, {-22.0f, 0.0f, 0.0f});
  start.set(rig::ShoulderL, {-60.0f, 0.0f, -10.0f}).set(rig::ShoulderR, {-60.0f, 0.0f, 10.0f});
  slump.set(rig::Spine, {40.0f, 0.0f, 6.0f})
      .set(rig::Neck, {20.0f, 0.0f, 0.0f})
      .set(rig::Head, {30.0f, 20.0f, 0.0f});
  slump.set(rig::ShoulderL, {-8.0f, 0.0f, -10.0f}).set(rig::ShoulderR, {-8.0f, 0.0f, 14.0f});
  slump.set(rig::ElbowL, {-6.0f, 0.0f, 0.0f}).set(rig::ElbowR, {-6.0f, 0.0f, 0.0f});
  slump.set(rig::HipL, {-90.0f, -8.0f, 0.0f}).set(rig::HipR, {-90.0f, 10.0f, 0.0f});
  slump.hips = {0.0f, 0.5f, -0.02f};
  const KeyPoses fall{{0.0f, rest}, {0.3f, start}, {0.9f, slump}, {1.2f, slump}};
  set.clips_ani.push_back(clip_from_poses("Death", 1.2f, engine::WrapMode::Once, fall));
  set.clips_ani.push_back(clip_from_poses("M_SleepingFall", 1.2f, engine::WrapMode::Once, fall));

  Pose raised = rest;
  raised.set(rig::ShoulderR, {-150.0f, 0.0f, 20.0f}).set(rig::ElbowR, {-40.0f, 0.0f, 0.0f});
  // Both keys are the same pose, so a sitting human only holds the hand up; the standing and
  // sleeping versions have a slap in between.
  set.clips_ani.push_back(
      clip_from_poses("Smash", 0.7f, engine::WrapMode::Loop, {{0.0f, raised}, {0.7f, raised}}));
  return set;
}

// Sleeping humans lie still; drained, they jerk, flail and go limp across the bed.
HumanClips sleeping_clips() {
  const Pose rest = rig::rest_pose(content::Pose::Sleeping);
  HumanClips set;
  Pose breathe = rest;
  breathe.set(rig::Spine, {-3.0f, 0.0f, 0.0f});
  set.clips_ani.push_back(clip_from_poses(kRestClip, 4.0f, engine::WrapMode::Loop,
                                          {{0.0f, rest}, {2.0f, breathe}, {4.0f, rest}}));
  set.clips_ani.push_back(
      clip_from_poses("Idle_Sleep", 2.0f, engine::WrapMode::Loop, {{0.0f, rest}, {2.0f, rest}}));

  Pose arch = rest, flail = rest, limp = rest;
  arch.set(rig::Spine, {-18.0f, 0.0f, 0.0f}).set(rig::Head, {-24.0f, 0.0f, 0.0f});
  arch.set(rig::ShoulderL, {-125.0f, 0.0f, -10.0f}).set(rig::ShoulderR, {-125.0f, 0.0f, 10.0f});
  arch.hips.y += 0.05f;
  // flail keeps the arched back and raised hips of arch, while limp starts again from rest and so
  // drops both. Between 0.55 and 1.1 s the body therefore sinks back onto the bed.
  flail = arch;
  flail.set(rig::ShoulderL, {-70.0f, 0.0f, -60.0f}).set(rig::ShoulderR, {-90.0f, 0.0f, 50.0f});
  flail.set(rig::KneeL, {40.0f, 0.0f, 0.0f}).set(rig::HipL, {-30.0f, 0.0f, 0.0f});
  limp.set(rig::ShoulderL, {0.0f, 0.0f, -72.0f}).set(rig::ShoulderR, {0.0f, 0.0f, 72.0f});
  limp.set(rig::Head, {0.0f, 62.0f, 0.0f})
      .set(rig::KneeL, {22.0f, 0.0f, 0.0f})
      .set(rig::HipL, {-12.0f, 0.0f, -6.0f});
  const KeyPoses fall{{0.0f, rest}, {0.2f, arch}, {0.55f, flail}, {1.1f, limp}, {1.6f, limp}};
  set.clips_ani.push_back(clip_from_poses("Death", 1.6f, engine::WrapMode::Once, fall));
  set.clips_ani.push_back(clip_from_poses("M_SleepingFall", 1.6f, engine::WrapMode::Once, fall));

  Pose raised = rest, slap = rest;
  raised.set(rig::ShoulderR, {-105.0f, 0.0f, 12.0f}).set(rig::ElbowR, {-42.0f, 0.0f, 0.0f});
  raised.set(rig::Head, {-16.0f, -30.0f, 0.0f});
  slap = raised;
  slap.set(rig::ShoulderR, {-30.0f, 0.0f, 8.0f});
  set.clips_ani.push_back(clip_from_poses("Smash", 0.7f, engine::WrapMode::Loop,
                                          {{0.0f, raised}, {0.3f, slap}, {0.7f, raised}}));
  return set;
}

HumanClips code_clips(content::Pose kind) {
  switch (kind) {
    case content::Pose::Sitting:
      return sitting_clips();
    case content::Pose::Sleeping:
      return sleeping_clips();
    case content::Pose::Standing:
    case content::Pose::Walking:
      break;
  }
  return standing_clips(kind);
}

// The kind's clips from its clip file, to move the bodies of the human model; an empty set (and a
// log line naming the file) when either cannot be used.
HumanClips model_clips(content::Pose kind) {
  HumanClips set;
  const engine::ModelRef model = game_model(kHumanModel);
  const engine::ModelRef file = game_model(human_clip_file(kind));
  if (!model || !file) return {};
  for (const ClipSpec& spec : clip_specs(kind)) {
    const engine::ClipRef clip = file->clip(spec.name);
    // One missing clip gives up the whole set, so clips from the file and clips made in code are
    // not mixed within a kind. set may already hold some clips here, so a fresh empty one is
    // returned, and its null model tells human_clips() to fall back.
    if (!clip) {
      engine::log_line(file->file + ": has no clip \"" + spec.name +
                       "\"; the humans are built of primitives");
      return {};
    }
    engine::ClipRef made = clip_for_bodies(*clip, spec.wrap);
    if (std::string_view(spec.name) == "Walk")
      set.walk = std::move(made);
    else
      set.clips_ani.push_back(std::move(made));
  }
  // Assigned last, once every clip has been found: a model in the set marks it as complete, and
  // build_human() then builds model bodies instead of primitives.
  set.model = model;
  return set;
}

}  // namespace

// These entries agree in name, length and wrap mode with the clips made in code, so an edit to one
// belongs in the other: Death lasts 1.4 s standing, 1.2 s sitting and 1.6 s sleeping in both. The
// lists are static, so the returned reference stays valid.
const std::vector<ClipSpec>& clip_specs(content::Pose kind) {
  using engine::WrapMode;
  static const std::vector<ClipSpec> standing{
      {kRestClip, 3.0f, WrapMode::Loop},        {"Idle_LookAround", 4.0f, WrapMode::Loop},
      {"Idle_Stretch", 5.0f, WrapMode::Loop},   {"Death", 1.4f, WrapMode::Once},
      {"M_SleepingFall", 1.4f, WrapMode::Once}, {"Smash", 0.7f, WrapMode::Loop}};
  static const std::vector<ClipSpec> walking = [] {
    std::vector<ClipSpec> specs = standing;
    specs.push_back({"Walk", 1.1f, WrapMode::Loop});
    return specs;
  }();
  static const std::vector<ClipSpec> sitting{{kRestClip, 3.0f, WrapMode::Loop},
                                             {"Idle_Sit", 2.0f, WrapMode::Loop},
                                             {"Death", 1.2f, WrapMode::Once},
                                             {"M_SleepingFall", 1.2f, WrapMode::Once},
                                             {"Smash", 0.7f, WrapMode::Loop}};
  static const std::vector<ClipSpec> sleeping{{kRestClip, 4.0f, WrapMode::Loop},
                                              {"Idle_Sleep", 2.0f, WrapMode::Loop},
                                              {"Death", 1.6f, WrapMode::Once},
                                              {"M_SleepingFall", 1.6f, WrapMode::Once},
                                              {"Smash", 0.7f, WrapMode::Loop}};
  switch (kind) {
    case content::Pose::Sitting:
      return sitting;
    case content::Pose::Sleeping:
      return sleeping;
    case content::Pose::Walking:
      return walking;
    case content::Pose::Standing:
      break;
  }
  return standing;
}

// The result is kept whether it came from the file or from code, so a kind whose file failed is
// not tried again. Inserting into a std::map does not move its elements, so references handed out
// earlier stay valid when another kind is added.
const HumanClips& human_clips(content::Pose kind) {
  static std::map<content::Pose, HumanClips> sets;
  auto it = sets.find(kind);
  if (it == sets.end()) {
    HumanClips set = model_clips(kind);
    if (!set.model) set = code_clips(kind);
    it = sets.emplace(kind, std::move(set)).first;
  }
  return it->second;
}

}  // namespace content
