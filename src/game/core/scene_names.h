#pragma once

// The names of the scenes, and of the nodes that the game, the scene builders, the pilot, the
// page's probe and the tests look up, each spelled here once.

namespace game {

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
inline constexpr const char* kSaveNoticePill = "SaveNoticePill";
inline constexpr const char* kResultText = "txtResult";
inline constexpr const char* kNext = "btnNext";
inline constexpr const char* kRetry = "btnRetry";
inline constexpr const char* kNoThanks = "btnNoThanks";
inline constexpr const char* kClaim = "btnClaim";
inline constexpr const char* kMosquito = "Mosquito";
inline constexpr const char* kEnvParent = "Env_Parent";
inline constexpr const char* kLevel = "Level";
// The parts of a human that HumanAnimationScript needs and players look up.
inline constexpr const char* kTargetHuman = "TargetHuman";
inline constexpr const char* kSkinCollider = "SkinCollider";
inline constexpr const char* kFaceCamera = "FaceCamera";
}  // namespace names

}  // namespace game
