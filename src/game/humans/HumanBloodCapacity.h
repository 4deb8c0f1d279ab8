#pragma once

#include <string>

#include "engine/scene/component.h"

namespace game {

// The store key of human human_no's sucked total, which the bite logic adds to and this
// component clears and compares.
std::string SuckedTotalKey(int human_no);

// A human's blood in blood units and its number in the level; makes the human fall once the bite
// logic reports that its sucked total has reached the capacity.
class HumanBloodCapacity : public engine::Component {
 public:
  float human_blood_capacity = 0.0f;
  float totalBlood = 0.0f;
  // 1 or more; selects the sucked-total key.
  int human_no = 0;

  // Reads the stored total itself; the argument is the caller's view of it.
  void BloodUpdate(float blood);

 protected:
  void start() override;

 private:
  bool isFallDown = false;
};

}  // namespace game
