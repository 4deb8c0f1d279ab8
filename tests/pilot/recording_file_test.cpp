// What a recording file keeps of a run, in this layout and the one before it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/scene/world.h"
#include "pilot/pilot.h"

namespace {

// The process id keeps test processes that run at the same time off each other's files. Within one
// process the same name gives the same path again, so a later write replaces the file.
std::string scratch(const char* name) {
  return (std::filesystem::temp_directory_path() /
          ("mosquito-" + std::string(name) + "-" + std::to_string(::getpid()) + ".rec"))
      .string();
}

// Goes through a real file because load takes a path. An empty result with no error text can also
// mean that the file could not be opened for writing.
std::optional<pilot::Recording> load_text(const std::string& text, std::string* error) {
  const std::string file = scratch("text");
  std::FILE* f = std::fopen(file.c_str(), "w");
  if (!f) return std::nullopt;
  std::fputs(text.c_str(), f);
  std::fclose(f);
  std::optional<pilot::Recording> r = pilot::Recording::load(file, error);
  std::filesystem::remove(file);
  return r;
}

TEST(RecordingFile, KeepsTheSeedTheFrameRateAndTheReachability) {
  // The lowest and highest rates a run may have, online and offline.
  for (const int hz : {10, 144, 1000})
    for (const bool online : {false, true}) {
      SCOPED_TRACE(std::to_string(hz) + (online ? " online" : " offline"));
      pilot::Recording r;
      // 2^64 - 1, the largest 64-bit seed: reading it as a signed number or through a double would
      // change it.
      r.seed = 18446744073709551615ull;
      r.hz = hz;
      r.online = online;
      pilot::RecordedFrame f;
      // Compared exactly below, so a file that rounded it to 0.0235 would fail.
      f.dt = 0.0234567f;
      f.screen = {800.0f, 600.0f};
      f.axis_scale = 1.2f;
      f.samples = {{{12.5f, 300.25f}, true}, {{14.0f, 301.0f}, false}};
      // The checks look at the second frame, which reads back right only if the first one's
      // samples were consumed exactly.
      r.frames = {f, f};
      const std::string file = scratch("kept");
      std::string error;
      ASSERT_TRUE(r.save(file, &error)) << error;
      const std::optional<pilot::Recording> back = pilot::Recording::load(file, &error);
      // Removed before the assertion, which leaves the test at once when the load failed.
      std::filesystem::remove(file);
      ASSERT_TRUE(back) << error;
      EXPECT_EQ(back->version, pilot::Recording::kVersion);
      EXPECT_EQ(back->seed, r.seed);
      EXPECT_EQ(back->hz, hz);
      EXPECT_EQ(back->online, online);
      ASSERT_EQ(back->frames.size(), 2u);
      EXPECT_EQ(back->frames[1].dt, f.dt);
      EXPECT_EQ(back->frames[1].screen, f.screen);
      EXPECT_EQ(back->frames[1].axis_scale, f.axis_scale);
      ASSERT_EQ(back->frames[1].samples.size(), 2u);
      EXPECT_EQ(back->frames[1].samples[0].position, f.samples[0].position);
      EXPECT_TRUE(back->frames[1].samples[0].down);
      EXPECT_FALSE(back->frames[1].samples[1].down);
    }
}

TEST(RecordingFile, ARecorderToldNoRateOrReachabilityKeepsSixtyHertzOffline) {
  engine::World world;
  const pilot::Recorder plain(world, 3);
  EXPECT_EQ(plain.recording().hz, 60);
  EXPECT_FALSE(plain.recording().online);
  // Both values differ from the defaults, so an ignored argument would show.
  const pilot::Recorder told(world, 3, 144, true);
  EXPECT_EQ(told.recording().hz, 144);
  EXPECT_TRUE(told.recording().online);
}

TEST(RecordingFile, TheFirstLayoutReadsAsSixtyHertzAndOffline) {
  std::string error;
  // The text names no rate or reachability, so the 60 and the false below are filled in by the
  // load.
  const std::optional<pilot::Recording> r =
      load_text("mosquito-recording 1\nseed 7\nframes 1\nf 0.0166 1280 720 1 0\n", &error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->version, 1);
  EXPECT_EQ(r->seed, 7u);
  EXPECT_EQ(r->hz, 60);
  EXPECT_FALSE(r->online);
  EXPECT_EQ(r->frames.size(), 1u);
}

}  // namespace
