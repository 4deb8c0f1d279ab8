#pragma once

#include <cstdint>
#include <string>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "platform/services/settings.h"

namespace engine {
class Node;
}

namespace game {

// The cross-promotion banner: shows the banner of the first of the three promoted games that is
// not installed. A single instance on a node that survives scene loads; a later one removes
// itself (awake), leaving its node.
class AppInstallationChecker : public engine::Component {
 public:
  static engine::Ref<AppInstallationChecker> instance;
  inline static std::int32_t bnr_number = 0;
  static engine::Ref<engine::Node> UIbnr;

  // Template of the banner: a hidden overlay with the child "BannerAds_Img" and, under it, the
  // buttons "btnInstall" and "btnClose".
  engine::Ref<engine::Node> Banner_UI;
  // Where store pages live; the details page of a package is below it.
  std::string StoreBase = platform::Settings{}.store_base;

  void ShowStaticAds();

  // The store page that the install button of a game's banner opens.
  static std::string StoreAddress(const std::string& store_base, const std::string& game_id);

 protected:
  void awake() override;

 private:
  bool CheckAppInstallation(const std::string& id);
  bool CheckAppInstallation_2(const std::string& id);
  bool CheckAppInstallation_3(const std::string& id);
  bool Installed(const std::string& id) const;
  void ImageConverter(const std::string& id);
  static void CloseAd();
};

}  // namespace game
