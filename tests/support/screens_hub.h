/*
 * Builds a node tree in the caller's world, ties its nodes and components to the fields of one
 * AllObjectInstance, and hands back pointers to the parts a test reads or drives. Binding runs in
 * one pass from top to bottom: the screens are made before the widgets, since the widgets hang
 * under the game or start screen. Hub and the AllObjectInstance point at the same objects, so a
 * change made through one is seen through the other.
 */
#pragma once

// A game hub with every field it touches bound, the mosquito it hides, and the five empty panels,
// for tests of the screens. Call from inside a scene builder (or World::build): the hub node is
// made first so that it becomes active before anything that reads its instance.

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/CameraShake.h"
#include "game/mosquito/CameraFollower.h"
#include "game/mosquito/MosquitoMovement.h"

namespace screens_test {

// Plain pointers that own nothing: they are good only while the world keeps the nodes they point
// into. All are null until make_hub has filled them.
struct Hub {
  game::AllObjectInstance* hub = nullptr;
  engine::Node* player = nullptr;
  game::MosquitoMovement* movement = nullptr;
  engine::DragArea* drag = nullptr;
  engine::AudioSource* win_sound = nullptr;
  engine::AudioSource* fail_sound = nullptr;
  engine::Node* start_screen = nullptr;
  engine::Node* game_screen = nullptr;
  // Bound to the hub's gameover_screen, under another name here.
  engine::Node* result_screen = nullptr;
  engine::Node* skin_screen = nullptr;
  engine::Node* info_screen = nullptr;
};

// Call it once per world build, because lookups by name, such as World::find_active, would
// otherwise meet two nodes of each name.
inline Hub make_hub(engine::World& w) {
  Hub h;
  engine::Node& hub_node = w.create_node("Hub");
  auto& hub = hub_node.add_component<game::AllObjectInstance>();
  h.hub = &hub;

  engine::Node& player = w.create_node("Mosquito");
  player.add_component<engine::CharacterController>();
  h.movement = &player.add_component<game::MosquitoMovement>();
  h.player = &player;
  hub.player = &player;

  engine::Node& camera = w.create_node("MainCamera");
  hub.camera_Main = &camera.add_component<engine::Camera>();
  hub.camShake = &camera.add_component<game::CameraShake>();
  engine::Node& follower = w.create_node("CameraFollow");
  hub.cam_follower = &follower.add_component<game::CameraFollower>();
  hub.cam_follower->Target = &player;

  engine::Node& sounds = w.create_node("Sounds");
  hub.WhacedSound = &w.create_node("Whack", &sounds).add_component<engine::AudioSource>();
  h.fail_sound = &w.create_node("Fail", &sounds).add_component<engine::AudioSource>();
  h.win_sound = &w.create_node("Win", &sounds).add_component<engine::AudioSource>();
  hub.FailSound = h.fail_sound;
  hub.WinSound = h.win_sound;

  engine::Node& canvas = w.create_node("Canvas");
  // The panels carry no components, and nothing here turns any of them off. A test that needs a
  // single panel showing has to choose it itself.
  h.start_screen = &w.create_node("CanvStart", &canvas);
  h.game_screen = &w.create_node("CanvGame", &canvas);
  h.result_screen = &w.create_node("CanvGameOver", &canvas);
  h.skin_screen = &w.create_node("CanvSkin", &canvas);
  h.info_screen = &w.create_node("CanvInfo", &canvas);
  hub.start_screen = h.start_screen;
  hub.game_screen = h.game_screen;
  hub.gameover_screen = h.result_screen;
  hub.skin_screen = h.skin_screen;
  hub.info_screen = h.info_screen;

  engine::Node& hud = *h.game_screen;
  hub.BloodBar = &w.create_node("BloodBar", &hud).add_component<engine::Slider>();
  // Made without a parent, like OverCam and MosBlood below, so these three are not part of the
  // game screen's subtree.
  hub.Smesh3DHand = &w.create_node("Hand");
  hub.txt_smeshWarrning = &w.create_node("Warning", &hud).add_component<engine::Text>();
  hub.over_cam = &w.create_node("OverCam");
  hub.Mos_blood = &w.create_node("MosBlood");
  hub.TargetGrid = &w.create_node("TargetGrid", &hud);
  // Eight children, Target0 to Target7, in that order under the grid.
  for (int i = 0; i < 8; ++i) w.create_node("Target" + std::to_string(i), hub.TargetGrid.get());
  hub.txt_ScreenLevel = &w.create_node("ScreenLevel", &hud).add_component<engine::Text>();
  // The speed-up texts and their button hang under the start screen, unlike the rest of the
  // widgets, which belong to the game screen.
  hub.txt_levelspeedup = &w.create_node("SpeedLevel", h.start_screen).add_component<engine::Text>();
  hub.txt_speedupCoin = &w.create_node("SpeedCoin", h.start_screen).add_component<engine::Text>();
  // Two entries, so only indexes 0 and 1 exist; a test that goes further must extend the list
  // first.
  hub.SpeedCoinArray = {5, 10};
  hub.BloodCrossFill = &w.create_node("BloodCross", &hud).add_component<engine::Image>();
  hub.Control_Instruction = &w.create_node("ControlInstruction", &hud);
  engine::Node& human_bar = w.create_node("HumanBloodBarHolder", &hud);
  // The holder node and the image inside it are bound separately: the first is what gets switched
  // on or off, the second is the bar itself.
  hub.GO_HumanBloodBar = &human_bar;
  hub.HumanBloodBar = &w.create_node("HumanBloodBar", &human_bar).add_component<engine::Image>();
  hub.target_instru = &w.create_node("TargetInstruction", &hud);
  h.drag = &w.create_node("DragArea", &hud).add_component<engine::DragArea>();
  hub.DragCollider = h.drag;
  hub.btn_speedUp = &w.create_node("btn_speedUp", h.start_screen).add_component<engine::Button>();
  return h;
}

}  // namespace screens_test
