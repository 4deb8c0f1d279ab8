// One rendered frame of the real level ("GameScene" in the largest room, 8 humans, the play screen
// shown, the mosquito in flight) at 1280 x 720, against an empty frame (clear and swap) on the same
// context in the same run, then the same level with every human drawn as the skinned model
// (assets/models/human.glb) where the game still builds them from primitives. Drawn through SDL's
// offscreen driver when no display is set, so it runs anywhere.

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "content/kit/game_models.h"
#include "content/scenes/room_builder.h"
#include "desktop/window/gl_window.h"
#include "engine/model/model_instance.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "figures.h"
#include "game_level.h"
#include "render/renderer.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Context {
  std::unique_ptr<desktop::GlWindow> window = std::make_unique<desktop::GlWindow>();
  std::unique_ptr<render::Renderer> renderer = std::make_unique<render::Renderer>();
  bench::Level level;
  bool ready = false;
  std::string error;

  Context() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return;
    }
    desktop::GlWindow::Config config;
    config.width = kWidth;
    config.height = kHeight;
    config.hidden = true;
    if (!window->open(config, &error) ||
        !renderer->init(window->flavour(), render::default_sprite_folder(), &error))
      return;
    // Timing is ours: the swap must not wait for a display.
    SDL_GL_SetSwapInterval(0);
    level.world.set_screen_size({kWidth, kHeight});
    if (!level.fly()) {
      error = "could not start flying in the largest room with 8 humans";
      return;
    }
    ready = true;
  }
  // GL objects go while their context still exists.
  ~Context() {
    renderer.reset();
    window.reset();
    SDL_Quit();
  }
};

Context& context() {
  static Context c;
  return c;
}

void empty_frame(Context& c) {
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  c.window->swap();
  glFinish();
}

void rendered_frame(Context& c) {
  c.renderer->render(c.level.world, kWidth, kHeight);
  c.window->swap();
  glFinish();
}

// Both frames end in a swap and a finish, so the software rasteriser's deferred work is counted.
// They alternate within one loop, so a machine busy with something else weighs on both alike.
void RenderVersusEmptyFrame(benchmark::State& state) {
  Context& c = context();
  if (!c.ready) {
    state.SkipWithError(c.error.c_str());
    return;
  }
  bench::Samples empty(1 << 14), rendered(1 << 14);
  for (auto _ : state) {
    empty.time([&] { empty_frame(c); });
    rendered.time([&] { rendered_frame(c); });
  }
  const render::FrameStats& stats = c.renderer->last_frame();
  state.counters["draw_calls"] = stats.draw_calls;
  state.counters["meshes"] = stats.mesh_instances;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["shadow_casters"] = stats.shadow_casters;
  const double empty_ms = empty.median() / 1000.0, rendered_ms = rendered.median() / 1000.0;
  bench::record("render_empty_frame_ms", empty_ms, "ms");
  bench::record("render_frame_ms", rendered_ms, "ms");
  // While things move the shadow map is drawn every other frame: the mean carries its full share.
  bench::record("render_frame_mean_ms", rendered.mean() / 1000.0, "ms");
  if (empty_ms > 0.0) bench::record("render_frame_ratio", rendered_ms / empty_ms, "x");
}
BENCHMARK(RenderVersusEmptyFrame)->UseRealTime()->MinTime(3.0);

template <class Fn>
void each_node(engine::Node& node, const Fn& fn) {
  fn(node);
  for (std::size_t i = 0; i < node.child_count(); ++i) each_node(*node.child(i), fn);
}

// Every human of the room that is still made of primitives gets the skinned model in their place,
// one body shown, posed by its own joints. Returns how many humans are skinned models now.
int skin_the_humans(bench::Level& level) {
  engine::Node* humans = level.room ? level.room->find_child(content::kHumansNode) : nullptr;
  const engine::ModelRef model = content::game_model("human.glb");
  if (!humans || !model) return 0;
  int skinned = 0;
  for (std::size_t i = 0; i < humans->child_count(); ++i) {
    engine::Node& human = *humans->child(i);
    if (!human.active_self()) continue;
    bool has_model = false;
    each_node(human, [&](engine::Node& n) {
      for (const engine::ModelRenderer* r : n.get_components<engine::ModelRenderer>())
        has_model = has_model || r->skinned();
    });
    if (!has_model) {
      each_node(human, [](engine::Node& n) {
        for (engine::MeshRenderer* m : n.get_components<engine::MeshRenderer>())
          m->set_enabled(false);
      });
      engine::instantiate_model(level.world, *model, human);
      for (const char* body :
           {"BodyDress", "BodySuit", "man-skeleton", "FaceAsleep", "FaceWince", "FaceDrained"})
        if (engine::Node* n = human.find_descendant(body)) n->set_active(false);
    }
    ++skinned;
  }
  return skinned;
}

void RenderWithSkinnedHumans(benchmark::State& state) {
  Context& c = context();
  if (!c.ready) {
    state.SkipWithError(c.error.c_str());
    return;
  }
  const int skinned = skin_the_humans(c.level);
  if (skinned != bench::kHumans) {
    state.SkipWithError("the room's humans could not all be drawn as the skinned model");
    return;
  }
  bench::Samples rendered(1 << 14);
  for (auto _ : state) rendered.time([&] { rendered_frame(c); });
  state.counters["draw_calls"] = c.renderer->last_frame().draw_calls;
  state.counters["triangles"] = static_cast<double>(c.renderer->last_frame().triangles);
  bench::record("render_frame_skinned_humans_ms", rendered.median() / 1000.0, "ms");
  bench::record("render_frame_skinned_humans_mean_ms", rendered.mean() / 1000.0, "ms");
}
BENCHMARK(RenderWithSkinnedHumans)->UseRealTime()->MinTime(3.0);

double resident_mb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kb = 0.0;
      status >> kb;
      return kb / 1024.0;
    }
    status.ignore(4096, '\n');
  }
  return 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  return bench::run(argc, argv, [] {
    // The renderer's peak resident memory with the whole level drawn, the window's share of the
    // game's.
    bench::record("render_peak_rss_mb", resident_mb(), "MB");
  });
}
