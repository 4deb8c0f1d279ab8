#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/base/ref.h"
#include "engine/scene/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game {

class CameraFollower;
class CameraShake;
class MosquitoProperty;

// The hub of the game scene: holds the mosquito, the five panels, the play screen's display, the
// main camera and the effect sounds, and is reached by everyone through `instance`. It must become
// active before the components that read `instance` when they become active.
class AllObjectInstance : public engine::Component {
 public:
  // Set each time a hub becomes active; the last one activated wins.
  static engine::Ref<AllObjectInstance> instance;

  engine::Ref<engine::Node> player;
  engine::Ref<engine::Node> start_screen;
  engine::Ref<engine::Node> game_screen;
  engine::Ref<engine::Node> gameover_screen;
  engine::Ref<engine::Node> skin_screen;
  engine::Ref<engine::Node> info_screen;
  engine::Ref<CameraFollower> cam_follower;
  // Value in blood units; the bite logic sets its range to the bar capacity.
  engine::Ref<engine::Slider> BloodBar;
  engine::Ref<engine::Node> Smesh3DHand;
  engine::Ref<engine::Text> txt_smeshWarrning;
  engine::Ref<MosquitoProperty> mosquito_property;
  engine::Ref<engine::Node> over_cam;
  engine::Ref<engine::Node> Mos_blood;
  engine::Ref<engine::Node> TargetGrid;

 private:
  // The target icons shown, in the order shown.
  std::vector<engine::Ref<engine::Node>> goList;

 public:
  engine::Ref<engine::Text> txt_ScreenLevel;
  engine::Ref<engine::Text> txt_levelspeedup;
  engine::Ref<engine::Text> txt_speedupCoin;
  engine::Ref<CameraShake> camShake;
  std::vector<int> SpeedCoinArray;
  engine::Ref<engine::AudioSource> WhacedSound;
  engine::Ref<engine::AudioSource> FailSound;
  engine::Ref<engine::AudioSource> WinSound;
  engine::Ref<engine::Camera> camera_Main;
  engine::Ref<engine::Image> BloodCrossFill;
  engine::Ref<engine::Node> Control_Instruction;
  engine::Ref<engine::Image> HumanBloodBar;
  engine::Ref<engine::Node> GO_HumanBloodBar;
  engine::Ref<engine::Node> target_instru;
  std::string Body_Skeleton;
  engine::Ref<engine::DragArea> DragCollider;
  engine::Ref<engine::Button> btn_speedUp;
  std::string url_privacypolicy;

  // Shows each of the five panels exactly when its node name equals panelName.
  void ActivatePanel(const std::string& panelName);
  void showHumanBloodBar(bool isShow);
  // Shows the first showUI icons of TargetGrid, one per human of the level.
  void ShowTargetFromUI(int showUI);
  // Hides the icon shown last; nothing once none is left.
  void DeleteTargetFromUI();
  // The speed-up button's action; the button's interactable flag is the balance guard.
  void SpeedUp();
  void WhackSoundPlay();
  void FailSoundPlay();
  void WinSoundPlay();

  std::size_t shown_targets() const { return goList.size(); }

 protected:
  void on_enable() override;
  void start() override;

 private:
  void SpeedIncrease();
  void SpeedupCoin();
  engine::Routine WaitToFill();
  void UpdateSpeedUpButton();
};

}  // namespace game
