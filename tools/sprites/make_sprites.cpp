// Makes the pictures the game needs beyond the ones the renderer paints at start:
//   vibrate_off      the vibration button while vibration is off
//   skin_0 .. skin_3 each mosquito skin in its colours
//   <room picture>   a view into each room of assets/rooms, rendered by the game's own renderer
//                    and reduced to 256 colours by pngquant
// Usage: make_sprites OUTPUT_DIR   (without a display: SDL_VIDEODRIVER=offscreen make_sprites ...)
//        make_sprites --icons OUTPUT_DIR NAME   the application icon at the usual sizes, as
//                     OUTPUT_DIR/hicolor/<N>x<N>/apps/NAME.png

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "content/mosquito/mosquito_model.h"
#include "content/rooms/room_file.h"
#include "content/scenes/room_builder.h"
#include "desktop/window/desktop_host.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "game/core/PPS.h"

namespace {

using engine::Vec2;
using engine::Vec4;

// A canvas of straight-alpha RGBA painted with soft-edged signed-distance shapes.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), Vec4{0.0f}) {}

  // Later shapes are drawn in a frame of their own: a shape's point p lands on pixel
  // offset + p * scale (so a picture drawn for 256 pixels fits any size).
  void set_view(Vec2 offset, float scale) {
    offset_ = offset;
    scale_ = scale;
  }

  // Fills where sdf (in pixels of the view, negative inside) says, in colour c.
  void paint(const std::function<float(Vec2)>& sdf, Vec4 c) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const Vec2 pixel{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        const float d = sdf((pixel - offset_) / scale_) * scale_;
        const float cover = std::clamp(0.5f - d, 0.0f, 1.0f) * c.w;
        if (cover <= 0.0f) continue;
        Vec4& p = px_[static_cast<std::size_t>(y * w_ + x)];
        const float a = cover + p.w * (1.0f - cover);
        const engine::Vec3 rgb =
            (engine::Vec3(c) * cover + engine::Vec3(p) * p.w * (1.0f - cover)) / std::max(a, 1e-6f);
        p = Vec4{rgb, a};
      }
  }

  bool save(const std::string& path) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    auto* bytes = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const Vec4& p = px_[static_cast<std::size_t>(y * w_ + x)];
        std::uint8_t* o = bytes + y * s->pitch + x * 4;
        for (int i = 0; i < 4; ++i)
          o[i] = static_cast<std::uint8_t>(std::lround(std::clamp(p[i], 0.0f, 1.0f) * 255.0f));
      }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
  }

 private:
  int w_, h_;
  std::vector<Vec4> px_;
  Vec2 offset_{0.0f};
  float scale_ = 1.0f;
};

float ellipse(Vec2 p, Vec2 c, Vec2 r, float turn_deg = 0.0f) {
  const float a = turn_deg * 0.0174533f;
  const Vec2 d = p - c;
  const Vec2 q{d.x * std::cos(a) + d.y * std::sin(a), -d.x * std::sin(a) + d.y * std::cos(a)};
  const float k = glm::length(q / r);
  return (k - 1.0f) * std::min(r.x, r.y);
}

float segment(Vec2 p, Vec2 a, Vec2 b, float radius) {
  const Vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - radius;
}

float box(Vec2 p, Vec2 c, Vec2 half, float round) {
  const Vec2 q = glm::abs(p - c) - half + Vec2{round};
  return glm::length(glm::max(q, Vec2{0.0f})) + std::min(std::max(q.x, q.y), 0.0f) - round;
}

// A convex polygon with its corners in clockwise order on screen (y down): the farthest edge line.
float convex(Vec2 p, std::initializer_list<Vec2> corners) {
  const std::vector<Vec2> v(corners);
  float d = -1e9f;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Vec2 a = v[i], b = v[(i + 1) % v.size()];
    const Vec2 outward = glm::normalize(Vec2{b.y - a.y, a.x - b.x});
    d = std::max(d, glm::dot(p - a, outward));
  }
  return d;
}

Vec4 colour(Vec4 c, float alpha = 1.0f) { return {c.x, c.y, c.z, c.w * alpha}; }

