// The scenes as a player meets them: the loading bar opens the game, the hub has every field
// bound, the controls call their handlers, the rooms hold the camera at every turn, and a reload
// leaves nothing behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/kit/tuning.h"
#include "content/mosquito/mosquito_model.h"
#include "content/rooms/room_library.h"
#include "content/scenes/room_builder.h"
#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/camera.h"
#include "engine/store/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/feedback/FeedbackEffects.h"
#include "game/feedback/HitFeedback.h"
#include "game/feedback/HumanFace.h"
#include "game/humans/HumanMoveScript.h"
#include "game/humans/LevelSettingScript.h"
#include "game/humans/RandomHumanScript.h"
#include "game/mosquito/MosquitoMovement.h"
#include "game/mosquito/MosquitoProperty.h"
#include "game/screens/UIGameover.h"
#include "pilot/try_watcher.h"
#include "support/content_world.h"

namespace {

using content_test::GameWorld;
namespace names = content::names;

// Asking for the base class covers components of all kinds in one number, which the reload test
// compares before and after.
std::size_t component_count(const engine::World& w) {
  return w.components_of_type<engine::Component>().size();
}

// The change of scene is caught between two checks: still loading after 390 frames, in the game
// after 410. At 60 frames a second that is between 6.5 and about 6.8 seconds.
TEST(LoadingScene, TheBarFillsForAboutSevenSecondsThenOpensTheGameScene) {
  GameWorld g;
  ASSERT_TRUE(g.world.load_scene_now(content::first_scene()));
  EXPECT_EQ(g.world.scene_name(), content::kLoadingScene);
  // Meanwhile the title's mosquito beats its wings through every frame of the beat.
  const engine::Node* flyer = g.world.find_active("Mosquito");
  const auto* picture = flyer ? flyer->get_component<engine::Image>() : nullptr;
  // The image belongs to the loading scene, so this pointer is good only until the scene changes.
  // The loop that reads it stops at frame 390, and the later frames do not touch it.
  ASSERT_NE(picture, nullptr);
  std::set<std::string> beats;
  for (int frame = 0; frame < 390; ++frame) {
    g.world.run_frames(1);
    beats.insert(picture->sprite.name);
  }
  // Comparing whole sets asks for all four pictures and also refuses a fifth, such as a blank or
  // misnamed sprite.
  EXPECT_EQ(beats, (std::set<std::string>{"mosquito_fly_0", "mosquito_fly_1", "mosquito_fly_2",
                                          "mosquito_fly_3"}));
  EXPECT_EQ(g.world.scene_name(), content::kLoadingScene);
  g.world.run_frames(20);
  EXPECT_EQ(g.world.scene_name(), content::kGameScene);
}

// The result screen shows and hides its parts by these fields: each is bound to its own node.
TEST(GameScene, EveryFieldOfTheResultScreenIsBoundToItsNode) {
  GameWorld g;
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  const auto screens = g.world.components_of_type<game::UIGameover>();
  // Exactly one is required: with none the reference below would be invalid, and with two it would
  // be unclear which one the game uses.
  ASSERT_EQ(screens.size(), 1u);
  const game::UIGameover& r = *screens[0];
  EXPECT_TRUE(r.txt_result && r.txt_level && r.RewardgetUI && r.fillUnlock && r.failImg &&
              r.txt_unlock && r.UnlockSkin && r.img_world && r.img_skin && r.img_result &&
              r.img_mos);
  // The buttons are asserted apart from the other fields because their names are read next, and a
  // null one must end the test first.
  ASSERT_TRUE(r.btn_next && r.btn_retry);
  EXPECT_EQ(r.btn_next->name(), names::kNext);
  EXPECT_EQ(r.btn_retry->name(), names::kRetry);
}

TEST(GameScene, EveryFieldOfTheHubIsBound) {
  GameWorld g;
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  const game::AllObjectInstance* hub = game::AllObjectInstance::instance.get();
  ASSERT_NE(hub, nullptr);
  EXPECT_TRUE(hub->player && hub->start_screen && hub->game_screen && hub->gameover_screen &&
              hub->skin_screen && hub->info_screen && hub->cam_follower && hub->BloodBar &&
              hub->Smesh3DHand && hub->txt_smeshWarrning && hub->mosquito_property &&
              hub->over_cam && hub->Mos_blood && hub->TargetGrid && hub->txt_ScreenLevel &&
              hub->txt_levelspeedup && hub->txt_speedupCoin && hub->camShake && hub->WhacedSound &&
              hub->FailSound && hub->WinSound && hub->camera_Main && hub->BloodCrossFill &&
              hub->Control_Instruction && hub->HumanBloodBar && hub->GO_HumanBloodBar &&
              hub->target_instru && hub->DragCollider && hub->btn_speedUp);
  EXPECT_FALSE(hub->SpeedCoinArray.empty());
  EXPECT_FALSE(hub->url_privacypolicy.empty());
  EXPECT_EQ(hub->TargetGrid->child_count(), 8u);
  // Two fields bound to the same panel would each pass the null check above. Their names collapse
  // in the set, so such a mistake gives a size of 4 instead of 5.
  const std::string panels[] = {hub->start_screen->name(), hub->game_screen->name(),
                                hub->gameover_screen->name(), hub->skin_screen->name(),
                                hub->info_screen->name()};
  EXPECT_EQ(std::set<std::string>(std::begin(panels), std::end(panels)).size(), 5u)
      << "five panels, five names";
}

TEST(GameScene, TheResultScreenShowsTheRoomAfterEachRoomAndTheSkinAfterEachClaim) {
  GameWorld g;
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  const auto results = g.world.components_of_type<game::UIGameover>();
  ASSERT_EQ(results.size(), 1u);
  // The room unlocked after the last one is the first again.
  content::RoomLibrary library(content::assets_dir());
  const auto& rooms = library.current().rooms;
  ASSERT_GE(rooms.size(), 3u);
  const auto& worlds = results.front()->sprt_world;
  ASSERT_EQ(worlds.size(), rooms.size());
  // Entry i is the picture of the room that comes after room i. With three rooms the list holds
  // the pictures of rooms 1, 2 and 0, the remainder bringing the last back to the first.
  for (std::size_t i = 0; i < rooms.size(); ++i)
    EXPECT_EQ(worlds[i].name, rooms[(i + 1) % rooms.size()].picture) << i;
  std::vector<std::string> skins;
  for (const engine::Sprite& s : results.front()->sprt_skin) skins.push_back(s.name);
  // There are four entries for three pictures: the last skin is repeated, so the order and the
  // length both matter here.
  EXPECT_EQ(skins, (std::vector<std::string>{"skin_1", "skin_2", "skin_3", "skin_3"}));
}

TEST(GameScene, AFreshGameShowsTheStartScreenTheFirstRoomAndItsFirstLevel) {
  GameWorld g;
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  g.world.run_frames(2);
  // The lookup gives null for a panel that exists but is hidden, so the same call serves for both
  // shown and hidden. The skin panel, null here, is found by the same name once its button is
  // tapped.
  EXPECT_NE(g.find(names::kStartPanel), nullptr);
  for (const char* hidden : {names::kGamePanel, names::kResultPanel, names::kSkinPanel,
                             names::kInfoPanel, names::kMosquito})
    EXPECT_EQ(g.find(hidden), nullptr) << hidden;
  engine::Node* room = pilot::active_room(g.world);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->sibling_index(), 0u);
  int shown = 0;
  // Each room's own switch is counted, so a second room left on would give 2 even if the first one
  // is right.
  for (engine::Node* r : g.find(names::kEnvParent)->children()) shown += r->active_self() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  // The room holds more nodes than a level shows, so the humans switched on are counted, not the
  // children. Level 1 shows two.
  int humans = 0;
  for (engine::Node* h : room->find_child(content::kHumansNode)->children())
    humans += h->active_self() ? 1 : 0;
  EXPECT_EQ(humans, 2);
  const engine::Node* level = g.find(names::kStartPanel)->find_descendant("txtLevel");
  EXPECT_EQ(level->get_component<engine::Text>()->text, "Level : 1");
  // This is the purse of a new player; the speed purchase in the controls test is reckoned from
  // it.
  EXPECT_EQ(g.world.prefs().get_int(game::PPS::TotalRewardCoin), 500);
  // The texts read straight over the room's picture are outlined so they read on any room.
  for (const char* name : {"Title", "txtCoins", "TapText"}) {
    const engine::Node* text = g.find(names::kStartPanel)->find_descendant(name);
    ASSERT_NE(text, nullptr) << name;
    EXPECT_TRUE(text->get_component<engine::Text>()->outline) << name;
  }
}

