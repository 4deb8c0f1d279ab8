/*
 * Pages through the info screen with a single index that decides which entry of info_page is
 * visible. The arrow handlers move the index by one between 0 and kLastPage, have OnInfoPage
 * redraw, and lock the button at the end they reach.
 */
#include "game/screens/UIInfoScreen.h"

#include <string>

#include "engine/base/log.h"
#include "game/core/AllObjectInstance.h"

namespace game {

namespace {

// The paging is laid out for four pages.
constexpr int kLastPage = 3;

}  // namespace

void UIInfoScreen::on_enable() {
  index = 0;
  btn_previous->interactable = false;
  btn_next->interactable = true;
  OnInfoPage(index);
}

void UIInfoScreen::NextPage() {
  // At index 2 a step leads to 3, which locks btn_next; a further call returns here, so the index
  // stays in range even without the lock.
  if (index >= kLastPage) return;
  btn_previous->interactable = true;
  index = index + 1;
  OnInfoPage(index);
  engine::log_line("Index is :   " + std::to_string(index));
  if (index == kLastPage) {
    btn_next->interactable = false;
    btn_previous->interactable = true;
  }
}

void UIInfoScreen::PreviousPage() {
  if (index <= 0) return;
  btn_next->interactable = true;
  index = index - 1;
  OnInfoPage(index);
  if (index == 0) {
    btn_previous->interactable = false;
    btn_next->interactable = true;
  }
}

void UIInfoScreen::Close() {
  AllObjectInstance& hub = *AllObjectInstance::instance;
  hub.ActivatePanel(hub.start_screen->name());
}

// Hides the other pages as it shows one; empty entries are skipped.
void UIInfoScreen::OnInfoPage(int page) {
  for (std::size_t i = 0; i < info_page.size(); ++i)
    if (info_page[i]) info_page[i]->set_active(static_cast<int>(i) == page);
}

}  // namespace game
