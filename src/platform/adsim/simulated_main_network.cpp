/*
 * Plays the main ad network from a script: ads load after a delay, fail or fill as told, show a
 * test creative and call the game's handlers through the stage. The network owns one State, which
 * holds the script, the clock and the counters, while each ad has a weak pointer to it and does
 * nothing more than minor bookkeeping once it is gone. A load settles its outcome at once and
 * reports it from the clock later. Full-screen ads must be loaded before each show, and hold the
 * stage's pause until their creative closes.
 */
#include "platform/adsim/simulated_main_network.h"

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
constexpr const char* kNetworkName = "Main ad network (test mode)";
}  // namespace

// Shared by all ads of the network, so attempts are counted per kind of ad and not per object: a
// second interstitial object continues the first one's count. The stage is held by reference and
// must outlive this.
struct SimulatedMainNetwork::State {
  AdStage& stage;
  MainNetworkScript script;
  AdClock clock;
  int initialize_calls = 0;
  int loads = 0;
  int banner_loads = 0, interstitial_loads = 0, rewarded_loads = 0;
  int interstitial_shows = 0, rewarded_shows = 0;
  // Shared by all rewarded ads, so a new ad object goes on with the next scripted result.
  std::size_t next_result = 0;
  // Ads the network holds while they load, show or stand on screen, whatever the game keeps.
  std::vector<std::shared_ptr<void>> kept;

  State(AdStage& s, MainNetworkScript sc) : stage(s), script(std::move(sc)), clock(s) {}

  // Holds an ad at most once, however often it loads, so a single drop lets it go. Both keep and
  // drop compare addresses, and the ads pass a pointer of their own class to each; one to a base
  // class could differ.
  void keep(std::shared_ptr<void> ad) {
    if (std::none_of(kept.begin(), kept.end(),
                     [&](const std::shared_ptr<void>& k) { return k == ad; }))
      kept.push_back(std::move(ad));
  }
  void drop(const void* ad) {
    std::erase_if(kept, [ad](const std::shared_ptr<void>& k) { return k.get() == ad; });
  }

  // Empty when the load fills; otherwise the error the SDK reports.
  std::string load_problem(const AdScript& s, int attempt, const std::string& unit) const {
    // The order decides which error is reported. The caller has already counted the attempt, so
    // one made offline uses up a scripted failure too: with fail_loads 2 and the first attempt
    // offline, only the second gets "No fill" and the third fills, if fill is true.
    if (unit.empty()) return "Invalid request: the ad unit identifier is empty";
    if (!stage.online()) return "Network error: the internet is not reachable";
    if (attempt <= s.fail_loads || !s.fill) return "No fill";
    return {};
  }
};

namespace {

using State = SimulatedMainNetwork::State;

class TestBanner : public BannerView, public std::enable_shared_from_this<TestBanner> {
 public:
  TestBanner(std::weak_ptr<State> state, std::string unit)
      : state_(std::move(state)), unit_(std::move(unit)) {}

  void load(const AdRequest&) override {
    auto s = state_.lock();
    if (!s || destroyed_) return;
    ++s->loads;
    // Decided now and not when the delay is over, so a connection lost or regained meanwhile
    // changes nothing.
    const std::string problem = s->load_problem(s->script.banner, ++s->banner_loads, unit_);
    s->keep(shared_from_this());
    s->clock.after(s->script.banner.load_delay,
                   [self = shared_from_this(), problem] { self->finish_load(problem); });
  }

  void hide() override {
    hidden_ = true;
    if (engine::Node* n = node_.get()) n->set_active(false);
  }

  void destroy() override {
    // A load still waiting in the clock sees this flag and ends without building a node or calling
    // a handler.
    destroyed_ = true;
    if (engine::Node* n = node_.get()) n->destroy();
    node_.reset();
    if (auto s = state_.lock()) s->drop(this);
  }

 private:
  std::weak_ptr<State> state_;
  std::string unit_;
  engine::Ref<engine::Node> node_;
  bool hidden_ = false;
  bool destroyed_ = false;

  void finish_load(const std::string& problem) {
    auto s = state_.lock();
    if (!s || destroyed_) return;
    if (!problem.empty()) {
      // A failed reload leaves a banner that already has a node in place, so the network must go
      // on holding it. Without a node there is nothing to hold it for.
      if (!node_) s->drop(this);
      s->stage.deliver("banner failed-to-load", [&] {
        if (on_failed_to_load) on_failed_to_load(problem);
      });
      return;
    }
    // Later loads reuse the node. Its tap handler gets a weak pointer, so the node does not keep
    // the banner alive.
    if (!node_) {
      std::weak_ptr<TestBanner> weak = weak_from_this();
      node_ = build_banner(s->stage, {kNetworkName, unit_}, [weak] {
        if (auto b = weak.lock()) b->clicked();
      });
    }
    // Applies a hide that came while the banner was still loading.
    node_->set_active(!hidden_);
    s->stage.deliver("banner loaded", [&] {
      if (on_loaded) on_loaded();
    });
  }