// A newcomer learns every way a drag steers: sideways turns, up climbs, down dives.
TEST(GameScene, LevelOnesSteeringHintShowsAllFourDragDirections) {
  GameWorld g;
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  g.world.run_frames(2);
  ASSERT_TRUE(g.tap(names::kTap));
  g.world.run_frames(2);
  const engine::Node* hint = g.find(names::kControlInstruction);
  ASSERT_NE(hint, nullptr);
  // Each direction is counted by a fresh walk of the whole hint, and must come to exactly 1: 0
  // means a direction is not taught, 2 means an arrow is drawn twice.
  for (const char* sprite : {"chevron_left", "chevron_right", "chevron_up", "chevron_down"}) {
    int shown = 0;
    // An explicit stack visits the hint and everything under it. The order does not matter because
    // matches are only counted.
    std::vector<const engine::Node*> todo{hint};
    while (!todo.empty()) {
      const engine::Node* n = todo.back();
      todo.pop_back();
      // The picture must be on in the whole hierarchy: an arrow that is itself on but sits under a
      // hidden parent is not seen by the player and does not count.
      if (const auto* img = n->get_component<engine::Image>();
          img && img->sprite.name == sprite && n->active_in_hierarchy())
        ++shown;
      for (const engine::Node* c : n->children()) todo.push_back(c);
    }
    EXPECT_EQ(shown, 1) << sprite;
  }
}

