#include "engine/physics/physics.h"

#include <algorithm>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace engine {

namespace {

bool in_subtree(const Node& node, const Node& root) {
  for (const Node* n = &node; n; n = n->parent())
    if (n == &root) return true;
  return false;
}

bool bounds_meet(const Vec3& ca, float ra, const Vec3& cb, float rb) {
  const Vec3 d = cb - ca;
  const float r = ra + rb;
  return glm::dot(d, d) <= r * r;
}

bool both_participate(const Ref<Collider>& a, const Ref<Collider>& b) {
  const Collider* ca = a.get();
  const Collider* cb = b.get();
  return ca && cb && ca->participates() && cb->participates();
}

}  // namespace

void Physics::sync() const {
  if (synced_registrations_ == world_.registrations()) return;
  synced_registrations_ = world_.registrations();
  for (Collider* c : world_.components_of_type<Collider>()) {
    if (c->physics_) continue;
    c->physics_ = const_cast<Physics*>(this);
    colliders_.push_back(c);
  }
}

void Physics::remove(Collider& c) {
  std::erase(colliders_, &c);
  c.physics_ = nullptr;
}

// The components are taken first so that callbacks adding or destroying components cannot upset
// the walk; each one is checked again just before its call.
void Physics::deliver(Moment moment, const Ref<Collider>& to, const Ref<Collider>& other) {
  Collider* self = to.get();
  if (!self || !other) return;
  Node& node = self->node();
  std::vector<Ref<Component>>& targets = targets_;
  targets.clear();
  for (std::size_t i = 0; i < node.component_count(); ++i) targets.emplace_back(node.component(i));
  for (const auto& ref : targets) {
    Component* c = ref.get();
    Collider* arg = other.get();
    if (!arg) return;
    if (!c || !c->active_and_enabled()) continue;
    switch (moment) {
      case Moment::Enter:
        world_.guarded(*c, "on_trigger_enter", [&] { c->on_trigger_enter(*arg); });
        break;
      case Moment::Stay:
        world_.guarded(*c, "on_trigger_stay", [&] { c->on_trigger_stay(*arg); });
        break;
      case Moment::Exit:
        world_.guarded(*c, "on_trigger_exit", [&] { c->on_trigger_exit(*arg); });
        break;
    }
  }
}

const std::vector<Collider*>& Physics::colliders() const {
  sync();
  return colliders_;
}

void Physics::step() {
  sync();

  if (movers_seen_ != world_.registry_changes() || movers_.size() != colliders_.size()) {
    movers_.clear();
    for (Collider* c : colliders_)
      movers_.push_back(c->node().get_component<CharacterController>() != nullptr);
    movers_seen_ = world_.registry_changes();
  }
  std::vector<Entry>& live = live_;
  live.clear();
  bool any_mover = false;
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    Collider* c = colliders_[i];
    if (!c->participates()) continue;
    Entry e{c, movers_[i] != 0, {}, 0.0f};
    e.collider->bounding_sphere(e.centre, e.radius);
    any_mover = any_mover || e.mover;
    live.push_back(e);
  }

  // Pairs in registration order of the moving side, then of the other side. When both sides move,
  // the earlier one is the pair's first collider, so each pair is found once.
  std::vector<std::pair<Collider*, Collider*>>& overlapping = overlapping_;
  overlapping.clear();
  if (any_mover) {
    for (std::size_t i = 0; i < live.size(); ++i) {
      const Entry& a = live[i];
      if (!a.mover) continue;
      for (std::size_t j = 0; j < live.size(); ++j) {
        const Entry& b = live[j];
        if (j == i || (b.mover && j < i)) continue;
        if (!a.collider->is_trigger && !b.collider->is_trigger) continue;
        // A body never touches its own parts.
        if (in_subtree(b.collider->node(), a.collider->node())) continue;
        if (!bounds_meet(a.centre, a.radius, b.centre, b.radius)) continue;
        if (overlaps(*a.collider, *b.collider)) overlapping.emplace_back(a.collider, b.collider);
      }
    }
  }

  for (auto& c : contacts_) c.seen = false;
  std::vector<Event>& exits = exits_;
  std::vector<Event>& ongoing = ongoing_;
  std::vector<Contact>& next = next_;
  exits.clear();
  ongoing.clear();
  next.clear();
  for (const auto& pair : overlapping) {
    // Named copies: clang 14 cannot capture structured bindings in the lambda below.
    Collider* const a = pair.first;
    Collider* const b = pair.second;
    auto it = std::find_if(contacts_.begin(), contacts_.end(),
                           [&](const Contact& c) { return c.a.get() == a && c.b.get() == b; });
    Moment moment = Moment::Enter;
    if (it != contacts_.end()) {
      it->seen = true;
      moment = Moment::Stay;
    }
    ongoing.push_back(Event{moment, Ref<Collider>(a), Ref<Collider>(b)});
    next.push_back(Contact{Ref<Collider>(a), Ref<Collider>(b), false});
  }
  // A contact that vanished because a side stopped taking part ends silently.
  for (const auto& c : contacts_)
    if (!c.seen && both_participate(c.a, c.b)) exits.push_back(Event{Moment::Exit, c.a, c.b});
  contacts_.swap(next);

  // Exits first, so that leaving one volume and entering the next in one step ends inside the next.
  // Callbacks may disable, deactivate or destroy anything: each event checks its sides again.
  for (auto* events : {&exits, &ongoing})
    for (const Event& e : *events) {
      if (!both_participate(e.a, e.b)) continue;
      deliver(e.moment, e.a, e.b);
      if (!both_participate(e.a, e.b)) continue;
      deliver(e.moment, e.b, e.a);
    }
}

std::vector<Collider*> Physics::overlap_sphere(const Vec3& centre, float radius,
                                               bool include_triggers, const Node* ignore) const {
  sync();
  std::vector<Collider*> out;
  for (Collider* c : colliders_) {
    if (c->is_trigger && !include_triggers) continue;
    if (!c->participates()) continue;
    if (ignore && in_subtree(c->node(), *ignore)) continue;
    Vec3 bc;
    float br = 0.0f;
    c->bounding_sphere(bc, br);
    if (!bounds_meet(centre, radius, bc, br)) continue;
    const Vec3 d = c->closest_point(centre) - centre;
    if (glm::dot(d, d) <= radius * radius) out.push_back(c);
  }
  return out;
}

}  // namespace engine
