#pragma once

// The clips of the humans, one set per kind of human. Each clip poses the same joints on every
// body variant and on the skeleton, so a skeleton that replaces a fallen body lies as it fell.

#include <vector>

#include "content/rooms/room_file.h"
#include "engine/animation/animation_clip.h"
#include "engine/model/model.h"

namespace content {

struct HumanClips {
  // Idle clips first, then "Death", "M_SleepingFall" and the smash clip last.
  std::vector<engine::ClipRef> clips_ani;
  // The stride of a walking human (not one of clips_ani: nothing draws it as an idle clip).
  engine::ClipRef walk;
  // The human model the clips move, when they come from the kind's clip file; absent when the
  // model or the file cannot be used and the bodies are built of primitives with clips made here.
  engine::ModelRef model;
};

// What each clip of a kind is: its name, its length in the game's timing and how it wraps. The
// order is clips_ani's, then "Walk" for walking humans. The clip files name and time their clips
// so; the wrap stays here.
struct ClipSpec {
  const char* name;
  float length;
  engine::WrapMode wrap;
};
const std::vector<ClipSpec>& clip_specs(Pose kind);

// Built once per kind and shared by every human of that kind.
const HumanClips& human_clips(Pose kind);

inline constexpr const char* kRestClip = "Idle_Breathe";

}  // namespace content
