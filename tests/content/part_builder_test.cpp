// The parts of a room's pieces: a pivot carries its place and turn to the parts under it.

#include <gtest/gtest.h>

#include "content/kit/mesh_parts.h"
#include "content/rooms/part_builder.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace {

using content::PartPlan;
using engine::Vec3;

PartPlan blade(const char* name, Vec3 at) {
  PartPlan p;
  p.name = name;
  p.has_shape = true;
  p.at = at;
  p.size = {0.5f, 0.02f, 0.1f};
  return p;
}

TEST(PartBuilder, PartsUnderPivotsStandWhereThePivotsPlaceAndTurnThem) {
  // A fan hung under the piece, its rotor one level deeper and turned half round: a turn of 180
  // degrees about y flips x and z however the axes are handed.
  PartPlan rotor;
  rotor.name = "Rotor";
  rotor.at = {0.0f, -0.1f, 0.2f};
  rotor.turn = {0.0f, 180.0f, 0.0f};
  rotor.parts = {blade("Right", {0.3f, 0.0f, 0.0f}), blade("Front", {0.0f, 0.0f, 0.3f})};
  PartPlan fan;
  fan.name = "Fan";
  fan.at = {1.0f, -0.4f, 0.0f};
  fan.parts = {blade("Hub", {0.0f, 0.0f, 0.0f}), rotor};

  engine::World world;
  engine::Node* piece = nullptr;
  world.build([&](engine::World& w) {
    piece = &w.create_node("piece");
    piece->set_local_position({2.0f, 3.0f, 4.0f});
    content::build_part(w, *piece, fan);
  });
  const struct {
    const char* path[3];
    Vec3 at;
  } cases[] = {
      {{"Fan", nullptr}, {3.0f, 2.6f, 4.0f}},
      {{"Fan", "Hub", nullptr}, {3.0f, 2.6f, 4.0f}},
      {{"Fan", "Rotor", nullptr}, {3.0f, 2.5f, 4.2f}},
      {{"Fan", "Rotor", "Right"}, {2.7f, 2.5f, 4.2f}},
      {{"Fan", "Rotor", "Front"}, {3.0f, 2.5f, 3.9f}},
  };
  for (const auto& c : cases) {
    engine::Node* node = piece;
    std::string where;
    for (const char* name : c.path) {
      if (!name) break;
      where += std::string("/") + name;
      node = node->find_child(name);
      ASSERT_NE(node, nullptr) << where;
    }
    SCOPED_TRACE(where);
    EXPECT_NEAR(glm::length(node->position() - c.at), 0.0f, 1e-4f);
  }
}

// A mesh part stands where it is put, turned as asked (unturned when asked for no turn), and sized
// for its shape: cylinders and capsules are two high at unit scale.
TEST(PartBuilder, AMeshPartStandsTurnedAndSizedAsAsked) {
  struct Case {
    engine::MeshShape shape;
    Vec3 turn;
    Vec3 scale;
  };
  const Vec3 size{0.4f, 1.0f, 0.2f};
  const Case cases[] = {
      {engine::MeshShape::Box, Vec3{0.0f}, size},
      {engine::MeshShape::Box, {0.0f, 90.0f, 0.0f}, size},
      {engine::MeshShape::Cylinder, {30.0f, 0.0f, 15.0f}, {0.4f, 0.5f, 0.2f}},
      {engine::MeshShape::Capsule, Vec3{0.0f}, {0.4f, 0.5f, 0.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.shape) << " turned " << c.turn.y);
    engine::World w;
    engine::Node& root = w.create_node("Root");
    const engine::Node& part =
        content::add_mesh(w, root, "Part", c.shape, {1.0f, 2.0f, 3.0f}, size, {}, c.turn);
    EXPECT_EQ(part.local_position(), (Vec3{1.0f, 2.0f, 3.0f}));
    const engine::Quat want = engine::euler(c.turn);
    EXPECT_NEAR(std::abs(glm::dot(part.local_rotation(), want)), 1.0f, 1e-5f);
    EXPECT_EQ(part.local_scale(), c.scale);
  }
}

}  // namespace
