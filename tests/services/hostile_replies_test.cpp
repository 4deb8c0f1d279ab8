// Replies that come too soon, from failed requests, or in too great a number: the start-up chain
// never runs on an earlier start's settings, error pages are never read as replies, and one list
// starts a bounded number of downloads.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/store/prefs.h"
#include "engine/ui/runtime_pictures.h"
#include "game/services/AdsIDGet.h"
#include "game/services/AdsManagerScript.h"
#include "game/services/IDValueStorage.h"
#include "game/services/PromoRetriveData.h"
#include "platform/adsim/ad_stage.h"
#include "platform/adsim/simulated_main_network.h"
#include "platform/desktop/thread_work.h"
#include "platform/services/background_work.h"
#include "services_world.h"

namespace {

using game::IDValueStorage;
using game::PromoRetriveData;
using services_test::ServicesWorld;
using standin::Endpoint;

// The main network in test mode, noting every unit the manager asks it for.
class RecordingMainNetwork : public platform::adsim::SimulatedMainNetwork {
 public:
  using SimulatedMainNetwork::SimulatedMainNetwork;
  std::shared_ptr<platform::BannerView> create_banner_view(const std::string& unit,
                                                           platform::AdSize size,
                                                           platform::AdPosition at) override {
    // The unit is noted before the call is passed on, so it is recorded whatever the simulated
    // network does with it.
    units.push_back(unit);
    return SimulatedMainNetwork::create_banner_view(unit, size, at);
  }
  std::shared_ptr<platform::InterstitialAd> create_interstitial(const std::string& unit) override {
    units.push_back(unit);
    return SimulatedMainNetwork::create_interstitial(unit);
  }
  std::shared_ptr<platform::RewardedAd> create_rewarded_ad(const std::string& unit) override {
    units.push_back(unit);
    return SimulatedMainNetwork::create_rewarded_ad(unit);
  }
  std::vector<std::string> units;
};

// An HTTP client that answers every request before it returns: AdsIDGet must not rely on the
// answer coming later.
class AnswersAtOnce : public platform::HttpClient {
 public:
  engine::Pending<platform::HttpResponse> get(const std::string&) override { return failed(); }
  engine::Pending<platform::HttpResponse> post_form(const std::string&,
                                                    const platform::FormFields&) override {
    return failed();
  }

 private:
  static engine::Pending<platform::HttpResponse> failed() {
    engine::Pending<platform::HttpResponse> p;
    // Fulfilled before it is returned, so the caller finds the answer ready on its first look and
    // can't count on a frame passing between the request and its failure.
    p.fulfil(platform::HttpResponse{false, 0, {}, "refused at once"});
    return p;
  }
};

bool manager_on(engine::World& w) {
  engine::Node* n = w.find_active("AdSettings");
  // A missing node counts as not switched on, so run_until keeps waiting instead of failing on
  // null.
  return n && n->get_component<game::AdsManagerScript>()->enabled();
}

TEST(AdSettingsStart, AnExchangeThatFailsAtOnceNeverRunsTheManagerOnAnEarlierRunsSettings) {
  const struct {
    const char* link;
    bool at_once_client;
  } cases[] = {{"", false}, {"ftp://127.0.0.1/frontlink/api.php", false}, {"", true}};
  // Three ways to fail without a network exchange: no address, a scheme that isn't HTTP, and a
  // client whose answer is ready before the call returns.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.link) + (c.at_once_client ? ", client answering at once" : ""));
    ServicesWorld s;
    AnswersAtOnce at_once;
    // Client and network are replaced before the scene loads, so the chain meets them from its
    // first frame.
    if (c.at_once_client) s.world.provide<platform::HttpClient>(&at_once);
    platform::adsim::AdStage stage(s.world);
    RecordingMainNetwork network(stage, {});
    s.world.provide<platform::MainAdNetwork>(&network);
    s.settings.remote_config_test = true;
    s.settings.ad_id_server = c.link;
    // What an earlier start stored.
    auto& prefs = s.world.prefs();
    // With the status "on" and units stored, a manager started too early would have all it needs
    // to request the old ads.
    prefs.set_string(IDValueStorage::Ads_Status, "on");
    prefs.set_string(IDValueStorage::Main_Banner, "earlier/banner");
    prefs.set_string(IDValueStorage::Main_Interstitial, "earlier/interstitial");
    prefs.set_string(IDValueStorage::Main_Rewarded, "earlier/rewarded");
    prefs.save();
    s.load_ad_settings();
    ASSERT_TRUE(s.run_until([&] { return manager_on(s.world); }));
    // Gives the manager a few frames to make its requests before the recorded units are examined.
    s.world.run_frames(3);
    for (const std::string& unit : network.units)
      EXPECT_EQ(unit.find("earlier"), std::string::npos) << "the manager asked for " << unit;
    EXPECT_EQ(prefs.get_string(IDValueStorage::Ads_Status), "");
    EXPECT_EQ(prefs.get_string(IDValueStorage::Main_Banner), "");
    // The network and the client are declared after s and so destroyed before it. Taking them out
    // of the world here keeps it from holding pointers to dead objects while it shuts down.
    s.world.provide<platform::MainAdNetwork>(nullptr);
    s.world.provide<platform::HttpClient>(&s.http);
  }
}

