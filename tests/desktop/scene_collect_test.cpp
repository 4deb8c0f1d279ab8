/*
 * Builds small worlds of meshes and checks which of them render::collect_meshes hands on and where
 * render::place_blob_shadows lays their shadows. The shadow tests share a room fixture and chain
 * the two calls: the collected list is the only input of the shadow step, so they collect again
 * after each change to the world. The last test looks at the collected list itself.
 */
#include <gtest/gtest.h>

#include "engine/scene/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "render/scene/scene_collect.h"

namespace {

using engine::MeshShape;
using engine::Node;
using engine::Vec3;

// Position and scale are local to the parent; with a null parent they serve as world values.
Node& add_mesh(engine::World& w, Node* parent, MeshShape shape, Vec3 at, Vec3 scale) {
  Node& n = w.create_node("mesh", parent);
  n.set_local_position(at);
  n.set_local_scale(scale);
  n.add_component<engine::MeshRenderer>().shape = shape;
  return n;
}

// A room shell 10 x 3 x 10 standing on y = 0, a table whose top is at y = 0.8 around x = 2.
struct ShadowRoom : ::testing::Test {
  engine::World world;
  Node* shell = nullptr;
  void SetUp() override {
    shell = &add_mesh(world, nullptr, MeshShape::Box, {0, 1.5f, 0}, {10, 3, 10});
    // The surface to catch shadows is thus the shell's inner bottom face, at 1.5 - 3 / 2 = 0.
    shell->get_component<engine::MeshRenderer>()->inside_only = true;
    // Top at 0.75 + 0.1 / 2 = 0.8. The table spans x from 1.25 to 2.75, so casters at x = -2 miss
    // it.
    add_mesh(world, nullptr, MeshShape::Box, {2, 0.75f, 0}, {1.5f, 0.1f, 1.5f});
  }
  Node& caster(Vec3 at, float size = 0.2f) {
    Node& n = add_mesh(world, nullptr, MeshShape::Sphere, at, Vec3(size));
    n.get_component<engine::MeshRenderer>()->blob_shadow = true;
    return n;
  }
};

TEST_F(ShadowRoom, AShadowLiesOnTheNearestSurfaceBelowTheCaster) {
  struct Case {
    Vec3 at;
    float surface_y;
  };
  const Case cases[] = {
      {{-2, 1.5f, 0}, 0.0f},  // over the bare floor: the shell's inner bottom
      {{2, 1.5f, 0}, 0.8f},   // over the table top
      {{2, 0.5f, 0}, 0.0f},   // under the table: the floor again
  };
  for (const Case& c : cases) {
    Node& n = caster(c.at);
    const auto shadows = render::place_blob_shadows(render::collect_meshes(world));
    ASSERT_EQ(shadows.size(), 1u) << c.at.x << "," << c.at.y;
    EXPECT_NEAR(shadows[0].centre.y, c.surface_y, 1e-3f) << c.at.x << "," << c.at.y;
    EXPECT_NEAR(shadows[0].centre.x, c.at.x, 1e-3f);
    EXPECT_GT(shadows[0].strength, 0.0f);
    // A caster left alive would add a second shadow to the next case and break its size check. The
    // frame lets the removal take effect first.
    n.destroy();
    world.run_frames(1);
  }
}

TEST_F(ShadowRoom, AHigherCasterThrowsAWiderFainterShadow) {
  Node& low = caster({-2, 0.5f, 0});
  const auto near_floor = render::place_blob_shadows(render::collect_meshes(world));
  // The same caster goes straight up over bare floor, so height alone differs between the two
  // results.
  low.set_local_position({-2, 2.5f, 0});
  const auto high = render::place_blob_shadows(render::collect_meshes(world));
  ASSERT_EQ(near_floor.size(), 1u);
  ASSERT_EQ(high.size(), 1u);
  EXPECT_GT(high[0].radius, near_floor[0].radius);
  EXPECT_LT(high[0].strength, near_floor[0].strength);
}

TEST_F(ShadowRoom, ACastersOwnPartsAndSmallThingsDoNotCatchItsShadow) {
  Node& body = caster({-2, 1.5f, 0}, 0.6f);
  // A broad plate below it but inside its own subtree, and a tiny box outside it.
  add_mesh(world, &body, MeshShape::Box, {0, -1.0f, 0}, {3, 0.1f, 3});
  // Both decoys lie between the caster and the floor. The plate's local -1 is scaled by the body's
  // 0.6, which puts it at y = 1.5 - 0.6 = 0.9; this box sits at 0.6.
  add_mesh(world, nullptr, MeshShape::Box, {-2, 0.6f, 0}, {0.05f, 0.05f, 0.05f});
  const auto shadows = render::place_blob_shadows(render::collect_meshes(world));
  ASSERT_EQ(shadows.size(), 1u);
  EXPECT_NEAR(shadows[0].centre.y, 0.0f, 1e-3f);
}

TEST_F(ShadowRoom, NothingBelowMeansNoShadow) {
  // The shell ends at x = 5, so no surface lies under x = 20.
  caster({20, 1.5f, 0});
  EXPECT_TRUE(render::place_blob_shadows(render::collect_meshes(world)).empty());
}

TEST(SceneCollect, OnlyEnabledMeshesOnActiveNodesAreDrawnWithTheirWorldMatrix) {
  engine::World world;
  Node& parent = world.create_node("parent");
  parent.set_local_position({1, 2, 3});
  Node& shown = add_mesh(world, &parent, MeshShape::Box, {1, 0, 0}, Vec3(1));
  Node& hidden = add_mesh(world, &parent, MeshShape::Box, {0, 0, 0}, Vec3(1));
  hidden.set_active(false);
  Node& disabled = add_mesh(world, &parent, MeshShape::Box, {0, 0, 0}, Vec3(1));
  disabled.get_component<engine::MeshRenderer>()->set_enabled(false);
  const auto items = render::collect_meshes(world);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].node, &shown);
  // Column 3 of the matrix holds the translation: parent (1, 2, 3) plus local (1, 0, 0). A local
  // matrix would give (1, 0, 0) here.
  EXPECT_EQ(Vec3(items[0].model[3]), Vec3(2, 2, 3));
}

}  // namespace
