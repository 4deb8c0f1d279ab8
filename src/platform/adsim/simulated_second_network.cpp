/*
 * Runs scripted placements through loading, ready and shown. initialize() starts the first loads;
 * finish_load() makes a placement ready, leaves it empty or tries again; a full-screen show() uses
 * the ready ad up and starts the next load, while a banner stays ready. Everything is kept in one
 * shared State, to which the clock callbacks and the closing ad hold weak references, so they do
 * nothing once the network is gone.
 */
#include "platform/adsim/simulated_second_network.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "platform/adsim/ad_clock.h"
#include "platform/adsim/ad_creatives.h"
#include "platform/adsim/ad_stage.h"

namespace platform::adsim {

namespace {

constexpr const char* kNetworkName = "Second ad network (test mode)";
// A load that failed for a passing reason (offline, a scripted failure) is tried again after this.
constexpr double kRetrySeconds = 1.0;

// show() refuses Banner and plays Default the same way as Interstitial; only Rewarded takes
// scripted results.
enum class Kind { Default, Banner, Interstitial, Rewarded };

struct Placement {
  std::string name;
  Kind kind;
  // Points into State::script, so a State must not be copied or moved: the pointers would still
  // lead to the old object.
  const AdScript* script;
  bool ready = false;
  bool loading = false;
  // Load attempts that have ended, including those that failed or found no connection.
  int loads = 0;
  int shows = 0;
  std::size_t next_result = 0;
};

}  // namespace

struct SimulatedSecondNetwork::State : std::enable_shared_from_this<State> {
  AdStage& stage;
  SecondNetworkScript script;
  AdClock clock;
  // Filled by the constructor and not resized later, so the indices held by clock callbacks and
  // the pointers from find() stay valid.
  std::vector<Placement> placements;
  bool initialized = false;
  std::string game_id;
  engine::Ref<engine::Node> banner;
  int banner_shows = 0;

  State(AdStage& s, SecondNetworkScript sc) : stage(s), script(std::move(sc)), clock(s) {
    placements.push_back({script.default_placement, Kind::Default, &script.default_ad});
    placements.push_back({script.banner_placement, Kind::Banner, &script.banner});
    placements.push_back({script.interstitial_placement, Kind::Interstitial, &script.interstitial});
    placements.push_back({script.rewarded_placement, Kind::Rewarded, &script.rewarded});
  }

  Placement* find(const std::string& name) {
    for (Placement& p : placements)
      if (p.name == name) return &p;
    return nullptr;
  }

  void load(std::size_t index, double delay) {
    Placement& p = placements[index];
    // At most one load runs per placement, and a ready ad is not replaced.
    if (p.loading || p.ready) return;
    p.loading = true;
    std::weak_ptr<State> weak = weak_from_this();
    clock.after(delay, [weak, index] {
      if (auto s = weak.lock()) s->finish_load(index);
    });
  }

  void finish_load(std::size_t index) {
    Placement& p = placements[index];
    // Cleared before the retry below, or load() would take the placement as still loading and
    // return.
    p.loading = false;
    const AdScript& s = *p.script;
    const bool online = stage.online();
    // The connection is checked when the delay ends, and offline attempts count too. With
    // fail_loads 2, load_delay 0.5 and a steady connection, attempts 1 and 2 fail at 0.5 s and 1.5
    // s, and attempt 3 fills at 2.5 s.
    const int attempt = ++p.loads;
    if (online && attempt > s.fail_loads && s.fill) {
      p.ready = true;
      return;
    }
    if (online && attempt > s.fail_loads) return;  // no fill: the placement stays empty
    load(index, std::max(kRetrySeconds, s.load_delay));
  }

