#include "engine/scene/world.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/scene/camera.h"
#include "engine/base/log.h"

namespace engine {

namespace {
std::string type_name(const Component& c) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
  std::string out = status == 0 && demangled ? demangled : typeid(c).name();
  std::free(demangled);
  return out;
}
}  // namespace

World::World() : physics_(*this), ui_(*this) {}

World::~World() {
  phase_ = Phase::Sweep;
  // Nodes go while the subsystems they register with still exist; no moments run now.
  while (!roots_.empty()) roots_.pop_back();
}

Node& World::create_node(std::string name, Node* parent) {
  std::unique_ptr<Node> owned(new Node(*this, std::move(name)));
  Node& node = *owned;
  node.parent_ = parent;
  if (building()) {
    node.held_ = true;
    if (!parent || !parent->held_) held_tops_.push_back(Ref<Node>(node));
  }
  if (parent) {
    if (parent->destroy_pending_) node.destroy_pending_ = true;
    parent->children_.push_back(std::move(owned));
  } else {
    roots_.push_back(std::move(owned));
  }
  if (!node.held_) node.update_activation(parent ? parent->active_in_hierarchy_ : true);
  return node;
}

std::vector<Node*> World::roots() const {
  std::vector<Node*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

namespace {
Node* find_active_below(Node& node, std::string_view name) {
  if (!node.active_in_hierarchy()) return nullptr;
  if (node.name() == name) return &node;
  for (std::size_t i = 0; i < node.child_count(); ++i)
    if (Node* n = find_active_below(*node.child(i), name)) return n;
  return nullptr;
}
}  // namespace

Node* World::find_active(std::string_view name) const {
  for (const auto& r : roots_)
    if (Node* n = find_active_below(*r, name)) return n;
  return nullptr;
}

void World::build(const SceneBuilder& builder) {
  ++build_depth_;
  try {
    builder(*this);
  } catch (...) {
    --build_depth_;
    if (build_depth_ == 0) {
      for (auto& top : std::exchange(held_tops_, {}))
        if (Node* n = top.get()) n->release_hold();
    }
    throw;
  }
  if (--build_depth_ > 0) return;
  for (auto& top : std::exchange(held_tops_, {})) {
    Node* n = top.get();
    if (!n) continue;
    n->release_hold();
    n->update_activation(n->parent_ ? n->parent_->active_in_hierarchy_ : true);
  }
}

void World::register_scene(std::string name, SceneBuilder builder) {
  for (auto& s : scenes_)
    if (s.name == name) {
      s.builder = std::move(builder);
      return;
    }
  scenes_.push_back(Scene{std::move(name), std::move(builder)});
}

bool World::has_scene(std::string_view name) const {
  return std::any_of(scenes_.begin(), scenes_.end(), [&](const Scene& s) { return s.name == name; });
}

void World::load_scene(std::string_view name) {
  if (!has_scene(name)) {
    log_line("cannot load scene '" + std::string(name) + "': no scene has that name");
    return;
  }
  requested_scene_ = std::string(name);
}

bool World::load_scene_now(std::string_view name) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const Scene& s) { return s.name == name; });
  if (it == scenes_.end()) {
    log_line("cannot load scene '" + std::string(name) + "': no scene has that name");
    return false;
  }
  const SceneBuilder builder = it->builder;  // a builder may register scenes itself
  requested_scene_.clear();
  unload_scene();
  scene_name_ = std::string(name);
  ++scene_loads_;
  build(builder);
  compact_registry();
  return true;
}

void World::unload_scene() {
  std::vector<Node*> doomed;
  for (const auto& r : roots_)
    if (!r->survives_loads_) doomed.push_back(r.get());
  for (Node* n : doomed) destroy_node_now(*n);
  pending_node_destroys_.clear();
  pending_component_destroys_.clear();
  compact_registry();
}

Camera* World::main_camera() const {
  Camera* first = nullptr;
  for (Component* c : components_) {
    auto* cam = dynamic_cast<Camera*>(c);
    if (!cam || !cam->active_and_enabled()) continue;
    if (cam->main) return cam;
    if (!first) first = cam;
  }
  return first;
}

void World::register_component(Component& c) {
  c.registry_index_ = components_.size();
  components_.push_back(&c);
  ++registrations_;
}

void World::unregister_component(Component& c) {
  if (c.registry_index_ < components_.size() && components_[c.registry_index_] == &c) {
    components_[c.registry_index_] = nullptr;
    registry_has_holes_ = true;
  }
}

void World::compact_registry() {
  if (!registry_has_holes_) return;
  std::erase(components_, nullptr);
  for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->registry_index_ = i;
  registry_has_holes_ = false;
}

void World::queue_start(Component& c) {
  c.start_queued_ = true;
  pending_starts_.push_back(Ref<Component>(c));
}

void World::queue_destroy(Node& node) { pending_node_destroys_.push_back(Ref<Node>(node)); }

void World::queue_destroy(Component& c) { pending_component_destroys_.push_back(Ref<Component>(c)); }

void World::report_failure(Component& c, const char* moment, const char* what) {
  log_line("error in " + std::string(moment) + " of " + type_name(c) + " on '" + c.node().name() + "': " + what);
}

