#pragma once

// Which full-screen ad covers the game, for a player that gets past it as a person does (the
// pilot, the tests): wait while a rewarded video plays to its reward, then tap its close control.
// The ad networks of a front end provide it to the world beside themselves.

#include <string>

namespace platform {

struct AdOverlay {
  enum class Kind { None, Interstitial, Rewarded };
  Kind kind = Kind::None;
  bool reward_pending = false;  // a rewarded video not yet at its end
  std::string close_button;     // the node to tap to close it
};

class AdOverlayQuery {
 public:
  virtual ~AdOverlayQuery() = default;
  virtual AdOverlay showing() const = 0;
};

}  // namespace platform
