// The mosquito's model: one blob shadow under the flying mosquito, none under the skin screen's.

#include <gtest/gtest.h>

#include "content/mosquito/mosquito_model.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/world.h"

namespace {

TEST(MosquitoModel, OnlyTheFlyingMosquitosBodyCastsABlobShadowInEverySkin) {
  // Each skin is built twice, each time in a new world, so the counts hold the meshes of one model
  // only. The animator is what marks the flying mosquito.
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
      // Shows that a model was really built; an empty one would also have no shadow.
      EXPECT_GT(meshes, 10) << skin;
      EXPECT_EQ(shadows, with_animator ? 1 : 0) << "skin " << skin << " animator " << with_animator;
    }
  }
}

}  // namespace
