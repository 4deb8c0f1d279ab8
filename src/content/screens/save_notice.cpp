#include "content/kit/banner_strip.h"
#include "content/kit/scene_names.h"
#include "content/kit/ui_kit.h"
#include "content/screens/screens.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_rect.h"
#include "game/screens/SaveFailureNotice.h"

namespace content {

using namespace ui;

namespace {

const Vec4 kNoticeColour{0.12f, 0.05f, 0.08f, 0.88f};
constexpr const char* kTitle = "Your progress can't be saved";
constexpr const char* kHelp = "Free some storage space: it saves again by itself";

engine::Node& sign(engine::World& w, engine::Node& pill, float size) {
  engine::Node& circle = image(w, pill, "SaveNoticeSign", "circle", colour::kOrange, kLeft,
                               {14.0f, 0.0f}, {size, size})
                             .node();
  label(w, circle, "SaveNoticeMark", "!", size * 0.75f, colour::kWhite, kCentre, {0.0f, 0.0f},
        {size, size});
  return circle;
}

// Two lines, for a screen with room between its top row and its middle.
engine::Node& tall_notice(engine::World& w, engine::Node& panel, float top) {
  engine::Node& pill = image(w, panel, names::kSaveNoticePill, "rounded_rect", kNoticeColour, kTop,
                             {0.0f, top}, {640.0f, 88.0f})
                           .node();
  sign(w, pill, 52.0f);
  label(w, pill, "SaveNoticeTitle", kTitle, 30.0f, colour::kWhite, kLeft, {84.0f, -16.0f},
        {540.0f, 40.0f}, false, engine::TextAlign::Left);
  label(w, pill, "SaveNoticeHelp", kHelp, 24.0f, colour::kGold, kLeft, {84.0f, 20.0f},
        {540.0f, 32.0f}, false, engine::TextAlign::Left);
  return pill;
}

// One line just above the banner, under a card that fills the screen's middle. It takes no
// press, so it needs none of the clearance a thumb keeps from the ad.
engine::Node& low_notice(engine::World& w, engine::Node& panel) {
  constexpr float kHeight = 52.0f;
  constexpr float kAboveBanner = 6.0f;
  engine::Node& pill = image(w, panel, names::kSaveNoticePill, "rounded_rect", kNoticeColour,
                             kBottom, {0.0f, -kBannerBand - kAboveBanner}, {760.0f, kHeight})
                           .node();
  // The banner's share of the strip (the whole of it less a thumb's clearance, on a phone).
  auto& clear = pill.add_component<BannerClearance>();
  clear.position_base = -kAboveBanner;
  clear.position_per_band = kBannerHeightCss / (kBannerHeightCss + kBannerGapCss);
  clear.follow();
  sign(w, pill, 38.0f);
  label(w, pill, "SaveNoticeTitle", std::string(kTitle) + ". " + kHelp, 24.0f, colour::kWhite,
        kLeft, {64.0f, 0.0f}, {684.0f, kHeight}, false, engine::TextAlign::Left);
  return pill;
}

}  // namespace

void build_save_notice(SceneBuild& s) {
  engine::World& w = s.w;
  auto& notice = s.canvas.add_component<game::SaveFailureNotice>();
  for (engine::Node* pill :
       {&tall_notice(w, *s.start, 236.0f), &tall_notice(w, *s.game, 136.0f),
        &low_notice(w, *s.result), &low_notice(w, *s.skin), &low_notice(w, *s.info)}) {
    pill->set_active(false);
    notice.notices.emplace_back(*pill);
  }
}

}  // namespace content
