// The engine's effect pieces: particles aged on game time, and off-screen arrows that keep off
// the texts shown.

#include <gtest/gtest.h>

#include <vector>

#include "engine/effects/particles.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/indicator_overlay.h"
#include "engine/ui/target_marker.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace {

using engine::Burst;
using engine::Node;
using engine::ParticleSystem;
using engine::Vec2;
using engine::Vec3;
using engine::World;

ParticleSystem& System(World& world) {
  ParticleSystem* out = nullptr;
  world.build([&](World& w) { out = &w.create_node("Effects").add_component<ParticleSystem>(); });
  return *out;
}

TEST(Particles, ABurstLivesItsLifeOnGameTimeAndIsGoneAfterIt) {
  World world;
  ParticleSystem& p = System(world);
  // With no jitter and no spread the twelve particles are identical, so checking the first one
  // speaks for all.
  Burst b;
  b.count = 12;
  b.life = 0.5f;
  b.life_jitter = 0.0f;
  b.speed = 2.0f;
  b.speed_jitter = 0.0f;
  b.spread = 0.0f;
  b.direction = {1.0f, 0.0f, 0.0f};
  p.emit(b);
  ASSERT_EQ(p.live(), 12u);
  world.run_frames(15);  // a quarter of a second
  ASSERT_EQ(p.live(), 12u);
  EXPECT_NEAR(p.particles()[0].position.x, 0.5f, 1e-3f) << "two units a second along x";
  EXPECT_NEAR(p.particles()[0].progress(), 0.5f, 1e-3f);

  world.time().set_paused(true);
  // A full second of frames, twice the particles' life, would kill them if they aged on anything
  // but game time.
  world.run_frames(60);
  EXPECT_EQ(p.live(), 12u) << "a paused game holds them";
  EXPECT_NEAR(p.particles()[0].position.x, 0.5f, 1e-3f);
  world.time().set_paused(false);
  // 29 unpaused frames make 0.483 s, short of the 0.5 s life. Two more bring 31, one past the end
  // to allow for rounding.
  world.run_frames(14);
  EXPECT_EQ(p.live(), 12u) << "just short of its life";
  world.run_frames(2);
  EXPECT_EQ(p.live(), 0u);
}

TEST(Particles, EveryParticleOfABurstTakesItsLookAndItsForces) {
  World world;
  ParticleSystem& p = System(world);
  Burst b;
  // Start and end values all differ, so a mixed-up pair would show. Life has its jitter set to
  // zero because it is compared exactly.
  b.count = 3;
  b.color = {0.1f, 0.2f, 0.3f, 0.4f};
  b.color_end = {0.5f, 0.6f, 0.7f, 0.8f};
  b.size = 0.3f;
  b.size_end = 0.05f;
  b.gravity = 4.0f;
  b.drag = 1.5f;
  b.life = 2.0f;
  b.life_jitter = 0.0f;
  p.emit(b);
  ASSERT_EQ(p.live(), 3u);
  for (const engine::Particle& q : p.particles()) {
    EXPECT_EQ(q.color, b.color);
    EXPECT_EQ(q.color_end, b.color_end);
    EXPECT_FLOAT_EQ(q.size, b.size);
    EXPECT_FLOAT_EQ(q.size_end, b.size_end);
    EXPECT_FLOAT_EQ(q.gravity, b.gravity);
    EXPECT_FLOAT_EQ(q.drag, b.drag);
    EXPECT_FLOAT_EQ(q.life, b.life);
  }
}

TEST(Particles, ColourAndSizeBlendOverTheLifeAndGravityAndDragAct) {
  engine::Particle q;
  q.color = {1.0f, 0.0f, 0.0f, 1.0f};
  q.color_end = {0.0f, 0.0f, 1.0f, 0.0f};
  q.size = 0.2f;
  q.size_end = 0.0f;
  q.life = 2.0f;
  // An age of 0.5 in a life of 2 is a quarter of the way: red and alpha fall from 1 to 0.75, and
  // the size from 0.2 to 0.15.
  q.age = 0.5f;
  EXPECT_FLOAT_EQ(q.current_color().x, 0.75f);
  EXPECT_FLOAT_EQ(q.current_color().w, 0.75f);
  EXPECT_FLOAT_EQ(q.current_size(), 0.15f);

  World world;
  ParticleSystem& p = System(world);
  engine::Particle falling;
  falling.life = 10.0f;
  falling.gravity = 10.0f;
  p.emit(falling);
  engine::Particle slowed;
  slowed.life = 10.0f;
  slowed.velocity = {1.0f, 0.0f, 0.0f};
  slowed.drag = 2.0f;
  p.emit(slowed);
  // Calling advance() directly gives an exact step of 0.1 s, without frames. Positive gravity
  // pulls towards -y, so 10 * 0.1 gives -1. Drag takes a linear share of the speed, 1 - 2 * 0.1 =
  // 0.8; an exponential falloff would give about 0.82 and fail.
  p.advance(0.1f);
  EXPECT_FLOAT_EQ(p.particles()[0].velocity.y, -1.0f);
  EXPECT_FLOAT_EQ(p.particles()[1].velocity.x, 0.8f);
}

