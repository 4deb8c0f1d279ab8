#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace game {

// Shows one prepared group of 2, 4 or 8 humans for the stored level, gives each shown human its
// share of the bar capacity and its number, and asks the hub for one target icon per human.
class RandomHumanScript : public engine::Component {
 public:
  // Every human of every group is a direct child of it.
  engine::Ref<engine::Node> humanparent;
  // Human counts drawn from on level 5 and above; each 2, 4 or 8.
  std::vector<std::int32_t> totalHuman;

 private:
  std::int32_t humanactive = 0;

 public:
  std::int32_t humanEnable = 0;

 private:
  std::int32_t tmp = 0;

 public:
  std::vector<engine::Ref<engine::Node>> human_21;
  std::vector<engine::Ref<engine::Node>> human_22;
  std::vector<engine::Ref<engine::Node>> human_23;
  std::vector<engine::Ref<engine::Node>> human_24;
  std::vector<engine::Ref<engine::Node>> human_41;
  std::vector<engine::Ref<engine::Node>> human_42;
  std::vector<engine::Ref<engine::Node>> human_43;
  std::vector<engine::Ref<engine::Node>> human_44;
  std::vector<engine::Ref<engine::Node>> human_81;
  std::vector<engine::Ref<engine::Node>> human_82;
  std::vector<engine::Ref<engine::Node>> human_83;

  // Capacity share and number of every shown child of humanparent; numbers are 1-based
  // positions among all children, hidden ones included.
  void HumanBloodCapacity();

 protected:
  void on_enable() override;

 private:
  void HumnanEnable(std::int32_t level);
  void HumanShow(std::int32_t total);
  void EnableHuman(const std::vector<engine::Ref<engine::Node>>& humantotal);
};

}  // namespace game
