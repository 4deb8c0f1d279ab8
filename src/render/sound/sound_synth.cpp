#include "render/sound/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace render {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Mix levels: the RMS of each sound's loudest window, in dBFS. The slap is the
// loudest effect and the jingles stay under it; the wing hum is a bed under everything.
constexpr float kWhackLevel = -12.0f;
constexpr float kZapLevel = -14.0f;
constexpr float kJingleLevel = -14.0f;
constexpr float kPoofLevel = -16.0f;
constexpr float kCoinLevel = -25.0f;
constexpr float kLandLevel = -24.0f;
constexpr float kClickLevel = -29.0f;
constexpr float kSuckLevel = -22.0f;
constexpr float kBuzzLevel = -30.0f;
constexpr float kPeakCeiling = 0.89f;  // -1 dBFS

float loudest_window_rms(const std::vector<float>& wave) {
  const std::size_t window = static_cast<std::size_t>(kLevelWindowSeconds * kSynthRate);
  if (wave.empty()) return 0.0f;
  double sum = 0.0, best = 0.0;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    sum += static_cast<double>(wave[i]) * wave[i];
    if (i >= window) sum -= static_cast<double>(wave[i - window]) * wave[i - window];
    best = std::max(best, sum / static_cast<double>(window));
  }
  return static_cast<float>(std::sqrt(std::max(best, 0.0)));
}

// Scales the wave so its loudest window (silence past either end) has the RMS of `level_dbfs`, its
// peaks held under the ceiling: a sound too peaky for its level comes out quieter, never clipped.
std::vector<std::int16_t> to_pcm(const std::vector<float>& wave, float level_dbfs) {
  float loudest = 1e-6f;
  for (float v : wave) loudest = std::max(loudest, std::abs(v));
  const float rms = std::max(loudest_window_rms(wave), 1e-9f);
  const float gain = std::min(std::pow(10.0f, level_dbfs / 20.0f) / rms, kPeakCeiling / loudest);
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
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  float low = 0.0f, phase = 0.0f;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const float t = t_of(i);
    low += (noise(rng) - low) * 0.35f;
    const float crack = low * std::exp(-t * 38.0f);
    phase += kTwoPi * (150.0f * std::exp(-t * 9.0f) + 45.0f) / kSynthRate;
    const float thump = std::sin(phase) * std::exp(-t * 14.0f);
    // Driven into a soft clip: a slap is loud for its length, not one sharp peak.
    w[i] = std::tanh((crack * 0.9f + thump * 0.8f) * 3.0f);
  }
  return to_pcm(w, kWhackLevel);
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
      const float bend = n == 2 ? std::pow(0.5f, t / lengths[n]) : 1.0f - 0.04f * t / lengths[n];
      const float vibrato = n == 2 ? 1.0f + 0.015f * std::sin(kTwoPi * 5.0f * t) : 1.0f;
      phase += kTwoPi * pitches[n] * bend * vibrato / kSynthRate;
      const float tone = std::tanh(std::sin(phase) * 2.5f) * 0.6f + std::sin(phase * 2.0f) * 0.15f;
      const float env =
          std::min(t / 0.015f, 1.0f) * std::clamp((lengths[n] - t) / 0.08f, 0.0f, 1.0f);
      w[i] += tone * env;
    }
  }
  return to_pcm(w, kJingleLevel);
}

