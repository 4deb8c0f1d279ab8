/*
 * Switches a component on and off, queues its destruction and runs its timed routines. The live
 * flag and the pending destruction together decide whether it counts as active, and a change to
 * either is followed by relist so that the world's lists can catch up. Finished or cancelled
 * routines are erased only while none of this component's routines is executing.
 */
#include "engine/scene/component.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace engine {

Component::~Component() {
  // Frames of routines go first: they may hold references into this component.
  routines_.clear();
  if (node_) node_->world().unregister_component(*this);
}

World& Component::world() const { return node_->world(); }

// Reaching one of these means the class has no work for the moment.
void Component::fixed_update() { idle_ |= kFixedBit; }
void Component::update() { idle_ |= kUpdateBit; }
void Component::late_update() { idle_ |= kLateBit; }
void Component::animate() { idle_ |= kAnimateBit; }

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!node_) return;
  if (enabled) {
    // Before awake has run only the flag is stored; activate_component runs awake and on_enable
    // later.
    if (node_->active_in_hierarchy() && awoken_ && !live_ && !destroy_pending_) {
      live_ = true;
      world().guarded(*this, "on_enable", [&] { on_enable(); });
      if (!started_ && !start_queued_) world().queue_start(*this);
      world().relist(*this);
    }
  } else if (live_) {
    // Cleared before the callback, so deactivating the node from inside on_disable does not call
    // it a second time.
    live_ = false;
    world().relist(*this);
    world().guarded(*this, "on_disable", [&] { on_disable(); });
  }
}

bool Component::active_and_enabled() const { return live_ && !destroy_pending_; }

void Component::destroy() {
  if (destroy_pending_ || !node_) return;
  destroy_pending_ = true;
  world().relist(*this);
  world().queue_destroy(*this);
}

void Component::start_routine(Routine routine) {
  if (!routine.valid()) return;
  if (!node_ || !node_->active_in_hierarchy() || destroy_pending_) {
    log_line("routine not started: node '" + (node_ ? node_->name() : std::string("?")) +
             "' is inactive");
    return;
  }
  routine.handle().promise().world = &world();
  // Listed before its first resume, so stop_all_routines can already cancel the routine during
  // that run.
  routines_.push_back(RunningRoutine{std::move(routine), false});
  world().list_routines(*this);
  resume_routine(routines_.size() - 1);
  erase_finished_routines();
}

void Component::resume_routine(std::size_t index) {
  // The vector may grow while the routine runs, so only the handle is held across the resume.
  Routine::Handle h = routines_[index].routine.handle();
  auto& promise = h.promise();
  promise.wake = nullptr;
  promise.wake_time = -1.0;
  // While the count is above zero erase_finished_routines does nothing, so a routine that starts
  // another on the same component keeps its own frame.
  ++executing_;
  h.resume();
  --executing_;
  if (h.done() && promise.error) {
    try {
      // Rethrown only to read its message; the failure is reported here and does not reach the
      // caller.
      std::rethrow_exception(promise.error);
    } catch (const std::exception& e) {
      world().report_failure(*this, "routine", e.what());
    } catch (...) {
      world().report_failure(*this, "routine", "unknown error");
    }
    promise.error = nullptr;
  }
}

void Component::erase_finished_routines() {
  if (executing_ > 0) return;
  std::erase_if(routines_, [](const RunningRoutine& r) { return r.cancelled || r.routine.done(); });
}

void Component::stop_all_routines() {
  for (auto& r : routines_) r.cancelled = true;
  // A routine that stops its own node is still running; its frame goes once it has suspended.
  erase_finished_routines();
}

std::size_t Component::running_routines() const {
  std::size_t n = 0;
  for (const auto& r : routines_)
    if (!r.cancelled && !r.routine.done()) ++n;
  return n;
}

namespace {
Routine repeat(std::function<void()> call, float first_delay, float interval) {
  // The loop has no exit of its own: with a delay of 2 and an interval of 5, calls come at about
  // 2, 7 and 12 seconds until the frame is destroyed or call throws.
  co_await wait_seconds(first_delay);
  for (;;) {
    call();
    co_await wait_seconds(interval);
  }
}
}  // namespace

void Component::invoke_repeating(std::function<void()> call, float first_delay, float interval) {
  start_routine(repeat(std::move(call), first_delay, interval));
}

}  // namespace engine
