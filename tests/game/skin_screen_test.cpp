/*
 * Drives the skin selection panel through a small hand-built scene and checks what it shows and
 * what it writes to the preference store. Stored values meant for the first drawing go in before
 * open(), which loads the scene, so that build() runs, then steps one frame and activates the
 * panel through the hub. The checks read the ring, button and model pointers that build()
 * collected. Those pointers belong to the loaded scene, so a further load needs the three lists
 * emptied beforehand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "game/core/PPS.h"
#include "game/screens/SkinScreenScript.h"
#include "support/scene_fixture.h"

namespace {

using game::PPS;

class SkinScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hub reference is static and outlives a fixture, so it is cleared here to keep a test
    // from starting with the previous test's hub.
    game::AllObjectInstance::instance.reset();
    world.register_scene("GameScene", [this](engine::World& w) { build(w); });
  }

  void build(engine::World& w) {
    hub = scene_fixture::make_hub(w);
    engine::Node& panel = *hub.skin_screen;
    auto& s = panel.add_component<game::SkinScreenScript>();
    screen = &s;
    engine::Node& grid = w.create_node("gridlayout", &panel);
    s.gridlayout = &grid;
    for (int i = 0; i < 4; ++i) {
      engine::Node& cell = w.create_node("Cell" + std::to_string(i), &grid);
      rings.push_back(&w.create_node("ring", &cell).add_component<engine::Image>());
    }
    s.txt_sucking = &w.create_node("txt_sucking", &panel).add_component<engine::Text>();
    s.txt_sucking->text = "placeholder";
    s.suckingPer = {"10%", "20%", "30%", "40%"};
    // Holding the addresses of the four separately named fields lets the loop fill them by index,
    // so that slot i, SelectModel(i) and Model i stay in step.
    engine::Ref<engine::Button>* slots[] = {&s.btn_skin_1, &s.btn_skin_2, &s.btn_skin_3,
                                            &s.btn_skin_4};
    for (int i = 0; i < 4; ++i) {
      engine::Node& node = w.create_node("btn_skin_" + std::to_string(i + 1), &panel);
      w.create_node("lock", &node);
      auto& button = node.add_component<engine::Button>();
      // The index is captured by value because the listener runs long after the loop has ended.
      button.add_listener([&s, i] { s.SelectModel(i); });
      *slots[i] = &button;
      buttons.push_back(&button);
      models.push_back(&w.create_node("Model" + std::to_string(i), &panel));
      s.Mosquito_Model.emplace_back(models.back());
    }
  }

  void open() {
    ASSERT_TRUE(world.load_scene_now("GameScene"));
    world.run_frames(1);
    hub.hub->ActivatePanel(hub.skin_screen->name());
  }

  void expect_selected(int index) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE("cell " + std::to_string(i));
      EXPECT_EQ(rings[i]->enabled(), i == index);
      EXPECT_TRUE(rings[i]->node().active_self()) << "the ring node itself stays active";
      EXPECT_EQ(models[i]->active_self(), i == index);
    }
  }

  void expect_unlocked(const std::vector<bool>& unlocked) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE("button " + std::to_string(i + 1));
      EXPECT_EQ(buttons[i]->interactable, unlocked[i]);
      EXPECT_EQ(buttons[i]->node().find_child("lock")->active_self(), !unlocked[i]);
    }
  }

  engine::World world;
  scene_fixture::ScreensHub hub;
  game::SkinScreenScript* screen = nullptr;
  std::vector<engine::Image*> rings;
  std::vector<engine::Button*> buttons;
  std::vector<engine::Node*> models;
};

TEST_F(SkinScreen, AFreshInstallRingsTheFirstSkinAndLocksTheOtherThree) {
  open();
  expect_selected(0);
  EXPECT_EQ(screen->txt_sucking->text, "10% sucking speed");
  expect_unlocked({true, false, false, false});
}

// The number in an unlock key is the zero-based button index: MosquitoON1 frees btn_skin_2 and
// MosquitoON3 frees btn_skin_4. The flags are independent, so the third button stays locked
// between two open ones.
TEST_F(SkinScreen, TheFirstClaimUnlocksOnlyTheSecondButton) {
  world.prefs().set_int(PPS::MosquitoON1, 1);
  open();
  expect_unlocked({true, true, false, false});
  world.prefs().set_int(PPS::MosquitoON3, 1);
  hub.hub->ActivatePanel(hub.start_screen->name());
  hub.hub->ActivatePanel(hub.skin_screen->name());
  // The screen redraws from the store each time it opens.
  expect_unlocked({true, true, false, true});
}

TEST_F(SkinScreen, AStoredIndexMatchingNoCellShowsNoRingAndLeavesThePreviewAlone) {
  for (int stored : {-1, 4, 99}) {
    SCOPED_TRACE("index " + std::to_string(stored));
    // open() loads the scene again and build() appends to these lists, so without clearing them
    // entries 0 to 3 would still point into the previous round's scene.
    rings.clear();
    buttons.clear();
    models.clear();
    world.prefs().set_int(PPS::MosquitoID, stored);
    open();
    for (int i = 0; i < 4; ++i) {
      EXPECT_FALSE(rings[i]->enabled());
      EXPECT_TRUE(models[i]->active_self()) << "preview " << i << " keeps its scene state";
    }
    EXPECT_EQ(screen->txt_sucking->text, "placeholder");
  }
}

TEST_F(SkinScreen, SelectingASkinWritesBothKeysAndMovesTheRingAtOnce) {
  // The third button is locked without this flag, which has to be stored before open() because the
  // screen reads it on opening.
  world.prefs().set_int(PPS::MosquitoON2, 1);
  open();
  ASSERT_TRUE(buttons[2]->click());
  EXPECT_EQ(world.prefs().get_int(PPS::MosquitoID), 2);
  EXPECT_EQ(world.prefs().get_int(PPS::MosquitoMode + "2"), 1);
  EXPECT_EQ(world.prefs().get_int(PPS::MosquitoMode + "0"), 0);
  // The choice must already be saved when the click returns, not left pending.
  EXPECT_FALSE(world.prefs().has_unsaved_changes());
  expect_selected(2);
  EXPECT_EQ(screen->txt_sucking->text, "30% sucking speed");

  ASSERT_TRUE(buttons[0]->click());
  expect_selected(0);
  EXPECT_EQ(world.prefs().get_int(PPS::MosquitoMode + "0"), 1);
  EXPECT_EQ(world.prefs().get_int(PPS::MosquitoMode + "2"), 1)
      << "nothing clears the mark of a skin once chosen";
}

TEST_F(SkinScreen, CloseReturnsToTheStartScreen) {
  open();
  screen->Close();
  EXPECT_TRUE(hub.start_screen->active_self());
  EXPECT_FALSE(hub.skin_screen->active_self());
}

}  // namespace
