/*
 * Puts the game scene into its opening state and keeps the display in step with stored progress.
 * Activation publishes the hub, hides or zeroes the play elements and fills in missing speed-up
 * prefs; start then applies what depends on the level number. Later calls switch panels, show and
 * hide target icons, and run the speed-up purchase, which writes price, level and balance to prefs
 * and reads them back for the labels and button.
 */
#include "game/core/AllObjectInstance.h"

#include <string>

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "game/core/CameraShake.h"
#include "game/core/PPS.h"
#include "game/core/StoredNumbers.h"
#include "game/mosquito/CameraFollower.h"
#include "game/mosquito/MosquitoMovement.h"
#include "game/mosquito/SteeringSensitivity.h"
#include "game/services/AdsManagerScript.h"

namespace game {

engine::Ref<AllObjectInstance> AllObjectInstance::instance;

namespace {

std::string SpeedLevelText(int level) {
  // The $ marks the line break: level 3 gives SPEED, then LEVEL X3 on a second line.
  std::string text = "SPEED$LEVEL X" + std::to_string(level);
  for (char& c : text)
    if (c == '$') c = '\n';
  return text;
}

// Built by appending: GCC 12 at -O3 reports a false overlap for "$" + std::string.
std::string PriceText(int price) {
  std::string text = "$";
  text += std::to_string(price);
  return text;
}

}  // namespace

void AllObjectInstance::on_enable() {
  if (AdsManagerScript::Instance) AdsManagerScript::Instance->RequestBanner();

  target_instru->set_active(false);
  BloodCrossFill->set_fill_amount(0.0f);
  camShake->shakeDuration = 0.0f;

  // Set before the panel switch below, so components which that activates can already read the
  // hub.
  instance = this;

  player->set_active(false);
  if (auto* movement = player->get_component<MosquitoMovement>()) movement->instructionSpeeed = 0;
  cam_follower->set_enabled(false);

  ActivatePanel(start_screen->name());

  BloodBar->set_value(0.0f);
  over_cam->set_active(false);
  Mos_blood->set_active(false);
  for (engine::Node* icon : TargetGrid->children()) icon->set_active(false);

  auto& prefs = world().prefs();
  // A price or speed level below 1 counts as unset.
  if (prefs.get_int(PPS::SpeedUpCoin) <= 0) {
    prefs.set_int(PPS::SpeedUpCoin, 20);
    prefs.save();
  }
  if (prefs.get_int(PPS::SpeedUpLevel) <= 0) {
    prefs.set_int(PPS::SpeedUpLevel, 1);
    prefs.save();
  }
  txt_speedupCoin->text = PriceText(prefs.get_int(PPS::SpeedUpCoin));
  txt_levelspeedup->text = SpeedLevelText(prefs.get_int(PPS::SpeedUpLevel));

  camera_Main->field_of_view = 60.0f;
  GO_HumanBloodBar->set_active(false);
}

void AllObjectInstance::start() {
  DragCollider->set_enabled(true);

  const int level = world().prefs().get_int(PPS::LevelNumber);
  txt_ScreenLevel->text = "Level : " + std::to_string(level);

  // Level 1 keeps the 0 set at activation and shows Control_Instruction; every other level gets 1
  // and hides it.
  const bool first_level = level == 1;
  if (auto* movement = player->get_component<MosquitoMovement>())
    movement->instructionSpeeed = first_level ? 0 : 1;
  Control_Instruction->set_active(first_level);

  UpdateSpeedUpButton();
}

void AllObjectInstance::ActivatePanel(const std::string& panelName) {
  // An unset panel is skipped. A name that no panel has hides them all, and panels sharing a name
  // show together.
  for (const auto* panel :
       {&start_screen, &game_screen, &gameover_screen, &skin_screen, &info_screen})
    if (*panel) (*panel)->set_active((*panel)->name() == panelName);
}

void AllObjectInstance::showHumanBloodBar(bool isShow) { GO_HumanBloodBar->set_active(isShow); }

void AllObjectInstance::ShowTargetFromUI(int showUI) {
  for (int i = 0; i < showUI; ++i) {
    engine::Node* icon = TargetGrid->child(static_cast<std::size_t>(i));
    // Icons already shown stay: 5 humans with 3 icons show 3, and goList holds 3.
    if (!icon) {
      engine::log_line("TargetGrid has " + std::to_string(TargetGrid->child_count()) +
                       " icons, fewer than the " + std::to_string(showUI) + " humans of the level");
      return;
    }
    icon->set_active(true);
    goList.emplace_back(icon);
  }
}

void AllObjectInstance::DeleteTargetFromUI() {
  if (goList.empty()) return;
  goList.pop_back();
  // After the pop, the size is the index of the removed icon, since icons are shown from child 0
  // up: with 3 shown, 2 remain and child(2) is hidden. This needs goList to have been filled from
  // empty.
  if (engine::Node* icon = TargetGrid->child(goList.size())) icon->set_active(false);
}

void AllObjectInstance::SpeedUp() {
  auto& prefs = world().prefs();
  engine::log_line(": up :::   " + std::to_string(prefs.get_int(PPS::SpeedUpCoin)));
  // The old price must be paid before SpeedupCoin raises it. With balance 50 and price 20, 30
  // remains; if the price then grows by 10, the button turns off, as 30 is not below 30.
  prefs.set_int(PPS::TotalRewardCoin, SaturatingSub(prefs.get_int(PPS::TotalRewardCoin),
                                                    prefs.get_int(PPS::SpeedUpCoin)));
  prefs.save();
  SpeedIncrease();
  SpeedupCoin();
  UpdateSpeedUpButton();
}

void AllObjectInstance::SpeedIncrease() {
  auto& prefs = world().prefs();
  // Before the first flight the steering is still unset; the purchase raises the first-run value
  // the mosquito would have written, not nothing.
  if (!SteeringSensitivityIsSet(prefs))
    if (auto* movement = player ? player->get_component<MosquitoMovement>() : nullptr)
      prefs.set_float(PPS::SpeedUpSensitivity, movement->sensitivity);
  // With the steering unset and a movement sensitivity of 10, 10 is stored above and becomes 15
  // here.
  prefs.set_float(PPS::SpeedUpSensitivity,
                  StoredFiniteFloat(prefs, PPS::SpeedUpSensitivity) + 5.0f);
  prefs.save();
}

void AllObjectInstance::SpeedupCoin() {
  auto& prefs = world().prefs();
  if (SpeedCoinArray.empty()) {
    // The price would otherwise index an empty array; it stays as it is.
    engine::log_line("SpeedCoinArray is empty: the speed-up price stays unchanged");
  } else {
    const int index = world().random().range(0, static_cast<int>(SpeedCoinArray.size()));
    // The entry is an increase, not the new price: 20 with an entry of 15 becomes 35.
    AddToStoredInt(prefs, PPS::SpeedUpCoin, SpeedCoinArray[static_cast<std::size_t>(index)]);
    prefs.save();
  }
  AddToStoredInt(prefs, PPS::SpeedUpLevel, 1);
  prefs.save();
  txt_levelspeedup->text = SpeedLevelText(prefs.get_int(PPS::SpeedUpLevel));
  txt_speedupCoin->text = PriceText(prefs.get_int(PPS::SpeedUpCoin));
}

void AllObjectInstance::UpdateSpeedUpButton() {
  const auto& prefs = world().prefs();
  // The comparison is strict, so a balance equal to the price leaves the button off.
  btn_speedUp->interactable = prefs.get_int(PPS::SpeedUpCoin) < prefs.get_int(PPS::TotalRewardCoin);
}

void AllObjectInstance::WhackSoundPlay() { WhacedSound->play(); }
void AllObjectInstance::FailSoundPlay() { FailSound->play(); }
void AllObjectInstance::WinSoundPlay() { WinSound->play(); }

engine::Routine AllObjectInstance::WaitToFill() {
  co_await engine::wait_seconds(0.5f);
  BloodCrossFill->set_fill_amount(0.0f);
}

}  // namespace game
