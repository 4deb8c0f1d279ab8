#include "pilot/pilot.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "engine/ui/input.h"
#include "game/core/PPS.h"
#include "pilot/pilot_driver.h"
#include "pilot/recording_components.h"
#include "pilot/try_watcher.h"

namespace pilot {

namespace {

// A root that survives scene loads, made outside any scene build so it is active at once.
engine::Node& surviving_node(engine::World& world, const std::string& name) {
  engine::Node& node = world.create_node(name);
  node.survive_loads();
  return node;
}

// A backstop beyond the driver's own cap on a try (which gives the try up and plays it again), so a
// level that takes long but fills its bar is never cut short.
constexpr long kTryFrameBudget = 60L * 60 * 32;

void remove(engine::Ref<engine::Node>& node) {
  if (engine::Node* n = node.get()) n->destroy();
}

}  // namespace

std::string TryReport::json() const {
  nlohmann::ordered_json j;
  j["level"] = level;
  j["room"] = room;
  j["humans"] = humans;
  j["obstacles"] = obstacles;
  j["result"] = result;
  j["coins"] = coins;
  j["frames"] = frames;
  j["skin_claimed"] = skin_claimed;
  j["capacity"] = capacity;
  j["skin"] = skin;
  j["speed_level"] = speed_level;
  j["speed_price"] = speed_price;
  // Three decimals are enough for a report and keep the line short.
  j["blood"] = std::round(blood * 1000.0) / 1000.0;
  j["blood_per_second"] = std::round(blood_per_second * 1000.0) / 1000.0;
  return j.dump();
}

PilotStyle PilotStyle::player(std::uint64_t seed) {
  PilotStyle style;
  style.best_skin = true;
  style.buy_speed_ups = true;
  style.human_reaction = true;
  style.seed = seed;
  return style;
}

Pilot::Pilot(engine::World& world, int tries, std::ostream& out, const PilotStyle& style)
    : world_(world) {
  engine::Node& node = surviving_node(world, "Pilot");
  node_ = node;
  auto& watcher = node.add_component<TryWatcher>();
  watcher.out = &out;
  watcher.tries = std::max(1, tries);
  watcher.max_try_frames = kTryFrameBudget;
  watcher_ = watcher;
  auto& driver = node.add_component<PilotDriver>();
  driver.watcher = watcher;
  driver.set_style(style);
  driver_ = driver;
  // A host without a window measures the pointer as a window of the world's size would, so the
  // pilot's drags turn the same there.
  world.input().set_axis_scale(engine::pointer_axis_scale(world.screen_size()));
}

Pilot::~Pilot() { remove(node_); }

bool Pilot::finished() const { return watcher_ && watcher_->finished(); }

void Pilot::set_try_frame_budget(long frames) {
  if (TryWatcher* w = watcher_.get()) w->max_try_frames = frames;
}

const std::vector<TryReport>& Pilot::reports() const {
  return watcher_ ? watcher_->reports() : empty_;
}

const std::vector<float>& Pilot::lift_off_draws() const {
  return driver_ ? driver_->lift_off_draws() : no_draws_;
}

void Pilot::force_room(int room) {
  if (PilotDriver* d = driver_.get()) d->forced_room = room;
  world_.prefs().set_int(game::PPS::EnvironmentNumber, room);
  world_.prefs().save();
}

Recorder::Recorder(engine::World& world, std::uint64_t seed, int hz, bool online) : world_(world) {
  world.random().seed(seed);
  engine::Node& node = surviving_node(world, "Recorder");
  node_ = node;
  auto& c = node.add_component<RecorderComponent>();
  c.recording.seed = seed;
  c.recording.hz = hz;
  c.recording.online = online;
  component_ = c;
}

Recorder::~Recorder() { remove(node_); }

const Recording& Recorder::recording() const { return component_ ? component_->recording : empty_; }

Replayer::Replayer(engine::World& world, Recording recording, std::ostream& out, bool fit_to_window)
    : world_(world) {
  world.random().seed(recording.seed);
  engine::Node& node = surviving_node(world, "Replayer");
  node_ = node;
  auto& watcher = node.add_component<TryWatcher>();
  watcher.out = &out;
  watcher_ = watcher;
  auto& c = node.add_component<ReplayComponent>();
  c.recording = std::move(recording);
  c.fit_to_window = fit_to_window;
  component_ = c;
  // Before the first scene is built, the replay waits for it (see ReplayComponent).
  if (world.scene_loads() > 0) c.feed(0);
}

Replayer::~Replayer() { remove(node_); }

float Replayer::next_frame_dt() const {
  const ReplayComponent* c = component_.get();
  if (!c) return engine::World::kHeadlessFrame;
  // The frame before the first scene is not recorded: on every host it lasts 1/hz.
  if (c->finished() || world_.scene_loads() == 0) return 1.0f / static_cast<float>(c->recording.hz);
  return c->recording.frames[c->frames_run].dt;
}

bool Replayer::finished() const { return !component_ || component_->finished(); }

const std::vector<TryReport>& Replayer::reports() const {
  return watcher_ ? watcher_->reports() : empty_;
}

}  // namespace pilot
