#include "web/app/page_probe.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/scene/world.h"
#include "engine/ui/ui_rect.h"

namespace {

engine::World* inspected = nullptr;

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
    if (name && *name) {
      const engine::Node* node = inspected->find_active(name);
      out["shown"] = node != nullptr;
      if (node) {
        out["yaw"] = engine::euler_angles(node->rotation()).y;
        if (const auto* rect = node->get_component<engine::UiRect>()) {
          const engine::Rect r = rect->screen_rect();
          out["rect"] = {r.min.x, r.min.y, r.max.x, r.max.y};
        }
      }
    }
  }
  reply = out.dump();
  return reply.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE int mosquito_pref_int(const char* key) {
  return inspected && key ? inspected->prefs().get_int(key) : 0;
}
