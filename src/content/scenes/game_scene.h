#pragma once

// The two scenes of the game: the loading scene and "GameScene", the level.
//
// GameScene's roots activate in this order, which the game's components rely on: the hub (with
// the interface) first, so that its instance is set and the mosquito hidden before anything else
// becomes active; the mosquito and the camera rig; the level environment, whose rooms start hidden
// under Env_Parent so that showing one starts its population after the level has written its
// progress; last the sound manager.

#include "content/rooms/room_file.h"

namespace engine {
class World;
}

namespace content {

inline constexpr const char* kLoadingScene = "Loading";
inline constexpr const char* kGameScene = "GameScene";

// Names of the nodes the pilot and the tests look up.
namespace names {
inline constexpr const char* kHub = "GameManager";
inline constexpr const char* kStartPanel = "CanvStart";
inline constexpr const char* kGamePanel = "CanvGame";
inline constexpr const char* kResultPanel = "CanvGameover";
inline constexpr const char* kSkinPanel = "CanvSkin";
inline constexpr const char* kInfoPanel = "CanvInfo";
inline constexpr const char* kSettings = "Settings";
inline constexpr const char* kTap = "btnTap";
inline constexpr const char* kSpeedUp = "btnSpeedUp";
inline constexpr const char* kSkins = "btnSkins";
inline constexpr const char* kInfo = "btnInfo";
inline constexpr const char* kOpenSettings = "btnSettings";
inline constexpr const char* kSteering = "DragArea";
inline constexpr const char* kTargetInstruction = "TargetInstruction";
inline constexpr const char* kTargetOk = "btnTargetOk";
inline constexpr const char* kControlInstruction = "ControlInstruction";
inline constexpr const char* kResultText = "txtResult";
inline constexpr const char* kNext = "btnNext";
inline constexpr const char* kRetry = "btnRetry";
inline constexpr const char* kNoThanks = "btnNoThanks";
inline constexpr const char* kClaim = "btnClaim";
inline constexpr const char* kMosquito = "Mosquito";
inline constexpr const char* kEnvParent = "Env_Parent";
inline constexpr const char* kLevel = "Level";
}  // namespace names

// Builds the level scene from the rooms (inside World::build).
void build_game_scene(engine::World& world, const RoomSet& rooms);
void build_loading_scene(engine::World& world);

}  // namespace content
