#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/services/background_work.h"

namespace platform::desktop {

// Background work on one worker thread, in the order it was posted. Destroying it drops the jobs
// not yet started, whose `done` never runs, and waits for the job under way only a moment: a job
// still running then is left to finish on its own, so the program's exit never waits on it.
class ThreadWork : public BackgroundWork {
 public:
  static constexpr std::chrono::milliseconds kExitWait{200};

  ThreadWork();
  ~ThreadWork() override;
  ThreadWork(const ThreadWork&) = delete;
  ThreadWork& operator=(const ThreadWork&) = delete;

  void post(std::function<void()> work, std::function<void()> done) override;
  void poll() override;

 private:
  // What the worker shares with this object; the worker keeps it alive when it is left behind.
  struct Shared;
  static void run(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  std::thread worker_;
};

}  // namespace platform::desktop
