// A store that refuses saves is told on screen: the game on a real store file whose disk fills
// shows its notice at the first refused save, keeps it while the disk stays full, and loses it
// once there is room again, with what waited written. In the browser the database itself holds
// and retries refused writes; its state shows the notice the same way.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/kit/scene_names.h"
#include "engine/base/log.h"
#include "engine/store/pref_backend.h"
#include "engine/store/prefs.h"
#include "platform/desktop/store/sqlite_backend.h"
#include "support/content_world.h"
#include "support/quota_vfs.h"

namespace {

namespace fs = std::filesystem;
namespace names = content::names;
using content_test::GameWorld;
using game::PPS;

constexpr int kRetryFrames = 2 * 60;

class SaveNotice : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mosquito-notice-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (g_) g_->world.set_prefs(nullptr);
    g_.reset();
    store_.reset();
    fs::remove_all(dir_);
  }

  // The game's start screen on store.
  void Start(std::unique_ptr<engine::PrefStore> store) {
    store_ = std::move(store);
    g_ = std::make_unique<GameWorld>();
    g_->world.set_prefs(store_.get());
    ASSERT_TRUE(g_->world.load_scene_now(content::kGameScene));
    g_->world.run_frames(2);
  }
  bool NoticeShown() const { return g_->find(names::kSaveNoticePill) != nullptr; }

  fs::path dir_;
  std::unique_ptr<engine::PrefStore> store_;
  std::unique_ptr<GameWorld> g_;
};

TEST_F(SaveNotice, AFullDiskShowsTheNoticeUntilThereIsRoomAgain) {
  engine::LogCapture quiet;
  test_support::QuotaVfs disk(1 << 30);
  const std::string path = (dir_ / "prefs.sqlite3").string();
  std::string error;
  auto store = platform::desktop::open_sqlite_store(path, &error);
  ASSERT_NE(store, nullptr) << error;
  Start(std::move(store));
  EXPECT_FALSE(NoticeShown()) << "a sound store shows nothing";

  // The disk fills; a speed-up bought now cannot be saved.
  disk.set_quota(disk.used());
  const int coins = store_->get_int(PPS::TotalRewardCoin);
  ASSERT_TRUE(g_->tap(names::kSpeedUp));
  ASSERT_LT(store_->get_int(PPS::TotalRewardCoin), coins) << "the purchase was not made";
  ASSERT_GT(disk.refusals(), 0) << "the disk took the save: the case is not shown";
  EXPECT_TRUE(NoticeShown());
  // Tried again every two seconds, refused each time: still shown.
  const int refused = disk.refusals();
  g_->world.run_frames(5 * 60);
  EXPECT_GT(disk.refusals(), refused) << "nothing tried the store again";
  EXPECT_TRUE(NoticeShown());
  EXPECT_TRUE(store_->has_unsaved_changes());

  // Room again: the next try takes the purchase, and the notice goes.
  disk.set_quota(1 << 30);
  int frames = 0;
  while (NoticeShown() && frames <= kRetryFrames + 1) {
    g_->world.run_frames(1);
    ++frames;
  }
  EXPECT_FALSE(NoticeShown()) << "still shown " << frames << " frames after room returned";
  EXPECT_FALSE(store_->has_unsaved_changes());
  g_->world.set_prefs(nullptr);
  g_.reset();
  store_.reset();
  auto again = platform::desktop::open_sqlite_store(path, &error);
  ASSERT_NE(again, nullptr) << error;
  EXPECT_EQ(again->get_int(PPS::TotalRewardCoin), coins - 20);
}

// The browser's database, which takes every write and retries what the browser refuses itself.
class RefusingDatabase : public engine::PrefBackend {
 public:
  bool* refusing_now;
  explicit RefusingDatabase(bool* refusing) : refusing_now(refusing) {}
  engine::PrefRows load() override { return {}; }
  bool write(const std::vector<engine::PrefChange>&, std::string*) override { return true; }
  const std::string& location() const override { return name_; }
  bool refusing() const override { return *refusing_now; }

 private:
  std::string name_ = "indexedDB:test";
};

TEST_F(SaveNotice, ADatabaseThatHoldsRefusedWritesShowsTheNoticeWhileItDoes) {
  bool refusing = false;
  Start(std::make_unique<engine::PrefStore>(std::make_unique<RefusingDatabase>(&refusing)));
  EXPECT_FALSE(NoticeShown());
  refusing = true;
  g_->world.run_frames(1);
  EXPECT_TRUE(NoticeShown());
  ASSERT_TRUE(g_->tap(names::kTap));
  EXPECT_TRUE(NoticeShown()) << "the play screen shows it too";
  refusing = false;
  g_->world.run_frames(1);
  EXPECT_FALSE(NoticeShown());
}

}  // namespace
