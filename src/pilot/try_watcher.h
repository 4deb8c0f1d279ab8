#pragma once

// Follows the level tries of a run from the outside: each load of the game scene starts a try,
// and the first frame that finds the result screen shown ends it with a TryReport, written as one
// JSON line. A result screen that offers a skin has its line written once it is left (or after
// kClaimWaitSeconds), when it is known whether the offer earned the skin.

#include <iosfwd>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "pilot/pilot.h"

namespace pilot {

class TryWatcher : public engine::Component {
 public:
  std::ostream* out = nullptr;
  // Tries after which the watch is over; 0: no end.
  int tries = 0;
  // Frames of a 60 Hz run (sixtieths of a second at any frame rate) after which a try that shows
  // no result is given up and the watch ends; 0: no limit. Whatever the store holds, a run that
  // watches tries then ends.
  long max_try_frames = 0;

  bool finished() const {
    return gave_up_ || (tries > 0 && static_cast<int>(reports_.size()) >= tries);
  }
  // The last try ran out of frames (its line says "result":"gave up").
  bool gave_up() const { return gave_up_; }
  const std::vector<TryReport>& reports() const { return reports_; }
  // The try being played has its line written and waits for the next scene.
  bool reported() const { return reported_; }
  // Ends the try being played as given up and goes on watching: the pilot restarts it.
  void give_up_try();

  // The result of a try that was given up.
  static constexpr const char* kGaveUp = "gave up";
  // Seconds a result screen may wait for its skin claim (a rewarded video) before the line goes
  // out.
  static constexpr float kClaimWaitSeconds = 30.0f;

 protected:
  void update() override;

 private:
  void begin_try();
  void report(const std::string& result);
  void write_pending();
  // Frames of this run's length that last as long as `sixtieths` 60 Hz frames.
  long frames_like(double sixtieths) const;

  std::vector<TryReport> reports_;
  TryReport current_;
  int scene_load_ = -1;
  bool in_try_ = false;
  bool reported_ = false;
  bool gave_up_ = false;
  bool pending_ = false;
  int skins_before_ = 0;
  long pending_frames_ = 0;
};

// The room the level is played in: the shown child of Env_Parent, if the game scene is loaded.
engine::Node* active_room(engine::World& world);

}  // namespace pilot
