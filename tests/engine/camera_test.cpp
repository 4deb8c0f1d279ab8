/*
 * These tests check Camera::world_to_screen, which turns a world point into pixels counted from
 * the top left, with y downwards, and a signed depth in z. They build a camera node in a fresh
 * World and compare places with the screen's centre or edges. An unturned camera looks along +Z
 * with +X to the right and +Y up, and the default screen is 1280x720, so its centre is 640, 360.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace {

using engine::Vec3;

struct ScreenCase {
  const char* name;
  Vec3 camera_at;
  Vec3 camera_euler;
  Vec3 point;
  // Expected place relative to the centre of the screen: -1 left/above, 0 on the centre line, 1
  // right/below.
  int side_x;
  int side_y;
  // Distance along the camera's forward axis, not straight to the point; negative behind the
  // camera.
  float depth;
};

// Float projection seldom hits the centre exactly, so anything within a hundredth of a pixel
// counts as on the line.
int side(float v, float centre) {
  if (std::abs(v - centre) < 0.01f) return 0;
  return v < centre ? -1 : 1;
}

TEST(CameraWorldToScreen, PlacesPointsByTheirDirectionFromTheCamera) {
  // A yaw of 90 turns forward to +X and right to -Z. In the tilted case the point lies 10 down and
  // 10 ahead, exactly on the 45 degree axis, so its depth equals its full distance, the root of
  // 200.
  const std::vector<ScreenCase> cases = {
      {"straight ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, 0, 0, 10.0f},
      {"ahead and right", {0, 0, 0}, {0, 0, 0}, {2, 0, 10}, 1, 0, 10.0f},
      {"ahead and left", {0, 0, 0}, {0, 0, 0}, {-2, 0, 10}, -1, 0, 10.0f},
      {"ahead and up", {0, 0, 0}, {0, 0, 0}, {0, 2, 10}, 0, -1, 10.0f},
      {"behind", {0, 0, 0}, {0, 0, 0}, {0, 0, -10}, 0, 0, -10.0f},
      {"facing +X, ahead", {5, 1, 0}, {0, 90, 0}, {15, 1, 0}, 0, 0, 10.0f},
      {"facing +X, right is -Z", {5, 1, 0}, {0, 90, 0}, {15, 1, -2}, 1, 0, 10.0f},
      {"tilted down, a point below the horizon is centred",
       {0, 10, 0},
       {45, 0, 0},
       {0, 0, 10},
       0,
       0,
       std::sqrt(200.0f)},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World world;
    engine::Camera* camera = nullptr;
    world.build([&](engine::World& w) {
      engine::Node& n = w.create_node("camera");
      n.set_local_position(c.camera_at);
      n.set_local_euler(c.camera_euler);
      camera = &n.add_component<engine::Camera>();
    });
    const Vec3 s = camera->world_to_screen(c.point);
    EXPECT_EQ(side(s.x, 640.0f), c.side_x) << s.x;
    EXPECT_EQ(side(s.y, 360.0f), c.side_y) << s.y;
    EXPECT_NEAR(s.z, c.depth, 1e-3f);
  }
}

TEST(CameraWorldToScreen, MapsTheEdgesOfTheViewToTheWindowEdges) {
  engine::World world;
  world.set_screen_size({800.0f, 400.0f});
  engine::Camera* camera = nullptr;
  world.build(
      [&](engine::World& w) { camera = &w.create_node("camera").add_component<engine::Camera>(); });
  // The angle is vertical: with a tangent of 1 for half of it, the top edge is at y = depth.
  camera->field_of_view = 90.0f;  // the top edge is 45 degrees up

  const Vec3 top = camera->world_to_screen({0.0f, 10.0f, 10.0f});
  EXPECT_NEAR(top.x, 400.0f, 1e-3f);
  EXPECT_NEAR(top.y, 0.0f, 1e-3f);
  // Twice as wide as high: the right edge is at x = 2 * depth.
  const Vec3 right = camera->world_to_screen({20.0f, 0.0f, 10.0f});
  EXPECT_NEAR(right.x, 800.0f, 1e-3f);
  EXPECT_NEAR(right.y, 200.0f, 1e-3f);
  // At depth 5 the left edge is at x = -10 and the bottom at y = -5, so this point is a corner.
  const Vec3 bottom_left = camera->world_to_screen({-10.0f, -5.0f, 5.0f});
  EXPECT_NEAR(bottom_left.x, 0.0f, 1e-3f);
  EXPECT_NEAR(bottom_left.y, 400.0f, 1e-3f);
}

TEST(CameraWorldToScreen, MirrorsAPointBehindThroughTheCentre) {
  engine::World world;
  engine::Camera* camera = nullptr;
  world.build(
      [&](engine::World& w) { camera = &w.create_node("camera").add_component<engine::Camera>(); });
  // The point is right and up, yet lands left and below, as dividing by a negative depth makes it.
  // Callers have to look at the sign of z before using x and y.
  const Vec3 behind_right = camera->world_to_screen({2.0f, 1.0f, -10.0f});
  EXPECT_LT(behind_right.z, 0.0f);
  EXPECT_LT(behind_right.x, 640.0f);
  EXPECT_GT(behind_right.y, 360.0f);
}

TEST(CameraWorldToScreen, ANoughtSizedScreenStillGivesFinitePlaces) {
  // Before a host sizes it, or while a window is minimised, the screen may measure nothing.
  for (const engine::Vec2 size :
       {engine::Vec2(0, 0), engine::Vec2(0, 720), engine::Vec2(1280, 0)}) {
    engine::World world;
    world.set_screen_size(size);
    engine::Camera* camera = nullptr;
    world.build([&](engine::World& w) {
      camera = &w.create_node("camera").add_component<engine::Camera>();
    });
    // One point off the axis, one on it and one behind, since a zero width or height could spoil
    // the division differently for each.
    for (const Vec3 point : {Vec3{2, 1, 10}, Vec3{0, 0, 10}, Vec3{-3, 2, -5}}) {
      const Vec3 p = camera->world_to_screen(point);
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y))
          << size.x << "x" << size.y << ": " << p.x << ", " << p.y;
    }
  }
}

}  // namespace
