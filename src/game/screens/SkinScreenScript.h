#pragma once

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

// The skin panel: rings the selected skin, previews it with its sucking speed, and locks the
// buttons of skins not claimed yet. Cell i of the grid, preview i and button i are skin i.
class SkinScreenScript : public engine::Component {
 public:
  engine::Ref<engine::Node> gridlayout;
  engine::Ref<engine::Text> txt_sucking;
  std::vector<std::string> suckingPer;
  engine::Ref<engine::Button> btn_skin_1;
  engine::Ref<engine::Button> btn_skin_2;
  engine::Ref<engine::Button> btn_skin_3;
  engine::Ref<engine::Button> btn_skin_4;
  std::vector<engine::Ref<engine::Node>> Mosquito_Model;

  // Bound to the skin buttons, each with its skin index.
  void SelectModel(int id);
  // Bound to the close control: back to the start screen.
  void Close();

 protected:
  void on_enable() override;

 private:
  void SelectedModel();
  void SkinEanbleChecker();
};

}  // namespace game
