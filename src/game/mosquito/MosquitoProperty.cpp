#include "game/mosquito/MosquitoProperty.h"

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "game/core/PPS.h"

namespace game {

void MosquitoProperty::on_enable() {
  for (auto& model : FlyModel)
    if (model) model->set_active(false);
  AssignStrongness();
}

void MosquitoProperty::AssignStrongness() {
  // A stored skin the game does not have flies as the first one: without a model it could not suck.
  int selected = world().prefs().get_int(PPS::MosquitoID);
  if (selected < 0 || static_cast<std::size_t>(selected) >= FlySuckStong.size()) selected = 0;
  for (std::size_t i = 0; i < FlySuckStong.size(); ++i) {
    if (i >= FlyModel.size() || !FlyModel[i]) {
      engine::log_line("MosquitoProperty: no model for skin " + std::to_string(i));
      continue;
    }
    engine::Node& model = *FlyModel[i];
    if (static_cast<int>(i) == selected) {
      model.set_active(true);
      ani_MosquitoModel = model.get_component_in_children<engine::Animator>(true);
      fly_stongness = FlySuckStong[i];
    } else {
      model.set_active(false);
    }
  }
}

}  // namespace game
