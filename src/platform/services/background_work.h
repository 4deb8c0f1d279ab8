#pragma once

// Work too long for a frame (parsing a reply, Base64, decoding a picture), done away from the
// frame: on a worker thread on the desktop, a job a frame where there are no threads (the web).
// Either way the result comes back on the main thread, through poll(), like an HTTP reply.

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/scene/routine.h"

namespace platform {

class BackgroundWork {
 public:
  virtual ~BackgroundWork() = default;
  // `work` must touch nothing the main thread uses; `done` runs on the main thread in poll().
  virtual void post(std::function<void()> work, std::function<void()> done) = 0;
  // Runs the `done` of finished work (main thread, once a frame).
  virtual void poll() = 0;
};

// The result of `job` as a pending value a routine can await. Without a BackgroundWork the job
// runs at once.
template <class T>
engine::Pending<T> run_in_background(BackgroundWork* background, std::function<T()> job) {
  engine::Pending<T> pending;
  if (!background) {
    pending.fulfil(job());
    return pending;
  }
  auto result = std::make_shared<std::optional<T>>();
  background->post([result, job = std::move(job)] { *result = job(); },
                   [result, pending] { pending.fulfil(std::move(**result)); });
  return pending;
}

// One job a poll, on the calling thread: for builds without threads.
class SlicedWork : public BackgroundWork {
 public:
  void post(std::function<void()> work, std::function<void()> done) override;
  void poll() override;
  std::size_t waiting() const { return jobs_.size(); }

 private:
  std::vector<std::pair<std::function<void()>, std::function<void()>>> jobs_;
  std::size_t next_ = 0;
};

}  // namespace platform
