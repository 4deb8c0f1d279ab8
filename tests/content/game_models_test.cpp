// The committed models: every file loads; the human model has the rig the game's clips and lookups
// rely on; each kind's clip file holds every clip the components play, timed as the game is; the
// mosquito and the furniture have the nodes and materials the game colours and moves; and a human
// built from them moves by every one of its clips.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/humans/human_builder.h"
#include "content/humans/human_clips.h"
#include "content/humans/human_model.h"
#include "content/humans/human_rig.h"
#include "content/mosquito/mosquito_model.h"
#include "content/rooms/room_file.h"
#include "engine/animation/clip_player.h"
#include "engine/model/model_loader.h"
#include "engine/model/model_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace {

namespace fs = std::filesystem;
using content::Pose;

const fs::path models_dir() { return fs::path(content::assets_dir()) / "models"; }

engine::ModelRef model(const std::string& relative) {
  return engine::load_model((models_dir() / relative).string());
}

std::set<std::string> material_names(const engine::Model& m) {
  std::set<std::string> names;
  for (const engine::ModelMesh& mesh : m.meshes)
    for (const engine::ModelPart& part : mesh.parts) names.insert(part.material->name);
  return names;
}

std::set<std::string> node_paths(const engine::Model& m) {
  std::set<std::string> paths;
  for (std::size_t i = 0; i < m.nodes.size(); ++i) paths.insert(m.path_of(static_cast<int>(i)));
  return paths;
}

TEST(GameModels, EveryCommittedModelLoads) {
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(models_dir())) {
    if (entry.path().extension() != ".glb") continue;
    ++files;
    EXPECT_NO_THROW(engine::load_model(entry.path().string())) << entry.path();
  }
  EXPECT_GE(files, 5);
}

TEST(GameModels, TheHumanHasTheRigBodiesFacesAndMaterialsTheGameUses) {
  const engine::ModelRef human = model(content::kHumanModel);
  // Every joint under its parent joint at the rig's rest offset, in the scene's axes.
  for (int j = 0; j < content::rig::kJointCount; ++j) {
    const auto joint = static_cast<content::rig::Joint>(j);
    const int index = human->find_node(content::rig::joint_name(joint));
    ASSERT_GE(index, 0) << content::rig::joint_name(joint);
    const engine::ModelNode& node = human->nodes[static_cast<std::size_t>(index)];
    if (joint != content::rig::Hips) {
      const int parent = human->find_node(content::rig::joint_name(content::rig::parent_of(joint)));
      EXPECT_EQ(node.parent, parent) << content::rig::joint_name(joint);
    }
    EXPECT_LT(glm::length(node.position - content::rig::joint_offset(joint)), 2e-3f)
        << content::rig::joint_name(joint);
  }
  // The skinned bodies, one per variant, each bound to every joint.
  for (const char* body : content::rig::kBodies) {
    const int index = human->find_node(body);
    ASSERT_GE(index, 0) << body;
    const engine::ModelNode& node = human->nodes[static_cast<std::size_t>(index)];
    ASSERT_GE(node.mesh, 0) << body;
    ASSERT_GE(node.skin, 0) << body;
    EXPECT_GE(human->skins[static_cast<std::size_t>(node.skin)].joints.size(),
              static_cast<std::size_t>(content::rig::kJointCount))
        << body;
  }
  const int head = human->find_node("Head");
  for (const char* face : {"FaceAwake", "FaceAsleep", "FaceWince", "FaceDrained"}) {
    const int index = human->find_node(face);
    ASSERT_GE(index, 0) << face;
    EXPECT_EQ(human->nodes[static_cast<std::size_t>(index)].parent, head) << face;
  }
  const std::set<std::string> materials = material_names(*human);
  for (const content::LookMaterial& m : content::kLookMaterials)
    EXPECT_TRUE(materials.count(m.material)) << m.material;
}

class ClipFile : public testing::TestWithParam<Pose> {};

