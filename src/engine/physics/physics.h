#pragma once

// Trigger contacts, computed every physics step for each pair of overlapping colliders that
// participate, of which at least one is a trigger and one sits on a node with a character
// controller (the moving body) and the other does not lie in that node's subtree: enter on the
// first step of overlap, stay on each later step, exit when the overlap ends, delivered to the live
// components of both nodes with the other collider. Exits of a step come before its enters and
// stays, each in collider registration order. A contact whose collider is disabled, deactivated or
// destroyed ends without exit.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"

namespace engine {

class Collider;
class Component;
class CharacterController;
class World;

class Physics {
 public:
  explicit Physics(World& world) : world_(world) {}

  // Runs one step's contact detection and delivers the trigger moments.
  void step();

  // Solid colliders that a sphere at centre with radius overlaps, skipping ignore's subtree.
  std::vector<Collider*> overlap_sphere(const Vec3& centre, float radius, bool include_triggers,
                                        const class Node* ignore = nullptr) const;
  // Every collider of the world, in registration order.
  const std::vector<Collider*>& colliders() const;
  std::size_t contact_count() const { return contacts_.size(); }

 private:
  friend class Collider;
  enum class Moment { Enter, Stay, Exit };
  struct Contact {
    Ref<Collider> a;  // on the moving body
    Ref<Collider> b;
    bool seen = false;
  };

  // Colliders are added to the world's registry by add_component before their node is known here,
  // so they are picked up from it lazily; each one leaves again from its destructor.
  void sync() const;
  void remove(Collider& c);
  // Calls one trigger moment on the live components of to's node, with other as the argument.
  void deliver(Moment moment, const Ref<Collider>& to, const Ref<Collider>& other);

  struct Entry {
    Collider* collider;
    bool mover;
    Vec3 centre;
    float radius;
  };
  struct Event {
    Moment moment;
    Ref<Collider> a;
    Ref<Collider> b;
  };

  World& world_;
  // Lists of a step, kept from step to step so that a step does not allocate.
  std::vector<Entry> live_;
  std::vector<std::pair<Collider*, Collider*>> overlapping_;
  std::vector<Event> exits_;
  std::vector<Event> ongoing_;
  std::vector<Contact> next_;
  std::vector<Ref<Component>> targets_;
  // Whether each collider's node has a character controller, as of the world's registry_changes.
  std::vector<char> movers_;
  std::uint64_t movers_seen_ = ~std::uint64_t{0};
  mutable std::vector<Collider*> colliders_;
  mutable std::uint64_t synced_registrations_ = ~std::uint64_t{0};
  std::vector<Contact> contacts_;
};

}  // namespace engine
