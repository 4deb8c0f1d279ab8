/*
 * Builds the pilot, replayer and recorder a run asked for and hands them back as callbacks. The
 * callbacks share one Attached object, which lives as long as any of them does. A replay or the
 * pilot drives the run, never both, while a recorder can go with either or stand alone.
 */
#include "app/run_features.h"

#include <iostream>
#include <memory>

#include "engine/base/log.h"
#include "engine/scene/world.h"

namespace app {

namespace {

struct Attached {
  std::unique_ptr<pilot::Pilot> pilot;
  std::unique_ptr<pilot::Replayer> replayer;
  std::unique_ptr<pilot::Recorder> recorder;
  std::string record_path;
};

}  // namespace

RunFeatures attach_run_features(engine::World& world, const Options& options, const RunKept& kept,
                                std::optional<pilot::Recording> replay, std::ostream& lines) {
  // Nothing was asked for, so all callbacks stay empty and logging is left as it is.
  if (!options.autoplay && !replay && options.record_path.empty()) return {};
  auto a = std::make_shared<Attached>();
  RunFeatures features;

  if (replay) {
    a->replayer =
        std::make_unique<pilot::Replayer>(world, std::move(*replay), lines, !options.headless);
    // Captured by value: each callback holds a share of the object after this function returns.
    features.finished = [a] { return a->replayer->finished(); };
    features.frame_dt = [a] { return a->replayer->next_frame_dt(); };
  } else if (options.autoplay) {
    // The pilot's reactions are drawn from the run's seed, so a seed's run repeats.
    pilot::PilotStyle style = pilot::PilotStyle::player(kept.seed);
    // The options say what to leave out and the style says what to do, hence the negations.
    style.best_skin = !options.pilot_first_skin;
    style.buy_speed_ups = !options.pilot_no_speed_ups;
    style.watch_videos = !options.pilot_no_videos;
    style.human_reaction = !options.pilot_early_lift_off;
    style.coin_reserve = options.pilot_coin_reserve;
    a->pilot = std::make_unique<pilot::Pilot>(world, *options.autoplay, lines, style);
    features.finished = [a] { return a->pilot->finished(); };
  }
  // The try lines go to standard output; the game's chatter would bury them on a terminal.
  if (a->pilot || a->replayer) engine::log_to_stderr(false);

  if (!options.record_path.empty()) {
    a->recorder = std::make_unique<pilot::Recorder>(world, kept.seed, kept.hz, kept.online);
    a->record_path = options.record_path;
  }
  // Set on every path past the early return, because it also turns logging back on. A failed save
  // makes the status 1.
  features.finish = [a] {
    engine::log_to_stderr(true);
    if (a->recorder) {
      std::string error;
      if (!a->recorder->save(a->record_path, &error)) {
        std::cerr << "mosquito: --record: " << error << '\n';
        return 1;
      }
    }
    return 0;
  };
  return features;
}

}  // namespace app