// All the taps run in one world, so their order matters. Each panel is closed before the next
// button of the start screen is used, and the tap that starts play comes last because it leaves
// that screen.
TEST(GameScene, TheStartScreenControlsOpenTheirPanelsAndBuySpeed) {
  GameWorld g;
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  g.world.run_frames(2);
  engine::PrefStore& prefs = g.world.prefs();

  ASSERT_TRUE(g.tap(names::kSkins));
  EXPECT_NE(g.find(names::kSkinPanel), nullptr);
  ASSERT_TRUE(g.tap("btnCloseSkins"));
  ASSERT_TRUE(g.tap(names::kInfo));
  engine::Node* info = g.find(names::kInfoPanel);
  // Asserted because the page is looked up under this node after the next tap.
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(g.tap("btnNextPage"));
  EXPECT_TRUE(info->find_descendant("Page2")->active_self());
  ASSERT_TRUE(g.tap("btnCloseInfo"));
  EXPECT_NE(g.find(names::kStartPanel), nullptr);

  ASSERT_TRUE(g.tap(names::kOpenSettings));
  engine::Node* settings = g.find(names::kSettings);
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(g.tap("btnVibret", settings));
  EXPECT_EQ(prefs.get_int(game::PPS::VibrationSetting), 1);
  ASSERT_TRUE(g.tap("btnPrivacy", settings));
  // The test's device keeps a list of opened addresses, so the tap is judged by one entry being
  // there, whatever the address is.
  EXPECT_EQ(g.device.opened_urls.size(), 1u);
  ASSERT_TRUE(g.tap("btnCloseSettings", settings));
  // The pointer taken while the panel was open is asked directly, which tells a panel that is
  // switched off from one that could not be found.
  EXPECT_FALSE(settings->active_self());

  ASSERT_TRUE(g.tap(names::kSpeedUp));
  // A new player has 500 coins and the first step costs 20, which leaves 480. Coins and level are
  // both checked so that a tap cannot pay without raising the level, or the reverse.
  EXPECT_EQ(prefs.get_int(game::PPS::TotalRewardCoin), 480);
  EXPECT_EQ(prefs.get_int(game::PPS::SpeedUpLevel), 2);

  ASSERT_TRUE(g.tap(names::kTap));
  EXPECT_NE(g.find(names::kGamePanel), nullptr);
  EXPECT_NE(g.find(names::kMosquito), nullptr);
}