  void reload(const std::string& name) {
    // Goes on past the first match, so placements that share a name are all loaded; find() gives
    // only the first of them.
    for (std::size_t i = 0; i < placements.size(); ++i)
      if (placements[i].name == name) load(i, placements[i].script->load_delay);
  }
};

SimulatedSecondNetwork::SimulatedSecondNetwork(AdStage& stage, SecondNetworkScript script)
    : state_(std::make_shared<State>(stage, std::move(script))) {}

SimulatedSecondNetwork::~SimulatedSecondNetwork() = default;

void SimulatedSecondNetwork::initialize(const std::string& game_id, bool test_mode) {
  // A second call changes nothing, not even the game id, and starts no loads.
  if (state_->initialized) return;
  state_->initialized = true;
  state_->game_id = game_id;
  engine::log_line("test ads: second network initialised for game " + game_id +
                   (test_mode ? " in test mode" : ""));
  for (std::size_t i = 0; i < state_->placements.size(); ++i)
    state_->load(i, state_->placements[i].script->load_delay);
}

bool SimulatedSecondNetwork::is_ready() const { return is_ready(state_->script.default_placement); }

bool SimulatedSecondNetwork::is_ready(const std::string& placement) const {
  const Placement* p = state_->find(placement);
  return state_->initialized && p && p->ready;
}

void SimulatedSecondNetwork::show(const std::string& placement) { show(placement, ShowOptions{}); }

void SimulatedSecondNetwork::show(const std::string& placement, const ShowOptions& options) {
  State& s = *state_;
  auto report = [&s, callback = options.resultCallback](ShowResult r) {
    s.stage.deliver("show result", [&] {
      if (callback) callback(r);
    });
  };
  Placement* p = s.find(placement);
  if (!s.initialized || !p || !p->ready || p->kind == Kind::Banner) {
    engine::log_line("test ads: the placement " + placement + " is not ready; nothing shown");
    report(ShowResult::Failed);
    return;
  }
  // The ad is spent even if the show then fails. This must come before reload(), because load()
  // skips a ready placement.
  p->ready = false;
  const AdScript& script = *p->script;
  std::optional<ScriptedResult> result;
  // Each rewarded show takes the next scripted result, also when fail_shows makes it fail: with
  // fail_shows 1, the second show uses results[1]. Past the end of the list the result stays
  // unset.
  if (p->kind == Kind::Rewarded && p->next_result < script.results.size())
    result = script.results[p->next_result++];
  if (++p->shows <= script.fail_shows || result == ScriptedResult::Failed) {
    engine::log_line("test ads: the placement " + placement + " failed to show (scripted)");
    s.reload(placement);
    report(ShowResult::Failed);
    return;
  }
  // Paired with release_pause() in `finish`; the failing paths above return before the pause is
  // taken.
  s.stage.hold_pause();
  std::weak_ptr<State> weak = state_;
  // The result arrives when the ad closes, after the game runs again.
  auto finish = [weak, placement, callback = options.resultCallback](ShowResult r) {
    auto st = weak.lock();
    if (!st) return;
    st->stage.release_pause();
    // The next load is requested before the callback hears the result.
    st->reload(placement);
    st->stage.deliver("show result", [&] {
      if (callback) callback(r);
    });
  };
  // Only a rewarded ad can end as Skipped; an interstitial reports Finished however it was closed.
  if (p->kind == Kind::Rewarded)
    build_rewarded(s.stage, {kNetworkName, placement}, script.video_seconds, result, nullptr,
                   [finish](bool reached_end) {
                     finish(reached_end ? ShowResult::Finished : ShowResult::Skipped);
                   });
  else
    build_interstitial(s.stage, {kNetworkName, placement},
                       [finish] { finish(ShowResult::Finished); });
}

// The position is ignored: build_banner() is not given one.
void SimulatedSecondNetwork::set_banner_position(BannerPosition) {}

void SimulatedSecondNetwork::show_banner(const std::string& placement) {
  State& s = *state_;
  const Placement* p = s.find(placement);
  if (!s.initialized || !p || p->kind != Kind::Banner || !p->ready) {
    engine::log_line("test ads: the banner placement " + placement +
                     " is not ready; nothing shown");
    return;
  }
  // Counts each accepted call, even if the banner is already visible. The node is built once and
  // then switched on and off, so the first placement's name stays on it.
  ++s.banner_shows;
  if (!s.banner) s.banner = build_banner(s.stage, {kNetworkName, placement}, [] {});
  s.banner->set_active(true);
}

void SimulatedSecondNetwork::hide_banner() {
  if (engine::Node* n = state_->banner.get()) n->set_active(false);
}

bool SimulatedSecondNetwork::initialized() const { return state_->initialized; }
int SimulatedSecondNetwork::banner_shows() const { return state_->banner_shows; }

}  // namespace platform::adsim
