/*
 * Keeps its node at a fixed offset and turn in the main camera's frame, on enabling and at each
 * late update; without a main camera it stays put.
 */
#include "content/camera_anchor.h"

#include "engine/camera.h"
#include "engine/node.h"
#include "engine/world.h"

namespace content {

void CameraAnchor::on_enable() { follow(); }

void CameraAnchor::late_update() { follow(); }

void CameraAnchor::follow() {
  const engine::Camera* camera = world().main_camera();
  if (!camera) return;
  const engine::Node& eye = camera->node();
  node().set_position(eye.transform_point(offset));
  node().set_rotation(eye.rotation() * engine::euler(turn));
}

}  // namespace content
