/*
 * Holds the tree of nodes: each owns its children and components, passes activation down, caches
 * its world transform and can be copied deeply. Activation changes run callbacks at once, while a
 * moved node only marks its subtree stale and the next read recomputes it, ancestors first.
 * Callbacks can change the tree during a walk, so the activation loops go by index and check the
 * state again at each step.
 */
#include "engine/scene/node.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/world.h"

namespace engine {

Node::Node(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  world.node_created();
  world.index_name(*this);
}

Node::~Node() {
  // Components go before children so that a component never outlives the nodes it was built with.
  components_.clear();
  children_.clear();
  world_->unindex_name(*this);
  world_->node_gone();
}

void Node::set_name(std::string name) {
  if (name == name_) return;
  // The index calls take only the node, so the old name must still be in place here and the new
  // one before index_name.
  world_->unindex_name(*this);
  name_ = std::move(name);
  world_->index_name(*this);
}

void Node::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  update_activation(parent_ ? parent_->active_in_hierarchy_ : true);
}

void Node::update_activation(bool parent_active) {
  const bool now = active_self_ && parent_active && !held_;
  // An unchanged result ends the walk: a child switched on under an inactive parent stays
  // inactive, and its subtree needs no visit.
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  if (now) {
    // A callback may turn the node off again; the nested call has then handled the subtree, and
    // this loop stops.
    for (std::size_t i = 0; i < components_.size() && active_in_hierarchy_; ++i)
      activate_component(*components_[i]);
    for (std::size_t i = 0; i < children_.size() && active_in_hierarchy_; ++i)
      children_[i]->update_activation(true);
  } else {
    for (std::size_t i = 0; i < components_.size() && !active_in_hierarchy_; ++i)
      deactivate_component(*components_[i]);
    for (std::size_t i = 0; i < children_.size() && !active_in_hierarchy_; ++i)
      children_[i]->update_activation(false);
  }
}

void Node::activate_component(Component& c) {
  if (c.destroy_pending_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    world_->guarded(c, "awake", [&] { c.awake(); });
  }
  // Checked after awake, which may have disabled the component or deactivated the node.
  if (c.enabled_ && !c.live_ && active_in_hierarchy_) {
    c.live_ = true;
    world_->guarded(c, "on_enable", [&] { c.on_enable(); });
    if (!c.started_ && !c.start_queued_) world_->queue_start(c);
    world_->relist(c);
  }
}

void Node::deactivate_component(Component& c) {
  if (c.live_) {
    c.live_ = false;
    world_->relist(c);
    world_->guarded(c, "on_disable", [&] { c.on_disable(); });
  }
  // Outside the live check because start_routine accepts a disabled component on an active node.
  c.stop_all_routines();
}

// Only clears the flags; no moment runs until update_activation is called on the subtree.
void Node::release_hold() {
  held_ = false;
  for (auto& child : children_) child->release_hold();
}

std::vector<Node*> Node::children() const {
  std::vector<Node*> out;
  out.reserve(children_.size());
  for (const auto& c : children_) out.push_back(c.get());
  return out;
}

