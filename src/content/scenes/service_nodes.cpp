#include "content/scenes/service_nodes.h"

#include "content/kit/banner_strip.h"
#include "content/kit/ui_kit.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "game/services/AdsIDGet.h"
#include "game/services/AdsManagerScript.h"
#include "game/services/AppInstallationChecker.h"
#include "game/services/PromoRetriveData.h"
#include "game/services/RemoteConfigLink.h"
#include "platform/services/settings.h"

namespace content {

namespace {

using namespace ui;

const platform::Settings& settings_of(engine::World& w) {
  static const platform::Settings defaults;
  const auto* s = w.service<platform::Settings>();
  return s ? *s : defaults;
}

// A hidden overlay of its own over the whole window: a dimmed screen, the picture and, on the
// picture, its two buttons.
engine::Node& build_banner_template(engine::World& w, engine::Node& parent) {
  engine::Node& banner = w.create_node("BannerUI", &parent);
  auto& canvas = banner.add_component<engine::Canvas>();
  canvas.sort_order = 50;
  canvas.mode = engine::CanvasScale::Expand;
  banner.add_component<engine::UiRect>().stretch();
  backdrop(w, banner, "Dim", colour::kDim, true);
  // The picture is the overlay's own child (the checker finds it there), centred in the safe area
  // above the ad banner's strip.
  engine::Image& picture = image(w, banner, "BannerAds_Img", "", colour::kWhite, kCentre,
                                 {0.0f, -30.0f - kBannerBand * 0.5f}, {800.0f, 400.0f}, true);
  picture.node().get_component<engine::UiRect>()->frame = engine::UiFrame::SafeArea;
  picture.preserve_aspect = true;
  auto& clear = picture.node().add_component<BannerClearance>();
  clear.position_base = -30.0f;
  clear.position_per_band = 0.5f;
  button(w, picture.node(), "btnInstall", kBottom, {0.0f, 60.0f}, {320.0f, 96.0f},
         captioned(colour::kGreen, "", "INSTALL", 40.0f));
  button(w, picture.node(), "btnClose", kTopRight, {30.0f, -30.0f}, Vec2{kTouchMin},
         round_icon(colour::kBlood, "cross"));
  banner.set_active(false);
  return banner;
}

}  // namespace

void build_ad_settings_node(engine::World& w) {
  const platform::Settings& s = settings_of(w);
  engine::Node& node = w.create_node("AdSettings");
  auto& link = node.add_component<game::RemoteConfigLink>();
  link.istest = s.remote_config_test;
  link.Serverlink = s.ad_id_server;
  auto& fetch = node.add_component<game::AdsIDGet>();
  fetch.isTest = s.ad_id_test;
  fetch.set_enabled(false);
  // The main ad manager: switched on by AdsIDGet once the ad settings are known.
  node.add_component<game::AdsManagerScript>().set_enabled(false);
}

void build_cross_promotion_node(engine::World& w) {
  const platform::Settings& s = settings_of(w);
  engine::Node& node = w.create_node("CrossPromotion");
  auto& checker = node.add_component<game::AppInstallationChecker>();
  checker.StoreBase = s.store_base;
  checker.Banner_UI = build_banner_template(w, node);
  auto& promo = node.add_component<game::PromoRetriveData>();
  promo.ServerLink_GetID = s.promo_list_url;
  promo.ServerLink_GetData = s.promo_detail_url;
}

}  // namespace content
