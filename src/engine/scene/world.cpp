/*
 * Keeps the node tree and drives it frame by frame: pollers, queued starts, fixed physics steps,
 * pointer input, update, routines, animation, late update, drawing, then the sweep that destroys
 * what was marked. Each moment has its own list of components, and relist moves them in and out as
 * their state changes. Destroys wait in queues for the sweep, and a scene asked for with
 * load_scene is built after it. Nodes made inside build stay held until the outermost build
 * returns.
 */
#include "engine/scene/world.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/scene/camera.h"
#include "engine/store/prefs.h"
#include "engine/ui/input.h"
#include "engine/ui/runtime_pictures.h"
#include "engine/ui/ui_system.h"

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

World::World()
    : input_(std::make_unique<Input>()),
      physics_(std::make_unique<Physics>(*this)),
      ui_(std::make_unique<UiSystem>(*this)),
      own_prefs_(std::make_unique<PrefStore>()),
      pictures_(std::make_unique<RuntimePictures>()) {}

World::~World() {
  phase_ = Phase::Sweep;
  // Nodes go while the subsystems they register with still exist; no moments run now.
  while (!roots_.empty()) roots_.pop_back();
}

// While a build runs the node is held and not activated yet. Only the topmost held nodes are
// listed, since build releases and activates from there down; a child of a held parent is reached
// through it.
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

int depth(const Node& node) {
  int d = 0;
  for (const Node* n = node.parent(); n; n = n->parent()) ++d;
  return d;
}

// Whether a comes before b in a depth-first walk of the tree (roots in order, parents before
// their children, children in order).
bool before_in_tree(const Node& a, const Node& b) {
  // Lifts the deeper node to the other's depth, then both together until they share a parent,
  // where sibling order decides. With depths 3 and 1, x climbs two levels first; two roots share
  // the null parent.
  const int da = depth(a), db = depth(b);
  const Node* x = &a;
  const Node* y = &b;
  for (int d = da; d > db; --d) x = x->parent();
  for (int d = db; d > da; --d) y = y->parent();
  if (x == y) return da < db;  // one is an ancestor of the other
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  return x->sibling_index() < y->sibling_index();
}

}  // namespace

Node* World::find_active(std::string_view name) const {
  const auto it = nodes_by_name_.find(name);
  if (it == nodes_by_name_.end()) return nullptr;
  Node* first = nullptr;
  for (Node* n : it->second)
    if (n->active_in_hierarchy() && (!first || before_in_tree(*n, *first))) first = n;
  return first;
}

void World::index_name(Node& node) {
  auto it = nodes_by_name_.find(std::string_view(node.name()));
  if (it == nodes_by_name_.end())
    it = nodes_by_name_.emplace(node.name(), std::vector<Node*>{}).first;
  node.name_slot_ = it->second.size();
  it->second.push_back(&node);
}

// Finds the list by the node's current name, so a rename has to call this before the name changes.
void World::unindex_name(Node& node) {
  const auto it = nodes_by_name_.find(std::string_view(node.name()));
  if (it == nodes_by_name_.end()) return;
  // Order within a name does not matter (find_active orders by the tree), so the last one fills
  // the gap: a scene of many like-named parts unloads in linear time.
  std::vector<Node*>& same = it->second;
  if (node.name_slot_ >= same.size() || same[node.name_slot_] != &node) return;
  // Removing A from [A, B, C] gives [C, B], with C's slot set to 0. For the last node this is a
  // harmless self-assignment before the pop.
  same[node.name_slot_] = same.back();
  same[node.name_slot_]->name_slot_ = node.name_slot_;
  same.pop_back();
  // An emptied name stays: the next load of the scene makes the same names again.
}

// Builds may nest; only the outermost one lets nodes go, so no held node is activated in a
// half-made tree. If the builder throws, its nodes are released but not activated.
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
  // The list is taken out first, because activation can run code that builds again and adds to
  // held_tops_. A node may also be gone by its turn, which leaves its Ref empty.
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
  return std::any_of(scenes_.begin(), scenes_.end(),
                     [&](const Scene& s) { return s.name == name; });
}

// Only records the name; frame loads it after its sweep. A later valid call before then replaces
// the earlier one.
void World::load_scene(std::string_view name) {
  if (!has_scene(name)) {
    log_line("cannot load scene '" + std::string(name) + "': no scene has that name");
    return;
  }
  requested_scene_ = std::string(name);
}

bool World::load_scene_now(std::string_view name) {
  auto it =
      std::find_if(scenes_.begin(), scenes_.end(), [&](const Scene& s) { return s.name == name; });
  if (it == scenes_.end()) {
    log_line("cannot load scene '" + std::string(name) + "': no scene has that name");
    return false;
  }
  const SceneBuilder builder = it->builder;  // a builder may register scenes itself
  // Drops an older request before building, so one made by the builder itself survives and is
  // loaded at the end of a frame.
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
  for (Component* c : typed<Camera>()) {
    auto* cam = static_cast<Camera*>(c);
    if (!cam->active_and_enabled()) continue;
    if (cam->main) return cam;
    if (!first) first = cam;
  }
  return first;
}

