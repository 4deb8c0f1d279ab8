#pragma once

// The game's effect sounds, synthesised at start: mono 16-bit samples.

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

struct SynthSound {
  std::string name;
  std::vector<std::int16_t> samples;
};

inline constexpr int kSynthRate = 44100;

// "whack" (the hand's slap), "fail" (a falling wah-wah), "win" (a rising arpeggio), "buzz" (wing
// hum that loops without a seam) and "click" (a soft tap for buttons).
std::vector<SynthSound> synthesise_sounds();

// A RIFF/WAVE file image of mono 16-bit samples, for the mixer's loaders.
std::vector<std::uint8_t> wav_image(const std::vector<std::int16_t>& samples, int rate);

}  // namespace desktop
