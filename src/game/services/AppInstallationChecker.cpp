/*
 * Walks the stored identifiers bundle_1 to bundle_3 in order and puts up a banner for the first
 * game that is not installed. Each check passes on to the next when its game is present and
 * otherwise hands its identifier to ImageConverter, which copies the template, sets the picture
 * and wires the buttons. Identifiers and pictures both come from PromoRetriveData. UIbnr keeps the
 * latest copy so that CloseAd can find it.
 */
#include "game/services/AppInstallationChecker.h"

#include <algorithm>
#include <exception>

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/services/PromoRetriveData.h"
#include "platform/device/device.h"
#include "platform/device/package_manager.h"
#include "platform/net/url.h"

namespace game {

engine::Ref<AppInstallationChecker> AppInstallationChecker::instance;
engine::Ref<engine::Node> AppInstallationChecker::UIbnr;

void AppInstallationChecker::awake() {
  if (!instance)
    instance = this;
  else if (instance.get() != this)
    destroy();
  node().survive_loads();
}

void AppInstallationChecker::ShowStaticAds() {
  // PromoRetriveData raises this flag once it holds three pictures; before that there may be none
  // to show for the chosen game.
  if (!PromoRetriveData::isLoadData) {
    engine::log_line("VORNE ...bnr Not Show");
    return;
  }
  engine::log_line("VORNE ...bnr Show");
  CheckAppInstallation(world().prefs().get_string("bundle_1"));
}

bool AppInstallationChecker::Installed(const std::string& id) const {
  const auto* packages = world().service<platform::PackageManager>();
  // A game counts as installed when it can be launched. Without a package manager nothing counts
  // as installed, so the walk stops at bundle_1.
  return packages && packages->has_launch_intent(id);
}

// The result tells about this game alone, not about the later ones. With bundle_1 installed and
// bundle_2 not, this returns true, CheckAppInstallation_2 returns false and bnr_number is 2.
bool AppInstallationChecker::CheckAppInstallation(const std::string& id) {
  engine::log_line("VORNE 1st app checker :  " + platform::printable(id, 120));
  try {
    if (Installed(id)) {
      engine::log_line("VORNE-1st This is installed");
      CheckAppInstallation_2(world().prefs().get_string("bundle_2"));
      return true;
    }
    engine::log_line("VORNE-1st This is not installed");
    bnr_number = 1;
    ImageConverter(world().prefs().get_string("bundle_1"));
  } catch (const std::exception& e) {
    // A banner that cannot be built ends the walk with a log line; the next game is not tried in
    // its place.
    engine::log_line(std::string("VORNE 1st app checker failed: ") + e.what());
  }
  return false;
}

bool AppInstallationChecker::CheckAppInstallation_2(const std::string& id) {
  engine::log_line("VORNE 2nd app checker :  " + platform::printable(id, 120));
  try {
    if (Installed(id)) {
      CheckAppInstallation_3(world().prefs().get_string("bundle_3"));
      return true;
    }
    bnr_number = 2;
    ImageConverter(world().prefs().get_string("bundle_2"));
  } catch (const std::exception& e) {
    engine::log_line(std::string("VORNE 2nd app checker failed: ") + e.what());
  }
  return false;
}

bool AppInstallationChecker::CheckAppInstallation_3(const std::string& id) {
  engine::log_line("VORNE 3rd app checker :  " + platform::printable(id, 120));
  try {
    if (Installed(id)) {
      engine::log_line("VORNE : ALL prior App Install already");
      // With all three installed no banner is made and bnr_number keeps its earlier value.
      return true;
    }
    bnr_number = 3;
    ImageConverter(world().prefs().get_string("bundle_3"));
  } catch (const std::exception& e) {
    engine::log_line(std::string("VORNE 3rd app checker failed: ") + e.what());
  }
  return false;
}

std::string AppInstallationChecker::StoreAddress(const std::string& store_base,
                                                 const std::string& game_id) {
  std::string package = game_id;
  // Identifiers may be written with underscores: "com_a_game" becomes "com.a.game" before it is
  // escaped into the query.
  std::replace(package.begin(), package.end(), '_', '.');
  return store_base + "/store/apps/details?id=" + platform::url_escape(package);
}

void AppInstallationChecker::ImageConverter(const std::string& id) {
  engine::Node& copy = Banner_UI->copy();
  copy.set_name(Banner_UI->name());
  UIbnr = copy;
  engine::log_line("VORNE bnr_number   " + std::to_string(bnr_number));
  const auto& pictures = PromoRetriveData::Banner_Img;
  // Pictures are matched by identifier, not by position, because they are stored in the order
  // their downloads finish. If two share a name, the first is taken.
  const auto texture = std::find_if(pictures.begin(), pictures.end(),
                                    [&](const BannerTexture& t) { return t.name == id; });
  if (texture == pictures.end()) return;
  const std::string address = StoreAddress(StoreBase, id);
  engine::Node* picture = copy.find_child("BannerAds_Img");
  if (!picture) throw engine::MissingReference("the banner has no BannerAds_Img");
  engine::Image* image = picture->get_component<engine::Image>();
  if (!image) throw engine::MissingReference("BannerAds_Img shows no picture");
  image->sprite = texture->sprite;
  engine::Node* install = picture->find_child("btnInstall");
  engine::Node* close = picture->find_child("btnClose");
  engine::Button* install_button = install ? install->get_component<engine::Button>() : nullptr;
  engine::Button* close_button = close ? close->get_component<engine::Button>() : nullptr;
  if (!install_button || !close_button)
    throw engine::MissingReference("the banner lacks btnInstall or btnClose");
  // The listener captures the world and the address rather than this component, so it does not
  // depend on the component still being there when the button is pressed.
  engine::World* w = &world();
  install_button->add_listener([w, address] {
    if (auto* device = w->service<platform::Device>()) device->open_url(address);
  });
  close_button->add_listener(&AppInstallationChecker::CloseAd);
  // Activated last: the template is hidden, so its copy appears only once the picture and both
  // buttons are in place.
  copy.set_active(true);
}

void AppInstallationChecker::CloseAd() {
  if (engine::Node* banner = UIbnr.get()) banner->destroy();
}

}  // namespace game
