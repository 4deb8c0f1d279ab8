#pragma once

// The world: every loaded node, the frame loop, scenes and the engine's subsystems.
//
// A frame, in order: pending starts; physics steps (fixed_update, then that step's triggers;
// accumulator with a step of 0.02 s, at most 1/3 s of steps per frame); pointer events (clicks,
// drags); frame updates; timed routines resume; animation; late updates; draw; deferred destroys;
// a requested scene load, so the new scene's first frame is the next one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/base/random.h"
#include "engine/scene/moment_list.h"
#include "engine/scene/node.h"
#include "engine/scene/time.h"

namespace engine {

class AudioDevice;
class Camera;
class Input;
class Physics;
class PrefStore;
class RuntimePictures;
class UiSystem;

struct ScreenInsets {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
};

class World {
 public:
  using SceneBuilder = std::function<void(World&)>;
  static constexpr float kHeadlessFrame = 1.0f / 60.0f;

  enum class Phase {
    Idle,
    Starts,
    Physics,
    Pointer,
    Update,
    Routines,
    Animation,
    LateUpdate,
    Draw,
    Sweep
  };

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // nodes
  // A new node, active, under parent (nullptr: a root of the current scene).
  Node& create_node(std::string name, Node* parent = nullptr);
  std::vector<Node*> roots() const;
  // First node with this exact name that is active in hierarchy, in tree order. Nodes are kept by
  // name, so this reads the nodes of that name only.
  Node* find_active(std::string_view name) const;
  // Every live node, pending destroys included.
  std::size_t node_count() const { return node_count_; }
  // Runs builder with activation held back, then activates the new roots in the order they were
  // made: the builder sets every field before any awake runs, and fixes the order of activation.
  void build(const SceneBuilder& builder);
  bool building() const { return build_depth_ > 0; }

  // scenes
  void register_scene(std::string name, SceneBuilder builder);
  bool has_scene(std::string_view name) const;
  // Loads at the end of this frame. An unknown name is logged and changes nothing.
  void load_scene(std::string_view name);
  // Loads now (start-up and tests); false for an unknown name.
  bool load_scene_now(std::string_view name);
  const std::string& scene_name() const { return scene_name_; }
  int scene_loads() const { return scene_loads_; }

  // loop
  void frame(float unscaled_dt);
  void run_frames(int count, float unscaled_dt = kHeadlessFrame);
  void set_draw_hook(std::function<void(World&)> hook) { draw_hook_ = std::move(hook); }
  Phase phase() const { return phase_; }

  // subsystems
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  // The subsystems are held by pointer so that this header needs only their names.
  Input& input() { return *input_; }
  Physics& physics() { return *physics_; }
  UiSystem& ui() { return *ui_; }
  // The preference store; an in-memory one until set_prefs gives another (not owned).
  PrefStore& prefs() { return prefs_ ? *prefs_ : *own_prefs_; }
  void set_prefs(PrefStore* store) { prefs_ = store; }
  AudioDevice* audio() const { return audio_; }
  void set_audio(AudioDevice* device) { audio_ = device; }
  // Pictures made at run time, drawn by sprite name.
  RuntimePictures& pictures() { return *pictures_; }
  // Called at the start of every frame on the main thread, before pending starts, so services that
  // work in the background (HTTP) complete their requests there. The owner removes it before it
  // goes.
  std::size_t add_poller(std::function<void()> poll);
  void remove_poller(std::size_t id);
  // The enabled camera marked main, else the first enabled camera; nullptr when there is none.
  Camera* main_camera() const;
  Vec2 screen_size() const { return screen_size_; }
  void set_screen_size(Vec2 size) { screen_size_ = size; }
  // The part of the screen that no notch, rounded corner or home bar covers, as insets from each
  // edge in screen pixels; the interface keeps its controls inside it.
  ScreenInsets safe_area() const { return safe_area_; }
  void set_safe_area(ScreenInsets insets) { safe_area_ = insets; }
  // Screen pixels per point, the host's measure of the page (a CSS px in the browser, a window
  // coordinate on the desktop); the frame step sets it from the host's view.
  float pixel_density() const { return pixel_density_; }
  void set_pixel_density(float density) { pixel_density_ = density > 0.0f ? density : 1.0f; }