void World::frame(float unscaled_dt) {
  time_.begin_frame(unscaled_dt);
  for (std::size_t i = 0; i < pollers_.size(); ++i) pollers_[i].second();

  phase_ = Phase::Starts;
  run_pending_starts();

  phase_ = Phase::Physics;
  run_physics();

  phase_ = Phase::Pointer;
  input_.begin_frame();
  ui_.process_pointer();

  phase_ = Phase::Update;
  run_updates(&Component::update, "update");

  phase_ = Phase::Routines;
  run_routines();

  phase_ = Phase::Animation;
  run_updates(&Component::animate, "animate");

  phase_ = Phase::LateUpdate;
  run_updates(&Component::late_update, "late_update");

  phase_ = Phase::Draw;
  if (draw_hook_) draw_hook_(*this);

  phase_ = Phase::Sweep;
  sweep();

  phase_ = Phase::Idle;
  if (!requested_scene_.empty()) {
    const std::string next = std::exchange(requested_scene_, {});
    load_scene_now(next);
  }
}

std::size_t World::add_poller(std::function<void()> poll) {
  pollers_.emplace_back(next_poller_, std::move(poll));
  return next_poller_++;
}

void World::remove_poller(std::size_t id) {
  std::erase_if(pollers_, [id](const auto& p) { return p.first == id; });
}

void World::run_frames(int count, float unscaled_dt) {
  for (int i = 0; i < count; ++i) frame(unscaled_dt);
}

void World::run_pending_starts() {
  // Starts may enable further components; those start in this same pass.
  while (!pending_starts_.empty()) {
    auto batch = std::exchange(pending_starts_, {});
    for (auto& ref : batch) {
      Component* c = ref.get();
      if (!c) continue;
      c->start_queued_ = false;
      if (c->started_ || !c->live_ || c->destroy_pending_) continue;
      c->started_ = true;
      guarded(*c, "start", [&] { c->start(); });
    }
  }
}

void World::run_physics() {
  physics_accumulator_ += std::min(static_cast<double>(time_.delta()), static_cast<double>(Time::kMaxStepTimePerFrame));
  const double step = Time::kFixedDelta;
  const int max_steps = static_cast<int>(Time::kMaxStepTimePerFrame / Time::kFixedDelta + 1e-6);
  int steps = 0;
  while (physics_accumulator_ + 1e-7 >= step && steps < max_steps) {
    physics_accumulator_ -= step;
    if (physics_accumulator_ < 0.0) physics_accumulator_ = 0.0;
    ++steps;
    run_updates(&Component::fixed_update, "fixed_update");
    physics_.step();
  }
  if (steps == max_steps && physics_accumulator_ >= step) physics_accumulator_ = 0.0;
}

void World::run_updates(void (Component::*moment)(), const char* name) {
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (!c || !c->live_ || !c->started_ || c->destroy_pending_) continue;
    guarded(*c, name, [&] { (c->*moment)(); });
  }
}

void World::run_routines() {
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (!c || c->routines_.empty()) continue;
    resume(*c);
  }
}

void World::resume(Component& c) {
  const long frame = time_.frame_count();
  const double now = time_.time();
  Ref<Component> alive(c);
  for (std::size_t i = 0; i < c.routines_.size(); ++i) {
    if (!alive || !c.node_->active_in_hierarchy() || c.destroy_pending_) break;
    auto& running = c.routines_[i];
    if (running.cancelled || running.routine.done()) continue;
    auto& p = running.routine.handle().promise();
    if (p.suspended_frame >= frame) continue;
    bool ready = true;
    if (p.wake_time >= 0.0)
      ready = now + 1e-6 >= p.wake_time;
    else if (p.wake)
      ready = p.wake();
    if (ready) c.resume_routine(i);
  }
  if (alive) c.erase_finished_routines();
}

void World::destroy_node_now(Node& node) {
  // Moments first, while the whole subtree still exists.
  if (node.active_in_hierarchy_) {
    node.active_self_ = false;
    node.update_activation(true);
  } else {
    for (auto& c : node.components_) c->stop_all_routines();
  }
  auto& owner = node.parent_ ? node.parent_->children_ : roots_;
  auto it = std::find_if(owner.begin(), owner.end(), [&](const auto& p) { return p.get() == &node; });
  if (it == owner.end()) return;
  std::unique_ptr<Node> doomed = std::move(*it);
  owner.erase(it);
}

void World::sweep() {
  while (!pending_component_destroys_.empty() || !pending_node_destroys_.empty()) {
    for (auto& ref : std::exchange(pending_component_destroys_, {})) {
      Component* c = ref.get();
      if (!c) continue;
      if (c->live_) {
        c->live_ = false;
        guarded(*c, "on_disable", [&] { c->on_disable(); });
      }
      c->stop_all_routines();
      Node& owner = *c->node_;
      for (std::size_t i = 0; i < owner.components_.size(); ++i)
        if (owner.components_[i].get() == c) {
          std::unique_ptr<Component> doomed = std::move(owner.components_[i]);
          owner.components_.erase(owner.components_.begin() + static_cast<std::ptrdiff_t>(i));
          owner.cloners_.erase(owner.cloners_.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
    }
    for (auto& ref : std::exchange(pending_node_destroys_, {}))
      if (Node* n = ref.get()) destroy_node_now(*n);
  }
  compact_registry();
}

}  // namespace engine