TEST(FailedPromotionRequests, TheirBodiesAreNeverReadAsReplies) {
  // Each body is a valid reply; only the status differs.
  const struct {
    int status;
    bool used;
  } cases[] = {{200, true}, {399, true}, {400, false}, {404, false}, {500, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    {
      ServicesWorld s;
      s.server.set_status(Endpoint::PromoList, c.status);
      s.load_cross_promotion();
      ASSERT_TRUE(s.run_until(
          [&] { return s.server.requests(Endpoint::PromoList) == 1 && s.http.running() == 0; }));
      // A used list starts its three banner requests: waited for, as a busy machine is slow to
      // send them; an unused one is given a while to do what it must not.
      if (c.used) {
        EXPECT_TRUE(s.run_until([&] {
          return s.server.requests(Endpoint::PromoDetail) == 3 && s.http.running() == 0;
        }));
      } else {
        s.run_for(0.05);
      }
      EXPECT_EQ(s.server.requests(Endpoint::PromoDetail), c.used ? 3 : 0) << "list";
      EXPECT_EQ(s.world.prefs().get_string("bundle_1").empty(), !c.used) << "list";
    }
    {
      ServicesWorld s;
      s.server.set_status(Endpoint::PromoDetail, c.status);
      engine::LogCapture log;
      s.load_cross_promotion();
      ASSERT_TRUE(s.run_until(
          [&] { return s.server.requests(Endpoint::PromoDetail) == 3 && s.http.running() == 0; }));
      if (c.used) {
        EXPECT_TRUE(s.run_until([] { return PromoRetriveData::isLoadData; }));
      } else {
        s.run_for(0.1);
        EXPECT_TRUE(PromoRetriveData::Banner_Img.empty()) << "detail";
        EXPECT_TRUE(s.world.pictures().all().empty()) << "detail";
        EXPECT_TRUE(log.contains("VORNE banner request for")) << "a line says why";
      }
    }
  }
}

TEST(FailedPromotionRequests, AnUnusableListSaysWhyInTheLog) {
  for (const std::string mode : {"notjson", "missing", "wrongkinds"}) {
    SCOPED_TRACE(mode);
    ServicesWorld s;
    s.server.set_mode(Endpoint::PromoList, mode);
    engine::LogCapture log;
    s.load_cross_promotion();
    ASSERT_TRUE(s.run_until([&] { return log.contains("VORNE list reply cannot be used: "); }));
    // An unusable list must not start any download.
    EXPECT_EQ(s.server.requests(Endpoint::PromoDetail), 0);
  }
}

TEST(PromotionListCap, OnlyTheLastObjectsOfALongListStartDownloads) {
  const std::size_t cap = PromoRetriveData::kMaxListObjects;
  ServicesWorld s;
  s.server.set_mode(Endpoint::PromoList, "thirty");  // ten objects
  engine::LogCapture log;
  s.load_cross_promotion();
  // Every object names three games, so a cap of 2, for example, would allow 6 downloads out of the
  // 30 named.
  const int downloads = static_cast<int>(3 * cap);
  ASSERT_TRUE(s.run_until([&] {
    return s.server.requests(Endpoint::PromoDetail) == downloads && s.http.running() == 0;
  }));
  // Leaves time for a request beyond the cap to appear before the exact count is checked again.
  s.run_for(0.1);
  EXPECT_EQ(s.server.requests(Endpoint::PromoDetail), downloads);
  EXPECT_TRUE(log.contains("VORNE the list names 10 objects; only the last " + std::to_string(cap) +
                           " are used"));
  // The games of objects 10 - cap + 1 to 10, and the keys hold the last object's.
  std::vector<std::string> asked = s.server.detail_requests();
  // Downloads may reach the server in any order, so both lists are sorted. The sort goes by text,
  // putting "game10" before "game9", which is why the expected names need it too.
  std::sort(asked.begin(), asked.end());
  std::vector<std::string> expected;
  // Games are numbered from 0, three to an object, so the last cap objects start at 30 - 3 * cap.
  // With a cap of 2 that would be game24 to game29.
  for (int n = static_cast<int>(30 - 3 * cap); n < 30; ++n)
    expected.push_back("com_hostile_game" + std::to_string(n));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(asked, expected);
  // The last object holds games 27 to 29, and its values are the ones left in the bundle keys
  // whatever the cap is.
  EXPECT_EQ(s.world.prefs().get_string("bundle_1"), "com_hostile_game27");
  EXPECT_EQ(s.world.prefs().get_string("bundle_3"), "com_hostile_game29");
}

TEST(PromotionListCap, AListWithinTheCapIsUsedWhole) {
  ServicesWorld s;
  s.server.set_mode(Endpoint::PromoList, "two");
  engine::LogCapture log;
  s.load_cross_promotion();
  // Two objects of three games give 6 requests, none of them dropped.
  ASSERT_TRUE(s.run_until(
      [&] { return s.server.requests(Endpoint::PromoDetail) == 6 && s.http.running() == 0; }));
  EXPECT_FALSE(log.contains("only the last"));
}

TEST(BackgroundWork, SlicedWorkDoesOneJobAPollAndHandsResultsBackInOrder) {
  platform::SlicedWork work;
  std::vector<engine::Pending<int>> results;
  for (int i = 0; i < 3; ++i)
    results.push_back(platform::run_in_background<int>(&work, [i] { return i * 10; }));
  for (int poll = 0; poll < 3; ++poll) {
    // Checked before each poll: nothing is ready at first, then only result 0, then results 0 and
    // 1. Posting alone never runs a job.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(results[i].ready(), i < poll) << poll << " " << i;
    work.poll();
  }
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(results[i].ready());
    EXPECT_EQ(results[i].result(), i * 10);
  }
  // A `done` that posts more work, as a routine that awaits twice does.
  bool second = false;
  // The inner job is posted while the first poll is handing back its result. It must wait for the
  // next poll, or one call could run an endless chain of jobs.
  work.post([] {}, [&] { work.post([] {}, [&] { second = true; }); });
  work.poll();
  EXPECT_FALSE(second);
  work.poll();
  EXPECT_TRUE(second);
}