  // Services of the layers above the engine (device, ads, HTTP), looked up by their type.
  template <class T>
  void provide(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  template <class T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Runs one moment of c; an exception is logged with the moment and the component, and the frame
  // goes on. Engine subsystems call every moment through this.
  template <class Fn>
  void guarded(Component& c, const char* moment, Fn&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      report_failure(c, moment, e.what());
    }
  }

  // Grows with every component registered; subsystems that index components by type rescan only
  // when it changed.
  std::uint64_t registrations() const { return registrations_; }

  // Grows with every component registered, destroyed or gone.
  std::uint64_t registry_changes() const { return registry_changes_; }

  // Every registered component of type T (live or not), in registration order.
  template <class T>
  std::vector<T*> components_of_type() const {
    const std::vector<Component*>& all = typed<T>();
    std::vector<T*> out;
    out.reserve(all.size());
    for (Component* c : all) out.push_back(static_cast<T*>(c));
    return out;
  }

 private:
  friend class Node;
  friend class Component;

  struct Scene {
    std::string name;
    SceneBuilder builder;
  };

  // The registered components of type T, kept until a component is registered or goes.
  template <class T>
  const std::vector<Component*>& typed() const {
    TypedList& list = typed_[std::type_index(typeid(T))];
    if (list.seen_changes != registry_changes_) {
      list.items.clear();
      for (Component* c : components_)
        if (c && dynamic_cast<T*>(c)) list.items.push_back(c);
      list.seen_changes = registry_changes_;
    }
    return list.items;
  }

  // bookkeeping used by Node and Component
  void register_component(Component& c);
  void unregister_component(Component& c);
  void queue_start(Component& c);
  void queue_destroy(Node& node);
  void queue_destroy(Component& c);
  void node_created() { ++node_count_; }
  void node_gone() { --node_count_; }
  void index_name(Node& node);
  void unindex_name(Node& node);
  // Puts c on the moment lists it belongs on now and takes it off the others.
  void relist(Component& c);
  void unlist(Component& c);
  void list_routines(Component& c);
  bool activation_held() const { return build_depth_ > 0; }

  // moments
  void report_failure(Component& c, const char* moment, const char* what);
  void run_pending_starts();
  void run_physics();
  void run_moment(MomentList& list, std::uint8_t bit, void (Component::*moment)(),
                  const char* name);
  void run_routines();
  void resume(Component& c);
  void sweep();
  void destroy_node_now(Node& node);
  void unload_scene();
  void compact_registry();

  Time time_;
  Random random_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<PrefStore> own_prefs_;
  PrefStore* prefs_ = nullptr;
  AudioDevice* audio_ = nullptr;
  Vec2 screen_size_{1280.0f, 720.0f};
  ScreenInsets safe_area_;
  float pixel_density_ = 1.0f;

  std::vector<std::unique_ptr<Node>> roots_;
  std::vector<Component*> components_;  // registration order; nulls are compacted in sweep
  std::uint64_t next_order_ = 0;
  // Components with work for a moment, live and started, in registration order; the routine list
  // holds those with running routines.
  MomentList fixed_list_;
  MomentList update_list_;
  MomentList animate_list_;
  MomentList late_list_;
  MomentList routine_list_;
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<Node*>, NameHash, std::equal_to<>> nodes_by_name_;
  std::vector<Ref<Component>> pending_starts_;
  std::vector<Ref<Component>> start_batch_;
  std::vector<Ref<Node>> pending_node_destroys_;
  std::vector<Ref<Component>> pending_component_destroys_;
  std::vector<Ref<Node>> held_tops_;  // first nodes made by the running build, in creation order
  bool registry_has_holes_ = false;
  std::size_t node_count_ = 0;
  std::uint64_t registrations_ = 0;
  std::uint64_t registry_changes_ = 0;
  struct TypedList {
    std::uint64_t seen_changes = ~std::uint64_t{0};
    std::vector<Component*> items;
  };
  mutable std::unordered_map<std::type_index, TypedList> typed_;
  int build_depth_ = 0;
  double physics_accumulator_ = 0.0;

  std::vector<Scene> scenes_;
  std::string scene_name_;
  std::string requested_scene_;
  int scene_loads_ = 0;

  std::function<void(World&)> draw_hook_;
  std::unique_ptr<RuntimePictures> pictures_;
  std::vector<std::pair<std::size_t, std::function<void()>>> pollers_;
  std::size_t next_poller_ = 1;
  Phase phase_ = Phase::Idle;
  std::unordered_map<std::type_index, void*> services_;
};

}  // namespace engine
