#pragma once

// The content builds its scenes under the names the game defines.

#include "game/core/scene_names.h"

namespace content {

using game::kGameScene;
using game::kLoadingScene;
namespace names = game::names;

}  // namespace content