TEST(GameScene, AHundredReloadsLeaveNoNodeBehind) {
  GameWorld g;
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  g.world.run_frames(2);
  // The counts are taken two frames after the load, and each reload below is also followed by two
  // frames, so the worlds are compared at the same point of their start.
  const std::size_t nodes = g.world.node_count();
  const std::size_t components = component_count(g.world);
  for (int i = 0; i < 100; ++i) {
    // Unlike the immediate load above, this one is a request that the frames after it carry out,
    // as a button in the game would cause. Without those frames the loads would not be seen one by
    // one.
    g.world.load_scene(content::kGameScene);
    g.world.run_frames(2);
  }
  // The first load and the hundred reloads make 101. This shows that the loads really took place;
  // otherwise equal counts below would prove nothing.
  EXPECT_EQ(g.world.scene_loads(), 101);
  // Equality catches nodes that go missing as well as nodes left over.
  EXPECT_EQ(g.world.node_count(), nodes);
  EXPECT_EQ(component_count(g.world), components);
}

// Builds the game scene with the room and its turn chosen, before anything becomes active.
void build_turned(engine::World& world, const content::RoomSet& rooms, int room, float angle) {
  // The room number must be stored before the scene is built, since the scene picks its room from
  // it.
  world.prefs().set_int(game::PPS::EnvironmentNumber, room);
  // Inside this callback the scene exists but has not come alive. The level scripts are there to
  // be found once the scene is built, and their list of turns is cut to one angle before they
  // choose from it.
  world.build([&](engine::World& w) {
    content::build_game_scene(w, rooms);
    for (game::LevelSettingScript* level : w.components_of_type<game::LevelSettingScript>())
      level->EnvAngle = {angle};
  });
}

TEST(GameScene, InEveryRoomAtEveryTurnTheCameraStartsInsideTheRoomAndInNoFurniture) {
  content::RoomLibrary library(content::assets_dir());
  const content::RoomSet& rooms = library.current();
  for (std::size_t r = 0; r < rooms.rooms.size(); ++r)
    for (float angle : content::tuning::kRoomAngles) {
      SCOPED_TRACE(rooms.rooms[r].name + " turned by " + std::to_string(angle));
      // Several worlds are made within one test, and the game's scripts share static instances
      // such as the hub. They are cleared before each new world so that none still refers to the
      // last one.
      content_test::reset_statics();
      engine::World world;
      build_turned(world, rooms, static_cast<int>(r), angle);
      const engine::Node* room = pilot::active_room(world);
      ASSERT_NE(room, nullptr);
      // No frame has been run, so this is where the camera starts, before any following has moved
      // it.
      const engine::Vec3 eye = world.main_camera()->node().position();
      // The room may be turned, so the eye is brought into the room's own axes before it is
      // compared with the size. A room 4 wide and 6 deep turned by 90 degrees spans 6 along the
      // world's x, while its own x still runs from -2 to 2.
      const engine::Vec3 local = room->inverse_transform_point(eye);
      const engine::Vec3 half = rooms.rooms[r].size * 0.5f;
      // The room's origin is in the middle of its floor, so half the size is the distance to a
      // wall. The 0.1 keeps the eye off the wall itself: with a half width of 2 it must stay
      // within 1.9.
      EXPECT_LT(std::abs(local.x), half.x - 0.1f);
      EXPECT_LT(std::abs(local.z), half.z - 0.1f);
      for (const engine::Collider* c : world.physics().colliders()) {
        // Colliders that take no part in the physics, and triggers, have no solid surface to be
        // inside of.
        if (!c->participates() || c->is_trigger) continue;
        // For an eye inside a solid the closest point is the eye itself and the distance is 0. The
        // 0.05 also refuses an eye that is outside but almost touching.
        EXPECT_GT(glm::length(c->closest_point(eye) - eye), 0.05f) << "inside " << c->node().name();
      }
    }
}

