/*
 * Fills the level with humans when the node is enabled: hides them all, turns the stored level
 * into a count, shows one random group made for that count, then shares out the blood and asks for
 * the icons. The count travels in humanEnable. The bar capacity must be in the store before this
 * starts.
 */
#include "game/humans/RandomHumanScript.h"

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/PPS.h"
#include "game/humans/HumanBloodCapacity.h"

namespace game {

void RandomHumanScript::on_enable() {
  humanactive = 0;
  for (engine::Node* human : humanparent->children()) human->set_active(false);
  HumnanEnable(world().prefs().get_int(PPS::LevelNumber));
}

// A level below 1 or an empty totalHuman leaves humanEnable at its earlier value.
void RandomHumanScript::HumnanEnable(std::int32_t level) {
  if (level == 1 || level == 2) {
    humanEnable = 2;
  } else if (level == 3 || level == 4) {
    humanEnable = 4;
  } else if (level >= 5) {
    if (totalHuman.empty()) {
      engine::log_line("RandomHumanScript: no human count to draw for level " +
                       std::to_string(level));
    } else {
      humanEnable = totalHuman[static_cast<std::size_t>(
          world().random().range(0, static_cast<int>(totalHuman.size())))];
    }
  }
  HumanShow(humanEnable);
  AllObjectInstance::instance->ShowTargetFromUI(humanEnable);
}

void RandomHumanScript::HumanShow(std::int32_t total) {
  using Group = std::vector<engine::Ref<engine::Node>>;
  std::vector<const Group*> groups;
  if (total == 2) {
    groups = {&human_21, &human_22, &human_23, &human_24};
  } else if (total == 4) {
    groups = {&human_41, &human_42, &human_43, &human_44};
  } else if (total == 8) {
    groups = {&human_81, &human_82, &human_83};
  } else {
    // For any other count no group is shown and no capacity is shared out.
    return;
  }
  EnableHuman(*groups[static_cast<std::size_t>(
      world().random().range(0, static_cast<int>(groups.size())))]);
}

void RandomHumanScript::EnableHuman(const std::vector<engine::Ref<engine::Node>>& humantotal) {
  for (const auto& human : humantotal)
    if (human) human->set_active(true);
  // Follows the showing because only active humans get a share, and HumanBloodCapacity::start
  // needs human_no to clear the right key.
  HumanBloodCapacity();
}

void RandomHumanScript::HumanBloodCapacity() {
  const std::int32_t capacity = world().prefs().get_int(PPS::BloodBarCapecity);
  engine::log_line("::::::::  capacity ::::    " + std::to_string(capacity));
  if (humanEnable <= 0) {
    engine::log_line("RandomHumanScript: no humans to share the capacity among");
    return;
  }
  // Whole-number division. The level setup stores 8 times the multiplier, so 2, 4 and 8 humans
  // divide it evenly: multiplier 3 gives 24, or 3 for each of 8 humans.
  const auto share = static_cast<float>(capacity / humanEnable);

  const std::vector<engine::Node*> children = humanparent->children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (!children[i]->active_self()) continue;
    // The game:: is needed: inside this class the bare name means the method, not the component.
    auto* blood = children[i]->get_component<game::HumanBloodCapacity>();
    if (!blood) continue;
    blood->human_blood_capacity = share;
    blood->totalBlood = share;
    // Hidden children count too, so shown children at indexes 3 and 7 become 4 and 8, and no two
    // humans share a sucked-total key.
    blood->human_no = static_cast<std::int32_t>(i) + 1;
  }
}

}  // namespace game