  // A tap opens the advertiser's page and comes back; the test page opens nothing.
  void clicked() {
    auto s = state_.lock();
    if (!s) return;
    s->stage.deliver("banner opening", [&] {
      if (on_opening) on_opening();
    });
    s->stage.deliver("banner closed", [&] {
      if (on_closed) on_closed();
    });
  }
};

// The usual path runs from left to right. A failed load goes back to Idle, and a failed show goes
// from Loaded straight to Used. A new load may start from any stage but Showing.
enum class Stage { Idle, Loading, Loaded, Showing, Used };

class TestInterstitial : public InterstitialAd,
                         public std::enable_shared_from_this<TestInterstitial> {
 public:
  TestInterstitial(std::weak_ptr<State> state, std::string unit)
      : state_(std::move(state)), unit_(std::move(unit)) {}

  void load(const AdRequest&) override {
    auto s = state_.lock();
    if (!s || stage_ == Stage::Showing) return;
    ++s->loads;
    // A loaded ad that loads again is not ready until the new load ends. If two loads overlap, the
    // first to finish settles the stage and the other finds it no longer Loading and is ignored.
    stage_ = Stage::Loading;
    const std::string problem =
        s->load_problem(s->script.interstitial, ++s->interstitial_loads, unit_);
    s->keep(shared_from_this());
    s->clock.after(s->script.interstitial.load_delay,
                   [self = shared_from_this(), problem] { self->finish_load(problem); });
  }

  bool is_loaded() const override { return stage_ == Stage::Loaded; }

  void show() override {
    auto s = state_.lock();
    if (!s) return;
    if (stage_ != Stage::Loaded) {
      engine::log_line("test ads: the interstitial " + unit_ + " is not loaded; nothing shown");
      return;
    }
    // Only shows of a loaded ad are counted, and a failed one spends the ad: with fail_shows 1 the
    // first show fails, and the game must load again before the second can succeed.
    if (++s->interstitial_shows <= s->script.interstitial.fail_shows) {
      stage_ = Stage::Used;
      engine::log_line("test ads: the interstitial " + unit_ + " failed to show (scripted)");
      return;
    }
    stage_ = Stage::Showing;
    s->keep(shared_from_this());
    // Paired with the release in closed, which the creative calls once.
    s->stage.hold_pause();
    // The creative's handler owns the ad, so the ad lasts until it is closed even if the game lets
    // go of it.
    build_interstitial(s->stage, {kNetworkName, unit_},
                       [self = shared_from_this()] { self->closed(); });
    s->stage.deliver("interstitial opening", [&] {
      if (on_opening) on_opening();
    });
  }

 private:
  std::weak_ptr<State> state_;
  std::string unit_;
  Stage stage_ = Stage::Idle;

  void finish_load(const std::string& problem) {
    auto s = state_.lock();
    if (!s) return;
    s->drop(this);
    if (stage_ != Stage::Loading) return;
    if (!problem.empty()) {
      stage_ = Stage::Idle;
      s->stage.deliver("interstitial failed-to-load", [&] {
        if (on_failed_to_load) on_failed_to_load(problem);
      });
      return;
    }
    stage_ = Stage::Loaded;
    s->stage.deliver("interstitial loaded", [&] {
      if (on_loaded) on_loaded();
    });
  }

  void closed() {
    auto s = state_.lock();
    stage_ = Stage::Used;
    if (!s) return;
    // The drop below may remove the network's hold on this ad, and the handler may release the
    // game's; this keeps the object alive to the end of the method.
    auto keep_me = shared_from_this();
    s->drop(this);
    // Released before the handler runs, so the game finds its time running again unless another ad
    // still holds a pause.
    s->stage.release_pause();
    s->stage.deliver("interstitial closed", [&] {
      if (on_closed) on_closed();
    });
  }
};

class TestRewarded : public RewardedAd, public std::enable_shared_from_this<TestRewarded> {
 public:
  TestRewarded(std::weak_ptr<State> state, std::string unit)
      : state_(std::move(state)), unit_(std::move(unit)) {}

  void load(const AdRequest&) override {
    auto s = state_.lock();
    if (!s || stage_ == Stage::Showing) return;
    ++s->loads;
    stage_ = Stage::Loading;
    const std::string problem = s->load_problem(s->script.rewarded, ++s->rewarded_loads, unit_);
    s->keep(shared_from_this());
    s->clock.after(s->script.rewarded.load_delay,
                   [self = shared_from_this(), problem] { self->finish_load(problem); });
  }

