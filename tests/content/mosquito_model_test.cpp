// The mosquito's model: one blob shadow under the flying mosquito, none under the skin screen's;
// each skin colours the model's materials its own way.

#include <gtest/gtest.h>

#include <set>

#include "content/mosquito/mosquito_model.h"
#include "engine/model/model_renderer.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/node.h"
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
      for (const engine::ModelRenderer* m : w.components_of_type<engine::ModelRenderer>()) {
        ++meshes;
        shadows += m->blob_shadow ? 1 : 0;
      }
      EXPECT_GE(meshes, 13) << skin;
      EXPECT_EQ(shadows, with_animator ? 1 : 0) << "skin " << skin << " animator " << with_animator;
    }
  }
}

// Every skin colours the body, stripes, eyes and wings of the model by material name, and no two
// skins look alike; the wings keep their see-through alpha.
TEST(MosquitoModel, EachSkinColoursTheModelsMaterialsItsOwnWay) {
  std::set<std::vector<float>> seen;
  for (std::size_t skin = 0; skin < content::kSkinCount; ++skin) {
    engine::World w;
    engine::Node& root = w.create_node("Root");
    engine::Node& model = content::build_mosquito_model(w, root, skin, true);
    const content::SkinLook& look = content::skin_looks()[skin];
    std::vector<float> colours;
    for (const char* part : {"Body", "WingL"}) {
      engine::Node* node = model.find_child(part);
      ASSERT_NE(node, nullptr) << part;
      auto* r = node->get_component<engine::ModelRenderer>();
      ASSERT_NE(r, nullptr) << part;
      ASSERT_FALSE(r->parts.empty());
      const engine::Vec4 c = r->base_color(*r->parts[0].material);
      colours.insert(colours.end(), {c.x, c.y, c.z, c.w});
    }
    const engine::Vec4 body = engine::linear_from_srgb(look.body);
    EXPECT_NEAR(colours[0], body.x, 1e-5f);
    EXPECT_NEAR(colours[7], look.wings.w, 1e-5f);
    EXPECT_TRUE(seen.insert(colours).second) << "skin " << skin << " looks like another";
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
    // Its mesh lies behind the joint, where the abdomen always was.
    const auto* mesh = abdomen->get_component<engine::ModelRenderer>();
    ASSERT_NE(mesh, nullptr);
    const engine::MeshGeometry& g = *mesh->parts[0].mesh;
    const engine::Vec3 middle = abdomen->transform_point((g.bounds_min + g.bounds_max) * 0.5f);
    EXPECT_NEAR(middle.z, -0.095f, 0.01f);
    // The proboscis's tip, one unit along its z, is in front of the head and a little down.
    const engine::Vec3 tip = proboscis->transform_point({0.0f, 0.0f, 1.0f});
    EXPECT_GT(tip.z, 0.12f);
    EXPECT_LT(tip.y, proboscis->position().y);
  }
}

}  // namespace
