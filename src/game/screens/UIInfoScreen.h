#pragma once

#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"

namespace game {

// The paged info screen; every opening starts again at page 0.
class UIInfoScreen : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Node>> info_page;

 private:
  int index = 0;

 public:
  engine::Ref<engine::Button> btn_next;
  engine::Ref<engine::Button> btn_previous;

  void NextPage();
  void PreviousPage();
  void Close();

 protected:
  void on_enable() override;

 private:
  void OnInfoPage(int index);
};

}  // namespace game
