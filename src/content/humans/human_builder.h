#pragma once

// One human of a room, in the layout the game relies on: the human node with its clip player,
// HumanAnimationScript, HumanBloodCapacity (and the walk of a walking human); child 0 "Body" with
// the body variants and "man-skeleton" (RandomBodyScript); then "TargetHuman" (the target marker),
// "SkinCollider" (a trigger box tagged "skin"), "FaceCamera" and "MarkerPoint" (TargetParent).

#include "content/rooms/room_file.h"

namespace engine {
class World;
class Node;
}  // namespace engine

namespace content {

// Built hidden: the room's population shows the humans of the level.
engine::Node& build_human(engine::World& w, engine::Node& humanparent, const HumanPlan& plan);

}  // namespace content
