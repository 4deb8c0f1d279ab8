#include "game/core/GameOver.h"

#include <cmath>
#include <string>

#include "engine/animation/animator.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/CameraShake.h"
#include "game/core/PPS.h"
#include "game/core/StoredNumbers.h"
#include "game/humans/HumanAnimationScript.h"
#include "game/humans/HumanBloodCapacity.h"
#include "game/mosquito/MosquitoMovement.h"
#include "game/mosquito/MosquitoProperty.h"
#include "game/screens/UIGameover.h"
#include "platform/device/device.h"

namespace game {

bool GameOver::isBiting = false;
bool GameOver::isDown = false;
bool GameOver::isGameOver = false;
bool GameOver::isLevelFinish = false;

namespace {

// The bite moves step length x strength x 100 blood units each frame of this length, and in
// proportion for other lengths, so a human drains in the same game time at every frame rate. The
// ratio is exactly 1 for 60 Hz frames (and 2 or 1/2 at 30 or 120 Hz), so the power-of-two
// strengths still give exact amounts there.
constexpr float kDrainFrame = 1.0f / 60.0f;
constexpr float kFullBarSlack = 1e-4f;
// The sucked totals change every biting frame, and a killed game loses nothing that matters by
// missing their last seconds (the next level clears them): they go to the disk this often while
// biting, and when the level ends or the game pauses, rather than every frame.
constexpr float kBiteSaveSeconds = 3.0f;

const std::string kSkinTag = "skin";
const std::string kObstacleTag = "Obstacls";

// The human's components sit on the parent of its skin collider.
template <class T>
T* HumanPart(engine::Collider& skin) {
  engine::Node* human = skin.node().parent();
  return human ? human->get_component<T>() : nullptr;
}

MosquitoMovement& Movement(AllObjectInstance& hub) {
  auto* movement = hub.player->get_component<MosquitoMovement>();
  if (!movement) throw engine::MissingReference("the player has no MosquitoMovement");
  return *movement;
}

}  // namespace

void GameOver::on_enable() {
  numberofHit = 0;
  isDown = false;
  isSmesh = false;
  isBiting = false;
  timeTobite = 0.0f;
  blood_val = 0.0f;
  total_blood = 0.0f;
  blood_number = 0;
  isGameOver = false;
  isLevelFinish = false;

  auto& hub = *AllObjectInstance::instance;
  hub.Smesh3DHand->set_active(false);
  hub.BloodBar->max = static_cast<float>(world().prefs().get_int(PPS::BloodBarCapecity));
  hub.BloodBar->min = 0.0f;
  hub.txt_smeshWarrning->node().set_active(false);
}

// A level left for another (a reload, the restart button) takes its last bite with it.
void GameOver::on_disable() { SaveBite(); }

void GameOver::SaveBite() {
  unsaved_bite_seconds_ = 0.0f;
  world().prefs().save();
}

void GameOver::on_trigger_enter(engine::Collider& other) {
  const std::string& tag = other.node().tag();
  if (tag == kSkinTag) {
    if (auto* capacity = HumanPart<HumanBloodCapacity>(other)) {
      bloodCapacity = capacity;
      blood_number = capacity->human_no;
      total_blood = capacity->human_blood_capacity;
    }
    // Switching the face camera off and on runs its activation behaviour anew.
    if (auto* human = HumanPart<HumanAnimationScript>(other); human && human->face_cam) {
      human->face_cam->set_active(false);
      human->face_cam->set_active(true);
    }
    timeTobite = 0.0f;
    blood_val = 0.0f;
    isBiting = true;
    isSmesh = false;
  }
  if (tag == kObstacleTag) {
    ++numberofHit;
    AllObjectInstance::instance->camShake->shakeDuration = 0.5f;
    if (world().prefs().get_int(PPS::VibrationSetting) == 0)
      if (auto* device = world().service<platform::Device>()) device->vibrate();
    if (numberofHit == 2) start_routine(WaiToOverKill());
  }
}

void GameOver::on_trigger_stay(engine::Collider& other) {
  if (other.node().tag() != kSkinTag || isLevelFinish) return;
  auto* human = HumanPart<HumanAnimationScript>(other);
  if (human) human->PausedClip();
  timeTobite += world().time().fixed_delta();

  const float whole_seconds = static_cast<float>(static_cast<long>(timeTobite) % 60);
  if (whole_seconds == SmeshTimeWarrning) {
    auto& warning = *AllObjectInstance::instance->txt_smeshWarrning;
    warning.node().set_active(true);
    warning.text = "Watch out..!!";
  }
  if (whole_seconds >= SmeshTime) {
    isSmesh = true;
    if (human && human->enabled()) {
      if (isHand) AllObjectInstance::instance->Smesh3DHand->set_active(true);
      human->SmeshAnimationPlay();
    }
  }
}

void GameOver::on_trigger_exit(engine::Collider& other) {
  if (other.node().tag() != kSkinTag) return;
  if (auto* human = HumanPart<HumanAnimationScript>(other)) human->AfterPauseClip();
  isSmesh = false;
  isBiting = false;
}

void GameOver::update() {
  if (isGameOver) return;
  auto& hub = *AllObjectInstance::instance;
  auto& movement = Movement(hub);
  auto& property = *hub.mosquito_property;
  auto& prefs = world().prefs();
  const bool paused = world().time().paused();
  if (paused && !was_paused_) SaveBite();
  was_paused_ = paused;

  if (!isBiting || isSmesh) {
    hub.GO_HumanBloodBar->set_active(false);
    movement.ForwardSpeed = movement.DefaultSpeed;
    if (property.ani_MosquitoModel) property.ani_MosquitoModel->set_enabled(true);
    hub.camera_Main->field_of_view = isSmesh ? 30.0f : 60.0f;
  } else {
    blood_val = world().time().fixed_delta() * property.fly_stongness * 100.0f *
                (world().time().delta() / kDrainFrame);
    hub.BloodBar->set_value(hub.BloodBar->value() + blood_val);
    movement.ForwardSpeed = 0;
    if (property.ani_MosquitoModel) property.ani_MosquitoModel->set_enabled(false);

    if (sucked_key_of_ != blood_number) {
      sucked_key_ = SuckedTotalKey(blood_number);
      sucked_key_of_ = blood_number;
    }
    const std::string& key = sucked_key_;
    const float before = StoredFiniteFloat(prefs, key);
    const float sucked = before + blood_val;
    prefs.set_float(key, sucked);
    unsaved_bite_seconds_ += world().time().unscaled_delta();
    if (unsaved_bite_seconds_ >= kBiteSaveSeconds) SaveBite();

    hub.GO_HumanBloodBar->set_active(true);
    hub.HumanBloodBar->set_fill_amount(1.0f - sucked / total_blood);

    if (sucked >= total_blood) {
      // A total already past the capacity before this frame belongs to a human that has been
      // reported; a frame that carries the total across the capacity reports it however far.
      const bool crossed_now = before < total_blood;
      if (sucked >= total_blood + 0.1f && !crossed_now) return;
      auto& warning = *hub.txt_smeshWarrning;
      warning.node().set_active(true);
      warning.text = "Target Killed !";
      if (bloodCapacity) bloodCapacity->BloodUpdate(sucked);
    }
    hub.camera_Main->field_of_view = 15.0f;
  }

  if (isSmesh) {
    start_routine(WaiToOver());
    isSmesh = false;
  }

  // A hair short counts as full: the amounts of frames like 1/144 s are not exact in floating
  // point, and a bar that the drained humans left short by rounding could never be won. The slack
  // is far below any frame's amount, so no level is won a frame early.
  const float capacity = static_cast<float>(prefs.get_int(PPS::BloodBarCapecity));
  if (hub.BloodBar->value() >= capacity - capacity * kFullBarSlack) {
    // The full bar is seen again on every later frame; the level ends once.
    const bool ends_now = !isLevelFinish;
    isLevelFinish = true;
    isGameOver = false;
    UIGameover::Gameover_result = "Good job !";
    hub.ActivatePanel(hub.gameover_screen->name());
    if (property.ani_MosquitoModel) property.ani_MosquitoModel->set_enabled(false);
    isBiting = false;
    isSmesh = false;
    if (ends_now) SaveBite();
  }
}

void GameOver::BeginDying() {
  SaveBite();
  isDown = true;
  Movement(*AllObjectInstance::instance).ForwardSpeed = 0;
  isBiting = false;
  isGameOver = true;
  isLevelFinish = false;
}

void GameOver::DieAndStop() {
  auto& hub = *AllObjectInstance::instance;
  isHand = false;
  hub.Mos_blood->set_active(true);
  Movement(hub).set_enabled(false);
}

engine::Routine GameOver::WaiToOver() {
  BeginDying();
  co_await engine::wait_seconds(0.5f);

  AllObjectInstance::instance->WhackSoundPlay();
  if (auto& animator = AllObjectInstance::instance->mosquito_property->ani_MosquitoModel)
    animator->set_bool("isDeath", true);
  co_await engine::wait_seconds(1.5f);

  AllObjectInstance::instance->Smesh3DHand->set_active(true);
  DieAndStop();
  co_await engine::wait_seconds(1.5f);

  UIGameover::Gameover_result = "You smashed !";
  auto& hub = *AllObjectInstance::instance;
  hub.ActivatePanel(hub.gameover_screen->name());
}

engine::Routine GameOver::WaiToOverKill() {
  BeginDying();
  co_await engine::wait_seconds(0.3f);

  if (auto& animator = AllObjectInstance::instance->mosquito_property->ani_MosquitoModel)
    animator->set_bool("isDeath", true);
  co_await engine::wait_seconds(1.5f);

  AllObjectInstance::instance->Smesh3DHand->set_active(false);
  DieAndStop();
  co_await engine::wait_seconds(1.0f);

  auto& hub = *AllObjectInstance::instance;
  hub.camera_Main->field_of_view = 15.0f;
  UIGameover::Gameover_result = "Level failed !!";
  hub.ActivatePanel(hub.gameover_screen->name());
}

}  // namespace game