TEST_P(ClipFile, HoldsEveryClipOfItsKindTimedAsTheGameIsAndMovingTheHumansRig) {
  const engine::ModelRef file = model(content::human_clip_file(GetParam()));
  const std::set<std::string> rig = node_paths(*model(content::kHumanModel));
  for (const content::ClipSpec& spec : content::clip_specs(GetParam())) {
    const engine::ClipRef clip = file->clip(spec.name);
    ASSERT_NE(clip, nullptr) << spec.name;
    EXPECT_NEAR(clip->length, spec.length, 0.02f) << spec.name;
    EXPECT_FALSE(clip->tracks.empty()) << spec.name;
    for (const engine::Track& track : clip->tracks)
      EXPECT_TRUE(rig.count(track.path)) << spec.name << " moves " << track.path;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ClipFile,
                         testing::Values(Pose::Standing, Pose::Walking, Pose::Sitting,
                                         Pose::Sleeping));

TEST(GameModels, TheMosquitoHasThePartsTheGameMovesAtItsTopAndTheMaterialsItColours) {
  const engine::ModelRef mosquito = model(content::kMosquitoModel);
  for (const char* name : {"Body", "Head", "Eyes", "Abdomen", "Proboscis", "WingL", "WingR",
                           "LegL1", "LegL2", "LegL3", "LegR1", "LegR2", "LegR3"}) {
    const int index = mosquito->find_node(name);
    ASSERT_GE(index, 0) << name;
    // The wing flap and the death fold address them straight below the model's node.
    EXPECT_EQ(mosquito->nodes[static_cast<std::size_t>(index)].parent, -1) << name;
  }
  const std::set<std::string> materials = material_names(*mosquito);
  for (const char* m : {"Body", "Stripes", "Eyes", "Wings", "Abdomen"})
    EXPECT_TRUE(materials.count(m)) << m;
  // The proboscis points along +Z from the mouth, so scaling its Z reaches it out.
  const engine::ModelNode& proboscis =
      mosquito->nodes[static_cast<std::size_t>(mosquito->find_node("Proboscis"))];
  EXPECT_GT(engine::rotate(proboscis.rotation, engine::kForward).z, 0.9f);
}

TEST(GameModels, EveryPieceThatNamesAModelHasItAndItLoads) {
  const content::Catalog catalog = content::load_catalog(content::assets_dir() + "/furniture.json");
  for (const auto& [name, piece] : catalog) {
    if (piece.model.empty()) continue;
    EXPECT_NO_THROW(model("furniture/" + piece.model + ".glb")) << name;
  }
}

// A human of each kind built from the models: its bodies are the model's, and every clip of its
// clip player moves joints of every body (so no track misses its node in the built layout).
class ModelHuman : public testing::TestWithParam<Pose> {};

TEST_P(ModelHuman, IsBuiltFromTheModelAndEveryClipReachesEveryBody) {
  engine::World w;
  engine::Node& humans = w.create_node("Humans");
  content::HumanPlan plan;
  plan.name = "Pat";
  plan.pose = GetParam();
  if (plan.pose == Pose::Walking) plan.walk_to = {1.0f, 0.0f, 1.0f};
  engine::Node& human = content::build_human(w, humans, plan);
  ASSERT_NE(content::human_clips(GetParam()).model, nullptr) << "built of primitives";
  engine::Node* bodies = human.child(0);
  ASSERT_EQ(bodies->child_count(), content::rig::kBodies.size());
  for (std::size_t i = 0; i < content::rig::kBodies.size(); ++i) {
    engine::Node* variant = bodies->child(i);
    EXPECT_EQ(variant->name(), content::rig::kBodies[i]);
    engine::Node* mesh = variant->find_descendant(content::rig::kBodies[i]);
    ASSERT_NE(mesh, nullptr);
    auto* renderer = mesh->get_component<engine::ModelRenderer>();
    ASSERT_NE(renderer, nullptr);
    for (const auto& joint : renderer->joints) EXPECT_TRUE(joint);
    // Only its own body: the other variants' meshes are not in it.
    for (const char* other : content::rig::kBodies) {
      if (other != content::rig::kBodies[i]) {
        EXPECT_EQ(variant->find_descendant(other), nullptr);
      }
    }
  }
  auto* player = human.get_component<engine::ClipPlayer>();
  ASSERT_NE(player, nullptr);
  for (const content::ClipSpec& spec : content::clip_specs(GetParam())) {
    const engine::ClipState* state = player->state(spec.name);
    ASSERT_NE(state, nullptr) << spec.name;
    EXPECT_EQ(state->clip->wrap, spec.wrap) << spec.name;
    for (const engine::Track& track : state->clip->tracks) {
      engine::Node* n = &human;
      std::string_view path = track.path;
      while (n && !path.empty()) {
        const std::size_t slash = path.find('/');
        n = n->find_child(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
      }
      EXPECT_NE(n, nullptr) << spec.name << ": " << track.path;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ModelHuman,
                         testing::Values(Pose::Standing, Pose::Walking, Pose::Sitting,
                                         Pose::Sleeping));

}  // namespace
