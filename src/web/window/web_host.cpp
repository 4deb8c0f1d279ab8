#include "web/window/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <exception>
#include <memory>

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "engine/ui/input.h"
#include "platform/web/web_device.h"
#include "render/renderer.h"
#include "web/audio/web_audio.h"
#include "web/window/web_pointer.h"

namespace web {

namespace {

constexpr int kMostSteppedFrames = 600;
// A phone's screen at its full density costs a software rasteriser dearly and shows little more.
constexpr double kLongestSide = 1920.0;

struct Host {
  Host(engine::World& w, const HostOptions& o) : world(&w), options(o), step(w, o) {}
  engine::World* world = nullptr;
  HostOptions options;
  engine::FrameStep step;
  render::Renderer renderer;
  WebAudio audio;
  bool audio_open = false;
  std::unique_ptr<platform::web::WebDevice> device;
  int width = 0;
  int height = 0;
  // Canvas pixels per CSS px.
  float pixels_per_point = 1.0f;
  double last = 0.0;
  // The previous frame's own time on the main thread (the GPU's work is not in it), ms.
  double busy_ms = 0.0;
  long frames = 0;
  bool draw = true;
  // A stepped frame that is not the last of its batch is not drawn.
  bool quiet = false;
  bool hidden = false;
  bool done = false;
};

Host* host = nullptr;

// clang-format off
EM_JS(void, js_first_frame, (), {
  Module.firstFrameMs = performance.now();
  if (Module.onFirstFrame) Module.onFirstFrame(Module.firstFrameMs);
});
// clang-format on

// clang-format off
EM_JS(void, js_host_problem, (const char* text), {
  if (Module.showProblem) Module.showProblem(UTF8ToString(text));
});
// clang-format on

// clang-format off
EM_JS(void, js_run_finished, (), {
  Module.runFinished = true;
  if (Module.onRunFinished) Module.onRunFinished();
});
// clang-format on

// The game stops while the page is hidden, and while a phone is held upright under the page's
// "turn your phone" cover (the same media query as page.css), so no level is lost unseen.
// clang-format off
EM_JS(void, js_watch_visibility, (), {
  const upright = window.matchMedia("(orientation: portrait) and (pointer: coarse)");
  const tell = () => _mosquito_visibility(document.hidden || upright.matches ? 1 : 0);
  document.addEventListener("visibilitychange", tell);
  if (upright.addEventListener) upright.addEventListener("change", tell);
  window.addEventListener("pagehide", () => _mosquito_visibility(1));
  window.addEventListener("pageshow", tell);
  window.addEventListener("blur", () => _mosquito_visibility(2));
  tell();
});
// clang-format on

// A save waiting for storage to take it again is tried now: the page may not come back.
// clang-format off
EM_JS(void, js_store_flush, (), {
  if (window.mosquitoStore) window.mosquitoStore.flush();
});
// clang-format on

// The page's safe-area insets in CSS px (left, top, right, bottom), as #safe-area's padding holds
// them; a test may set Module.safeAreaInsets to stand in for a phone's notch.
// clang-format off
EM_JS(void, js_safe_area, (float* out), {
  let v = Module.safeAreaInsets;
  if (!v) {
    const probe = document.getElementById("safe-area");
    const style = probe ? getComputedStyle(probe) : null;
    v = ["Left", "Top", "Right", "Bottom"].map((side) => (style ? parseFloat(style["padding" + side]) || 0 : 0));
  }
  for (let i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = Math.max(0, Number(v[i]) || 0);
});
// clang-format on

// The share of the screen's density to draw at this frame (draw-scale.js follows the frame times).
// clang-format off
EM_JS(double, js_draw_scale, (double now_ms, int held, double busy_ms), {
  const scale = window.mosquitoDrawScale ? window.mosquitoDrawScale.frame(now_ms, held !== 0, busy_ms) : 1;
  return scale > 0 && scale <= 1 ? scale : 1;
});
// clang-format on

// The canvas's drawable size from its size on the page, the screen's density and the drawing
// scale, and the safe area in the same pixels.
void fit_canvas(Host& h, double scale) {
  double css_w = 0.0, css_h = 0.0;
  emscripten_get_element_css_size("#canvas", &css_w, &css_h);
  double ratio = emscripten_get_device_pixel_ratio();
  const double longest = std::max(css_w, css_h) * ratio;
  if (longest > kLongestSide) ratio *= kLongestSide / longest;
  ratio *= scale;
  const int w = std::max(1, static_cast<int>(css_w * ratio + 0.5));
  const int hgt = std::max(1, static_cast<int>(css_h * ratio + 0.5));
  if (w != h.width || hgt != h.height) {
    emscripten_set_canvas_element_size("#canvas", w, hgt);
    h.width = w;
    h.height = hgt;
  }
  float insets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  js_safe_area(insets);
  const float to_px = css_w > 0.0 ? static_cast<float>(w / css_w) : 1.0f;
  h.pixels_per_point = to_px;
  h.world->set_safe_area(
      {insets[0] * to_px, insets[1] * to_px, insets[2] * to_px, insets[3] * to_px});
}

// A save the browser refused (storage full or disabled) keeps its changes pending; the next try
// waits a couple of seconds rather than failing, and logging, every frame. Changes the game keeps
// in memory on purpose (a bite's sucked totals) wait for its own next save, or for the page
// going out of sight.
constexpr long kSaveRetryFrames = 120;
long next_save_frame = 0;

void save_progress(engine::World& world, long frame, bool now = false) {
  engine::PrefStore& prefs = world.prefs();
  if (!prefs.has_unsaved_changes() || (!now && (!prefs.save_failing() || frame < next_save_frame)))
    return;
  next_save_frame = prefs.save() ? 0 : frame + kSaveRetryFrames;
}

void frame() {
  Host& h = *host;
  if (h.done || h.hidden) return;
  engine::World& world = *h.world;
  // The pointer's pixels are the canvas's: the drawn size changes only while no finger is down.
  const bool held = world.input().held() || pointer_held();
  const double began = emscripten_get_now();
  // A stepped page's frame times say nothing of its drawing: it stays at the full density.
  fit_canvas(h, h.options.stepped ? 1.0 : js_draw_scale(began, held ? 1 : 0, h.busy_ms));
  const engine::HostView view{{static_cast<float>(h.width), static_cast<float>(h.height)},
                              h.pixels_per_point,
                              pointer_is_touch()};

  const double now = emscripten_get_now() / 1000.0;
  const int steps = std::max(1, h.options.speed);
  // Fast and stepped pages run whole frames of 1/hz s; otherwise the browser's clock says.
  std::optional<double> elapsed;
  if (steps == 1 && !h.options.stepped) elapsed = now - h.last;
  h.last = now;
  try {
    for (int i = 0; i < steps && !h.done; ++i) {
      h.draw = i + 1 == steps && !h.quiet;
      h.step.frame(view, elapsed);
      if (h.step.finished()) h.done = true;
    }
  } catch (const std::exception& e) {
    // A room that cannot be built: say so and keep what was saved, rather than play it broken.
    engine::log_line(std::string("the game stopped: ") + e.what());
    js_host_problem(e.what());
    h.done = true;
  }
  h.draw = true;
  if (h.audio_open) h.audio.update();
  save_progress(world, h.frames);
  h.busy_ms = emscripten_get_now() - began;
  if (h.frames++ == 0) {
    js_first_frame();
    if (h.options.stepped) emscripten_pause_main_loop();
  }
  if (h.done) {
    emscripten_cancel_main_loop();
    js_run_finished();
  }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void mosquito_visibility(int state) {
  if (!host) return;
  // 2: the page lost focus but is still shown.
  release_pointer();
  save_progress(*host->world, host->frames, true);
  js_store_flush();
  if (state == 2) return;
  const bool hidden = state == 1;
  if (hidden == host->hidden) return;
  host->hidden = hidden;
  if (host->audio_open) host->audio.pause(hidden);
  // The time away is not game time.
  if (!hidden) host->last = emscripten_get_now() / 1000.0;
}

// Runs n frames of a stepped page (ten seconds' worth at most, so no call holds the page long),
// drawing the last if draw_last; returns the frames run since the page started, or -1 where the
// page is not stepped.
extern "C" EMSCRIPTEN_KEEPALIVE int mosquito_step(int n, int draw_last) {
  if (!host || !host->options.stepped) return -1;
  n = std::clamp(n, 0, kMostSteppedFrames);
  for (int i = 0; i < n && !host->done; ++i) {
    host->quiet = i + 1 < n || !draw_last;
    frame();
  }
  host->quiet = false;
  return static_cast<int>(host->frames);
}

bool start(engine::World& world, const HostOptions& options) {
  host = new Host(world, options);  // lives as long as the page
  Host& h = *host;

  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = false;
  attributes.depth = true;
  attributes.stencil = false;
  attributes.antialias = false;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
      emscripten_webgl_create_context("#canvas", &attributes);
  if (context <= 0) {
    engine::log_line("this browser has no WebGL 2, so the game cannot be drawn");
    return false;
  }
  emscripten_webgl_make_context_current(context);
  std::string error;
  if (!h.renderer.init(render::GlFlavour::Es30, render::default_sprite_folder(), &error)) {
    engine::log_line("cannot set up drawing: " + error);
    return false;
  }
  h.audio_open = h.audio.open(&error);
  if (h.audio_open)
    world.set_audio(&h.audio);
  else
    engine::log_line(error + "; the game runs without sound");

  h.device = std::make_unique<platform::web::WebDevice>(options.package_id, options.online);
  world.provide<platform::Device>(h.device.get());

  world.set_draw_hook([](engine::World& w) {
    if (host->draw) host->renderer.render(w, host->width, host->height);
  });
  listen_for_pointer(world.input());
  js_watch_visibility();
  fit_canvas(h, 1.0);
  emscripten_set_main_loop(frame, 0, 0);
  return true;
}

}  // namespace web
