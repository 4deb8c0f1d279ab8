#pragma once

#include "engine/scene/component.h"

namespace engine {

// A 2D box collider over its node's UiRect. A press that begins on an enabled drag area (and not on
// a button drawn above it) starts a drag: every frame in which the held pointer moved, the
// components of this node get one on_drag, until release or deactivation. A held pointer that does
// not move, and a bare tap, deliver none.
class DragArea : public Component {};

}  // namespace engine
