#include "game/humans/LookAtCamera.h"

#include "engine/scene/camera.h"
#include "engine/scene/world.h"

namespace game {

namespace {

engine::Node* MainCameraNode(engine::World& world) {
  engine::Camera* camera = world.main_camera();
  return camera ? &camera->node() : nullptr;
}

}  // namespace

void LookAtCamera::on_enable() { target = MainCameraNode(world()); }

void LookAtCamera::update() {
  // The main camera may become active after this node within the same scene build.
  if (!target) target = MainCameraNode(world());
  if (!target) return;
  node().look_at(target->position(), engine::kUp);
}

}  // namespace game
