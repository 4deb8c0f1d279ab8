/*
 * Computes a handful of short sound effects from formulas and can wrap samples as a WAV image in
 * memory. Each effect fills a blank float buffer sample by sample from oscillators, noise and
 * envelopes, without minding the level. A shared last step then scales the buffer to a chosen peak
 * and converts it to 16-bit samples. The WAV writer builds its header byte by byte, low byte
 * first, so the result does not depend on the machine's byte order.
 */
#include "render/sound/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace desktop {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Scales the wave so its loudest sample sits at `peak` of full scale: loud, never clipped.
std::vector<std::int16_t> to_pcm(const std::vector<float>& wave, float peak) {
  // Starting above 0 keeps the division below finite for a silent or empty wave.
  float loudest = 1e-6f;
  for (float v : wave) loudest = std::max(loudest, std::abs(v));
  // With a peak of 0.85 and a loudest sample of 1.7 the gain is 0.5, and that sample becomes 0.85
  // * 32767, about 27852.
  const float gain = peak / loudest;
  std::vector<std::int16_t> out(wave.size());
  for (std::size_t i = 0; i < wave.size(); ++i)
    out[i] =
        static_cast<std::int16_t>(std::lround(std::clamp(wave[i] * gain, -1.0f, 1.0f) * 32767.0f));
  return out;
}

std::vector<float> blank(float seconds) {
  return std::vector<float>(static_cast<std::size_t>(seconds * kSynthRate), 0.0f);
}

float t_of(std::size_t i) { return static_cast<float>(i) / kSynthRate; }

// A slap: a burst of filtered noise over a falling thump.
std::vector<std::int16_t> whack() {
  std::vector<float> w = blank(0.35f);
  // The fixed seed makes the noise the same on each run.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  float low = 0.0f, phase = 0.0f;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const float t = t_of(i);
    // A simple low-pass filter: each sample moves 35 percent of the way towards new noise, which
    // dulls the hiss.
    low += (noise(rng) - low) * 0.35f;
    const float crack = low * std::exp(-t * 38.0f);
    // The pitch falls from 195 Hz towards 45 Hz. Adding up the phase step by step keeps the wave
    // continuous while the frequency changes.
    phase += kTwoPi * (150.0f * std::exp(-t * 9.0f) + 45.0f) / kSynthRate;
    const float thump = std::sin(phase) * std::exp(-t * 14.0f);
    w[i] = crack * 0.9f + thump * 0.8f;
  }
  return to_pcm(w, 0.85f);
}

// Three falling notes, each bending down, on a soft square.
std::vector<std::int16_t> fail() {
  std::vector<float> w = blank(1.5f);
  const float starts[3] = {0.0f, 0.35f, 0.7f};
  const float pitches[3] = {392.0f, 370.0f, 349.0f};
  const float lengths[3] = {0.32f, 0.32f, 0.8f};
  for (int n = 0; n < 3; ++n) {
    float phase = 0.0f;
    const auto first = static_cast<std::size_t>(starts[n] * kSynthRate);
    for (std::size_t i = first; i < w.size(); ++i) {
      const float t = t_of(i) - starts[n];
      if (t > lengths[n]) break;
      // The last note slides down a whole octave, from 349 to 174.5 Hz. The first two sink by 4
      // percent, the first from 392 to about 376 Hz.
      const float bend = n == 2 ? std::pow(0.5f, t / lengths[n]) : 1.0f - 0.04f * t / lengths[n];
      const float vibrato = n == 2 ? 1.0f + 0.015f * std::sin(kTwoPi * 5.0f * t) : 1.0f;
      phase += kTwoPi * pitches[n] * bend * vibrato / kSynthRate;
      // tanh flattens the tops of the sine into a rounded square, and the second sine adds the
      // octave above.
      const float tone = std::tanh(std::sin(phase) * 2.5f) * 0.6f + std::sin(phase * 2.0f) * 0.15f;
      // Fades in over 15 ms and out over the last 80 ms, so a note neither starts nor stops with a
      // click.
      const float env =
          std::min(t / 0.015f, 1.0f) * std::clamp((lengths[n] - t) / 0.08f, 0.0f, 1.0f);
      w[i] += tone * env;
    }
  }
  return to_pcm(w, 0.7f);
}

