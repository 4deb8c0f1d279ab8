/*
 * Records in the promise what a suspended routine waits for and the frame it stopped in, for
 * World::resume to read.
 */
#include "engine/scene/routine.h"

#include "engine/scene/world.h"

namespace engine {

long routine_frame_count(const World* world) { return world ? world->time().frame_count() : 0; }

void WaitSeconds::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wake = nullptr;
  p.wake_time = (p.world ? p.world->time().time() : 0.0) + static_cast<double>(seconds);
  p.suspended_frame = routine_frame_count(p.world);
}

void NextFrame::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wake = nullptr;
  // A negative time with no wake leaves only the frame check.
  p.wake_time = -1.0;
  p.suspended_frame = routine_frame_count(p.world);
}

}  // namespace engine