// A mosquito seen from the side, facing right, in a skin's colours, in a 256-pixel square;
// wing_lift turns the wings up (positive) or down, for the frames of a wing beat.
void draw_skin(Canvas& c, const content::SkinLook& look, float wing_lift) {
  const Vec4 legs = colour(look.body * Vec4(0.75f, 0.75f, 0.75f, 1.0f));
  for (int i = 0; i < 3; ++i) {
    const float x = 118.0f + 16.0f * static_cast<float>(i);
    const Vec2 knee{x - 26.0f + 22.0f * static_cast<float>(i), 170.0f};
    c.paint([&](Vec2 p) { return segment(p, {x, 132.0f}, knee, 3.0f); }, legs);
    c.paint(
        [&](Vec2 p) {
          return segment(p, knee, knee + Vec2{-10.0f + 12.0f * static_cast<float>(i), 42.0f}, 2.5f);
        },
        legs);
  }
  const Vec4 rim = colour(look.body * Vec4(0.6f, 0.6f, 0.6f, 1.0f), 0.7f);
  const Vec4 wing =
      Vec4{glm::mix(engine::Vec3(look.wings), engine::Vec3{0.75f, 0.85f, 1.0f}, 0.5f), 0.75f};
  const float up = wing_lift * 40.0f;
  const Vec2 far{118.0f + wing_lift * 6.0f, 70.0f - wing_lift * 18.0f},
      near{100.0f, 84.0f - wing_lift * 10.0f};
  c.paint([&](Vec2 p) { return ellipse(p, far, {66.0f, 22.0f}, -28.0f - up) - 2.5f; }, rim);
  c.paint([&](Vec2 p) { return ellipse(p, far, {64.0f, 20.0f}, -28.0f - up); }, wing);
  c.paint([&](Vec2 p) { return ellipse(p, near, {58.0f, 18.0f}, -12.0f - up * 0.8f) - 2.5f; }, rim);
  c.paint([&](Vec2 p) { return ellipse(p, near, {56.0f, 16.0f}, -12.0f - up * 0.8f); }, wing);
  c.paint([&](Vec2 p) { return ellipse(p, {72.0f, 128.0f}, {58.0f, 22.0f}, 12.0f); }, look.body);
  for (int i = 0; i < 3; ++i) {
    const float x = 44.0f + 20.0f * static_cast<float>(i);
    c.paint(
        [&](Vec2 p) {
          return std::max(ellipse(p, {72.0f, 128.0f}, {58.0f, 22.0f}, 12.0f),
                          std::abs(p.x - x) - 5.0f);
        },
        look.stripes);
  }
  c.paint([&](Vec2 p) { return ellipse(p, {140.0f, 124.0f}, {30.0f, 24.0f}); }, look.body);
  c.paint([&](Vec2 p) { return ellipse(p, {180.0f, 116.0f}, {18.0f, 17.0f}); }, look.body);
  c.paint([&](Vec2 p) { return ellipse(p, {188.0f, 110.0f}, {9.0f, 10.0f}); }, look.eyes);
  c.paint(
      [&](Vec2 p) {
        return ellipse(p, {191.0f, 107.0f}, {3.0f, 3.0f});
      },
      Vec4{1.0f, 1.0f, 1.0f, 0.9f});
  c.paint([&](Vec2 p) { return segment(p, {194.0f, 124.0f}, {244.0f, 150.0f}, 2.5f); }, legs);
  c.paint([&](Vec2 p) { return segment(p, {186.0f, 101.0f}, {214.0f, 74.0f}, 2.0f); }, legs);
}

void paint_skin(const content::SkinLook& look, const std::string& path, float wing_lift = 0.0f) {
  Canvas c(256, 256);
  draw_skin(c, look, wing_lift);
  if (!c.save(path)) std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), IMG_GetError());
}

