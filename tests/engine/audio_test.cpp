/*
 * Checks that AudioSource keeps its own state and passes its actions on to the world's audio
 * device. RecordingDevice stands in for real output and writes each call into one string, so a
 * single comparison covers the calls, their order and their arguments. Other tests run without a
 * device, where the source's own count, volume and playing flag must still be right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"

namespace {

using engine::AudioSource;
using engine::World;

class RecordingDevice : public engine::AudioDevice {
 public:
  std::string trace;
  void play(const AudioSource& s) override { trace += "play " + s.clip + ";"; }
  void stop(const AudioSource& s) override { trace += "stop " + s.clip + ";"; }
  void set_volume(const AudioSource& s, float v) override {
    // Volume is written as a whole percentage, rounded so that a product just under a whole number
    // is not cut down: 0.25 becomes 25.
    trace +=
        "volume " + s.clip + " " + std::to_string(static_cast<int>(std::lround(v * 100))) + ";";
  }
};

TEST(AudioSourcePlayback, PlayStopAndVolumeReachTheDevice) {
  World world;
  RecordingDevice device;
  world.set_audio(&device);
  AudioSource* source = nullptr;
  world.build([&](World& w) {
    source = &w.create_node("bite").add_component<AudioSource>();
    source->clip = "bite";
  });
  source->play();
  // A second play without a stop between them reaches the device again and is counted again.
  source->play();
  EXPECT_TRUE(source->playing());
  EXPECT_EQ(source->play_count(), 2);
  source->set_volume(0.25f);
  // Volumes are clamped to the range 0 to 1 before the device sees them: 3 arrives as 100 percent
  // and -1 as 0.
  source->set_volume(3.0f);
  source->set_volume(-1.0f);
  EXPECT_FLOAT_EQ(source->volume(), 0.0f);
  source->stop();
  EXPECT_FALSE(source->playing());
  EXPECT_EQ(device.trace,
            "play bite;play bite;volume bite 25;volume bite 100;volume bite 0;stop bite;");
}

TEST(AudioSourcePlayback, PlaysOnEnableWhenAskedAndStopsOnDisable) {
  World world;
  RecordingDevice device;
  world.set_audio(&device);
  AudioSource* music = nullptr;
  AudioSource* quiet = nullptr;
  // The fields are set after add_component, yet the play below carries the clip's name: sources
  // are enabled once this function has filled them in.
  world.build([&](World& w) {
    music = &w.create_node("music").add_component<AudioSource>();
    music->clip = "theme";
    music->loop = true;
    music->play_on_enable = true;
    quiet = &w.create_node("quiet").add_component<AudioSource>();
    quiet->clip = "coin";
  });
  EXPECT_EQ(device.trace, "play theme;");
  music->node().set_active(false);
  quiet->node().set_active(false);
  EXPECT_EQ(device.trace, "play theme;stop theme;") << "a source that is not playing is left alone";
  music->node().set_active(true);
  EXPECT_EQ(device.trace, "play theme;stop theme;play theme;");
  // Plays started by enabling count like direct calls.
  EXPECT_EQ(music->play_count(), 2);
}

TEST(AudioSourcePlayback, WithoutADeviceSourcesStillCountTheirPlays) {
  World world;
  AudioSource& source = world.create_node("coin").add_component<AudioSource>();
  source.play();
  source.set_volume(0.5f);
  // Frames passing do not end playback by themselves.
  world.run_frames(2);
  EXPECT_EQ(source.play_count(), 1);
  EXPECT_TRUE(source.playing());
  EXPECT_FLOAT_EQ(source.volume(), 0.5f);
}

}  // namespace

namespace {

TEST(AudioSourceCopy, ACopyKeepsItsSettingsButIsNotPlaying) {
  engine::World world;
  engine::Node& node = world.create_node("speaker");
  auto& source = node.add_component<engine::AudioSource>();
  source.clip = "buzz";
  source.loop = true;
  source.set_volume(0.4f);
  // Playing before the copy gives the original a playing flag and a count of 1, so the checks
  // below can tell that neither is carried over.
  source.play();
  engine::Node& copy = node.copy();
  auto* copied = copy.get_component<engine::AudioSource>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->clip, "buzz");
  EXPECT_TRUE(copied->loop);
  EXPECT_FLOAT_EQ(copied->volume(), 0.4f);
  EXPECT_FALSE(copied->playing());
  EXPECT_EQ(copied->play_count(), 0);
}

}  // namespace
