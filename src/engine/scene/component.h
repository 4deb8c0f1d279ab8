#pragma once

// Components and their moments. Each moment is optional; the world calls them in this order:
// - awake: once, when the node is first active in hierarchy (at add_component on an active node,
//   or when the scene being built activates).
// - on_enable / on_disable: each time the component becomes / stops being enabled and active in
//   hierarchy. Activating a subtree runs awake then on_enable component by component, node by node,
//   parent before children, components in the order added. Deactivating runs on_disable and stops
//   every timed routine of the subtree's components.
// - start: once, called from the start of the next frame, before the component's first fixed_update
//   or update.
// - fixed_update: every physics step, before that step's on_trigger_enter / stay / exit.
// - on_drag: once in each frame in which a held pointer whose press began on this node's DragArea
//   moved.
// - update: every frame, after the physics steps and pointer events, before timed routines resume.
// - late_update: every frame, after timed routines resumed and the animation pass.
// Fixed, frame, drag and trigger moments reach only components that are enabled and active in
// hierarchy. Exceptions thrown from a moment are logged and the frame goes on.
// The frame loop keeps a list per moment of the components that have work for it: a component
// whose fixed_update, update, animate or late_update is the empty one here leaves that list after
// its first call.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/routine.h"

namespace engine {

class Node;
class World;
class Collider;

class Component : public Lifetime {
 public:
  Component() = default;
  // Copies keep field values and the enabled flag; node, routines and moments start afresh.
  Component(const Component& other) : Lifetime(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  Node& node() const { return *node_; }
  World& world() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool active_and_enabled() const;

  // Removes the component at the end of the frame.
  void destroy();
  bool destroy_pending() const { return destroy_pending_; }

  template <class T>
  T* get_component() const;

  // Timed routines. The routine runs at once up to its first co_await.
  void start_routine(Routine routine);
  void stop_all_routines();
  std::size_t running_routines() const;
  // Calls `call` after first_delay seconds, then every interval seconds (scaled time), until the
  // node is deactivated or the component destroyed.
  void invoke_repeating(std::function<void()> call, float first_delay, float interval);

 protected:
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void start() {}
  virtual void fixed_update();
  virtual void update();
  virtual void late_update();
  virtual void on_trigger_enter(Collider& /*other*/) {}
  virtual void on_trigger_stay(Collider& /*other*/) {}
  virtual void on_trigger_exit(Collider& /*other*/) {}
  virtual void on_drag() {}
  // Engine animation components only (clip player, animator): advance their pose, in the
  // animation pass after timed routines and before late updates.
  virtual void animate();

 private:
  friend class Node;
  friend class MomentList;
  friend class World;
  friend class Physics;
  friend class UiSystem;

  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool start_queued_ = false;
  bool live_ = false;  // on_enable ran and on_disable has not yet
  bool destroy_pending_ = false;
  std::size_t registry_index_ = 0;
  std::uint64_t order_ = 0;  // place among every component the world has registered
  // Moments, as bits: those this component's class leaves empty, and the lists it is on.
  enum MomentBit : std::uint8_t {
    kFixedBit = 1,
    kUpdateBit = 2,
    kAnimateBit = 4,
    kLateBit = 8,
    kRoutinesBit = 16
  };
  std::uint8_t idle_ = 0;
  std::uint8_t listed_ = 0;
  struct RunningRoutine {
    Routine routine;
    bool cancelled = false;
  };
  std::vector<RunningRoutine> routines_;
  int executing_ = 0;  // routines of this component on the call stack right now
  void resume_routine(std::size_t index);
  void erase_finished_routines();
};

}  // namespace engine
