#include "platform/services/background_work.h"

namespace platform {

void SlicedWork::post(std::function<void()> work, std::function<void()> done) {
  jobs_.emplace_back(std::move(work), std::move(done));
}

void SlicedWork::poll() {
  if (next_ >= jobs_.size()) return;
  // Moved out first: `done` may post more work.
  auto job = std::move(jobs_[next_++]);
  if (next_ == jobs_.size()) {
    jobs_.clear();
    next_ = 0;
  }
  job.first();
  job.second();
}

}  // namespace platform
