#include "app/run_features.h"

#include <iostream>
#include <memory>
#include <random>

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "pilot/pilot.h"

namespace app {

namespace {

struct Attached {
  std::unique_ptr<pilot::Pilot> pilot;
  std::unique_ptr<pilot::Replayer> replayer;
  std::unique_ptr<pilot::Recorder> recorder;
  std::string record_path;
  int status = 0;
};

}  // namespace

RunFeatures attach_run_features(engine::World& world, const Options& options) {
  if (!options.autoplay && options.replay_path.empty() && options.record_path.empty()) return {};
  auto a = std::make_shared<Attached>();
  RunFeatures features;

  if (!options.replay_path.empty()) {
    std::string error;
    std::optional<pilot::Recording> recording = pilot::Recording::load(options.replay_path, &error);
    if (!recording) {
      std::cerr << "mosquito: --replay: " << error << '\n';
      a->status = 2;
      features.finished = [] { return true; };
      features.finish = [a] { return a->status; };
      return features;
    }
    a->replayer = std::make_unique<pilot::Replayer>(world, std::move(*recording), std::cout,
                                                    !options.headless);
    features.finished = [a] { return a->replayer->finished(); };
    features.frame_dt = [a] { return a->replayer->next_frame_dt(); };
  } else if (options.autoplay) {
    const std::uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    pilot::PilotStyle style = pilot::PilotStyle::player(seed);
    style.best_skin = !options.pilot_first_skin;
    style.buy_speed_ups = !options.pilot_no_speed_ups;
    style.watch_videos = !options.pilot_no_videos;
    style.human_reaction = !options.pilot_early_lift_off;
    style.coin_reserve = options.pilot_coin_reserve;
    a->pilot = std::make_unique<pilot::Pilot>(world, *options.autoplay, std::cout, style);
    features.finished = [a] { return a->pilot->finished(); };
  }
  // The try lines go to standard output; the game's chatter would bury them on a terminal.
  if (a->pilot || a->replayer) engine::log_to_stderr(false);

  if (!options.record_path.empty()) {
    const std::uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    a->recorder = std::make_unique<pilot::Recorder>(world, seed);
    a->record_path = options.record_path;
  }
  features.finish = [a] {
    engine::log_to_stderr(true);
    if (a->recorder) {
      std::string error;
      if (!a->recorder->save(a->record_path, &error)) {
        std::cerr << "mosquito: --record: " << error << '\n';
        return 1;
      }
    }
    return a->status;
  };
  return features;
}

}  // namespace app
