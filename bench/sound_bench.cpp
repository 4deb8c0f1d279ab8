// The mix: how loud each synthesised sound is (RMS over the whole sound and over its loudest
// 0.4 s, and its peak, in dBFS), so
// the levels that keep jingles under the loudest effect and the buzz under everything are seen.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "figures.h"
#include "render/sound/sound_synth.h"

namespace {

double dbfs(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-9)); }

void BM_SynthesiseSounds(benchmark::State& state) {
  std::vector<render::SynthSound> sounds;
  for (auto _ : state) {
    sounds = render::synthesise_sounds();
    benchmark::DoNotOptimize(sounds.data());
  }
  for (const render::SynthSound& sound : sounds) {
    double squares = 0.0, peak = 0.0;
    for (std::int16_t s : sound.samples) {
      const double v = s / 32768.0;
      squares += v * v;
      peak = std::max(peak, std::abs(v));
    }
    const double rms =
        std::sqrt(squares / static_cast<double>(std::max<std::size_t>(sound.samples.size(), 1)));
    // The level the mix sets: the RMS of the loudest window.
    const std::size_t window =
        static_cast<std::size_t>(render::kLevelWindowSeconds * render::kSynthRate);
    double sum = 0.0, loudest = 0.0;
    for (std::size_t i = 0; i < sound.samples.size(); ++i) {
      const double v = sound.samples[i] / 32768.0;
      sum += v * v;
      if (i >= window) {
        const double old = sound.samples[i - window] / 32768.0;
        sum -= old * old;
      }
      loudest = std::max(loudest, sum / static_cast<double>(window));
    }
    bench::record("sound_" + sound.name + "_rms", dbfs(rms), "dBFS");
    bench::record("sound_" + sound.name + "_loudest_400ms_rms", dbfs(std::sqrt(loudest)), "dBFS");
    bench::record("sound_" + sound.name + "_peak", dbfs(peak), "dBFS");
  }
}
BENCHMARK(BM_SynthesiseSounds)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::run(argc, argv); }