// Every walker of every room, in every turn of it, reaches the far end of its walk and comes back.
TEST(WalkingHumans, EveryLegEndsInEveryTurnOfTheRoom) {
  content::RoomLibrary library(content::assets_dir());
  for (const content::RoomPlan& plan : library.current().rooms)
    for (float angle : content::tuning::kRoomAngles) {
      SCOPED_TRACE(plan.name + " turned by " + std::to_string(angle));
      engine::LogCapture quiet;
      content_test::reset_statics();
      engine::World world;
      // Declared outside the callback because the room and its population are used after the build
      // has finished.
      content::RoomNodes nodes;
      world.build([&](engine::World& w) {
        // The room is built alone, without the rest of the game scene. A parent node carries the
        // turn, so the room's own placing below it is the same at each angle.
        engine::Node& turn = w.create_node("Turn");
        turn.set_local_euler({0.0f, angle, 0.0f});
        nodes = content::build_room(w, turn, plan);
        // There is no level script in this world to choose a room, so the test switches it on
        // itself.
        nodes.room->set_active(true);
      });
      std::vector<engine::Node*> walkers;
      for (engine::Node* h : nodes.population->node().children())
        if (h->get_component<game::HumanMoveScript>()) {
          // Walkers are switched on by hand as well, so those a low level would leave hidden are
          // tested too.
          h->set_active(true);
          walkers.push_back(h);
        }
      // With no walkers the loops below would have nothing to check and the test would pass
      // without testing anything.
      ASSERT_FALSE(walkers.empty());
      // One frame lets the walkers start before their places are read.
      world.run_frames(1);
      std::vector<engine::Vec3> a, b;
      for (engine::Node* h : walkers) {
        a.push_back(h->position());
        // MoveBy is a step from the start, not a place. A walker at x = 1 with a MoveBy of 2 along
        // x has its far end at x = 3, and counts as there between 2.75 and 3.25.
        b.push_back(h->position() + h->get_component<game::HumanMoveScript>()->MoveBy);
      }
      // Two flags are needed because a walker begins at its near end: being close to it counts as
      // a return only after the far end has been reached.
      std::vector<bool> reached_b(walkers.size(), false), back_at_a(walkers.size(), false);
      auto all_back = [&] {
        return std::all_of(back_at_a.begin(), back_at_a.end(), [](bool b) { return b; });
      };
      // The loop ends as soon as all are back. The limit of 1800 frames, 30 seconds at 60 a
      // second, stops it when a walker is stuck or walks past its end.
      for (int frame = 0; frame < 60 * 30 && !all_back(); ++frame) {
        world.run_frames(1);
        for (std::size_t i = 0; i < walkers.size(); ++i) {
          const engine::Vec3 p = walkers[i]->position();
          // A leg ends where the walk's own test says, by x (and y, which a walk keeps).
          if (std::abs(p.x - b[i].x) < 0.25f) reached_b[i] = true;
          if (reached_b[i] && std::abs(p.x - a[i].x) < 0.25f) back_at_a[i] = true;
        }
      }
      // The verdict is given after the loop, walker by walker, so each one that did not return is
      // named.
      for (std::size_t i = 0; i < walkers.size(); ++i)
        EXPECT_TRUE(back_at_a[i]) << walkers[i]->name();
    }
}

}  // namespace

