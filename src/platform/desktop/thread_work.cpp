#include "platform/desktop/thread_work.h"

#include <sys/resource.h>
#include <unistd.h>

#include <utility>

namespace platform::desktop {

ThreadWork::ThreadWork() : worker_([this] { run(); }) {}

ThreadWork::~ThreadWork() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  worker_.join();
}

void ThreadWork::post(std::function<void()> work, std::function<void()> done) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    jobs_.emplace_back(std::move(work), std::move(done));
  }
  wake_.notify_one();
}

void ThreadWork::poll() {
  std::vector<std::function<void()>> done;
  {
    std::lock_guard<std::mutex> guard(lock_);
    done.swap(finished_);
  }
  for (auto& d : done) d();
}

void ThreadWork::run() {
  // Below the main thread, so a frame never waits for a core behind background work.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
  for (;;) {
    std::pair<std::function<void()>, std::function<void()>> job;
    {
      std::unique_lock<std::mutex> guard(lock_);
      wake_.wait(guard, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job.first();
    std::lock_guard<std::mutex> guard(lock_);
    finished_.push_back(std::move(job.second));
  }
}

}  // namespace platform::desktop