TEST(Particles, AParticleGoesWhenItsAgeReachesItsLife) {
  World world;
  ParticleSystem& p = System(world);
  engine::Particle q;
  q.life = 0.5f;
  p.emit(q);
  p.advance(0.25f);
  // The age is now 0.49, just under the life of 0.5; the next step brings it level, which already
  // counts as the end.
  p.advance(0.24f);
  EXPECT_EQ(p.live(), 1u);
  p.advance(0.01f);
  EXPECT_EQ(p.live(), 0u) << "at its life exactly";
  p.emit(q);
  p.advance(0.0f);
  // A negative step must not make a particle younger, so the age stays at 0.
  p.advance(-1.0f);
  EXPECT_FLOAT_EQ(p.particles()[0].age, 0.0f) << "no time, no ageing";
}

TEST(Particles, AFullSystemMakesRoomByDroppingTheOldest) {
  World world;
  ParticleSystem& p = System(world);
  p.capacity = 3;
  for (int i = 0; i < 5; ++i) {
    engine::Particle q;
    // The size serves as a tag for the order of arrival: 0 and 1 are dropped, while 2, 3 and 4
    // stay, oldest first.
    q.size = static_cast<float>(i);
    p.emit(q);
  }
  ASSERT_EQ(p.live(), 3u);
  EXPECT_FLOAT_EQ(p.particles().front().size, 2.0f);
  EXPECT_FLOAT_EQ(p.particles().back().size, 4.0f);
}

TEST(Particles, ABurstStaysInsideItsConeAndDrawsNothingFromTheGamesGenerator) {
  World world;
  world.random().seed(5);
  // The first draw of an untouched world with the same seed, taken in a world of its own so that
  // the tested generator does not move.
  const float before = [] {
    World w;
    w.random().seed(5);
    return w.random().value();
  }();
  ParticleSystem& p = System(world);
  Burst b;
  b.count = 200;
  b.direction = {0.0f, 1.0f, 0.0f};
  b.spread = 0.5f;
  p.emit(b);
  for (const auto& q : p.particles()) {
    const Vec3 d = glm::normalize(q.velocity);
    // A sideways bend of 0.5 on a unit direction leaves a y of 1 / sqrt(1.25), about 0.894 after
    // normalizing, so 0.85 leaves some room.
    EXPECT_GT(d.y, 0.85f) << "within the cone";  // 0.5 of bend at most: 26.6 degrees
  }
  // Had emit() taken any of its random numbers from the world's generator, the next draw would no
  // longer match.
  EXPECT_FLOAT_EQ(world.random().value(), before) << "replays rely on the game's draws";
}

// A target far to the left gets an arrow on the left edge; a text there pushes it along the edge
// to the nearer free side, and a text elsewhere leaves it be.
TEST(Indicators, AnArrowSlidesAlongItsEdgeOffAnyTextShown) {
  struct Case {
    const char* name;
    Vec2 text_at;  // centre, reference units of a 1280x720 canvas
    Vec2 text_size;
    bool moves;
  };
  // Left alone, the arrow sits at y 360. The first text spans y 70 to 130, far above it. The
  // second spans 350 to 410 and the third 320 to 520, both from x -50 to 250, so they cover the
  // left edge at that height.
  const Case cases[] = {
      {"no text in the way", {640.0f, 100.0f}, {300.0f, 60.0f}, false},
      {"a label over the arrow", {100.0f, 380.0f}, {300.0f, 60.0f}, true},
      {"a tall label reaching down", {100.0f, 420.0f}, {300.0f, 200.0f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    world.set_screen_size({1280.0f, 720.0f});
    engine::IndicatorOverlay* overlay = nullptr;
    engine::UiRect* text_rect = nullptr;
    world.build([&](World& w) {
      w.create_node("Camera").add_component<engine::Camera>();
      Node& canvas = w.create_node("Canvas");
      canvas.add_component<engine::Canvas>();
      Node& frame = w.create_node("Indicators", &canvas);
      frame.add_component<engine::UiRect>().stretch();
      overlay = &frame.add_component<engine::IndicatorOverlay>();
      Node& label = w.create_node("Label", &canvas);
      text_rect = &label.add_component<engine::UiRect>().at({0.0f, 0.0f}, c.text_at, c.text_size);
      label.add_component<engine::Text>().text = "Watch out..!!";
      Node& target = w.create_node("target");
      // Level with the camera and far to the left of its view, so the arrow's undisturbed place is
      // at mid height, 360.
      target.set_position({-100.0f, 0.0f, 10.0f});
      target.add_component<engine::TargetMarker>();
    });
    world.run_frames(1);
    const auto marks = engine::place_indicators(world, *overlay, 1.0f);
    ASSERT_EQ(marks.size(), 1u);
    ASSERT_TRUE(marks[0].arrow);
    EXPECT_NEAR(marks[0].at.x, overlay->edge_margin, 0.5f) << "still on the left edge";
    const engine::Rect t = text_rect->screen_rect();
    const float half = marks[0].size * 0.5f;
    // The mark's position is its centre, so half its size is taken on both sides. It is clear when
    // wholly above, below or right of the text; left of it is not considered, as the arrow is
    // already at the left edge.
    const bool clear = marks[0].at.y + half <= t.min.y || marks[0].at.y - half >= t.max.y ||
                       marks[0].at.x - half >= t.max.x;
    EXPECT_TRUE(clear) << "over the text at y " << marks[0].at.y;
    if (c.moves) {
      // A label that covered the arrow must shift it by more than half its own size, which rules
      // out a slight nudge.
      EXPECT_GT(std::abs(marks[0].at.y - 360.0f), half) << "moved off its place";
    } else {
      EXPECT_NEAR(marks[0].at.y, 360.0f, 0.5f);
    }
  }
}

}  // namespace