Node* Node::find_child(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

// Depth first: a match deep under the first child wins over a direct second child of the same
// name.
Node* Node::find_descendant(std::string_view name) const {
  for (const auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (Node* n = c->find_descendant(name)) return n;
  }
  return nullptr;
}

std::size_t Node::sibling_index() const {
  const auto& list = parent_ ? parent_->children_ : world_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

void Node::set_parent(Node* new_parent, bool keep_world) {
  if (new_parent == parent_) return;
  for (Node* p = new_parent; p; p = p->parent_)
    if (p == this) {
      log_line("set_parent refused: '" + name_ + "' cannot go under its own descendant");
      return;
    }
  // Read while the old parent is still linked, since these values depend on it.
  const Vec3 world_pos = position();
  const Quat world_rot = rotation();
  const Vec3 world_scale = lossy_scale();

  auto& from = parent_ ? parent_->children_ : world_->roots_;
  auto it =
      std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
  // Ownership is taken out first, so erasing the emptied slot does not destroy this node.
  std::unique_ptr<Node> self = std::move(*it);
  from.erase(it);
  parent_ = new_parent;
  mark_stale();
  if (new_parent)
    new_parent->children_.push_back(std::move(self));
  else
    world_->roots_.push_back(std::move(self));
  if (new_parent && new_parent->survives_loads_) survives_loads_ = false;

  if (keep_world) {
    set_position(world_pos);
    set_rotation(world_rot);
    if (new_parent) {
      // World scale 6 under a parent scale of 2 gives a local scale of 3; an axis where the
      // parent's scale is 0 takes the world value undivided.
      const Vec3 ps = new_parent->lossy_scale();
      set_local_scale(Vec3{ps.x != 0 ? world_scale.x / ps.x : world_scale.x,
                           ps.y != 0 ? world_scale.y / ps.y : world_scale.y,
                           ps.z != 0 ? world_scale.z / ps.z : world_scale.z});
    } else {
      set_local_scale(world_scale);
    }
  }
  // Runs last, so callbacks see the new parent and the final transform.
  update_activation(parent_ ? parent_->active_in_hierarchy_ : true);
}

Node& Node::create_child(std::string name) { return world_->create_node(std::move(name), this); }

void Node::mark_stale() {
  world_stale_ = true;
  inverse_stale_ = true;
  for (const auto& child : children_) child->moved();
}

void Node::refresh_world() const {
  if (!world_stale_) return;
  Mat4 local = glm::translate(Mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_);
  local = glm::scale(local, local_scale_);
  if (parent_) {
    parent_->refresh_world();
    world_matrix_ = parent_->world_matrix_ * local;
    world_rotation_ = parent_->world_rotation_ * local_rotation_;
    // Multiplied axis by axis without regard to rotation, so for a rotated child of an unevenly
    // scaled parent it only approximates the matrix.
    world_scale_ = parent_->world_scale_ * local_scale_;
  } else {
    world_matrix_ = local;
    world_rotation_ = local_rotation_;
    world_scale_ = local_scale_;
  }
  world_stale_ = false;
}

Vec3 Node::position() const {
  // Needs only the parent's matrix, so this node's own cache may stay stale.
  return parent_ ? parent_->transform_point(local_position_) : local_position_;
}

void Node::set_position(const Vec3& p) {
  set_local_position(parent_ ? parent_->inverse_transform_point(p) : p);
}

Quat Node::rotation() const {
  refresh_world();
  return world_rotation_;
}

void Node::set_rotation(const Quat& q) {
  // World rotation is parent times local, so the parent's inverse goes on the left; normalizing
  // keeps rounding errors from building up.
  local_rotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  moved();
}

Vec3 Node::lossy_scale() const {
  refresh_world();
  return world_scale_;
}

Mat4 Node::world_matrix() const {
  refresh_world();
  return world_matrix_;
}

Vec3 Node::transform_point(const Vec3& p) const {
  refresh_world();
  return Vec3(world_matrix_ * Vec4(p, 1.0f));
}

Vec3 Node::inverse_transform_point(const Vec3& p) const {
  // The inverse has its own flag, because refresh_world clears only the world one and leaves the
  // inverse outdated.
  if (inverse_stale_) {
    refresh_world();
    inverse_matrix_ = glm::inverse(world_matrix_);
    inverse_stale_ = false;
  }
  return Vec3(inverse_matrix_ * Vec4(p, 1.0f));
}

void Node::translate(const Vec3& local_delta) {
  // The delta is turned by the node's rotation but not scaled, so its length is in world units.
  set_position(position() + rotation() * local_delta);
}

void Node::rotate(const Vec3& euler_deg) {
  local_rotation_ = glm::normalize(local_rotation_ * euler(euler_deg));
  moved();
}

void Node::look_at(const Vec3& target, const Vec3& up) {
  const Vec3 d = target - position();
  if (glm::length(d) < 1e-6f) return;
  set_rotation(look_rotation(d, up));
}

Component& Node::attach(std::unique_ptr<Component> component, Cloner cloner) {
  Component& c = *component;
  c.node_ = this;
  components_.push_back(std::move(component));
  // Runs parallel to components_: copy_into pairs the two by index, so both must grow together.
  cloners_.push_back(cloner);
  world_->register_component(c);
  if (active_in_hierarchy_) activate_component(c);
  return c;
}

void Node::destroy() {
  if (destroy_pending_) return;
  destroy_pending_ = true;
  world_->queue_destroy(*this);
}

void Node::survive_loads() {
  if (parent_) {
    log_line("survive_loads ignored: '" + name_ + "' is not a root node");
    return;
  }
  survives_loads_ = true;
}

Node& Node::copy(Node* new_parent) const {
  Node* result = nullptr;
  world_->build([&](World& w) {
    result = &w.create_node(name_, new_parent);
    copy_into(*result);
  });
  return *result;
}

void Node::copy_into(Node& target) const {
  target.tag_ = tag_;
  // Set directly, without update_activation, so this assignment runs no callback.
  target.active_self_ = active_self_;
  target.local_position_ = local_position_;
  target.local_rotation_ = local_rotation_;
  target.local_scale_ = local_scale_;
  target.moved();
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (components_[i]->destroy_pending_) continue;
    if (!cloners_[i]) {
      log_line("copy of '" + name_ + "': a component that cannot be copied was left out");
      continue;
    }
    // The cloner goes along, so the copy can itself be copied.
    target.attach(cloners_[i](*components_[i]), cloners_[i]);
  }
  for (const auto& child : children_) {
    if (child->destroy_pending_) continue;
    Node& c = world_->create_node(child->name_, &target);
    child->copy_into(c);
  }
}

}  // namespace engine