// A rising major arpeggio with a held top note and a sparkle.
std::vector<std::int16_t> win() {
  std::vector<float> w = blank(1.4f);
  const float notes[5] = {523.25f, 659.25f, 783.99f, 1046.5f, 1318.5f};
  for (int n = 0; n < 5; ++n) {
    const float start = 0.09f * static_cast<float>(n);
    // The top two notes ring until the buffer ends: the fourth starts at 0.27 s and lasts 1.13 s.
    // The others last 0.35 s and overlap, as a new one starts every 0.09 s, hence the adding into
    // w below.
    const float length = n >= 3 ? 1.4f - start : 0.35f;
    const auto first = static_cast<std::size_t>(start * kSynthRate);
    for (std::size_t i = first; i < w.size(); ++i) {
      const float t = t_of(i) - start;
      if (t > length) break;
      // The pitch is constant within a note, so the phase comes straight from the time.
      const float phase = kTwoPi * notes[n] * t;
      const float tone =
          std::sin(phase) * 0.7f + std::sin(phase * 2.0f) * 0.2f + std::sin(phase * 3.0f) * 0.08f;
      const float env = std::min(t / 0.01f, 1.0f) * std::exp(-t * (n >= 3 ? 2.5f : 6.0f)) *
                        std::clamp((length - t) / 0.05f, 0.0f, 1.0f);
      w[i] += tone * env * 0.5f;
    }
  }
  return to_pcm(w, 0.7f);
}

// Wing hum: a buzzy wave at a whole number of cycles per loop, with a wobble that also loops.
std::vector<std::int16_t> buzz() {
  const float seconds = 0.5f;
  std::vector<float> w = blank(seconds);
  const float base = 560.0f;  // 280 cycles in the loop
  const float wobble = 8.0f;  // 4 cycles in the loop
  float phase = 0.0f;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const float t = t_of(i);
    const float f = base * (1.0f + 0.02f * std::sin(kTwoPi * wobble * t));
    phase += kTwoPi * f / kSynthRate;
    // A sawtooth between -1 and 1: a quarter of a cycle gives 0.5, and three quarters give 2 *
    // (0.75 - 1) = -0.5.
    const float saw = 2.0f * (phase / kTwoPi - std::floor(phase / kTwoPi + 0.5f));
    const float body = saw * 0.6f + std::sin(phase * 2.0f) * 0.25f;
    // The loudness swings between 0.5 and 1 at 16 Hz, which is 8 whole cycles in the half second,
    // so it meets itself at the loop point.
    const float flutter = 0.75f + 0.25f * std::sin(kTwoPi * wobble * 2.0f * t);
    w[i] = body * flutter;
  }
  // The frequency wobble integrates to a whole number of cycles, so the loop closes cleanly.
  return to_pcm(w, 0.45f);
}

std::vector<std::int16_t> click() {
  std::vector<float> w = blank(0.06f);
  for (std::size_t i = 0; i < w.size(); ++i) {
    const float t = t_of(i);
    // The decay brings the tone down to under 1 percent by the end of the 60 ms, so it needs no
    // separate fade out.
    w[i] = std::sin(kTwoPi * 1400.0f * t) * std::exp(-t * 90.0f);
  }
  return to_pcm(w, 0.5f);
}

// Writes the low byte first: 0x1234 becomes 34 12. Bits above the lowest 16 are dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

}  // namespace

std::vector<SynthSound> synthesise_sounds() {
  return {
      {"whack", whack()}, {"fail", fail()}, {"win", win()}, {"buzz", buzz()}, {"click", click()}};
}

std::vector<std::uint8_t> wav_image(const std::vector<std::int16_t>& samples, int rate) {
  std::vector<std::uint8_t> out;
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The size counts what follows this field: 36 more header bytes plus the samples. Three samples
  // make 6 data bytes, a value of 42 and an image of 50 bytes.
  put32(out, 36 + data_bytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, static_cast<std::uint32_t>(rate));
  // Bytes per second, then bytes per sample frame and bits per sample. All three follow from one
  // channel of 16 bits and must change together with it.
  put32(out, static_cast<std::uint32_t>(rate * 2));
  put16(out, 2);
  put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(out, data_bytes);
  // The cast keeps the two's complement bits, so -1 is written as FF FF.
  for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace desktop
