// The mosquito's model: one blob shadow under the flying mosquito, none under the skin screen's.

#include <gtest/gtest.h>

#include "content/mosquito/mosquito_model.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/world.h"

namespace {

TEST(MosquitoModel, OnlyTheFlyingMosquitosBodyCastsABlobShadowInEverySkin) {
  for (std::size_t skin = 0; skin < content::kSkinCount; ++skin) {
    for (bool with_animator : {true, false}) {
      engine::World w;
      engine::Node& root = w.create_node("Root");
      content::build_mosquito_model(w, root, skin, with_animator);
      int meshes = 0;
      int shadows = 0;
      for (const engine::MeshRenderer* m : w.components_of_type<engine::MeshRenderer>()) {
        ++meshes;
        shadows += m->blob_shadow ? 1 : 0;
      }
      EXPECT_GT(meshes, 10) << skin;
      EXPECT_EQ(shadows, with_animator ? 1 : 0) << "skin " << skin << " animator " << with_animator;
    }
  }
}

// The bite swells the abdomen from its joint with the thorax and reaches the proboscis out along
// its own z: both hang where the model's look puts them.
TEST(MosquitoModel, TheAbdomenHangsFromTheThoraxAndTheProboscisFromTheMouth) {
  for (std::size_t skin = 0; skin < content::kSkinCount; ++skin) {
    engine::World w;
    engine::Node& root = w.create_node("Root");
    engine::Node& model = content::build_mosquito_model(w, root, skin, true);
    const engine::Node* abdomen = model.find_descendant("Abdomen");
    const engine::Node* proboscis = model.find_descendant("Proboscis");
    ASSERT_TRUE(abdomen && proboscis) << skin;
    EXPECT_NEAR(abdomen->local_position().z, -0.026f, 1e-4f);
    // Its capsule lies behind the joint, where the abdomen always was.
    const engine::Vec3 capsule = abdomen->child(0)->position();
    EXPECT_NEAR(capsule.z, -0.095f, 1e-4f);
    EXPECT_NEAR(capsule.y, 0.012f, 1e-4f);
    // The proboscis's tip, one unit along its z, is in front of the head and a little down.
    const engine::Vec3 tip = proboscis->transform_point({0.0f, 0.0f, 1.0f});
    EXPECT_GT(tip.z, 0.12f);
    EXPECT_LT(tip.y, proboscis->position().y);
  }
}

}  // namespace
