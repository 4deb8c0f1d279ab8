// The skin screen: four cells with their rings and locks on a card at the left, the sucking speed
// of the chosen skin, and its model turning in front of the camera at the right.

#include <string>

#include "content/kit/scene_names.h"
#include "content/kit/spinner.h"
#include "content/kit/tuning.h"
#include "content/kit/ui_kit.h"
#include "content/mosquito/mosquito_model.h"
#include "content/screens/camera_anchor.h"
#include "content/screens/screens.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "game/screens/SkinScreenScript.h"

namespace content {

namespace {
using namespace ui;
}  // namespace

void build_skin_screen(SceneBuild& s) {
  engine::World& w = s.w;
  engine::Node& panel = *s.skin;
  auto& skins = panel.add_component<game::SkinScreenScript>();

  // The card fits the shortest screen above the banner's strip.
  engine::Node& card = image(w, above_banner(w, panel, "Room"), "Card", "panel", colour::kCard,
                             kLeft, {40.0f, 7.0f}, {600.0f, 528.0f}, true)
                           .node();
  label(w, card, "Title", "SKINS", 52.0f, colour::kPurple, kTop, {0.0f, 14.0f}, {400.0f, 66.0f},
        true);
  engine::Button& close = button(w, card, "btnCloseSkins", kTopRight, {14.0f, -14.0f},
                                 Vec2{kTouchMin}, round_icon(colour::kBlood, "cross"));
  bind(close, skins, &game::SkinScreenScript::Close);

  constexpr float kCell = 172.0f;
  constexpr float kStep = kCell + 12.0f;
  engine::Node& grid =
      rect(w, card, "gridlayout", kTop, {0.0f, 86.0f}, {kStep + kCell, kStep + kCell});
  skins.gridlayout = grid;
  engine::Ref<engine::Button>* cells[] = {&skins.btn_skin_1, &skins.btn_skin_2, &skins.btn_skin_3,
                                          &skins.btn_skin_4};
  ButtonStyle cell_style;
  cell_style.color = Vec4{0.93f, 0.9f, 0.98f, 1.0f};
  for (std::size_t i = 0; i < kSkinCount; ++i) {
    const SkinLook& look = skin_looks()[i];
    const Vec2 at{(i % 2 == 0) ? 0.0f : kStep, (i < 2) ? 0.0f : kStep};
    engine::Button& cell =
        button(w, grid, "btnSkin" + std::to_string(i + 1), kTopLeft, at, Vec2{kCell}, cell_style);
    image(w, cell.node(), "Icon", "mosquito_white", look.body, kCentre, {0.0f, -14.0f},
          {116.0f, 116.0f});
    label(w, cell.node(), "Name", look.name, 26.0f, colour::kInk, kBottom, {0.0f, -6.0f},
          {164.0f, 34.0f});
    // The ring lies on the cell's edge, so the press area covers all that is drawn.
    image(w, cell.node(), "ring", "rounded_rect_outline", colour::kGold, kCentre, {0.0f, 0.0f},
          Vec2{kCell});
    engine::Node& lock = rect(w, cell.node(), "lock", kCentre, {0.0f, 0.0f}, Vec2{kCell});
    image(w, lock, "Shade", "rounded_rect", Vec4{0.1f, 0.08f, 0.16f, 0.6f}, kCentre, {0.0f, 0.0f},
          Vec2{kCell - 4.0f});
    image(w, lock, "Lock", "lock", colour::kWhite, kCentre, {0.0f, -10.0f}, {80.0f, 80.0f});
    *cells[i] = cell;
    on_click(cell, [target = engine::Ref<game::SkinScreenScript>(skins), id = static_cast<int>(i)] {
      if (auto* t = target.get()) t->SelectModel(id);
    });
    skins.suckingPer.push_back(tuning::kSuckingText[i]);
  }
  engine::Node& speed = image(w, card, "SuckingPill", "rounded_rect", colour::kBlood, kBottom,
                              {0.0f, -18.0f}, {420.0f, 58.0f})
                            .node();
  skins.txt_sucking = label(w, speed, "txtSucking", "", 34.0f, colour::kWhite, kCentre,
                            {0.0f, 0.0f}, {400.0f, 52.0f}, true);

  // The chosen skin in 3D, to the right of the card, slowly turning.
  engine::Node& preview = w.create_node("Preview", &panel);
  auto& anchor = preview.add_component<CameraAnchor>();
  anchor.offset = {0.36f, -0.02f, 1.15f};
  anchor.turn = {25.0f, 140.0f, 0.0f};
  for (std::size_t i = 0; i < kSkinCount; ++i) {
    engine::Node& holder = w.create_node("Preview" + std::to_string(i), &preview);
    holder.set_local_scale(engine::Vec3{2.1f});
    holder.add_component<Spinner>().degrees_per_second = {0.0f, 45.0f, 0.0f};
    build_mosquito_model(w, holder, i, false);
    skins.Mosquito_Model.emplace_back(holder);
  }
}

}  // namespace content
