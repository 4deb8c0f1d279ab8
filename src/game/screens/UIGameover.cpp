/*
 * Settles a finished level as the panel opens, then offers the ways out of it. Opening switches
 * off steering and movement, resets the controls and branches on the GameOver flags; a win pays
 * and applies unlocks in the preferences, while a loss changes only what is shown and heard. The
 * fill target a win stores is what late_update then animates towards. Next, LoseIt and ClaimSkin
 * save the step to the next level before reloading the scene, whereas Restart reloads without
 * storing anything.
 */
#include "game/screens/UIGameover.h"

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/GameOver.h"
#include "game/core/PPS.h"
#include "game/core/StoredNumbers.h"
#include "game/core/scene_names.h"
#include "game/mosquito/MosquitoMovement.h"
#include "game/screens/WonLevel.h"
#include "game/services/AdsManagerScript.h"
#include "platform/device/device.h"

namespace game {

engine::Ref<UIGameover> UIGameover::instance;
std::string UIGameover::Gameover_result;

namespace {

// The screen's scene references are optional for its logic: a missing picture or control must
// never stop the payment and the unlock bookkeeping halfway through.
void show(const engine::Ref<engine::Node>& node, bool on) {
  if (node) node->set_active(on);
}

void show_node_of(const engine::Ref<engine::Image>& image, bool on) {
  if (image) image->node().set_active(on);
}

void set_sprite(const engine::Ref<engine::Image>& image, const engine::Sprite& sprite) {
  if (image) image->sprite = sprite;
}

// Guards picture lookups by a stored number, which may be negative or past the end: with 4
// pictures, only 0 to 3 pass.
bool valid_index(int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

bool online(const engine::World& world) {
  const auto* device = world.service<platform::Device>();
  return device && device->online();
}

}  // namespace

void UIGameover::on_enable() {
  instance = this;
  auto& prefs = world().prefs();

  if (online(world()) && AdsManagerScript::Instance) AdsManagerScript::Instance->ShowInterstitial();

  auto* hub = AllObjectInstance::instance.get();
  if (hub && hub->DragCollider) hub->DragCollider->set_enabled(false);
  show(UnlockSkin, false);
  if (hub && hub->player)
    if (auto* movement = hub->player->get_component<MosquitoMovement>())
      movement->set_enabled(false);

  if (txt_result) txt_result->text = Gameover_result;
  if (txt_level) txt_level->text = "Level : " + std::to_string(prefs.get_int(PPS::LevelNumber));

  show(btn_next, false);
  show(btn_retry, false);
  show(RewardgetUI, false);
  show(failImg, false);

  // The win flag is tested first, so it decides when both are set. With neither set, the next and
  // retry buttons both stay hidden.
  if (GameOver::isLevelFinish)
    ShowWin();
  else if (GameOver::isGameOver)
    ShowLoss();
}

void UIGameover::ShowWin() {
  auto& prefs = world().prefs();

  set_sprite(img_result, sprt_finish);
  if (auto* hub = AllObjectInstance::instance.get()) hub->WinSoundPlay();
  for (const auto& node : FalseAtLose) show(node, true);

  // The room picture is chosen before this win's room unlock raises the count. The rooms come
  // round again after the last one, and so do their pictures.
  const int env_count = prefs.get_int("Env.count");
  // With 5 pictures, a count of 7 shows picture 2. The checks keep a negative count from becoming
  // a huge index and an empty list from being a zero divisor.
  if (env_count >= 0 && !sprt_world.empty())
    set_sprite(img_world, sprt_world[static_cast<std::size_t>(env_count) % sprt_world.size()]);

  show(failImg, false);

  // Every write of the win goes out in the one save at the end, with the mark that the level is
  // won: a game killed on this screen has either all of the win or none of it.
  AddToStoredInt(prefs, PPS::TotalRewardCoin, 15);
  MarkLevelWon(prefs);

  show(btn_next, true);
  show(btn_retry, false);
  show(RewardgetUI, true);
  show_node_of(fillUnlock, true);

  const int counter = prefs.get_int(PPS::LevelCounter);
  UnlockText(counter);

  const int claimed = prefs.get_int(PPS::MosquitoSkin);
  // Each claimed skin has its own key, the base key followed by its number, so a claimed value of
  // 2 is confirmed by the key ending in 2.
  const bool has_claim = prefs.get_int(PPS::MosquitoSkin + std::to_string(claimed)) == 1;
  if (has_claim && valid_index(claimed, sprt_skin.size())) set_sprite(img_mos, sprt_skin[claimed]);

  // The picture starts at the old target while the stored one moves 0.2 ahead: from 0.4, it is
  // drawn at 0.4 and grows to 0.6 over about a second in late_update.
  const float fill = StoredFiniteFloat(prefs, "fillImage");
  if (img_mos) img_mos->set_fill_amount(fill);
  prefs.set_float("fillImage", fill + 0.2f);

  if (counter == 3) {
    engine::log_line("Unlock new environment");
    AddToStoredInt(prefs, PPS::EnvironmentNumber, 1);
    prefs.set_int("Env.count", SaturatingAdd(env_count, 1));
  }

  // UnlockText has already used the old counter, so resetting it here does not change the message.
  // The way on adds one to the 1 stored here, so the next level is played at counter 2 and the one
  // after it at 3, where a room unlocks again.
  if (counter == 4) {
    show(UnlockSkin, true);
    engine::log_line("Unlock new Mosquito");
    if (has_claim && valid_index(claimed, sprt_skin.size()))
      set_sprite(img_skin, sprt_skin[claimed]);
    AddToStoredInt(prefs, PPS::MosquitoModelNumber, 1);
    prefs.set_int(PPS::LevelCounter, 1);
    prefs.set_float(PPS::GameoverUnlock, 0.25f);
    const bool all_claimed = prefs.get_int(PPS::MosquitoON1) == 1 &&
                             prefs.get_int(PPS::MosquitoON2) == 1 &&
                             prefs.get_int(PPS::MosquitoON3) == 1;
    if (all_claimed) show(UnlockSkin, false);
  }
  prefs.save();
}

void UIGameover::ShowLoss() {
  set_sprite(img_result, sprt_fail);
  if (auto* hub = AllObjectInstance::instance.get()) hub->FailSoundPlay();
  for (const auto& node : FalseAtLose) show(node, false);
  show(failImg, true);
  show_node_of(fillUnlock, false);
  show(btn_next, false);
  show(btn_retry, true);
}

// Reads the target from the store every frame and grows by 0.2 a second of game time. Growth stops
// on the first frame at or past the target, so the last step can go slightly beyond it.
void UIGameover::late_update() {
  if (!img_mos) return;
  const float target = world().prefs().get_float("fillImage");
  const float fill = img_mos->fill_amount;
  if (fill < target) img_mos->set_fill_amount(fill + 0.2f * world().time().delta());
}

void UIGameover::UnlockText(int lvl) {
  if (!txt_unlock) return;
  switch (lvl) {
    case 0:
      txt_unlock->text = "World unlock soon";
      break;
    case 1:
      txt_unlock->text = "World unlock";
      break;
    case 2:
    case 3:
      txt_unlock->text = "Unlock after next level";
      break;
    case 4:
      txt_unlock->text = "New Skin unlocked";
      break;
    case 5:
      txt_unlock->text.clear();
      break;
    default:
      break;
  }
}

void UIGameover::MosquitoImg() {
  auto& prefs = world().prefs();
  if (prefs.get_int(PPS::MosquitoON1) == 1) {
    if (sprt_skin.size() > 1) set_sprite(img_mos, sprt_skin[1]);
  } else if (prefs.get_int(PPS::MosquitoON2) == 1) {
    if (sprt_skin.size() > 2) set_sprite(img_mos, sprt_skin[2]);
  }
}

void UIGameover::Restart() { ReloadGame(); }

void UIGameover::Next() {
  auto& prefs = world().prefs();
  GoOnToNextLevel(prefs, true);
  prefs.save();
  ReloadGame();
}

// Differs from Next only in passing false, which leaves the blood multiplier and capacity as they
// are while the level still advances.
void UIGameover::LoseIt() {
  auto& prefs = world().prefs();
  GoOnToNextLevel(prefs, false);
  prefs.save();
  ReloadGame();
}

void UIGameover::ClaimVideoShow() {
  if (online(world()) && AdsManagerScript::Instance) AdsManagerScript::Instance->ShowRewardedAd();
}

// The new number is one above the last claim: a stored 1 becomes 2, and both keys ending in 2 are
// set. These writes must precede LoseIt, whose save carries them and whose reload ends this
// screen.
void UIGameover::ClaimSkin() {
  auto& prefs = world().prefs();
  const int claimed = SaturatingAdd(prefs.get_int(PPS::MosquitoSkin), 1);
  prefs.set_int(PPS::MosquitoSkin, claimed);
  prefs.set_int(PPS::MosquitoSkin + std::to_string(claimed), 1);
  prefs.set_int(PPS::MosquitoON + std::to_string(claimed), 1);
  // Saved with the way on, so the claim and the next level go out together.
  LoseIt();
}

void UIGameover::ReloadGame() {
  world().time().set_time_scale(1.0f);
  world().load_scene(kGameScene);
}

}  // namespace game
