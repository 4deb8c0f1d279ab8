/*
 * Turns its node by degrees_per_second times the frame's delta, so the speed does not depend on
 * the frame rate.
 */
#include "content/spinner.h"

#include "engine/node.h"
#include "engine/world.h"

namespace content {

void Spinner::update() { node().rotate(degrees_per_second * world().time().delta()); }

}  // namespace content
