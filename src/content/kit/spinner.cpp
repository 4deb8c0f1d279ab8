/*
 * Scaling by frame time keeps the turning speed independent of frame rate.
 */
#include "content/kit/spinner.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace content {

void Spinner::update() { node().rotate(degrees_per_second * world().time().delta()); }

}  // namespace content
