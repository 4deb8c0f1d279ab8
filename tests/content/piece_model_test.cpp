// A catalog piece that names a model draws the model in place of its parts' shapes and keeps the
// parts' colliders; a missing or broken model is logged once, naming the file, and the parts draw.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/rooms/part_builder.h"
#include "content/rooms/piece_model.h"
#include "content/rooms/room_file.h"
#include "engine/base/log.h"
#include "engine/model/model_cache.h"
#include "engine/model/model_renderer.h"
#include "engine/physics/collider.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "support/test_model.h"

namespace {

namespace fs = std::filesystem;

// Builds a two-part piece in a scratch assets folder and checks whether a model or the piece's own
// parts are drawn. SetUp writes one readable model and one unreadable one, then points
// MOSQUITO_ASSETS_DIR at the folder. The tests take a plan from piece(), pass it to build() and
// count what is left visible with enabled_meshes(). Models are shared across worlds, so the cache
// is emptied before and after each test.
class PieceModel : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("mosquito-piece-model-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "models" / "furniture");
    const std::vector<std::uint8_t> bytes = test_model::bytes();
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before a
    // build looks for the file.
    std::ofstream(dir_ / "models" / "furniture" / "hand.glb", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::ofstream(dir_ / "models" / "furniture" / "broken.glb") << "glTF, not really";
    ::setenv("MOSQUITO_ASSETS_DIR", dir_.c_str(), 1);
    engine::forget_shared_models();
  }
  void TearDown() override {
    ::unsetenv("MOSQUITO_ASSETS_DIR");
    // Without this a later test in the same process could be handed a model loaded from the folder
    // removed below.
    engine::forget_shared_models();
    fs::remove_all(dir_);
  }

  // A piece of one solid box and a spinning pivot named like the model's "Hand".
  content::PiecePlan piece(const std::string& model) const {
    content::PiecePlan p = content::parse_catalog(
                               R"({"pieces": {"thing": {"parts": [
             {"name": "Box", "shape": "box", "size": [1, 1, 1], "color": "#ffffff"},
             {"name": "Hand", "spin": [0, 90, 0], "parts": [
               {"name": "Blade", "shape": "box", "size": [1, 0.1, 0.1], "color": "#ffffff", "solid": false}]}]}}})",
                               "catalog.json")
                               .at("thing");
    // Set on the plan directly, past the parser, so a test can ask for a file that is absent or
    // for no model with "".
    p.model = model;
    return p;
  }

  engine::Node& build(engine::World& w, const content::PiecePlan& plan, bool* drawn_by_model) {
    engine::Node& node = w.create_node("Piece");
    // The parts go in first: add_piece_model has to find their meshes under the node to switch
    // them off when the model loads.
    for (const content::PartPlan& part : plan.parts) content::build_part(w, node, part);
    *drawn_by_model = content::add_piece_model(w, node, plan);
    return node;
  }

  fs::path dir_;
};

// Counts down the whole tree and skips the model's own renderers, which are ModelRenderers. The
// test piece gives 2 when its parts draw: Box and Blade, with nothing from the pivot Hand.
int enabled_meshes(const engine::Node& node) {
  int n = 0;
  for (auto* m : node.get_components<engine::MeshRenderer>()) n += m->enabled() ? 1 : 0;
  for (engine::Node* child : node.children()) n += enabled_meshes(*child);
  return n;
}

TEST_F(PieceModel, DrawsTheModelInsteadOfThePartsAndKeepsTheirColliders) {
  engine::World w;
  bool by_model = false;
  engine::Node& node = build(w, piece("hand"), &by_model);
  EXPECT_TRUE(by_model);
  EXPECT_EQ(enabled_meshes(node), 0);
  ASSERT_NE(node.find_child("Box"), nullptr);
  EXPECT_NE(node.find_child("Box")->get_component<engine::BoxCollider>(), nullptr);
  engine::Node* model = node.find_child(content::kPieceModelNode);
  ASSERT_NE(model, nullptr);
  engine::Node* nail = model->find_descendant("Nail");
  ASSERT_NE(nail, nullptr);
  EXPECT_NE(nail->get_component<engine::ModelRenderer>(), nullptr);
  // The spinning pivot "Hand" turns the model's "Hand" too.
  engine::Node* hand = model->find_descendant("Hand");
  ASSERT_NE(hand, nullptr);
  const engine::Quat before = hand->local_rotation();
  w.run_frames(30);
  // The dot product is the cosine of half the angle between the two turns, so below 0.999 means
  // more than about 5 degrees. The absolute value is needed because q and -q are the same turn.
  EXPECT_LT(std::abs(glm::dot(before, hand->local_rotation())), 0.999f);
}

TEST_F(PieceModel, AMissingOrBrokenModelIsLoggedOnceAndThePartsDraw) {
  for (const char* name : {"gone", "broken"}) {
    // One capture spans both builds, so a second report of the same file from the second world
    // would be counted.
    engine::LogCapture log;
    for (int i = 0; i < 2; ++i) {
      engine::World w;
      // Starts as the opposite of what is expected, so the check passes only if build() really
      // writes the answer.
      bool by_model = true;
      engine::Node& node = build(w, piece(name), &by_model);
      EXPECT_FALSE(by_model);
      EXPECT_EQ(enabled_meshes(node), 2);
      EXPECT_EQ(node.find_child(content::kPieceModelNode), nullptr);
    }
    const std::string file = (dir_ / "models" / "furniture" / name).string() + ".glb";
    int lines = 0;
    // rfind from position 0 matches at the start of the line only, so the line must open with the
    // full path of the model file.
    for (const std::string& line : log.lines()) lines += line.rfind(file + ": ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(lines, 1) << name;
  }
}

TEST_F(PieceModel, APieceWithoutAModelIsDrawnFromItsParts) {
  engine::World w;
  bool by_model = true;
  engine::Node& node = build(w, piece(""), &by_model);
  EXPECT_FALSE(by_model);
  EXPECT_EQ(enabled_meshes(node), 2);
}

}  // namespace
