#include "web/app/page_probe.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "engine/ui/input.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/core/GameOver.h"
#include "game/humans/human_parts.h"
#include "platform/net/http_client.h"

namespace {

// Not owned. The world passed to inspect has to outlive every later call from the script.
engine::World* inspected = nullptr;

nlohmann::json xyz(const engine::Vec3& v) { return {v.x, v.y, v.z}; }

// A child with a skin box to land on: where its middle is, and whether it is still a target.
nlohmann::json target_of(const engine::Node& child) {
  nlohmann::json out = {{"name", child.name()}, {"pos", xyz(child.position())}};
  const engine::BoxCollider* box = game::skin_box(&child);
  if (box && box->participates()) {
    engine::Vec3 centre, half, axes[3];
    box->world_box(centre, half, axes);
    out["skin"] = xyz(centre);
  }
  out["marked"] = game::marked_as_target(&child);
  return out;
}
// The last request made through mosquito_probe_fetch.
std::optional<engine::Pending<platform::HttpResponse>> probe_request;

}  // namespace

namespace web {

void inspect(engine::World& world) { inspected = &world; }

}  // namespace web

extern "C" EMSCRIPTEN_KEEPALIVE const char* mosquito_probe(const char* name) {
  static std::string reply;
  nlohmann::json out = nlohmann::json::object();
  if (inspected) {
    out["scene"] = inspected->scene_name();
    out["frame"] = inspected->time().frame_count();
    out["time"] = inspected->time().unscaled_time();
    out["loads"] = inspected->scene_loads();
    // The pixels every rect is in: the canvas's drawn size, which may change between two calls.
    out["screen"] = {inspected->screen_size().x, inspected->screen_size().y};
    out["biting"] = game::GameOver::isBiting;
    // Pointer-axis units per canvas pixel, as the host set them for this frame.
    out["axisScale"] = inspected->input().axis_scale();
    if (name && *name) {
      const engine::Node* node = inspected->find_active(name);
      out["shown"] = node != nullptr;
      if (node) {
        out["yaw"] = engine::euler_angles(node->rotation()).y;
        out["pos"] = xyz(node->position());
        out["forward"] = xyz(node->forward());
        if (const auto* text = node->get_component<engine::Text>()) out["text"] = text->text;
        nlohmann::json children = nlohmann::json::array();
        for (const engine::Node* child : node->children())
          if (child->active_self()) children.push_back(target_of(*child));
        if (!children.empty()) out["children"] = std::move(children);
        if (const auto* rect = node->get_component<engine::UiRect>()) {
          const engine::Rect r = rect->screen_rect();
          out["rect"] = {r.min.x, r.min.y, r.max.x, r.max.y};
        }
      }
    }
  }
  if (probe_request && probe_request->ready()) {
    const platform::HttpResponse& r = probe_request->result();
    out["fetch"] = {
        {"success", r.success}, {"status", r.status}, {"body", r.body}, {"error", r.error}};
  }
  reply = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return reply.c_str();
}

// Starts a GET through the game's own HTTP client; mosquito_probe shows its response once done.
extern "C" EMSCRIPTEN_KEEPALIVE int mosquito_probe_fetch(const char* url) {
  auto* http = inspected ? inspected->service<platform::HttpClient>() : nullptr;
  if (!http || !url) return 0;
  // Only one request is kept: a second fetch takes the place of the first, whose response is then
  // no longer shown. The return value 1 means started, not succeeded.
  probe_request = http->get(url);
  return 1;
}

// A result of 0 can also mean a null key or no world, so the script cannot tell these from a
// stored 0.
extern "C" EMSCRIPTEN_KEEPALIVE int mosquito_pref_int(const char* key) {
  return inspected && key ? inspected->prefs().get_int(key) : 0;
}
