/*
 * Draws the selection and the locks from the store whenever the panel is enabled, and stores a new
 * choice when a skin is picked. SelectedModel takes no argument and reads the stored id, so
 * SelectModel has to write that id before calling it. Locks are refreshed only on enabling.
 */
#include "game/screens/SkinScreenScript.h"

#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "engine/ui/image.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/PPS.h"

namespace game {

namespace {

void set_unlocked(const engine::Ref<engine::Button>& button, bool unlocked) {
  if (!button) return;
  button->interactable = unlocked;
  // The lock picture is optional; without it the button is still switched.
  if (auto* lock = button->node().find_child("lock")) lock->set_active(!unlocked);
}

}  // namespace

void SkinScreenScript::on_enable() {
  SelectedModel();
  SkinEanbleChecker();
}

void SkinScreenScript::SelectedModel() {
  if (!gridlayout) return;
  auto& prefs = world().prefs();
  const std::size_t cells = gridlayout->child_count();
  for (std::size_t i = 0; i < cells; ++i) {
    // An id that matches no cell, such as -1, turns every ring off and leaves the preview and the
    // text as they were.
    const int selected = prefs.get_int(PPS::MosquitoID);
    engine::Node* ring_node = gridlayout->child(i)->find_child("ring");
    engine::Image* ring = ring_node ? ring_node->get_component<engine::Image>() : nullptr;
    // The ring node stays active; only its picture is switched.
    const bool is_selected = selected >= 0 && static_cast<std::size_t>(selected) == i;
    if (ring) ring->set_enabled(is_selected);
    if (!is_selected) continue;
    // Done only at the selected cell, so one pass leaves at most one preview active.
    for (std::size_t j = 0; j < Mosquito_Model.size(); ++j)
      if (Mosquito_Model[j]) Mosquito_Model[j]->set_active(j == i);
    if (txt_sucking && i < suckingPer.size()) txt_sucking->text = suckingPer[i] + " sucking speed";
  }
}

void SkinScreenScript::SkinEanbleChecker() {
  auto& prefs = world().prefs();
  set_unlocked(btn_skin_1, true);
  // Each further skin depends on its own stored flag being exactly 1.
  set_unlocked(btn_skin_2, prefs.get_int(PPS::MosquitoON1) == 1);
  set_unlocked(btn_skin_3, prefs.get_int(PPS::MosquitoON2) == 1);
  set_unlocked(btn_skin_4, prefs.get_int(PPS::MosquitoON3) == 1);
}

void SkinScreenScript::SelectModel(int id) {
  auto& prefs = world().prefs();
  prefs.set_int(PPS::MosquitoID, id);
  prefs.save();
  SelectedModel();
  // Each skin has its own key, the shared prefix followed by the id, so picking one leaves the
  // marks of the others in place.
  prefs.set_int(PPS::MosquitoMode + std::to_string(id), 1);
  prefs.save();
}

void SkinScreenScript::Close() {
  auto* hub = AllObjectInstance::instance.get();
  if (hub && hub->start_screen) hub->ActivatePanel(hub->start_screen->name());
}

}  // namespace game