// A rising major arpeggio with a held top note and a sparkle.
std::vector<std::int16_t> win() {
  std::vector<float> w = blank(1.4f);
  const float notes[5] = {523.25f, 659.25f, 783.99f, 1046.5f, 1318.5f};
  for (int n = 0; n < 5; ++n) {
    const float start = 0.09f * static_cast<float>(n);
    const float length = n >= 3 ? 1.4f - start : 0.35f;
    const auto first = static_cast<std::size_t>(start * kSynthRate);
    for (std::size_t i = first; i < w.size(); ++i) {
      const float t = t_of(i) - start;
      if (t > length) break;
      const float phase = kTwoPi * notes[n] * t;
      const float tone =
          std::sin(phase) * 0.7f + std::sin(phase * 2.0f) * 0.2f + std::sin(phase * 3.0f) * 0.08f;
      const float env = std::min(t / 0.01f, 1.0f) * std::exp(-t * (n >= 3 ? 2.5f : 6.0f)) *
                        std::clamp((length - t) / 0.05f, 0.0f, 1.0f);
      w[i] += tone * env * 0.5f;
    }
  }
  return to_pcm(w, kJingleLevel);
}

// A one-pole low-pass step: the state moves towards the input by a share set by the cutoff.
struct LowPass {
  float a;
  float y = 0.0f;
  explicit LowPass(float cutoff_hz) : a(1.0f - std::exp(-kTwoPi * cutoff_hz / kSynthRate)) {}
  float operator()(float x) { return y += (x - y) * a; }
};

// Wing hum: a buzzy wave at a whole number of cycles per loop with a wobble that also loops,
// through two low-pass poles so it hums rather than rasps. The filters run a loop first, so the
// loop kept starts from the state it ends in and closes without a seam.
std::vector<std::int16_t> buzz() {
  const float seconds = 0.5f;
  const std::size_t n = static_cast<std::size_t>(seconds * kSynthRate);
  std::vector<float> w(n, 0.0f);
  const float base = 520.0f;  // 260 cycles in the loop
  const float wobble = 8.0f;  // 4 cycles in the loop
  LowPass first(1400.0f), second(1400.0f);
  for (int pass = 0; pass < 2; ++pass) {
    float phase = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
      const float t = t_of(i);
      const float f = base * (1.0f + 0.02f * std::sin(kTwoPi * wobble * t));
      phase += kTwoPi * f / kSynthRate;
      const float saw = 2.0f * (phase / kTwoPi - std::floor(phase / kTwoPi + 0.5f));
      const float body = saw * 0.5f + std::sin(phase) * 0.5f;
      const float flutter = 0.8f + 0.2f * std::sin(kTwoPi * wobble * 2.0f * t);
      w[i] = second(first(body * flutter));
    }
  }
  return to_pcm(w, kBuzzLevel);
}

// Sucking: wet, low gulps twice a second over a slurp of filtered noise; both loop in the clip.
std::vector<std::int16_t> suck() {
  const float seconds = 1.0f;
  const std::size_t n = static_cast<std::size_t>(seconds * kSynthRate);
  std::vector<float> w(n, 0.0f);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  LowPass slurp_lp(700.0f);
  std::vector<float> slurp(n + n / 10);
  for (float& v : slurp) v = slurp_lp(noise(rng));
  const std::size_t fade = n / 10;
  for (std::size_t i = 0; i < n; ++i) {
    const float t = t_of(i);
    // The noise's tail crossfades into its head, so the loop has no seam.
    float hiss = slurp[i];
    if (i < fade) {
      const float k = static_cast<float>(i) / static_cast<float>(fade);
      hiss = slurp[i] * k + slurp[n + i] * (1.0f - k);
    }
    const float beat = std::fmod(t * 2.0f, 1.0f);  // two gulps a second
    const float gulp_env = std::sin(3.14159265f * std::min(beat / 0.45f, 1.0f));
    const float gulp = std::sin(kTwoPi * (150.0f * t + 90.0f * beat * beat / 2.0f)) *
                       (beat < 0.45f ? gulp_env : 0.0f);
    const float pull = 0.35f + 0.65f * std::pow(std::sin(3.14159265f * beat), 2.0f);
    w[i] = gulp * 0.7f + hiss * 1.6f * pull;
  }
  return to_pcm(w, kSuckLevel);
}

