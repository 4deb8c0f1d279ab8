#pragma once

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace game {

// The result panel: shows how the level ended, pays a won level, advances the unlock cycle of
// rooms and skins, and leads on to the next try by reloading "GameScene".
class UIGameover : public engine::Component {
 public:
  // The screen that most recently became active; reads absent once that screen is gone.
  static engine::Ref<UIGameover> instance;
  // Headline of the last outcome, set by the bite logic just before the panel is shown.
  static std::string Gameover_result;

  engine::Ref<engine::Text> txt_result;
  engine::Ref<engine::Text> txt_level;
  engine::Ref<engine::Node> btn_retry;
  engine::Ref<engine::Node> btn_next;
  engine::Ref<engine::Node> RewardgetUI;
  engine::Ref<engine::Image> fillUnlock;
  engine::Ref<engine::Node> failImg;
  engine::Ref<engine::Text> txt_unlock;
  engine::Ref<engine::Node> UnlockSkin;
  engine::Ref<engine::Image> img_world;
  engine::Ref<engine::Image> img_skin;
  std::vector<engine::Sprite> sprt_world;
  std::vector<engine::Sprite> sprt_skin;
  std::vector<engine::Ref<engine::Node>> FalseAtLose;
  engine::Ref<engine::Image> img_result;
  engine::Sprite sprt_finish;
  engine::Sprite sprt_fail;
  engine::Ref<engine::Image> img_mos;

  // Bound to the screen's controls.
  void Restart();
  void Next();
  void LoseIt();
  void ClaimVideoShow();
  // Called once a rewarded video has earned its reward (main thread only).
  void ClaimSkin();

 protected:
  void on_enable() override;
  void late_update() override;

 private:
  void ShowWin();
  void ShowLoss();
  void UnlockText(int lvl);
  void MosquitoImg();
  void ReloadGame();
};

}  // namespace game
