#pragma once

// A piece drawn by its model: the parts keep their colliders and stop drawing, and the model,
// placed at the piece's origin, draws instead.

#include "content/rooms/room_file.h"

namespace engine {
class World;
class Node;
}  // namespace engine

namespace content {

inline constexpr const char* kPieceModelNode = "Model";

// Call after the piece's parts are built under `piece`. False (and the parts still drawing) when
// the piece names no model or its file cannot be used.
bool add_piece_model(engine::World& w, engine::Node& piece, const PiecePlan& plan);

}  // namespace content
