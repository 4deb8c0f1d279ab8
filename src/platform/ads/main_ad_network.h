#pragma once

// The main ad network's SDK as the game uses it: banner views, interstitials and rewarded ads made
// from unit identifiers, each loaded with a request and reporting what happens to it through its
// event callbacks. Every callback runs on the main thread, between component moments.
//
// The network keeps an ad alive while it loads or shows, so an ad whose handle the game drops (a
// banner view replaced by a new one, an interstitial replaced right after its show) still shows and
// still reports its events.

#include <functional>
#include <memory>
#include <string>

namespace platform {

// Targeting of a load; the game only ever sends the default one (no keywords, no extras).
struct AdRequest {};

enum class AdSize { SmartBanner };
enum class AdPosition { Bottom };

struct Reward {
  double amount = 0.0;
  std::string type;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  std::function<void()> on_loaded;
  std::function<void(const std::string& error)> on_failed_to_load;
  std::function<void()> on_opening;
  std::function<void()> on_closed;

  // A loaded banner shows itself at its position.
  virtual void load(const AdRequest& request) = 0;
  virtual void hide() = 0;
  // Removes the banner for good; the view does nothing afterwards.
  virtual void destroy() = 0;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  std::function<void()> on_loaded;
  std::function<void(const std::string& error)> on_failed_to_load;
  std::function<void()> on_opening;
  std::function<void()> on_closed;

  virtual void load(const AdRequest& request) = 0;
  virtual bool is_loaded() const = 0;
  virtual void show() = 0;
};

class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  std::function<void()> on_loaded;
  std::function<void()> on_opening;
  std::function<void(const std::string& message)> on_failed_to_show;
  std::function<void(const Reward& reward)> on_user_earned_reward;
  std::function<void()> on_closed;

  virtual void load(const AdRequest& request) = 0;
  virtual bool is_loaded() const = 0;
  virtual void show() = 0;
};

class MainAdNetwork {
 public:
  virtual ~MainAdNetwork() = default;
  virtual void initialize(std::function<void()> on_complete) = 0;
  virtual std::shared_ptr<BannerView> create_banner_view(const std::string& unit_id, AdSize size,
                                                         AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) = 0;
  virtual std::shared_ptr<RewardedAd> create_rewarded_ad(const std::string& unit_id) = 0;
};

}  // namespace platform
