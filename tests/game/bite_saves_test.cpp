// When a bite's sucked totals reach the store's backend: they change every biting frame in memory
// and go out every few seconds of biting, and at once when the level ends, the game pauses or the
// scene is left.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/pref_backend.h"
#include "engine/store/prefs.h"
#include "support/bite_scene.h"

namespace {

using bite_test::BiteScene;
using bite_test::HumanSetup;
using game::GameOver;

const std::string kSucked = game::PPS::HumanNumber + "1";

// Keeps every batch it is given.
class KeptBatches : public engine::PrefBackend {
 public:
  std::vector<std::vector<engine::PrefChange>> batches;

  engine::PrefRows load() override { return {}; }
  bool write(const std::vector<engine::PrefChange>& changes, std::string*) override {
    batches.push_back(changes);
    return true;
  }
  const std::string& location() const override { return name_; }

  // Batches holding key, and the value the last of them gave it.
  int writes_of(const std::string& key) const {
    int n = 0;
    for (const auto& batch : batches)
      for (const auto& change : batch) n += change.key == key ? 1 : 0;
    return n;
  }
  std::optional<float> last_of(const std::string& key) const {
    std::optional<float> last;
    for (const auto& batch : batches)
      for (const auto& change : batch)
        if (change.key == key && change.value) last = std::get<float>(*change.value);
    return last;
  }

 private:
  std::string name_ = "kept batches";
};

class BiteSaves : public ::testing::Test {
 protected:
  void SetUp() override { BiteScene::ResetStatics(); }

  // A level on a store whose batches are kept, biting its one human; the human and the bar hold
  // `capacity`.
  void Play(float capacity = 1000000.0f) {
    auto owned = std::make_unique<KeptBatches>();
    backend = owned.get();
    store = std::make_unique<engine::PrefStore>(std::move(owned));
    scene->world.set_prefs(store.get());
    scene->setup.capacity = static_cast<int>(capacity);
    scene->setup.humans = {HumanSetup{capacity, 1, {10.0f, 0.0f, 0.0f}}};
    scene->setup.strengths = {1.0f / 64.0f};
    scene->Build();
    scene->hub->ShowTargetFromUI(1);
    scene->Tap();
    scene->Frames(1);
    scene->TouchHuman(0);
    ASSERT_LT(scene->FramesUntil([] { return GameOver::isBiting; }, 20), 20);
  }
  void TearDown() override {
    if (scene) scene->world.set_prefs(nullptr);
    scene.reset();
    // A bite left going sets statics that outlive the test.
    BiteScene::ResetStatics();
  }

  float InMemory() const { return store->get_float(kSucked); }

  std::unique_ptr<BiteScene> scene = std::make_unique<BiteScene>();
  std::unique_ptr<engine::PrefStore> store;
  KeptBatches* backend = nullptr;
};

// A pause writes what waits once as it begins, not on each paused frame.
TEST_F(BiteSaves, APauseWritesOnceAsItBegins) {
  Play();
  scene->Frames(30);
  scene->world.time().set_paused(true);
  scene->Frames(1);
  EXPECT_FALSE(store->has_unsaved_changes());
  const std::size_t batches = backend->batches.size();
  store->set_int(game::PPS::VibrationSetting, 1);
  scene->Frames(10);
  EXPECT_EQ(backend->batches.size(), batches);
  scene->world.time().set_paused(false);
  scene->Frames(1);
  scene->world.time().set_paused(true);
  scene->Frames(1);
  EXPECT_EQ(backend->batches.size(), batches + 1) << "the next pause writes again";
}

TEST_F(BiteSaves, TheSuckedTotalGrowsInMemoryEveryFrameAndReachesTheDiskEveryThreeSeconds) {
  scene->setup.smash_time = 60.0f;  // the contact's seconds wrap at 60: never smashed
  Play();
  const int before = backend->writes_of(kSucked);
  float last = InMemory();
  // 2.5 s of biting: every frame adds to the total, none of it is written yet.
  for (int frame = 0; frame < 150; ++frame) {
    scene->Frames(1);
    ASSERT_GT(InMemory(), last) << "frame " << frame;
    last = InMemory();
  }
  EXPECT_EQ(backend->writes_of(kSucked), before);
  EXPECT_TRUE(store->has_unsaved_changes());
  // Past the third second it goes out, with the total of that frame.
  scene->Frames(36);
  EXPECT_EQ(backend->writes_of(kSucked), before + 1);
  // Ten seconds of biting in all: three writes, not six hundred.
  scene->Frames(600 - 186);
  ASSERT_TRUE(GameOver::isBiting);
  EXPECT_EQ(backend->writes_of(kSucked), before + 3);
  EXPECT_LT(backend->last_of(kSucked).value_or(0.0f), InMemory());
}

// Every way a bite stops being played writes the total it reached, at once.
TEST_F(BiteSaves, TheLevelsEndAPauseAndLeavingTheSceneWriteTheTotalAtOnce) {
  struct Case {
    const char* name;
    float capacity;
    std::function<void(BiteScene&)> end;
  };
  const std::vector<Case> cases = {
      {"a won level", 2.0f,
       [](BiteScene& s) { s.FramesUntil([] { return GameOver::isLevelFinish; }); }},
      {"a smash", 1000000.0f,
       [](BiteScene& s) { s.FramesUntil([] { return GameOver::isDown; }, 400); }},
      {"a second obstacle hit", 1000000.0f,
       [](BiteScene& s) {
         s.Frames(30);
         s.HitObstacle(2);
         s.FramesUntil([] { return GameOver::isDown; }, 60);
       }},
      {"a pause", 1000000.0f,
       [](BiteScene& s) {
         s.Frames(30);
         s.world.time().set_paused(true);
         s.Frames(1);
       }},
      {"the scene left", 1000000.0f,
       [](BiteScene& s) {
         s.Frames(30);
         s.mosquito->destroy();
         s.Frames(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene = std::make_unique<BiteScene>();
    BiteScene::ResetStatics();
    Play(c.capacity);
    scene->Frames(30);
    const float reached = InMemory();
    c.end(*scene);
    EXPECT_FALSE(store->has_unsaved_changes());
    ASSERT_TRUE(backend->last_of(kSucked).has_value());
    EXPECT_GE(*backend->last_of(kSucked), reached);
    EXPECT_FLOAT_EQ(*backend->last_of(kSucked), InMemory());
    scene->world.set_prefs(nullptr);
  }
}

}  // namespace
