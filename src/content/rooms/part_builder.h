#pragma once

// The parts of a room's pieces as nodes.

#include "content/rooms/room_file.h"

namespace engine {
class World;
class Node;
}  // namespace engine

namespace content {

// A part of a piece, with its children, solid parts getting a box collider.
engine::Node& build_part(engine::World& w, engine::Node& parent, const PartPlan& part);

}  // namespace content