void World::register_component(Component& c) {
  c.registry_index_ = components_.size();
  c.order_ = ++next_order_;
  components_.push_back(&c);
  ++registrations_;
  ++registry_changes_;
}

// Leaves a null in the slot instead of erasing it, so the registry_index_ of later components
// stays right until compact_registry closes the gaps.
void World::unregister_component(Component& c) {
  unlist(c);
  if (c.registry_index_ < components_.size() && components_[c.registry_index_] == &c) {
    components_[c.registry_index_] = nullptr;
    registry_has_holes_ = true;
    ++registry_changes_;
  }
}

// Brings the moment lists in line with the component's state; needed after live_, started_ or
// destroy_pending_ changes. The routine list is left alone, since disabling a component does not
// stop its routines.
void World::relist(Component& c) {
  const bool takes_moments = c.live_ && c.started_ && !c.destroy_pending_;
  const std::pair<MomentList*, std::uint8_t> lists[] = {{&fixed_list_, Component::kFixedBit},
                                                        {&update_list_, Component::kUpdateBit},
                                                        {&animate_list_, Component::kAnimateBit},
                                                        {&late_list_, Component::kLateBit}};
  for (const auto& [list, bit] : lists) {
    const bool wanted = takes_moments && !(c.idle_ & bit);
    const bool listed = c.listed_ & bit;
    if (wanted && !listed) {
      list->add(c);
      c.listed_ |= bit;
    } else if (!wanted && listed) {
      list->remove(c);
      c.listed_ &= static_cast<std::uint8_t>(~bit);
    }
  }
}

// Unlike relist, this also takes the component off the routine list, whatever its state, because
// it is leaving the world.
void World::unlist(Component& c) {
  if (!c.listed_) return;
  if (c.listed_ & Component::kFixedBit) fixed_list_.remove(c);
  if (c.listed_ & Component::kUpdateBit) update_list_.remove(c);
  if (c.listed_ & Component::kAnimateBit) animate_list_.remove(c);
  if (c.listed_ & Component::kLateBit) late_list_.remove(c);
  if (c.listed_ & Component::kRoutinesBit) routine_list_.remove(c);
  c.listed_ = 0;
}

void World::list_routines(Component& c) {
  if (c.listed_ & Component::kRoutinesBit) return;
  routine_list_.add(c);
  c.listed_ |= Component::kRoutinesBit;
}

void World::compact_registry() {
  if (!registry_has_holes_) return;
  std::erase(components_, nullptr);
  // [a, null, c] has become [a, c], so c's index drops from 2 to 1; without renumbering,
  // unregister_component would miss it.
  for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->registry_index_ = i;
  registry_has_holes_ = false;
}

void World::queue_start(Component& c) {
  c.start_queued_ = true;
  pending_starts_.push_back(Ref<Component>(c));
}

void World::queue_destroy(Node& node) { pending_node_destroys_.push_back(Ref<Node>(node)); }

void World::queue_destroy(Component& c) {
  // A component waiting to go is no longer found by type on its node.
  ++registry_changes_;
  pending_component_destroys_.push_back(Ref<Component>(c));
}

void World::report_failure(Component& c, const char* moment, const char* what) {
  log_line("error in " + std::string(moment) + " of " + type_name(c) + " on '" + c.node().name() +
           "': " + what);
}

void World::frame(float unscaled_dt) {
  time_.begin_frame(unscaled_dt);
  for (std::size_t i = 0; i < pollers_.size(); ++i) pollers_[i].second();

  phase_ = Phase::Starts;
  run_pending_starts();

  phase_ = Phase::Physics;
  run_physics();

  phase_ = Phase::Pointer;
  input_->begin_frame();
  ui_->process_pointer();

  phase_ = Phase::Update;
  run_moment(update_list_, Component::kUpdateBit, &Component::update, "update");

  phase_ = Phase::Routines;
  run_routines();

  phase_ = Phase::Animation;
  run_moment(animate_list_, Component::kAnimateBit, &Component::animate, "animate");

  phase_ = Phase::LateUpdate;
  run_moment(late_list_, Component::kLateBit, &Component::late_update, "late_update");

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
    // The two lists trade places, so both keep their memory from frame to frame.
    std::vector<Ref<Component>>& batch = start_batch_;
    // Components queued by a start land in the emptied pending_starts_, not in the batch being
    // walked, and the outer loop picks them up.
    batch.swap(pending_starts_);
    for (auto& ref : batch) {
      Component* c = ref.get();
      if (!c) continue;
      c->start_queued_ = false;
      if (c->started_ || !c->live_ || c->destroy_pending_) continue;
      c->started_ = true;
      relist(*c);
      guarded(*c, "start", [&] { c->start(); });
    }
    batch.clear();
  }
}

