// The window and headless hosts run the shared step with the run's frame rate and screen.

#include <gtest/gtest.h>

#include <optional>

#include "app/headless_host.h"
#include "desktop/offscreen_gl.h"
#include "desktop/window/desktop_host.h"
#include "engine/base/log.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/input.h"
#include "platform/device/device.h"

namespace {

class DeviceProbe : public engine::Component {
 public:
  platform::Reachability* seen = nullptr;

 protected:
  void update() override {
    if (auto* d = world().service<platform::Device>()) *seen = d->reachability();
  }
};

TEST(WindowHost, ItsFirstFrameLastsOneFrameOfTheRunsRate) {
  const std::string why = offscreen_gl::unavailable_reason();
  if (!why.empty()) GTEST_SKIP() << why;
  for (const int hz : {30, 60, 144}) {
    SCOPED_TRACE(hz);
    engine::World world;
    engine::LogCapture quiet;
    desktop::Options options;
    options.frames = 1;
    options.width = 320;
    options.height = 240;
    options.online = false;
    options.hz = hz;
    ASSERT_EQ(desktop::run(world, options), 0);
    EXPECT_FLOAT_EQ(world.time().unscaled_delta(), 1.0f / static_cast<float>(hz));
    EXPECT_EQ(world.screen_size(), (engine::Vec2{320.0f, 240.0f}));
    EXPECT_FLOAT_EQ(world.input().axis_scale(), 3.0f);
  }
}

TEST(HeadlessHost, PlaysOnItsScreenAtItsRateWithTheReachabilityItIsGiven) {
  // Unless told otherwise, a headless run is offline.
  for (const std::optional<bool> online :
       {std::optional<bool>{}, std::optional<bool>{false}, std::optional<bool>{true}}) {
    SCOPED_TRACE(online ? (*online ? "online" : "offline") : "as by default");
    engine::World world;
    platform::Reachability seen = platform::Reachability::ViaCarrierData;
    world.create_node("probe").add_component<DeviceProbe>().seen = &seen;
    app::HeadlessOptions options;
    options.frames = 3;
    options.width = 800;
    options.height = 600;
    options.hz = 30;
    if (online) options.online = *online;
    app::run_headless(world, options);
    EXPECT_EQ(world.time().frame_count(), 3);
    EXPECT_FLOAT_EQ(world.time().unscaled_delta(), 1.0f / 30.0f);
    EXPECT_EQ(world.screen_size(), (engine::Vec2{800.0f, 600.0f}));
    EXPECT_FLOAT_EQ(world.input().axis_scale(), 1.2f);
    EXPECT_EQ(seen, online.value_or(false) ? platform::Reachability::ViaLocalArea
                                           : platform::Reachability::NotReachable);
    EXPECT_EQ(world.service<platform::Device>(), nullptr) << "the host's device outlived the run";
  }
}

TEST(HeadlessHost, ARunThatEndsItselfStopsWhenItSaysSo) {
  engine::World world;
  int asked = 0;
  app::HeadlessOptions options;
  options.finished = [&] { return ++asked > 4; };
  app::run_headless(world, options);
  EXPECT_EQ(world.time().frame_count(), 4);
  // With a frame count as well, whichever comes first ends it.
  engine::World counted;
  asked = 0;
  options.frames = 2;
  app::run_headless(counted, options);
  EXPECT_EQ(counted.time().frame_count(), 2);
  // And a count of none runs none.
  engine::World none;
  asked = 0;
  options.frames = 0;
  app::run_headless(none, options);
  EXPECT_EQ(none.time().frame_count(), 0);
}

}  // namespace
