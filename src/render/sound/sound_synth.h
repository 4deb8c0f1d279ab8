#pragma once

// The game's effect sounds, synthesised at start: mono 16-bit samples.

#include <cstdint>
#include <string>
#include <vector>

namespace render {

struct SynthSound {
  std::string name;
  std::vector<std::int16_t> samples;
};

inline constexpr int kSynthRate = 44100;
// Each sound's level is set on the RMS of its loudest window of this length (the momentary
// window of broadcast loudness meters), so a short slap and a long jingle compare as heard.
inline constexpr float kLevelWindowSeconds = 0.4f;

// "whack" (the hand's slap), "fail" (a falling wah-wah), "win" (a rising arpeggio), "buzz" (wing
// hum that loops without a seam), "click" (a soft tap for buttons), "suck" (gulps, looping),
// "land" and "liftoff" (touching the skin and leaving it), "zap" (an obstacle hit), "poof" (a
// drained body turning to bones) and "coin" (a coin reaching the counter).
std::vector<SynthSound> synthesise_sounds();

// A RIFF/WAVE file image of mono 16-bit samples, for the mixer's loaders.
std::vector<std::uint8_t> wav_image(const std::vector<std::int16_t>& samples, int rate);

}  // namespace render
