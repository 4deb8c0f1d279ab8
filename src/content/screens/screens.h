#pragma once

// The panels of GameScene, each built under its panel node with the hub's fields it owns bound.

#include <string>
#include <vector>

#include "content/rooms/room_file.h"

namespace engine {
class World;
class Node;
class Text;
class Image;
class AudioSource;
}  // namespace engine

namespace game {
class AllObjectInstance;
class UIInputScript;
class FeedbackEffects;
class ResultEntrance;
}  // namespace game

namespace content {

struct SceneBuild {
  engine::World& w;
  const RoomSet& rooms;
  game::AllObjectInstance& hub;
  engine::Node& canvas;
  engine::Node* start = nullptr;
  engine::Node* game = nullptr;
  engine::Node* result = nullptr;
  engine::Node* skin = nullptr;
  engine::Node* info = nullptr;
  game::UIInputScript* input = nullptr;
  // The level number label of the start screen, written by the level environment.
  engine::Text* start_level = nullptr;
  // Every source whose volume follows the setting.
  std::vector<engine::AudioSource*> sounds;
  // The effect pools and sounds, and the play screen's parts that the mosquito's feedback drives.
  game::FeedbackEffects* effects = nullptr;
  engine::Image* edge_flash = nullptr;
  std::vector<engine::Image*> life_pips;
  game::ResultEntrance* result_entrance = nullptr;
};

void build_start_screen(SceneBuild& s);
void build_play_screen(SceneBuild& s);
void build_result_screen(SceneBuild& s);
void build_skin_screen(SceneBuild& s);
void build_info_screen(SceneBuild& s);
// Over every panel: the notice that progress is not being saved, while the store refuses saves.
void build_save_notice(SceneBuild& s);

// Sprites of the rooms and skins on the result screen.
std::string skin_sprite(std::size_t skin);

}  // namespace content
