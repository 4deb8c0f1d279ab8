#pragma once

#include "engine/scene/component.h"

namespace engine {

// A 2D box collider over its node's UiRect. A press that begins on an enabled drag area (and not on
// a button drawn above it) starts a drag: every frame while the pointer is held, the components of
// this node get one on_drag (the motion may be zero), until release or deactivation.
class DragArea : public Component {};

}  // namespace engine
