#pragma once

// The bodies of a human: primitives hung on the joints of the rig, one subtree per body variant
// and one for the skeleton that replaces the body once the human is drained.

#include <string>

#include "content/humans/human_rig.h"
#include "engine/base/math.h"

namespace engine {
class World;
class Node;
}  // namespace engine

namespace content {

// Colours of one human; every body variant of that human wears them.
struct HumanLook {
  engine::Vec4 skin;
  engine::Vec4 hair;
  engine::Vec4 top;
  engine::Vec4 bottom;
  engine::Vec4 shoes;
  engine::Vec4 accent;
};

// A look drawn from the palettes by index, so neighbours in a room differ.
HumanLook look_for(int index);

// One body of the human under parent, named after its variant (a name of rig::kBodies), posed at
// rest for its kind. shadow: its torso casts the blob shadow (standing and walking humans).
engine::Node& build_body(engine::World& w, engine::Node& parent, const char* variant,
                         const HumanLook& look, const rig::Pose& rest, bool shadow);

}  // namespace content
