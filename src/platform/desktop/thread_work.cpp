/*
 * Runs posted jobs one at a time on a worker thread and hands their completions back to whichever
 * thread calls poll(). Jobs and completions cross between the threads in Shared, whose fields are
 * read and written under its one mutex.
 */
#include "platform/desktop/thread_work.h"

#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/base/log.h"

namespace platform::desktop {

struct ThreadWork::Shared {
  std::mutex lock;
  std::condition_variable wake;     // the worker: a job or the stop
  std::condition_variable stopped;  // the destructor: the worker is done
  std::deque<std::pair<std::function<void()>, std::function<void()>>> jobs;
  std::vector<std::function<void()>> finished;
  bool stopping = false;
  bool done = false;
};

// The worker captures its own copy of the shared pointer, not this object, so a detached worker
// still has valid state.
ThreadWork::ThreadWork()
    : shared_(std::make_shared<Shared>()), worker_([shared = shared_] { run(shared); }) {}

ThreadWork::~ThreadWork() {
  bool done = false;
  {
    std::unique_lock<std::mutex> guard(shared_->lock);
    shared_->stopping = true;
    shared_->jobs.clear();
    shared_->wake.notify_all();
    // Waiting releases the mutex, which the worker needs to set its done flag.
    done = shared_->stopped.wait_for(guard, kExitWait, [this] { return shared_->done; });
  }
  if (done) {
    worker_.join();
  } else {
    engine::log_line("background work still running at exit is left unfinished");
    worker_.detach();
  }
}

void ThreadWork::post(std::function<void()> work, std::function<void()> done) {
  {
    std::lock_guard<std::mutex> guard(shared_->lock);
    shared_->jobs.emplace_back(std::move(work), std::move(done));
  }
  shared_->wake.notify_one();
}

void ThreadWork::poll() {
  std::vector<std::function<void()>> done;
  {
    std::lock_guard<std::mutex> guard(shared_->lock);
    done.swap(shared_->finished);
  }
  // Callbacks run with the mutex released, so one may call post() without deadlock; what finishes
  // meanwhile waits for the next poll().
  for (auto& d : done) d();
}

void ThreadWork::run(const std::shared_ptr<Shared>& shared) {
  // Below the main thread, so a frame never waits for a core behind background work.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
  Shared& s = *shared;
  for (;;) {
    std::pair<std::function<void()>, std::function<void()>> job;
    {
      std::unique_lock<std::mutex> guard(s.lock);
      s.wake.wait(guard, [&s] { return s.stopping || !s.jobs.empty(); });
      if (s.stopping) break;
      job = std::move(s.jobs.front());
      s.jobs.pop_front();
    }
    // Runs unlocked, so a long job blocks neither post() nor poll().
    job.first();
    std::lock_guard<std::mutex> guard(s.lock);
    // After the stop nobody polls: the result goes with the job.
    if (!s.stopping) s.finished.push_back(std::move(job.second));
  }
  // The lock from the wait ended with its block, so taking it again here is sound.
  std::lock_guard<std::mutex> guard(s.lock);
  s.done = true;
  s.stopped.notify_all();
}

}  // namespace platform::desktop
