#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/physics/collider.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace game {

class HumanBloodCapacity;

// Decides each level from the mosquito's trigger contacts: sucks blood from the skin it touches
// into the blood bar, smashes the mosquito when the contact lasts too long, kills it at the second
// obstacle hit, and wins when the bar is full. It must become active after the hub and after the
// level has written the bar capacity, because it copies the capacity at activation.
class GameOver : public engine::Component {
 public:
  // Shared by the whole game and kept across scene loads.
  static bool isBiting;
  static bool isDown;
  static bool isGameOver;
  static bool isLevelFinish;

 private:
  bool isSmesh = false;
  float timeTobite = 0.0f;

 public:
  // Whole seconds of skin contact after which the human smashes the mosquito.
  float SmeshTime = 5.0f;
  // Whole second of skin contact at which the warning shows.
  float SmeshTimeWarrning = 3.0f;

  // Obstacle hits since activation, for the life pips.
  int ObstacleHits() const { return numberofHit; }

 private:
  float blood_val = 0.0f;
  float total_blood = 0.0f;
  int blood_number = 0;
  engine::Ref<HumanBloodCapacity> bloodCapacity;
  int numberofHit = 0;
  bool isHand = true;
  // The sucked-total key of blood_number, made once per human rather than every biting frame.
  std::string sucked_key_;
  int sucked_key_of_ = -1;
  // Seconds of biting since the sucked totals last went to the disk, and whether the game was
  // paused last frame.
  float unsaved_bite_seconds_ = 0.0f;
  bool was_paused_ = false;

 protected:
  void on_enable() override;
  void on_disable() override;
  void update() override;
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_stay(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;

 private:
  engine::Routine WaiToOver();
  engine::Routine WaiToOverKill();
  // First step of both end routines.
  void BeginDying();
  void DieAndStop();
  // Writes what waits in the store (the sucked totals) now.
  void SaveBite();
};

}  // namespace game