// Turns the frame's scaled time into whole fixed steps and carries the rest over: 0.05 seconds
// from an empty accumulator gives two steps and leaves 0.01. A paused frame adds nothing.
void World::run_physics() {
  physics_accumulator_ +=
      std::min(static_cast<double>(time_.delta()), static_cast<double>(Time::kMaxStepTimePerFrame));
  const double step = Time::kFixedDelta;
  const int max_steps = static_cast<int>(Time::kMaxStepTimePerFrame / Time::kFixedDelta + 1e-6);
  int steps = 0;
  // The tolerance runs a step that rounding left a hair short; the clamp below removes the tiny
  // debt this can leave.
  while (physics_accumulator_ + 1e-7 >= step && steps < max_steps) {
    physics_accumulator_ -= step;
    if (physics_accumulator_ < 0.0) physics_accumulator_ = 0.0;
    ++steps;
    run_moment(fixed_list_, Component::kFixedBit, &Component::fixed_update, "fixed_update");
    physics_->step();
  }
  // After the full 16 steps a remaining whole step is dropped, so a slow game does not fall ever
  // further behind. With 0.019 carried over, a long frame brings about 0.352, uses 0.32 and
  // discards 0.032.
  if (steps == max_steps && physics_accumulator_ >= step) physics_accumulator_ = 0.0;
}

// A component that does not override a moment gets one call and then leaves the list; its idle bit
// keeps relist from adding it again.
void World::run_moment(MomentList& list, std::uint8_t bit, void (Component::*moment)(),
                       const char* name) {
  list.each([&](Component& c) {
    guarded(c, name, [&] { (c.*moment)(); });
    // The empty moment of the base class ran: this component has no work for it.
    if ((c.idle_ & bit) && list.visiting(&c)) {
      list.remove(c);
      c.listed_ &= static_cast<std::uint8_t>(~bit);
    }
  });
}

void World::run_routines() {
  routine_list_.each([&](Component& c) {
    if (!c.routines_.empty()) resume(c);
    if (routine_list_.visiting(&c) && c.routines_.empty()) {
      routine_list_.remove(c);
      c.listed_ &= static_cast<std::uint8_t>(~Component::kRoutinesBit);
    }
  });
}

void World::resume(Component& c) {
  const long frame = time_.frame_count();
  const double now = time_.time();
  Ref<Component> alive(c);
  // Indexed, with the size read each time, because a resumed routine may start another and grow
  // the vector. It may also destroy or deactivate its owner, so that is checked before each turn.
  for (std::size_t i = 0; i < c.routines_.size(); ++i) {
    if (!alive || !c.node_->active_in_hierarchy() || c.destroy_pending_) break;
    auto& running = c.routines_[i];
    if (running.cancelled || running.routine.done()) continue;
    auto& p = running.routine.handle().promise();
    if (p.suspended_frame >= frame) continue;
    bool ready = true;
    // A time wait takes precedence over wake; with neither set the routine is ready. WaitSeconds
    // of 0.5 at time 10 stores 10.5 and resumes in the first frame to reach it.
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
    // With its own flag off, the node and all below it turn inactive whatever is passed for the
    // parent.
    node.active_self_ = false;
    node.update_activation(true);
  } else {
    for (auto& c : node.components_) c->stop_all_routines();
  }
  auto& owner = node.parent_ ? node.parent_->children_ : roots_;
  auto it =
      std::find_if(owner.begin(), owner.end(), [&](const auto& p) { return p.get() == &node; });
  if (it == owner.end()) return;
  // Taken out before the erase, so the destructors run at the end of the function, when the list
  // is whole again.
  std::unique_ptr<Node> doomed = std::move(*it);
  owner.erase(it);
}

void World::sweep() {
  // Repeats until both queues are empty, because on_disable may run code that queues more.
  while (!pending_component_destroys_.empty() || !pending_node_destroys_.empty()) {
    for (auto& ref : std::exchange(pending_component_destroys_, {})) {
      Component* c = ref.get();
      if (!c) continue;
      if (c->live_) {
        c->live_ = false;
        relist(*c);
        guarded(*c, "on_disable", [&] { c->on_disable(); });
      }
      c->stop_all_routines();
      Node& owner = *c->node_;
      for (std::size_t i = 0; i < owner.components_.size(); ++i)
        if (owner.components_[i].get() == c) {
          std::unique_ptr<Component> doomed = std::move(owner.components_[i]);
          // components_ and cloners_ run in parallel, so both lose the same index; otherwise later
          // components would line up with the wrong cloner.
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