TEST(BackgroundWork, WithoutABackgroundTheJobRunsOnceAtOnce) {
  int runs = 0;
  // Without a background the job runs inside the call. A second run would show as 14 and a count
  // of 2.
  const auto pending = platform::run_in_background<int>(nullptr, [&runs] { return ++runs * 7; });
  ASSERT_TRUE(pending.ready());
  EXPECT_EQ(pending.result(), 7);
  EXPECT_EQ(runs, 1);
}

TEST(BackgroundWork, ThreadWorkRunsOffTheMainThreadAndAnswersOnlyInPoll) {
  platform::desktop::ThreadWork work;
  const auto main_thread = std::this_thread::get_id();
  const auto pending = platform::run_in_background<bool>(
      &work, [main_thread] { return std::this_thread::get_id() != main_thread; });
  // Bounded: a job that never finished would otherwise hold the test for good.
  for (int i = 0; i < 5000 && !pending.ready(); ++i) {
    EXPECT_FALSE(pending.ready());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    work.poll();
  }
  ASSERT_TRUE(pending.ready());
  EXPECT_TRUE(pending.result()) << "the job ran on the worker";
}

// A job that runs on (a decode that never ends) keeps neither the program's exit waiting nor the
// jobs queued behind it running.
TEST(BackgroundWork, ThreadWorkEndsWithoutWaitingForAJobStillRunning) {
  struct Flags {
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> queued_ran{false};
  };
  const auto flags = std::make_shared<Flags>();
  auto work = std::make_unique<platform::desktop::ThreadWork>();
  work->post(
      [flags] {
        flags->started = true;
        // Bounded, so a fault cannot hold the test for good.
        for (int i = 0; i < 20000 && !flags->release; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        flags->finished = true;
      },
      [] {});
  work->post([flags] { flags->queued_ran = true; }, [] {});
  for (int i = 0; i < 5000 && !flags->started; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(flags->started);
  const auto start = std::chrono::steady_clock::now();
  work.reset();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, platform::desktop::ThreadWork::kExitWait * 5) << "the end waited for the job";
  EXPECT_FALSE(flags->finished);
  flags->release = true;
  for (int i = 0; i < 5000 && !flags->finished; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(flags->finished) << "the job left behind still ends";
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(flags->queued_ran) << "a job queued behind it never starts";
}

// A job that ends within the moment is waited for, so its worker is gone with the object.
TEST(BackgroundWork, ThreadWorkWaitsForAShortJob) {
  const auto finished = std::make_shared<std::atomic<bool>>(false);
  const auto started = std::make_shared<std::atomic<bool>>(false);
  {
    platform::desktop::ThreadWork work;
    work.post(
        [finished, started] {
          *started = true;
          std::this_thread::sleep_for(platform::desktop::ThreadWork::kExitWait / 4);
          *finished = true;
        },
        [] {});
    for (int i = 0; i < 5000 && !*started; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(*finished);
}

// Twelve big banners in flight: a few replies are held at once and one picture is decoded at a
// time, however slow the frames that take the pictures in, and every banner still arrives.
TEST(BannerMemory, TwelveBigBannersAreHeldAFewAtATime) {
  struct CountingDecoder : platform::ImageDecoder {
    platform::ImageDecoder* inner = nullptr;
    std::atomic<int> decoded{0};
    std::atomic<int> taken{0};  // pictures the game has taken in, as the main thread last saw
    std::atomic<int> most_waiting{0};
    std::optional<platform::DecodedImage> decode(std::span<const std::uint8_t> bytes,
                                                 std::string* error) override {
      auto image = inner->decode(bytes, error);
      const int waiting = ++decoded - taken;
      int most = most_waiting;
      while (waiting > most && !most_waiting.compare_exchange_weak(most, waiting)) {
      }
      return image;
    }
  };
  ServicesWorld s;
  CountingDecoder decoder;
  decoder.inner = &s.decoder;
  s.world.provide<platform::ImageDecoder>(&decoder);
  s.server.set_mode(Endpoint::PromoList, "thirty");
  s.server.set_mode(Endpoint::PromoDetail, "bigimage");
  s.load_cross_promotion();
  const std::size_t banners = 3 * PromoRetriveData::kMaxListObjects;
  std::size_t most_requests = 0;
  int most_under_way = 0;
  // Frames slower than a decode, so finished pictures would pile up if nothing held them back.
  for (int frame = 0; frame < 2000 && PromoRetriveData::Banner_Img.size() < banners; ++frame) {
    s.world.frame(engine::World::kHeadlessFrame);
    if (s.server.requests(Endpoint::PromoList) > 0)
      most_requests = std::max(most_requests, s.http.running());
    most_under_way = std::max(most_under_way, PromoRetriveData::banners_under_way());
    decoder.taken = static_cast<int>(PromoRetriveData::Banner_Img.size());
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
  }
  EXPECT_EQ(PromoRetriveData::Banner_Img.size(), banners) << "every banner arrives";
  EXPECT_LE(most_requests, static_cast<std::size_t>(PromoRetriveData::kBannersAtOnce));
  EXPECT_LE(most_under_way, PromoRetriveData::kBannersAtOnce);
  EXPECT_LE(decoder.most_waiting, 1) << "pictures decoded and not yet taken in";
  EXPECT_EQ(PromoRetriveData::banners_under_way(), 0);
  EXPECT_FALSE(PromoRetriveData::decoding());
}

}  // namespace
