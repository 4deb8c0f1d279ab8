// What players read off a human in the real level: its skin box and whether it is still marked
// as a target, found wherever the human's script has moved the marker.

#include <gtest/gtest.h>

#include "content/scenes/room_builder.h"
#include "engine/physics/collider.h"
#include "engine/ui/target_marker.h"
#include "game/core/scene_names.h"
#include "game/humans/human_parts.h"
#include "pilot/try_watcher.h"
#include "support/content_world.h"

namespace {

TEST(HumanParts, EveryHumanOfTheLevelShowsItsSkinAndItsMarkUntilTheMarkGoesOff) {
  content_test::GameWorld g(5);
  engine::LogCapture quiet;
  g.world.prefs().set_int(game::PPS::LevelNumber, 2);
  ASSERT_TRUE(g.world.load_scene_now(game::kGameScene));
  g.world.run_frames(2);
  ASSERT_TRUE(g.tap(game::names::kTap));
  g.world.run_frames(2);
  engine::Node* room = pilot::active_room(g.world);
  engine::Node* humans = room ? room->find_child(content::kHumansNode) : nullptr;
  ASSERT_NE(humans, nullptr);
  int seen = 0;
  for (engine::Node* human : humans->children()) {
    if (!human->active_self()) continue;
    ++seen;
    const engine::Node* skin = human->find_child(game::names::kSkinCollider);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(game::skin_box(human), skin->get_component<engine::BoxCollider>());
    // The script has moved the marker below the human's marker point.
    engine::Node* mark = human->find_descendant(game::names::kTargetHuman);
    ASSERT_NE(mark, nullptr);
    EXPECT_NE(mark->parent(), human);
    auto* marker = mark->get_component<engine::TargetMarker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(game::marked_as_target(human));
    marker->set_enabled(false);
    EXPECT_FALSE(game::marked_as_target(human));
  }
  EXPECT_GE(seen, 2);
  // A node that is not a human has neither.
  const engine::Node& lamp = g.world.create_node("Lamp", room);
  EXPECT_EQ(game::skin_box(&lamp), nullptr);
  EXPECT_FALSE(game::marked_as_target(&lamp));
  EXPECT_EQ(game::skin_box(nullptr), nullptr);
  EXPECT_FALSE(game::marked_as_target(nullptr));
}

}  // namespace
