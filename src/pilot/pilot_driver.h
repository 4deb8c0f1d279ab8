#pragma once

// The pilot's hands: reads the screen and the room as a player sees them and answers with the
// pointer only, pushing next frame's samples from this frame's update.

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/physics/collider.h"
#include "engine/scene/component.h"
#include "pilot/flight_grid.h"
#include "pilot/pilot.h"

namespace engine {
class PrefStore;
}

namespace pilot {

class TryWatcher;

class PilotDriver : public engine::Component {
 public:
  engine::Ref<TryWatcher> watcher;
  // Tests: the room index written to the store before each try's scene is built.
  std::optional<int> forced_room;

  void set_style(const PilotStyle& style);
  const std::vector<float>& lift_off_draws() const { return lift_off_draws_; }

  // The strongest skin among those claimed: the highest index whose key says it may be selected.
  static int best_claimed_skin(const engine::PrefStore& prefs);
  // A speed-up is bought when the button takes the price (it is interactable exactly then) and
  // the balance after it keeps the reserve.
  static bool buys_speed_up(bool button_takes_it, int balance, int price, int reserve);
  // Seconds of contact after which a landing lifts off: the warning's second plus a person's
  // reaction to it, drawn from rng.
  static float draw_lift_off(std::mt19937_64& rng);

 protected:
  void update() override;

 private:
  enum class Phase { Steer, Glide, Suck, LiftOff };

  // pointer
  void press(engine::Vec2 at);
  void hold(engine::Vec2 motion);
  void release();
  // Taps the centre of a shown control, a press now and a release on the next frame.
  bool tap(const std::string& name);
  void wait_then_tap(const std::string& name, float delay_seconds);
  // Frames of this run's length that last about this long (at least one).
  int frames_for(float seconds) const;

  // Closes a full-screen ad as a person does; true while one is on screen.
  bool close_ads();
  // The start screen: a better skin first, then speed-ups, then the tap that starts the level.
  void start_screen();
  // On the skin screen: the strongest cell that can be pressed, then the close control.
  void skin_screen();
  void new_try();
  void fly();
  void pick_target(const engine::Vec3& from);
  void steer_towards(const engine::Vec3& aim);
  engine::Vec3 aim_point(const engine::Vec3& from);
  engine::Vec3 escape_point(const engine::Vec3& from);
  bool heading_hits_target(const engine::Vec3& from, const engine::Vec3& forward) const;
  // The mosquito's trigger is on the skin of some human of the room.
  bool touching_skin() const;
  void force_room();
  // A try that takes too long or fills nothing for too long is given up: the play screen's
  // restart, reported as such. True while the try is being given up.
  bool give_up_if_hopeless();
  void unstick(const engine::Vec3& from);
  // Where a check of the way ahead can start: from itself, or the nearest free cell when from is
  // pressed against something.
  engine::Vec3 free_start(const engine::Vec3& from) const;

  engine::Vec2 centre() const;

  bool down_ = false;
  bool tap_release_ = false;
  engine::Vec2 pointer_{0.0f};
  int wait_ = 0;
  std::string pending_tap_;
  int scene_load_ = -1;

  // What one try knows; a new try starts from a fresh one.
  struct TryState {
    // This try's skin offer was answered (a video asked for).
    bool claim_tried = false;
    // The skin screen was opened on this try's start screen.
    bool skin_screen_opened = false;
    // Seconds of contact after which this landing lifts off.
    float lift_off_after = 0.0f;
    Phase phase = Phase::Steer;
    FlightGrid grid;
    engine::Ref<engine::Node> room;
    engine::Ref<engine::Node> target;
    engine::Ref<engine::BoxCollider> target_skin;
    std::vector<engine::Vec3> path;
    int replan_in = 0;
    int contact_frames = 0;
    int phase_frames = 0;
    engine::Vec3 escape{0.0f};
    // Progress towards the target, to notice a mosquito stuck against furniture.
    float best_distance = 1e9f;
    int since_progress = 0;
    int detour_frames = 0;
    engine::Vec3 detour{0.0f};
    // Movement, to notice a mosquito that flies but does not get anywhere (wedged in a gap).
    engine::Vec3 still_at{0.0f};
    int still_frames = 0;
    int unstick_frames = 0;
    engine::Vec3 unstick{0.0f};
    // Blood, to give up a try that no longer fills the bar.
    float best_blood = 0.0f;
    int since_blood = 0;
    long try_frames = 0;
    int frame_cap = 0;
    bool gave_up = false;
  };
  TryState try_;
  // The pilot's own draws, so the game's generator sees the same sequence with or without it.
  std::mt19937 rng_{12345u};
  PilotStyle style_;
  // The reaction draws have a generator of their own, so the careful pilot's paths stay as they
  // were.
  std::mt19937_64 reaction_rng_{0u};
  std::vector<float> lift_off_draws_;
};

}  // namespace pilot
