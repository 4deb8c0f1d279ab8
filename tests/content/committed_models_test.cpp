// The committed models as the game reads them: every file loads; the human's joints rest where the
// rig puts them (so the axes convert the right way round); every clip the humans play is in its
// kind's clip file with the game's length; the mosquito has every node the game moves.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/humans/human_clips.h"
#include "content/humans/human_rig.h"
#include "content/rooms/room_file.h"
#include "engine/model/model.h"
#include "engine/model/model_cache.h"

namespace {

namespace fs = std::filesystem;

std::string models_dir() { return content::assets_dir() + "/models"; }

// The name is taken relative to the models folder, so a piece of furniture needs its subfolder in
// it, as in "furniture/x.glb".
engine::ModelRef model(const std::string& relative) {
  return engine::shared_model(models_dir() + "/" + relative);
}

TEST(CommittedModels, EveryFileLoadsAndEveryPieceModelIsThere) {
  // Files are kept by their path below the models folder, the same form model() takes, so one set
  // serves both the lookups by name and the loading loop.
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(models_dir()))
    if (entry.path().extension() == ".glb")
      files.insert(fs::relative(entry.path(), models_dir()).string());
  for (const char* name : {"human.glb", "human_clips_standing.glb", "human_clips_sitting.glb",
                           "human_clips_sleeping.glb", "mosquito.glb"})
    EXPECT_TRUE(files.count(name)) << name;
  const content::RoomSet set = content::load_room_set(content::assets_dir());
  for (const auto& [name, piece] : set.catalog) {
    // A catalog piece may name no model; such a piece needs no file and is passed over.
    if (!piece.model.empty()) {
      EXPECT_TRUE(files.count("furniture/" + piece.model + ".glb")) << name;
    }
  }
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // The ref is declared outside the macro because a load that throws is recorded without ending
    // the test. It then stays null, so the node check is skipped and the loop goes on to the next
    // file.
    engine::ModelRef m;
    EXPECT_NO_THROW(m = model(file));
    if (m) {
      EXPECT_FALSE(m->nodes.empty());
    }
  }
}

TEST(CommittedModels, TheHumanRestsOnTheRigsJointsWithEveryBodyAndFace) {
  const engine::ModelRef human = model("human.glb");
  // The clip files carry the joints as well, and each must have the same rest offsets and parents
  // as the human's own file.
  for (const char* file : {"human.glb", "human_clips_standing.glb", "human_clips_sitting.glb",
                           "human_clips_sleeping.glb"}) {
    SCOPED_TRACE(file);
    const engine::ModelRef m = model(file);
    for (int j = 0; j < content::rig::kJointCount; ++j) {
      const auto joint = static_cast<content::rig::Joint>(j);
      const int node = m->find_node(content::rig::joint_name(joint));
      // This has to end the test: the index is cast to an unsigned type below, where a negative
      // one would reach far outside the node list.
      ASSERT_GE(node, 0) << content::rig::joint_name(joint);
      const engine::ModelNode& n = m->nodes[static_cast<std::size_t>(node)];
      // Left joints sit at -x in the game: a mirror the wrong way round puts them at +x.
      const engine::Vec3 want = content::rig::joint_offset(joint);
      EXPECT_NEAR(n.position.x, want.x, 1e-4f) << content::rig::joint_name(joint);
      EXPECT_NEAR(n.position.y, want.y, 1e-4f) << content::rig::joint_name(joint);
      EXPECT_NEAR(n.position.z, want.z, 1e-4f) << content::rig::joint_name(joint);
      // An offset means something only under the right parent, so the parent is checked by name
      // too. Hips is left out because it has no parent joint to compare with.
      if (joint != content::rig::Hips) {
        ASSERT_GE(n.parent, 0);
        EXPECT_EQ(m->nodes[static_cast<std::size_t>(n.parent)].name,
                  content::rig::joint_name(content::rig::parent_of(joint)));
      }
    }
  }
  for (const char* body : content::rig::kBodies) {
    const int node = human->find_node(body);
    ASSERT_GE(node, 0) << body;
    // Finding the node is not enough: without a skin index the mesh would not be bound to the
    // joints and would stay still while they move.
    EXPECT_GE(human->nodes[static_cast<std::size_t>(node)].skin, 0) << body;
  }
  const int head = human->find_node("Head");
  for (const char* face : {"FaceAwake", "FaceAsleep", "FaceWince", "FaceDrained"}) {
    const int node = human->find_node(face);
    ASSERT_GE(node, 0) << face;
    EXPECT_EQ(human->nodes[static_cast<std::size_t>(node)].parent, head) << face;
  }
}

TEST(CommittedModels, EveryClipTheHumansPlayIsInItsKindsFileWithItsLength) {
  // Walking humans read the standing file too, so that file must hold the clips of both kinds.
  const std::vector<std::pair<content::Pose, const char*>> kinds{
      {content::Pose::Standing, "human_clips_standing.glb"},
      {content::Pose::Walking, "human_clips_standing.glb"},
      {content::Pose::Sitting, "human_clips_sitting.glb"},
      {content::Pose::Sleeping, "human_clips_sleeping.glb"}};
  for (const auto& [kind, file] : kinds) {
    const engine::ModelRef m = model(file);
    const content::HumanClips& set = content::human_clips(kind);
    // This is a copy, so the walk clip can be added for the check without changing the shared set.
    // A kind with no walk clip adds nothing.
    std::vector<engine::ClipRef> clips = set.clips_ani;
    if (set.walk) clips.push_back(set.walk);
    for (const engine::ClipRef& clip : clips) {
      SCOPED_TRACE(std::string(file) + " " + clip->name);
      // The clip built in code gives the expected name and length, and the file's clip is looked
      // up by that name. A missing one ends the test before its length is read.
      const engine::ClipRef got = m->clip(clip->name);
      ASSERT_NE(got, nullptr);
      EXPECT_NEAR(got->length, clip->length, 1e-3f);
    }
  }
}

TEST(CommittedModels, TheMosquitoHasEveryNodeTheGameMoves) {
  const engine::ModelRef m = model("mosquito.glb");
  for (const char* name : {"Body", "Head", "Eyes", "Abdomen", "Proboscis", "WingL", "WingR",
                           "LegL1", "LegL2", "LegL3", "LegR1", "LegR2", "LegR3"})
    EXPECT_GE(m->find_node(name), 0) << name;
  // The bite reaches the proboscis out along its z: one unit there is its whole length.
  const engine::ModelNode& p = m->nodes[static_cast<std::size_t>(m->find_node("Proboscis"))];
  EXPECT_NEAR(p.scale.z, 0.072f, 1e-4f);
  // The mouth end sits ahead of the model's origin, on the same side as the reach.
  EXPECT_GT(p.position.z, 0.0f);
}

}  // namespace
