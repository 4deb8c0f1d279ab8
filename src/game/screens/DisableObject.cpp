#include "game/screens/DisableObject.h"

#include "engine/scene/node.h"

namespace game {

void DisableObject::on_enable() {
  // A wait left over from an earlier showing must not cut this one short.
  stop_all_routines();
  start_routine(waitTodisable());
}

engine::Routine DisableObject::waitTodisable() {
  co_await engine::wait_seconds(DisableTime);
  node().set_active(false);
}

}  // namespace game
