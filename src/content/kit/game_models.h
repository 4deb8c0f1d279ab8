#pragma once

// The game's models, from assets/models/. A model that is missing or broken is logged once, naming
// the file, and reads as absent: what would draw it falls back to its primitives.

#include <string>

#include "engine/model/model.h"

namespace content {

// relative: a path under assets/models/ ("human.glb", "furniture/bed_double.glb").
engine::ModelRef game_model(const std::string& relative);

}  // namespace content