// The application icon, drawn for 256 pixels and scaled to `size`: the first skin's mosquito over a
// bare arm, a drop of blood at its proboscis, on a rounded tile in the night purple of the loading
// screen.
bool paint_icon(int size, const std::string& path) {
  Canvas c(size, size);
  c.set_view(Vec2{0.0f}, static_cast<float>(size) / 256.0f);
  const auto tile = [](Vec2 p) { return box(p, {128.0f, 128.0f}, {120.0f, 120.0f}, 48.0f); };
  c.paint(tile, Vec4{0.19f, 0.1f, 0.31f, 1.0f});
  c.paint(
      [&](Vec2 p) {
        return std::max(tile(p), glm::length(p - Vec2{92.0f, 70.0f}) - 120.0f);
      },
      Vec4{0.3f, 0.16f, 0.45f, 1.0f});
  // The arm: a broad skin-coloured band across the tile's lower part, cut to the tile.
  c.paint(
      [&](Vec2 p) {
        return std::max(tile(p), segment(p, {-40.0f, 250.0f}, {300.0f, 196.0f}, 44.0f));
      },
      Vec4{0.96f, 0.74f, 0.58f, 1.0f});
  c.paint(
      [&](Vec2 p) {
        return std::max(tile(p), segment(p, {-40.0f, 232.0f}, {300.0f, 178.0f}, 10.0f));
      },
      Vec4{1.0f, 0.84f, 0.7f, 1.0f});
  // A drop of blood where the proboscis meets the skin: a round belly under a pointed top.
  const Vec2 belly{197.0f, 189.0f};
  const auto drop = [&](Vec2 p) {
    return std::min(glm::length(p - belly) - 11.0f,
                    convex(p, {belly + Vec2{-1.0f, -30.0f}, belly + Vec2{10.0f, -3.0f},
                               belly + Vec2{-10.5f, -3.0f}}));
  };
  c.paint(drop, Vec4{0.82f, 0.05f, 0.12f, 1.0f});
  c.paint(
      [&](Vec2 p) {
        return ellipse(p, belly + Vec2{-4.0f, -3.0f}, {3.0f, 5.0f}, -20.0f);
      },
      Vec4{1.0f, 1.0f, 1.0f, 0.6f});
  // The mosquito, a little smaller, its proboscis reaching down to the drop.
  c.set_view(Vec2{4.0f, 60.0f} * (static_cast<float>(size) / 256.0f),
             0.74f * static_cast<float>(size) / 256.0f);
  draw_skin(c, content::skin_looks()[0], 0.4f);
  return c.save(path);
}

int paint_icons(const std::filesystem::path& out, const std::string& name) {
  int status = 0;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string edge = std::to_string(size);
    const std::filesystem::path dir = out / "hicolor" / (edge + "x" + edge) / "apps";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / (name + ".png")).string();
    if (!paint_icon(size, path)) {
      std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), IMG_GetError());
      status = 1;
    }
  }
  return status;
}

// The face of a bitten human by the blood left: 0 fine, 1 unsure, 2 worried, 3 scared, 4 fainting.
void paint_emoji(int mood, const std::string& path) {
  Canvas c(128, 128);
  const Vec4 face = Vec4{1.0f, 0.82f - 0.06f * static_cast<float>(mood),
                         0.25f + 0.08f * static_cast<float>(mood), 1.0f};
  const Vec4 ink{0.25f, 0.14f, 0.1f, 1.0f};
  c.paint(
      [](Vec2 p) {
        return glm::length(p - Vec2{64.0f, 64.0f}) - 58.0f;
      },
      Vec4{0.55f, 0.3f, 0.1f, 1.0f});
  c.paint([](Vec2 p) { return glm::length(p - Vec2{64.0f, 64.0f}) - 54.0f; }, face);
  for (float side : {-1.0f, 1.0f}) {
    const Vec2 eye{64.0f + side * 20.0f, 52.0f};
    if (mood == 4) {
      // Crosses for eyes.
      c.paint([&](Vec2 p) { return segment(p, eye - Vec2{7.0f}, eye + Vec2{7.0f}, 3.0f); }, ink);
      c.paint(
          [&](Vec2 p) {
            return segment(p, eye + Vec2{-7.0f, 7.0f}, eye + Vec2{7.0f, -7.0f}, 3.0f);
          },
          ink);
    } else {
      const float open = 7.0f + 2.5f * static_cast<float>(mood);
      c.paint([&](Vec2 p) { return ellipse(p, eye, {7.0f, open}); }, ink);
      c.paint(
          [&](Vec2 p) {
            return ellipse(p, eye + Vec2{2.0f, -3.0f}, {2.0f, 2.0f});
          },
          Vec4{1.0f});
    }
    if (mood >= 2 && mood <= 3)
      c.paint(
          [&](Vec2 p) {
            return segment(p, eye + Vec2{-9.0f * side, -18.0f}, eye + Vec2{9.0f * side, -13.0f},
                           2.5f);
          },
          ink);
  }
  switch (mood) {
    case 0:
      c.paint(
          [](Vec2 p) {
            return std::max(std::abs(glm::length(p - Vec2{64.0f, 70.0f}) - 26.0f) - 4.0f,
                            78.0f - p.y);
          },
          ink);
      break;
    case 1:
      c.paint([](Vec2 p) { return segment(p, {46.0f, 88.0f}, {82.0f, 86.0f}, 4.0f); }, ink);
      break;
    case 2:
      c.paint(
          [](Vec2 p) {
            return std::max(std::abs(glm::length(p - Vec2{64.0f, 112.0f}) - 24.0f) - 4.0f,
                            p.y - 94.0f);
          },
          ink);
      break;
    case 3:
      c.paint([](Vec2 p) { return ellipse(p, {64.0f, 90.0f}, {12.0f, 15.0f}); }, ink);
      break;
    default:
      c.paint([](Vec2 p) { return segment(p, {46.0f, 90.0f}, {82.0f, 90.0f}, 4.0f); }, ink);
      c.paint(
          [](Vec2 p) {
            return ellipse(p, {74.0f, 98.0f}, {7.0f, 9.0f});
          },
          Vec4{0.9f, 0.3f, 0.4f, 1.0f});
      break;
  }
  if (!c.save(path)) std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), IMG_GetError());
}

