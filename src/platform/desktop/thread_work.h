#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/services/background_work.h"

namespace platform::desktop {

// Background work on one worker thread, in the order it was posted. Destroying it waits for the
// job under way and drops the rest, whose `done` never runs.
class ThreadWork : public BackgroundWork {
 public:
  ThreadWork();
  ~ThreadWork() override;
  ThreadWork(const ThreadWork&) = delete;
  ThreadWork& operator=(const ThreadWork&) = delete;

  void post(std::function<void()> work, std::function<void()> done) override;
  void poll() override;

 private:
  void run();

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::pair<std::function<void()>, std::function<void()>>> jobs_;
  std::vector<std::function<void()>> finished_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace platform::desktop
