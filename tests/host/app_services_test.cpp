// The services the game's run wires together: a package counts as installed when the settings
// list it or the desktop has an entry for it.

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
#include "platform/services/settings.h"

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

}  // namespace
