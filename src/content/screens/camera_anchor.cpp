/*
 * Recomputes the node's pose from the main camera on enable and again in each late update, using
 * offset and turn; while there is no main camera the node keeps its last pose.
 */
#include "content/screens/camera_anchor.h"

#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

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
