#pragma once

// Scene nodes: name, tag, active flag, parent and ordered children, a transform and components.
// Nodes are owned by the world (roots) or by their parent; everything else holds Ref<Node>.
// Destroy takes effect at the end of the frame; children go too.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {

class World;

class Node : public Lifetime {
 public:
  ~Node() override;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  World& world() const { return *world_; }

  // identity
  const std::string& name() const { return name_; }
  void set_name(std::string name);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }

  // activation
  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);

  // hierarchy
  Node* parent() const { return parent_; }
  std::size_t child_count() const { return children_.size(); }
  Node* child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
  }
  std::vector<Node*> children() const;
  // Direct child by exact, case-sensitive name; nullptr when absent.
  Node* find_child(std::string_view name) const;
  // Depth-first search of the whole subtree below this node.
  Node* find_descendant(std::string_view name) const;
  std::size_t sibling_index() const;
  // Moves the node under parent (nullptr: a root). keep_world keeps its world placement.
  void set_parent(Node* parent, bool keep_world = true);
  Node& create_child(std::string name);

  // transform (local values relative to the parent; world values in scene space)
  // World values are kept from one read to the next and worked out again only after the node or
  // one above it moved.
  const Vec3& local_position() const { return local_position_; }
  void set_local_position(const Vec3& p) {
    local_position_ = p;
    moved();
  }
  const Quat& local_rotation() const { return local_rotation_; }
  void set_local_rotation(const Quat& q) {
    local_rotation_ = glm::normalize(q);
    moved();
  }
  void set_local_euler(const Vec3& deg) {
    local_rotation_ = euler(deg);
    moved();
  }
  Vec3 local_euler() const { return euler_angles(local_rotation_); }
  const Vec3& local_scale() const { return local_scale_; }
  void set_local_scale(const Vec3& s) {
    local_scale_ = s;
    moved();
  }

  Vec3 position() const;
  void set_position(const Vec3& world_position);
  Quat rotation() const;
  void set_rotation(const Quat& world_rotation);
  Vec3 lossy_scale() const;
  Mat4 world_matrix() const;
  Vec3 transform_point(const Vec3& local) const;
  Vec3 inverse_transform_point(const Vec3& world_point) const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 up() const { return rotation() * kUp; }
  Vec3 right() const { return rotation() * kRight; }
  // Moves along the node's own axes.
  void translate(const Vec3& local_delta);
  // Turns about the node's own axes by Euler angles.
  void rotate(const Vec3& euler_deg);
  void look_at(const Vec3& world_target, const Vec3& up = kUp);

  // components
  template <class T, class... Args>
  T& add_component(Args&&... args);
  template <class T>
  T* get_component() const;
  template <class T>
  std::vector<T*> get_components() const;
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const;
  std::size_t component_count() const { return components_.size(); }
  Component* component(std::size_t i) const {
    return i < components_.size() ? components_[i].get() : nullptr;
  }

  // lifetime
  void destroy();
  bool destroy_pending() const { return destroy_pending_; }
  // Root nodes only: the node is kept when another scene loads.
  void survive_loads();
  bool survives_loads() const { return survives_loads_; }
  // Deep copy with components (their field values copied; references keep their targets),
  // placed under new_parent (nullptr: a root), activated as usual.
  Node& copy(Node* new_parent = nullptr) const;

 private:
  friend class World;
  friend class Component;
  using Cloner = std::unique_ptr<Component> (*)(const Component&);

  Node(World& world, std::string name);
  Component& attach(std::unique_ptr<Component> component, Cloner cloner);
  // Recomputes active-in-hierarchy from the parent's and runs the moments of what changed.
  void update_activation(bool parent_active);
  void activate_component(Component& c);
  void deactivate_component(Component& c);
  void release_hold();
  void copy_into(Node& target) const;
  // The local transform changed: the world values of this node and all below it are stale. A
  // stale node has only stale nodes below it, so the walk stops at one.
  void moved() {
    if (!world_stale_) mark_stale();
  }
  void mark_stale();
  void refresh_world() const;

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool destroy_pending_ = false;
  bool survives_loads_ = false;
  bool held_ = false;          // made inside World::build and not activated yet
  std::size_t name_slot_ = 0;  // place among the world's nodes of the same name
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<Cloner> cloners_;

  Vec3 local_position_{0.0f};
  Quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 local_scale_{1.0f};

  mutable Mat4 world_matrix_{1.0f};
  mutable Mat4 inverse_matrix_{1.0f};
  mutable Quat world_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable Vec3 world_scale_{1.0f};
  mutable bool world_stale_ = true;
  mutable bool inverse_stale_ = true;
};

template <class T, class... Args>
T& Node::add_component(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
  Cloner cloner = nullptr;
  if constexpr (std::is_copy_constructible_v<T>) {
    cloner = [](const Component& c) -> std::unique_ptr<Component> {
      return std::make_unique<T>(static_cast<const T&>(c));
    };
  }
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *owned;
  attach(std::move(owned), cloner);
  return ref;
}

template <class T>
T* Node::get_component() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_pending()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Node::get_components() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_pending()) out.push_back(t);
  return out;
}

template <class T>
T* Node::get_component_in_children(bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return nullptr;
  if (auto* t = get_component<T>()) return t;
  for (const auto& child : children_)
    if (auto* t = child->template get_component_in_children<T>(include_inactive)) return t;
  return nullptr;
}

template <class T>
T* Component::get_component() const {
  return node_->get_component<T>();
}

}  // namespace engine