// The feedback finds the parts it moves by name, as the models will name them too: every skin has
// its proboscis and abdomen, every human shows exactly one face of the four, and every effect
// sound is bound.
TEST(GameScene, EverySkinAndHumanHasThePartsItsFeedbackMoves) {
  GameWorld g;
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  g.world.run_frames(2);
  auto* property = game::AllObjectInstance::instance->mosquito_property.get();
  ASSERT_NE(property, nullptr);
  // One flying model per skin. The loop below looks into each of them, not just the one being
  // worn.
  ASSERT_EQ(property->FlyModel.size(), content::kSkinCount);
  for (const auto& model : property->FlyModel) {
    ASSERT_TRUE(model);
    EXPECT_NE(model->find_descendant("Proboscis"), nullptr) << model->name();
    EXPECT_NE(model->find_descendant("Abdomen"), nullptr) << model->name();
    // The wings flap in flight on every skin.
    EXPECT_NE(model->get_component_in_children<engine::Animator>(true), nullptr) << model->name();
  }
  int humans = 0;
  for (game::HumanFace* face : g.world.components_of_type<game::HumanFace>()) {
    // Humans this level leaves hidden are passed over; the count after the loop makes sure that
    // some were checked.
    if (!face->node().active_in_hierarchy()) continue;
    ++humans;
    // This total runs over all four names, while the count inside the loop starts again for each
    // name. A right human ends with 1 found per name and 1 shown in all.
    int shown = 0;
    for (const char* name : {"FaceAwake", "FaceAsleep", "FaceWince", "FaceDrained"}) {
      // Only the drawn body's faces count; each body has all four.
      int found = 0;
      // A std::function is used because the walk calls itself, which a plain lambda held in auto
      // could not do by its own name.
      std::function<void(const engine::Node&)> walk = [&](const engine::Node& n) {
        // The parent's state is tested, not the face's own: three of the four faces are switched
        // off and must still be found. The face's own switch then tells which one is shown.
        if (n.name() == name && n.parent() && n.parent()->active_in_hierarchy()) {
          ++found;
          shown += n.active_self() ? 1 : 0;
        }
        for (const engine::Node* c : n.children()) walk(*c);
      };
      walk(face->node());
      EXPECT_EQ(found, 1) << face->node().name() << " " << name;
    }
    EXPECT_EQ(shown, 1) << face->node().name();
  }
  EXPECT_GT(humans, 0);
  auto* effects = game::FeedbackEffects::instance.get();
  ASSERT_NE(effects, nullptr);
  for (const auto* sound :
       {effects->suckSound.get(), effects->landSound.get(), effects->liftOffSound.get(),
        effects->zapSound.get(), effects->poofSound.get(), effects->coinSound.get()})
    EXPECT_NE(sound, nullptr);
  // Asserted because both emitters are read next. They are kept apart since they blend in
  // different ways.
  ASSERT_TRUE(effects->matter && effects->light);
  EXPECT_FALSE(effects->matter->additive) << "drops and puffs cover";
  EXPECT_TRUE(effects->light->additive) << "sparks and flashes add light";
  const auto mosquito = g.world.components_of_type<game::HitFeedback>();
  ASSERT_EQ(mosquito.size(), 1u);
  EXPECT_EQ(mosquito[0]->lifePips.size(), 2u) << "two lives: the second hit loses";
  // The mosquito's feedback must use the same emitter as the shared effects, not one of its own,
  // so the objects themselves are compared.
  EXPECT_EQ(mosquito[0]->light.get(), effects->light.get());
}