  bool is_loaded() const override { return stage_ == Stage::Loaded; }

  void show() override {
    auto s = state_.lock();
    if (!s) return;
    const AdScript& script = s->script.rewarded;
    std::string failure;
    std::optional<ScriptedResult> result;
    if (stage_ != Stage::Loaded) {
      failure = "The ad is not ready to be shown";
    } else {
      // A result is taken even when fail_shows makes the show fail. With fail_shows 1 and results
      // "finished", "skipped", the first show fails and uses up "finished", and the second plays
      // "skipped". With the list used up, result stays empty and the viewer decides.
      if (s->next_result < script.results.size()) result = script.results[s->next_result++];
      if (++s->rewarded_shows <= script.fail_shows || result == ScriptedResult::Failed)
        failure = "The ad failed to show (test mode)";
    }
    if (!failure.empty()) {
      // Only a loaded ad is spent by the failure; a show that comes too early leaves a running
      // load undisturbed.
      if (stage_ == Stage::Loaded) stage_ = Stage::Used;
      s->stage.deliver("rewarded failed-to-show", [&] {
        if (on_failed_to_show) on_failed_to_show(failure);
      });
      return;
    }
    stage_ = Stage::Showing;
    s->keep(shared_from_this());
    s->stage.hold_pause();
    auto self = shared_from_this();
    // The flag of the close handler is not needed, as the reward is given from the end handler,
    // which runs only if the video reaches its end.
    build_rewarded(
        s->stage, {kNetworkName, unit_}, script.video_seconds, result, [self] { self->earned(); },
        [self](bool) { self->closed(); });
    s->stage.deliver("rewarded opening", [&] {
      if (on_opening) on_opening();
    });
  }

 private:
  std::weak_ptr<State> state_;
  std::string unit_;
  Stage stage_ = Stage::Idle;

  void finish_load(const std::string& problem) {
    auto s = state_.lock();
    if (!s) return;
    s->drop(this);
    if (stage_ != Stage::Loading) return;
    if (!problem.empty()) {
      // The game has no handler for a failed load; the SDK only says so.
      stage_ = Stage::Idle;
      engine::log_line("test ads: the rewarded ad " + unit_ + " failed to load: " + problem);
      return;
    }
    stage_ = Stage::Loaded;
    s->stage.deliver("rewarded loaded", [&] {
      if (on_loaded) on_loaded();
    });
  }

  // Runs at the end of the video and before closed, so the game gets its reward while the pause is
  // still held.
  void earned() {
    auto s = state_.lock();
    if (!s) return;
    s->stage.deliver("rewarded earned-reward", [&] {
      if (on_user_earned_reward) on_user_earned_reward(Reward{10.0, "coins"});
    });
  }

  void closed() {
    auto s = state_.lock();
    stage_ = Stage::Used;
    if (!s) return;
    // Needed for the same reason as in the interstitial: the ad must outlive its own drop and the
    // handler.
    auto keep_me = shared_from_this();
    s->drop(this);
    s->stage.release_pause();
    s->stage.deliver("rewarded closed", [&] {
      if (on_closed) on_closed();
    });
  }
};

}  // namespace

SimulatedMainNetwork::SimulatedMainNetwork(AdStage& stage, MainNetworkScript script)
    : state_(std::make_shared<State>(stage, std::move(script))) {}

SimulatedMainNetwork::~SimulatedMainNetwork() = default;

void SimulatedMainNetwork::initialize(std::function<void()> on_complete) {
  ++state_->initialize_calls;
  // State owns the clock, so a shared pointer in the clock's callback would have State keep itself
  // alive.
  std::weak_ptr<State> weak = state_;
  state_->clock.after(0.0, [weak, on_complete = std::move(on_complete)] {
    if (auto s = weak.lock()) s->stage.deliver("initialisation", on_complete);
  });
}

std::shared_ptr<BannerView> SimulatedMainNetwork::create_banner_view(const std::string& unit_id,
                                                                     AdSize, AdPosition) {
  return std::make_shared<TestBanner>(state_, unit_id);
}

std::shared_ptr<InterstitialAd> SimulatedMainNetwork::create_interstitial(
    const std::string& unit_id) {
  return std::make_shared<TestInterstitial>(state_, unit_id);
}

std::shared_ptr<RewardedAd> SimulatedMainNetwork::create_rewarded_ad(const std::string& unit_id) {
  return std::make_shared<TestRewarded>(state_, unit_id);
}

int SimulatedMainNetwork::initialize_calls() const { return state_->initialize_calls; }
// Counts the loads of all three kinds, failed ones included, but not calls turned away at once,
// such as a load during a show.
int SimulatedMainNetwork::loads_started() const { return state_->loads; }

}  // namespace platform::adsim