// The result screen's headline pictures: a gold star for a win, a cracked red heart for a loss.
void paint_results(const std::filesystem::path& out) {
  auto star = [](Vec2 p, float r_out, float r_in) {
    // A five-pointed star as the nearest of its ten edges, signed by a winding test.
    Vec2 v[10];
    for (int i = 0; i < 10; ++i) {
      const float a = -1.5708f + static_cast<float>(i) * 0.6283185f;
      const float r = i % 2 == 0 ? r_out : r_in;
      v[i] = Vec2{128.0f + std::cos(a) * r, 134.0f + std::sin(a) * r};
    }
    float d = 1e9f;
    bool inside = false;
    for (int i = 0, j = 9; i < 10; j = i++) {
      d = std::min(d, segment(p, v[j], v[i], 0.0f));
      if ((v[i].y > p.y) != (v[j].y > p.y) &&
          p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
        inside = !inside;
    }
    return inside ? -d : d;
  };
  Canvas win(256, 256);
  win.paint([&](Vec2 p) { return star(p, 120.0f, 52.0f) - 5.0f; }, Vec4{0.72f, 0.4f, 0.02f, 1.0f});
  win.paint([&](Vec2 p) { return star(p, 114.0f, 49.0f); }, Vec4{1.0f, 0.76f, 0.1f, 1.0f});
  win.paint([&](Vec2 p) { return std::max(star(p, 114.0f, 49.0f), p.y - 120.0f); },
            Vec4{1.0f, 0.88f, 0.35f, 1.0f});
  win.paint(
      [](Vec2 p) {
        return ellipse(p, {100.0f, 96.0f}, {14.0f, 8.0f}, -30.0f);
      },
      Vec4{1.0f, 1.0f, 1.0f, 0.8f});
  if (!win.save((out / "result_win.png").string()))
    std::fprintf(stderr, "cannot write result_win.png\n");

  // Inigo Quilez's heart: tip at the origin, one unit high; scaled to the picture.
  auto heart = [](Vec2 p, float grow) {
    const float scale = 196.0f;
    Vec2 q{std::abs(p.x - 128.0f) / scale, (228.0f - p.y) / scale};
    float d;
    if (q.x + q.y > 1.0f)
      d = glm::length(q - Vec2{0.25f, 0.75f}) - std::sqrt(2.0f) / 4.0f;
    else
      d = std::sqrt(std::min(glm::dot(q - Vec2{0.0f, 1.0f}, q - Vec2{0.0f, 1.0f}),
                             glm::dot(q - Vec2{0.5f * std::max(q.x + q.y, 0.0f)},
                                      q - Vec2{0.5f * std::max(q.x + q.y, 0.0f)}))) *
          (q.x - q.y > 0.0f ? 1.0f : -1.0f);
    return d * scale - grow;
  };
  auto crack = [](Vec2 p) {
    return std::min({segment(p, {128.0f, 70.0f}, {112.0f, 120.0f}, 5.0f),
                     segment(p, {112.0f, 120.0f}, {142.0f, 158.0f}, 5.0f),
                     segment(p, {142.0f, 158.0f}, {122.0f, 214.0f}, 5.0f)});
  };
  Canvas lose(256, 256);
  lose.paint([&](Vec2 p) { return heart(p, 6.0f); }, Vec4{0.45f, 0.02f, 0.08f, 1.0f});
  lose.paint([&](Vec2 p) { return heart(p, 0.0f); }, Vec4{0.86f, 0.12f, 0.2f, 1.0f});
  lose.paint([&](Vec2 p) { return std::max(heart(p, 0.0f), p.y - 110.0f); },
             Vec4{0.95f, 0.32f, 0.38f, 1.0f});
  lose.paint(crack, Vec4{1.0f, 0.98f, 0.95f, 1.0f});
  if (!lose.save((out / "result_fail.png").string()))
    std::fprintf(stderr, "cannot write result_fail.png\n");
}

// The vibration button while the phone does not vibrate: the phone, still, struck through.
void paint_vibrate_off(const std::string& path) {
  Canvas c(128, 128);
  const Vec4 white{1.0f};
  c.paint(
      [](Vec2 p) {
        return std::abs(box(p, {64.0f, 64.0f}, {20.0f, 34.0f}, 7.0f)) - 4.5f;
      },
      white);
  c.paint([](Vec2 p) { return box(p, {64.0f, 88.0f}, {6.0f, 2.5f}, 2.0f); }, white);
  c.paint(
      [](Vec2 p) {
        return segment(p, {28.0f, 28.0f}, {100.0f, 100.0f}, 6.0f);
      },
      Vec4{0.16f, 0.13f, 0.22f, 1.0f});
  c.paint([](Vec2 p) { return segment(p, {28.0f, 28.0f}, {100.0f, 100.0f}, 4.5f); }, white);
  if (!c.save(path)) std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), IMG_GetError());
}

