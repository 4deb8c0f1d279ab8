#pragma once

// The second ad network's SDK as the game uses it: placements named in the network's dashboard,
// loaded by the SDK itself once it is initialised, asked for readiness and shown by name. A show
// with options reports its end through the result callback, on the main thread.

#include <functional>
#include <string>

namespace platform {

enum class ShowResult { Failed, Skipped, Finished };

struct ShowOptions {
  std::function<void(ShowResult result)> resultCallback;
};

enum class BannerPosition { BottomCenter };

class SecondAdNetwork {
 public:
  virtual ~SecondAdNetwork() = default;
  virtual void initialize(const std::string& game_id, bool test_mode) = 0;
  // Readiness of the network's default placement.
  virtual bool is_ready() const = 0;
  virtual bool is_ready(const std::string& placement) const = 0;
  virtual void show(const std::string& placement) = 0;
  virtual void show(const std::string& placement, const ShowOptions& options) = 0;

  // banner
  virtual void set_banner_position(BannerPosition position) = 0;
  virtual void show_banner(const std::string& placement) = 0;
  // Hides the banner; a later show_banner brings it back.
  virtual void hide_banner() = 0;
};

}  // namespace platform
