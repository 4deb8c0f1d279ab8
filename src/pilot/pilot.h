#pragma once

// The built-in pilot and the pointer recordings of a run.
//
// The pilot plays level tries the way a person does, through the pointer only: on the start screen
// it may pick its strongest claimed skin on the skin screen and buy speed-ups, then taps to play,
// steers by dragging towards the nearest human whose marker is on, lets go to land, lifts off
// (see PilotStyle for when), and presses next after a win or retry after a loss. It closes every
// full-screen ad (a rewarded video once its reward is earned) and, when a skin is offered, may ask
// for the video that claims it. After each try it writes one JSON line on its stream:
//   {"level":1,"room":0,"humans":2,"obstacles":2,"result":"Good job !","coins":515,"frames":900,
//    "skin_claimed":false,"capacity":8,"skin":0,"speed_level":1,"speed_price":20,"blood":8.0,
//    "blood_per_second":0.533}
//
// Pilot, Recorder and Replayer each act inside the frame loop from a node that survives scene
// loads, so a host only creates them after the first scene is loaded and asks finished() after
// each frame; nothing has to be called around the frames. Pointer samples are pushed during a
// frame's update for the next frame, exactly as a host pushes them before it.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/host/frame_step.h"

namespace engine {
class World;
class Node;
}  // namespace engine

namespace pilot {

// What the pilot reports about one finished try.
struct TryReport {
  int level = 0;
  int room = 0;
  int humans = 0;
  int obstacles = 0;
  std::string result;
  int coins = 0;
  long frames = 0;
  // The try's result screen earned a skin (a rewarded video watched to its reward).
  bool skin_claimed = false;
  // The blood bar's capacity, the skin flown (its index), the speed level flown and the price of
  // the next speed-up.
  int capacity = 0;
  int skin = 0;
  int speed_level = 0;
  int speed_price = 0;
  // The bar's fill when the try ended, and that per second of the try.
  double blood = 0.0;
  double blood_per_second = 0.0;

  std::string json() const;
};

// How the pilot plays. The default is the careful pilot: the first skin, no speed-ups, a lift-off
// well before the hand. player() plays as a person would.
struct PilotStyle {
  // Selects the strongest skin it has claimed, through the skin screen.
  bool best_skin = false;
  // Buys a speed-up when the button takes the price and at least coin_reserve coins stay.
  bool buy_speed_ups = false;
  int coin_reserve = 100;
  // Asks for the rewarded video that claims an offered skin.
  bool watch_videos = true;
  // Lifts off after a drawn reaction to the warning, which sometimes comes after the hand;
  // otherwise always at the same early moment.
  bool human_reaction = false;
  // Seeds the reaction draws, so a seed's run repeats.
  std::uint64_t seed = 0;

  static PilotStyle player(std::uint64_t seed);
};

class PilotDriver;
class TryWatcher;

class Pilot {
 public:
  // Plays `tries` tries (at least 1) and writes a line to out after each.
  Pilot(engine::World& world, int tries, std::ostream& out, const PilotStyle& style = {});
  ~Pilot();
  Pilot(const Pilot&) = delete;
  Pilot& operator=(const Pilot&) = delete;

  // True once the last try's line is written, or once a try ran past its frame budget.
  bool finished() const;
  // Frames a try may last before the pilot gives up the run (a store can make a level that no
  // one wins); the default is ten minutes of play.
  void set_try_frame_budget(long frames);
  const std::vector<TryReport>& reports() const;
  // Seconds of contact after which each landing so far was to lift off, in landing order.
  const std::vector<float>& lift_off_draws() const;

  // Tests: every try is played in this room (the room index is written to the store before each
  // try's scene is built).
  void force_room(int room);

 private:
  engine::World& world_;
  engine::Ref<engine::Node> node_;
  engine::Ref<TryWatcher> watcher_;
  engine::Ref<PilotDriver> driver_;
  std::vector<TryReport> empty_;
  std::vector<float> no_draws_;
};

// One frame of a recording: its length, the view the pointer was seen in, and the samples.
struct RecordedFrame {
  float dt = 0.0f;
  engine::Vec2 screen{0.0f};
  float axis_scale = 0.0f;
  struct Sample {
    engine::Vec2 position{0.0f};
    bool down = false;
  };
  std::vector<Sample> samples;
};

// A run as it was played: what changes a run (the seed, the frame rate, whether the internet was
// reachable) and every frame's length, view and pointer input.
struct Recording {
  // The file's layout: 1 kept neither frame rate nor reachability (read as 60 Hz and offline).
  static constexpr int kVersion = 2;
  int version = kVersion;
  std::uint64_t seed = 0;
  int hz = engine::kDefaultHz;
  bool online = false;
  std::vector<RecordedFrame> frames;

  // A line-based text file; load reports the line and what is wrong with it.
  bool save(const std::string& path, std::string* error) const;
  static std::optional<Recording> load(const std::string& path, std::string* error);
};

class RecorderComponent;

// Records a run's seed, frame rate, reachability and every frame's pointer input (the pilot's or a
// person's).
class Recorder {
 public:
  // Seeds the world's generator with seed, so the recording starts from a known draw. The run
  // must hold its reachability for as long as it is recorded.
  Recorder(engine::World& world, std::uint64_t seed, int hz = engine::kDefaultHz,
           bool online = false);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  const Recording& recording() const;
  bool save(const std::string& path, std::string* error) const {
    return recording().save(path, error);
  }

 private:
  engine::World& world_;
  engine::Ref<engine::Node> node_;
  engine::Ref<RecorderComponent> component_;
  Recording empty_;
};

class ReplayComponent;

// Plays a recording back: reseeds the world, feeds the recorded pointer input frame by frame and
// writes the same try lines the recorded run wrote.
class Replayer {
 public:
  // fit_to_window: the host keeps the world's screen at its window's size, and the recorded
  // pointer is mapped into it (see ReplayComponent).
  Replayer(engine::World& world, Recording recording, std::ostream& out,
           bool fit_to_window = false);
  ~Replayer();
  Replayer(const Replayer&) = delete;
  Replayer& operator=(const Replayer&) = delete;

  // The recorded length of the frame about to run; a loop that passes it to World::frame replays
  // runs recorded in a window exactly (headless recordings are all 1/hz s). The frame before the
  // first scene, which no recording keeps, lasts 1/hz s, as it did on the recorded host.
  float next_frame_dt() const;
  // True once every recorded frame has run.
  bool finished() const;
  const std::vector<TryReport>& reports() const;

 private:
  engine::World& world_;
  engine::Ref<engine::Node> node_;
  engine::Ref<TryWatcher> watcher_;
  engine::Ref<ReplayComponent> component_;
  std::vector<TryReport> empty_;
};

}  // namespace pilot