// A view into a room from a high corner, with a level's worth of people in it.
// A room's picture in 256 colours, which nobody tells from the full one at a third of the bytes
// (they are most of the web page's pictures). pngquant gives the same bytes on every run.
int to_palette(const std::string& path) {
  std::string program = "pngquant";
  std::vector<std::string> args{program,    "--speed", "1",   "--strip", "--force",
                                "--output", path,      "256", path};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int status = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0 ||
      waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "pngquant (Debian's pngquant) could not reduce %s\n", path.c_str());
    return 1;
  }
  return 0;
}

int render_room(const content::RoomPlan& plan, const std::string& path) {
  engine::World world;
  world.prefs().set_int(game::PPS::LevelNumber, 5);
  world.prefs().set_int(game::PPS::BloodBarCapecity, 40);
  world.random().seed(7);
  world.build([&](engine::World& w) {
    engine::Node& root = w.create_node("Rooms");
    content::RoomNodes room = content::build_room(w, root, plan);
    room.room->set_active(true);
    engine::Node& eye = w.create_node("Eye");
    eye.set_position({-plan.size.x * 0.5f + 0.7f, plan.size.y - 0.45f, -plan.size.z * 0.5f + 0.7f});
    eye.look_at({0.6f, 0.6f, 0.8f});
    eye.add_component<engine::Camera>().field_of_view = 62.0f;
  });
  desktop::Options options;
  // Frames of a fixed length, not the wall clock's: the same room gives the same picture.
  options.frame_dt = [] { return 1.0f / 60.0f; };
  options.frames = 3;
  options.width = 400;
  options.height = 250;
  options.screenshot = path;
  const int status = desktop::run(world, options);
  return status != 0 ? status : to_palette(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--icons") {
    if (SDL_Init(0) != 0) return 1;
    const int status = paint_icons(argv[2], argv[3]);
    SDL_Quit();
    return status;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sprites OUTPUT_DIR | make_sprites --icons OUTPUT_DIR NAME\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  engine::log_to_stderr(false);
  if (SDL_Init(0) != 0) return 1;

  paint_vibrate_off((out / "vibrate_off.png").string());
  for (std::size_t i = 0; i < content::kSkinCount; ++i)
    paint_skin(content::skin_looks()[i], (out / ("skin_" + std::to_string(i) + ".png")).string());
  const float beat[] = {0.0f, 0.7f, 0.0f, -0.5f};
  for (int i = 0; i < 4; ++i)
    paint_skin(content::skin_looks()[0],
               (out / ("mosquito_fly_" + std::to_string(i) + ".png")).string(), beat[i]);
  paint_results(out);
  for (int mood = 0; mood < 5; ++mood)
    paint_emoji(mood, (out / ("emoji_" + std::to_string(mood) + ".png")).string());

  int status = 0;
  try {
    const content::RoomSet rooms = content::load_room_set(content::assets_dir());
    for (const content::RoomPlan& plan : rooms.rooms)
      status |= render_room(plan, (out / (plan.picture + ".png")).string());
  } catch (const content::ContentError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    status = 2;
  }
  SDL_Quit();
  return status;
}
