#pragma once

// What the two test ad networks share: the top canvas their creatives are built on (a node that
// survives scene loads, drawn by every front end like any interface), the pause that a full-screen
// ad holds, and the main-thread delivery of their events.

#include <functional>
#include <string>

#include "engine/base/ref.h"

namespace engine {
class World;
class Node;
}  // namespace engine

namespace platform::adsim {

class AdStage {
 public:
  static constexpr int kSortOrder = 1000;  // above every screen and the cross-promotion banner

  explicit AdStage(engine::World& world) : world_(world) {}
  AdStage(const AdStage&) = delete;
  AdStage& operator=(const AdStage&) = delete;

  engine::World& world() const { return world_; }
  // The top canvas, made again should it be gone.
  engine::Node& layer();
  bool online() const;
  // Real time: ads load and count down while game time stands still.
  double now() const;

  // A full-screen ad holds the pause from show to close; game time runs again once none does.
  void hold_pause();
  void release_pause();
  int pauses_held() const { return pauses_; }

  // Runs a game callback, logging instead of letting an exception out of the network.
  void deliver(const char* what, const std::function<void()>& event) const;

 private:
  engine::World& world_;
  engine::Ref<engine::Node> layer_;
  int pauses_ = 0;
};

}  // namespace platform::adsim
