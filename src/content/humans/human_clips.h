#pragma once

// The clips of the humans, one set per kind of human. Each clip poses the same joints on every
// body variant and on the skeleton, so a skeleton that replaces a fallen body lies as it fell.

#include <vector>

#include "content/rooms/room_file.h"
#include "engine/animation/animation_clip.h"

namespace content {

struct HumanClips {
  // Idle clips first, then "Death", "M_SleepingFall" and the smash clip last.
  std::vector<engine::ClipRef> clips_ani;
  // The stride of a walking human (not one of clips_ani: nothing draws it as an idle clip).
  engine::ClipRef walk;
};

// Built once per kind and shared by every human of that kind.
const HumanClips& human_clips(Pose kind);

inline constexpr const char* kRestClip = "Idle_Breathe";

}  // namespace content
