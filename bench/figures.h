#pragma once

// Headline figures of a benchmark program. Benchmarks record them while they run (the last,
// longest run of each wins) and main prints each as "figure <name> <value> <unit>" at the end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Figure {
  double value;
  std::string unit;
};

inline std::map<std::string, Figure>& figures() {
  static std::map<std::string, Figure> all;
  return all;
}

inline void record(const std::string& name, double value, const std::string& unit) {
  figures()[name] = {value, unit};
}

// Wall-clock durations of single iterations, in microseconds.
class Samples {
 public:
  explicit Samples(std::size_t expected) { us_.reserve(expected); }
  template <class Fn>
  void time(Fn&& fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    const auto end = std::chrono::steady_clock::now();
    us_.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  void add(double us) { us_.push_back(us); }
  double mean() const {
    double sum = 0.0;
    for (double us : us_) sum += us;
    return us_.empty() ? 0.0 : sum / static_cast<double>(us_.size());
  }
  double median() {
    if (us_.empty()) return 0.0;
    auto mid = us_.begin() + static_cast<std::ptrdiff_t>(us_.size() / 2);
    std::nth_element(us_.begin(), mid, us_.end());
    return *mid;
  }

 private:
  std::vector<double> us_;
};

// Where benchmarks put their files: $MOSQUITO_BENCH_DIR, else beside the program, so the disk
// is a real one (a tmpfs /tmp would make every fsync free).
inline std::filesystem::path data_dir() {
  namespace fs = std::filesystem;
  fs::path dir;
  if (const char* env = std::getenv("MOSQUITO_BENCH_DIR"); env && *env)
    dir = env;
  else
    dir = fs::read_symlink("/proc/self/exe").parent_path() / "bench-data";
  fs::create_directories(dir);
  return dir;
}

// Runs the registered benchmarks, then derive() (figures made of figures), then prints figures.
inline int run(int argc, char** argv, const std::function<void()>& derive = {}) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (derive) derive();
  for (const auto& [name, figure] : figures())
    std::printf("figure %s %.2f %s\n", name.c_str(), figure.value, figure.unit.c_str());
  return 0;
}

}  // namespace bench
