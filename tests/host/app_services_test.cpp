// The services the game's run wires together: every frame completes their replies and their work
// away from the frame, and a package counts as installed when the settings list it or the desktop
// has an entry for it.

#include "app/services.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/scene/world.h"
#include "platform/device/package_manager.h"
#include "platform/net/remote_config.h"
#include "platform/services/background_work.h"
#include "platform/services/settings.h"
#include "stand_in_server.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(AppServices, APackageIsInstalledWhenListedOrWhenTheDesktopHasItsEntry) {
  const fs::path root = fs::temp_directory_path() / ("app_services_" + std::to_string(::getpid()));
  fs::create_directories(root / "applications");
  std::ofstream(root / "applications/com.on.desktop.desktop") << "[Desktop Entry]\n";
  const ScopedEnv data("XDG_DATA_HOME", root.string());
  const ScopedEnv dirs("XDG_DATA_DIRS", (root / "none").string());

  engine::World world;
  platform::Settings settings;
  settings.installed_packages = {"com.listed"};
  {
    const app::Services services(world, settings);
    const auto* packages = world.service<platform::PackageManager>();
    ASSERT_NE(packages, nullptr);
    EXPECT_TRUE(packages->has_launch_intent("com.listed"));
    EXPECT_TRUE(packages->has_launch_intent("com.on.desktop"));
    EXPECT_FALSE(packages->has_launch_intent("com.neither"));
  }
  EXPECT_EQ(world.service<platform::PackageManager>(), nullptr) << "withdrawn with the services";
  fs::remove_all(root);
}

// A reply, the remote configuration's fetch and a job on the worker thread each finish in a frame,
// with nothing but the world's frames to drive them.
TEST(AppServices, EachFrameCompletesTheRepliesAndTheWorkInFlight) {
  standin::StandInServer server;
  ASSERT_TRUE(server.listening());
  engine::World world;
  platform::Settings settings;
  settings.remote_config_url = server.base() + "/remote-config";
  const app::Services services(world, settings);
  auto* remote = world.service<platform::RemoteConfig>();
  auto* background = world.service<platform::BackgroundWork>();
  ASSERT_NE(remote, nullptr);
  ASSERT_NE(background, nullptr);

  const engine::Pending<platform::FetchTask> fetched =
      remote->default_instance().fetch(std::chrono::seconds(0));
  const engine::Pending<int> worked =
      platform::run_in_background<int>(background, [] { return 6 * 7; });
  for (int frame = 0; frame < 1000 && !(fetched.ready() && worked.ready()); ++frame) {
    world.run_frames(1);
    if (!(fetched.ready() && worked.ready())) ::usleep(5000);
  }
  ASSERT_TRUE(fetched.ready()) << "the fetch never completed";
  EXPECT_TRUE(fetched.result().completed);
  EXPECT_EQ(remote->last_fetch_status(), platform::LastFetchStatus::Success);
  ASSERT_TRUE(worked.ready()) << "the job's result never came back";
  EXPECT_EQ(worked.result(), 42);
}

}  // namespace