// Touching down: a soft low tap with a short blip down.
std::vector<std::int16_t> land() {
  std::vector<float> w = blank(0.16f);
  float phase = 0.0f;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const float t = t_of(i);
    phase += kTwoPi * (520.0f * std::exp(-t * 14.0f) + 180.0f) / kSynthRate;
    w[i] = std::sin(phase) * std::exp(-t * 30.0f) * std::min(t / 0.003f, 1.0f);
  }
  return to_pcm(w, kLandLevel);
}

// Taking off: a quick chirp up with a breath of air.
std::vector<std::int16_t> liftoff() {
  std::vector<float> w = blank(0.2f);
  std::mt19937 rng(13);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  LowPass air(2500.0f);
  float phase = 0.0f;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const float t = t_of(i);
    phase += kTwoPi * (320.0f + 4000.0f * t) / kSynthRate;
    const float env = std::min(t / 0.01f, 1.0f) * std::exp(-t * 16.0f);
    w[i] = (std::sin(phase) * 0.7f + air(noise(rng)) * 0.6f) * env;
  }
  return to_pcm(w, kLandLevel);
}

// An obstacle hit: a short electric zap, a buzzing square that drops in pitch with crackle.
std::vector<std::int16_t> zap() {
  std::vector<float> w = blank(0.28f);
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  float phase = 0.0f;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const float t = t_of(i);
    phase += kTwoPi * (900.0f * std::exp(-t * 9.0f) + 110.0f) / kSynthRate;
    const float square = std::sin(phase) > 0.0f ? 1.0f : -1.0f;
    const float crackle = noise(rng) * (std::sin(kTwoPi * 60.0f * t) > 0.3f ? 1.0f : 0.2f);
    const float env = std::min(t / 0.002f, 1.0f) * std::exp(-t * 11.0f);
    w[i] = (square * 0.55f + crackle * 0.45f) * env;
  }
  return to_pcm(w, kZapLevel);
}

// A drained body turning to bones: a soft puff of air that swells and fades, over a low drop.
std::vector<std::int16_t> poof() {
  std::vector<float> w = blank(0.55f);
  std::mt19937 rng(19);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  LowPass puff_lp(900.0f), puff_lp2(900.0f);
  float phase = 0.0f;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const float t = t_of(i);
    phase += kTwoPi * (220.0f * std::exp(-t * 5.0f) + 60.0f) / kSynthRate;
    const float env = std::min(t / 0.04f, 1.0f) * std::exp(-t * 6.5f);
    w[i] = (puff_lp2(puff_lp(noise(rng))) * 2.2f + std::sin(phase) * 0.35f) * env;
  }
  return to_pcm(w, kPoofLevel);
}

// A coin reaching the counter: two bright notes.
std::vector<std::int16_t> coin() {
  std::vector<float> w = blank(0.22f);
  for (std::size_t i = 0; i < w.size(); ++i) {
    const float t = t_of(i);
    const float f = t < 0.06f ? 1318.5f : 1760.0f;
    w[i] = (std::sin(kTwoPi * f * t) + 0.3f * std::sin(kTwoPi * f * 2.0f * t)) *
           std::exp(-t * 14.0f) * std::min(t / 0.002f, 1.0f);
  }
  return to_pcm(w, kCoinLevel);
}

std::vector<std::int16_t> click() {
  std::vector<float> w = blank(0.06f);
  for (std::size_t i = 0; i < w.size(); ++i) {
    const float t = t_of(i);
    w[i] = std::sin(kTwoPi * 1400.0f * t) * std::exp(-t * 90.0f);
  }
  return to_pcm(w, kClickLevel);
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
  return {{"whack", whack()}, {"fail", fail()}, {"win", win()},   {"buzz", buzz()},
          {"click", click()}, {"suck", suck()}, {"land", land()}, {"liftoff", liftoff()},
          {"zap", zap()},     {"poof", poof()}, {"coin", coin()}};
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

}  // namespace render
