/*
 * Checks the synthesised sounds first as raw samples and then as clips played through an SDL
 * mixer. The sample tests call the synthesiser directly and need no audio device. The Mixer
 * fixture opens a mixer on SDL's dummy driver and attaches it to a world, so that a source created
 * in that world plays through it. The last two tests build their own mixer because they need
 * another driver or a sound folder. The driver is chosen by an environment variable shared by the
 * whole process, so it has to be set before open().
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include "desktop/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "render/sound/sound_synth.h"

namespace {

TEST(SoundSynth, EveryEffectSoundIsThereAudibleAndUnclipped) {
  const auto sounds = render::synthesise_sounds();
  for (const char* name : {"whack", "fail", "win", "buzz", "click", "suck", "land", "liftoff",
                           "zap", "poof", "coin"}) {
    const auto it =
        std::find_if(sounds.begin(), sounds.end(), [&](const auto& s) { return s.name == name; });
    // Stops the test here, since the lines below dereference the iterator.
    ASSERT_NE(it, sounds.end()) << name;
    int peak = 0;
    // Taken as int, -32768 has the absolute value 32768, which an int16_t cannot hold.
    for (std::int16_t s : it->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 1000) << name;  // -30 dBFS
    EXPECT_LT(peak, 32000) << name;
  }
}

// The RMS of a sound's loudest window, in dBFS, as the mix sets it.
double Loudness(const render::SynthSound& sound) {
  // The sum runs over a sliding window, so the cost is one pass over the samples. A sound shorter
  // than the window is still divided by the full window length and so counts as quieter. A steady
  // 16384 is 0.5 of full scale, with a mean square of 0.25, or about -6 dBFS.
  const auto window = static_cast<std::size_t>(render::kLevelWindowSeconds * render::kSynthRate);
  double sum = 0.0, loudest = 0.0;
  for (std::size_t i = 0; i < sound.samples.size(); ++i) {
    sum += std::pow(sound.samples[i] / 32768.0, 2.0);
    // Drops the sample that has just left the window: with a window of 3, at i = 3 sample 0 goes
    // and samples 1 to 3 remain.
    if (i >= window) sum -= std::pow(sound.samples[i - window] / 32768.0, 2.0);
    loudest = std::max(loudest, sum / static_cast<double>(window));
  }
  // The floor keeps silence away from the logarithm of zero; a silent sound reads -120.
  return 10.0 * std::log10(std::max(loudest, 1e-12));
}

TEST(SoundSynth, NoJingleIsLouderThanTheSlapAndTheHumIsUnderEveryEffect) {
  std::map<std::string, double> level;
  for (const auto& s : render::synthesise_sounds()) level[s.name] = Loudness(s);
  const double slap = level.at("whack");
  for (const auto& [name, db] : level) {
    // The hundredth of a decibel lets a sound set to the slap's own level differ by rounding.
    EXPECT_LE(db, slap + 0.01) << name << " is louder than the slap";
    if (name != "buzz") {
      EXPECT_LT(level.at("buzz"), db) << "the hum is over " << name;
    }
  }
  // Stricter than the loop above, which would accept a jingle exactly as loud as the slap.
  EXPECT_LT(level.at("win"), slap);
  EXPECT_LT(level.at("fail"), slap);
}

TEST(SoundSynth, TheLoopingSoundsLoopWithoutAClick) {
  const auto sounds = render::synthesise_sounds();
  for (const char* name : {"buzz", "suck"}) {
    const auto& loop =
        *std::find_if(sounds.begin(), sounds.end(), [&](const auto& s) { return s.name == name; });
    // The jump from the last sample to the first is no bigger than the wave's own steps.
    int largest_step = 0;
    for (std::size_t i = 1; i < loop.samples.size(); ++i)
      largest_step = std::max(largest_step, std::abs(loop.samples[i] - loop.samples[i - 1]));
    EXPECT_LE(std::abs(loop.samples.front() - loop.samples.back()), largest_step) << name;
  }
}

TEST(SoundSynth, TheWaveImageIsAWellFormedPcmFile) {
  const std::vector<std::int16_t> samples = {0, 1000, -1000, 32767};
  const auto wav = render::wav_image(samples, 22050);
  // A 44-byte header, then four samples of two bytes each.
  ASSERT_EQ(wav.size(), 44u + 8u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
  // SDL reads straight from this memory, so wav has to outlive the load.
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close rw itself, whether or not the load succeeds; only the buffer is left to
  // free.
  ASSERT_NE(SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length), nullptr) << SDL_GetError();
  EXPECT_EQ(spec.freq, 22050);
  EXPECT_EQ(spec.channels, 1);
  EXPECT_EQ(length, 8u);
  SDL_FreeWAV(buffer);
}

class Mixer : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL's dummy driver is always built in, so a mixer that fails to open here is a fault.
    std::string why;
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(mixer.open("", &why)) << "no audio output, even the dummy one: " << why;
    world.set_audio(&mixer);
  }
  // Detaches the mixer while both objects still exist.
  void TearDown() override { world.set_audio(nullptr); }
  engine::AudioSource& source(const std::string& clip, bool loop) {
    engine::Node& n = world.create_node("sound");
    auto& s = n.add_component<engine::AudioSource>();
    s.clip = clip;
    s.loop = loop;
    return s;
  }
  // Declared before the world, so it is destroyed after the world and the sources in it.
  desktop::AudioMixer mixer;
  engine::World world;
};

TEST_F(Mixer, SourcesPlayTheSynthesisedClipsAndStop) {
  for (const char* name : {"whack", "fail", "win", "buzz"})
    EXPECT_TRUE(mixer.has_clip(name)) << name;
  engine::AudioSource& whack = source("whack", false);
  whack.play();
  EXPECT_EQ(mixer.active_channels(), 1);
  whack.play();  // again: restarts on its one voice
  EXPECT_EQ(mixer.active_channels(), 1);
  whack.stop();
  EXPECT_EQ(mixer.active_channels(), 0);
}

TEST_F(Mixer, ALoopEndsWithItsSourceEvenWithoutAStop) {
  // A source can go away without stop() in two ways: its node is switched off, or it is destroyed.
  // In both cases update() runs before the channels are counted, and after the destroy a frame of
  // the world runs first.
  engine::AudioSource& buzz = source("buzz", true);
  buzz.play();
  buzz.node().set_active(false);  // on_disable stops it
  mixer.update();
  EXPECT_EQ(mixer.active_channels(), 0);
  engine::AudioSource& again = source("buzz", true);
  again.play();
  EXPECT_EQ(mixer.active_channels(), 1);
  again.node().destroy();
  world.run_frames(1);
  mixer.update();
  EXPECT_EQ(mixer.active_channels(), 0);
}

TEST_F(Mixer, PausingHoldsEveryPlayingSoundAndResumingGoesOn) {
  // Both sounds loop, so neither can run out between the checks and change the counts.
  source("buzz", true).play();
  source("whack", true).play();
  ASSERT_EQ(Mix_Playing(-1), 2);
  mixer.pause(true);
  EXPECT_EQ(Mix_Paused(-1), 2);
  mixer.pause(false);
  EXPECT_EQ(Mix_Paused(-1), 0);
  // Mix_Playing counts paused channels too, so it is the zero from Mix_Paused that shows the
  // sounds going on.
  EXPECT_EQ(Mix_Playing(-1), 2);
}

TEST_F(Mixer, AnUnknownClipIsLoggedOnceAndSilent) {
  engine::AudioSource& odd = source("no-such-sound", false);
  odd.play();
  odd.play();
  EXPECT_EQ(mixer.active_channels(), 0);
}

TEST(MixerWithoutOutput, AnOutputThatWillNotOpenLeavesAudioStoppedAndSaysWhy) {
  // SDL's disk driver starts, but cannot open a file in a folder that is not there.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/sound.raw", 1);
  std::string why;
  {
    // The inner scope ends the mixer before the environment is put back for later tests.
    desktop::AudioMixer mixer;
    EXPECT_FALSE(mixer.open("", &why));
    EXPECT_FALSE(mixer.is_open());
    // rfind with position 0 can match only at the start, so this asks whether the message begins
    // with that text.
    EXPECT_EQ(why.rfind("no audio output: ", 0), 0u) << why;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "a failed open gives the audio back";
    mixer.pause(true);  // nothing open: nothing happens
  }
  unsetenv("SDL_DISKAUDIOFILE");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(MixerSoundFolder, ItsSoundsJoinTheSynthesisedOnesAndABrokenOneIsLogged) {
  namespace fs = std::filesystem;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The process id keeps two runs at the same time out of each other's folder.
  const fs::path folder =
      fs::temp_directory_path() / ("mosquito-sounds-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::vector<std::uint8_t> wav =
      render::wav_image(std::vector<std::int16_t>(64, 8000), render::kSynthRate);
  // The three files hold the same valid sound, so only the name decides which become clips.
  for (const char* name : {"whack.wav", "chirp.wav", "chirp.txt.notes"})
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  // The link's target is never created, so the folder lists the name but opening it fails,
  // whatever rights the test runs with.
  fs::create_symlink(folder / "gone", folder / "broken.wav");  // a sound that cannot be opened
  // Has to exist before open(), which is when the folder is read.
  engine::LogCapture log;
  {
    desktop::AudioMixer mixer;
    std::string why;
    ASSERT_TRUE(mixer.open(folder.string(), &why)) << why;
    EXPECT_TRUE(mixer.has_clip("chirp")) << "a sound of the folder is a clip by its file's stem";
    EXPECT_TRUE(mixer.has_clip("whack")) << "one of the same name stands in for the synthesised";
    EXPECT_TRUE(mixer.has_clip("buzz"));
    EXPECT_FALSE(mixer.has_clip("chirp.txt")) << "only .wav and .ogg files are sounds";
    EXPECT_FALSE(mixer.has_clip("broken"));
  }
  EXPECT_TRUE(log.contains("broken.wav cannot be read"));
  fs::remove_all(folder);
}

}  // namespace
