// The info screen: four pages on how to play, with previous, next and close.

#include <string>

#include "content/kit/scene_names.h"
#include "content/kit/ui_kit.h"
#include "content/screens/screens.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "game/screens/UIInfoScreen.h"

namespace content {

namespace {

using namespace ui;

// Builds the how-to-play panel from a constant table and hands its parts to UIInfoScreen. Each
// table row becomes a node that fills the same card, so the pages lie on top of one another and
// the choice of the visible one is left to UIInfoScreen. The three buttons sit on the card rather
// than on a page, stay put while pages change, and call back into that same component.
struct Page {
  const char* icon;
  Vec4 icon_color;
  const char* title;
  // Each row has to give all three: an entry left out would be a null pointer, and the build loop
  // passes every entry to label().
  const char* lines[3];
};

const Page kPages[] = {
    {"hand",
     colour::kOrange,
     "STEER",
     {"Drag left or right to turn,", "up to climb, down to dive.", "It flies forward by itself."}},
    {"blood_drop",
     colour::kBlood,
     "BITE",
     {"Fly into a human to land.", "Stay on to suck their blood", "until your blood bar is full."}},
    {"skull",
     colour::kInk,
     "LIFT OFF",
     {"Humans feel the bite!", "When you see the warning,", "drag away before the hand comes."}},
    {"lightning",
     colour::kGold,
     "WATCH OUT",
     {"Fans, lamps and zappers hurt:", "two hits and you are done.",
      "Coins buy you faster turns."}},
};

}  // namespace

void build_info_screen(SceneBuild& s) {
  engine::World& w = s.w;
  engine::Node& panel = *s.info;
  auto& info = panel.add_component<game::UIInfoScreen>();

  backdrop(w, panel, "Dim", colour::kDim, true);
  // The card fits the shortest screen above the banner's strip.
  engine::Node& card = image(w, above_banner(w, panel, "Room"), "Card", "panel", colour::kCard,
                             kCentre, {0.0f, 10.0f}, {760.0f, 520.0f}, true)
                           .node();
  label(w, card, "Title", "HOW TO PLAY", 50.0f, colour::kPurple, kTop, {0.0f, 16.0f},
        {600.0f, 64.0f}, true);

  int i = 0;
  for (const Page& page : kPages) {
    engine::Node& node = fill(w, card, "Page" + std::to_string(i + 1));
    image(w, node, "Glow", "glow", Vec4{1.0f, 0.85f, 0.5f, 0.7f}, kTop, {0.0f, 78.0f},
          {200.0f, 160.0f});
    image(w, node, "Icon", page.icon, page.icon_color, kTop, {0.0f, 86.0f}, {130.0f, 130.0f});
    label(w, node, "Heading", page.title, 42.0f, colour::kOrange, kTop, {0.0f, 222.0f},
          {600.0f, 54.0f}, true);
    // Three lines at 280, 320 and 360 end at 400 on the 520 high card; the page buttons start at
    // 520 - 20 - 90 = 410. A fourth line would run down between them.
    float y = 280.0f;
    for (const char* line : page.lines) {
      label(w, node, "Line", line, 30.0f, colour::kInk, kTop, {0.0f, y}, {560.0f, 40.0f});
      y += 40.0f;
    }
    // The total is written out, so it has to change along with the number of rows in kPages.
    label(w, node, "Number", std::to_string(i + 1) + " / 4", 26.0f, colour::kGrey, kBottom,
          {0.0f, -40.0f}, {200.0f, 34.0f});
    // The order of kPages is the page order UIInfoScreen gets.
    info.info_page.emplace_back(node);
    ++i;
  }

  engine::Button& previous = button(w, card, "btnPrevious", kBottomLeft, {24.0f, -20.0f},
                                    {90.0f, 90.0f}, round_icon(colour::kBlue, "chevron_left"));
  engine::Button& next = button(w, card, "btnNextPage", kBottomRight, {-24.0f, -20.0f},
                                {90.0f, 90.0f}, round_icon(colour::kBlue, "chevron_right"));
  engine::Button& close = button(w, card, "btnCloseInfo", kTopRight, {14.0f, -14.0f},
                                 Vec2{kTouchMin}, round_icon(colour::kBlood, "cross"));
  info.btn_previous = previous;
  info.btn_next = next;
  bind(previous, info, &game::UIInfoScreen::PreviousPage);
  bind(next, info, &game::UIInfoScreen::NextPage);
  bind(close, info, &game::UIInfoScreen::Close);
}

}  // namespace content
