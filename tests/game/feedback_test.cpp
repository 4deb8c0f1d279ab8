// The feedback of every moment of play, driven by the game's own state through the real frame
// loop: each effect starts on the state change that drives it and ends on the one that ends it,
// and a paused game holds every effect where it is.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/effects/particles.h"
#include "engine/scene/mesh_renderer.h"
#include "game/feedback/BiteFeedback.h"
#include "game/feedback/BodyFade.h"
#include "game/feedback/BuzzVoice.h"
#include "game/feedback/HandSlap.h"
#include "game/feedback/HitFeedback.h"
#include "game/feedback/HumanFace.h"
#include "game/feedback/ResultEntrance.h"
#include "game/feedback/SkeletonPuff.h"
#include "game/feedback/WarningPlacement.h"
#include "support/bite_scene.h"

namespace {

using bite_test::BiteScene;
using bite_test::HumanSetup;
using game::FaceState;
using game::GameOver;

// Builds a child node and its audio source under one name, and uses that name as the clip too. The
// world owns the source; the caller gets only a reference to watch play counts and volume.
engine::AudioSource& Sound(engine::World& w, engine::Node& parent, const std::string& name,
                           bool loop = false) {
  auto& s = w.create_node(name, &parent).add_component<engine::AudioSource>();
  s.clip = name;
  s.loop = loop;
  return s;
}

// The bite scene with the game's feedback on it, wired as the game scene wires it.
struct FeedbackScene {
  // Owns the world that all the raw pointers below point into, so they are borrowed and must not
  // be used once this is gone.
  std::unique_ptr<BiteScene> scene = std::make_unique<BiteScene>();
  engine::ParticleSystem* matter = nullptr;
  engine::ParticleSystem* light = nullptr;
  game::BiteFeedback* bite = nullptr;
  game::HitFeedback* hit = nullptr;
  game::BuzzVoice* buzz_voice = nullptr;
  game::HandSlap* slap = nullptr;
  game::ResultEntrance* entrance = nullptr;
  game::WarningPlacement* warning = nullptr;
  engine::AudioSource *suck = nullptr, *land = nullptr, *lift = nullptr, *zap = nullptr,
                      *poof = nullptr, *coin = nullptr, *buzz = nullptr;
  engine::Image* edge = nullptr;
  std::vector<engine::Image*> pips;
  engine::Node* splat = nullptr;
  engine::UiRect* card = nullptr;
  // One entry per model, in the order of `scene->models`; the tests look at the first.
  std::vector<engine::Node*> proboscis, abdomen;

  // `setup` runs before `Build()`, so capacities, humans, timings and prefs changed there are
  // already in place when the scene is built. Once the constructor returns, the start tap has been
  // made and one frame has run, so a test begins in play.
  explicit FeedbackScene(const std::function<void(BiteScene&)>& setup = {}) {
    if (setup) setup(*scene);
    scene->Build();
    engine::World& w = scene->world;
    for (engine::Node* model : scene->models) {
      engine::Node& p = w.create_node("Proboscis", model);
      // The z scale of 0.07 is the folded length. The bite test reads it as its rest value and
      // measures both the reach and the folding back against it.
      p.set_local_scale({1.0f, 1.0f, 0.07f});
      proboscis.push_back(&p);
      engine::Node& a = w.create_node("Abdomen", model);
      // The dark 0.2 is the base colour that the reddening formula in the abdomen test starts
      // from; change both together.
      w.create_node("Mesh", &a).add_component<engine::MeshRenderer>().color = {0.2f, 0.2f, 0.2f,
                                                                               1.0f};
      abdomen.push_back(&a);
    }
    engine::Node& fx = w.create_node("Effects");
    // Two systems on one node keep the counts apart: drops, puffs and confetti go to `matter`,
    // sparks and flashes to `light`. Tests can then check one kind by `live()` without the other
    // disturbing the number.
    matter = &fx.add_component<engine::ParticleSystem>();
    light = &fx.add_component<engine::ParticleSystem>();
    suck = &Sound(w, fx, "suck", true);
    land = &Sound(w, fx, "land");
    lift = &Sound(w, fx, "liftoff");
    zap = &Sound(w, fx, "zap");
    poof = &Sound(w, fx, "poof");
    coin = &Sound(w, fx, "coin");
    buzz = &Sound(w, *scene->mosquito, "buzz", true);

    bite = &scene->mosquito->add_component<game::BiteFeedback>();
    bite->matter = matter;
    bite->suckSound = suck;
    bite->landSound = land;
    bite->liftOffSound = lift;
    buzz_voice = &scene->mosquito->add_component<game::BuzzVoice>();
    buzz_voice->buzz = buzz;
    hit = &scene->mosquito->add_component<game::HitFeedback>();
    hit->light = light;
    hit->zapSound = zap;
    edge = &w.create_node("Edge", scene->game_screen).add_component<engine::Image>();
    hit->edgeFlash = edge;
    // One pip per life. The hit test expects index 0 to be spent first and index 1 second.
    for (int i = 0; i < 2; ++i) {
      pips.push_back(&w.create_node("Pip", scene->game_screen).add_component<engine::Image>());
      hit->lifePips.emplace_back(pips.back());
    }
    splat = &w.create_node("Splat");
    splat->set_active(false);
    slap = &scene->hand->add_component<game::HandSlap>();
    slap->target = scene->mosquito;
    // The hand plays the bite scene's own whack sound, so the slap test can time the landing by
    // that source's play count.
    slap->slap = scene->whack_sound;
    slap->splat = splat;
    slap->matter = matter;

    // Each head gets a node for every one of the four face states, named through the same function
    // that `FaceShown` looks them up with. Nothing here hides any of them, so leaving exactly one
    // visible is the work of `HumanFace`.
    for (auto& h : scene->humans) {
      for (FaceState s :
           {FaceState::Awake, FaceState::Asleep, FaceState::Wince, FaceState::Drained})
        w.create_node(game::FaceNodeName(s), h.head);
      h.node->add_component<game::HumanFace>();
      h.node->add_component<game::BodyFade>();
      // The blue of 0.4 is the starting value in the drained human test, which measures how far
      // the skin has moved towards the fade's pale colour.
      w.create_node("Skin", h.body_variant).add_component<engine::MeshRenderer>().color = {
          0.8f, 0.5f, 0.4f, 1.0f};
      auto& puff = h.node->add_component<game::SkeletonPuff>();
      puff.matter = matter;
      puff.poofSound = poof;
    }

    warning = &scene->warning->node().add_component<game::WarningPlacement>();

    card = &w.create_node("Card", scene->gameover_screen).add_component<engine::UiRect>();
    entrance = &scene->gameover_screen->add_component<game::ResultEntrance>();
    entrance->card = card;
    entrance->confetti = matter;
    entrance->sparkle = light;
    entrance->mosquito = scene->mosquito;
    entrance->coinSound = coin;
    engine::Node& counter = w.create_node("Counter", scene->gameover_screen);
    // The counter's rect and its text sit on the same node, so whatever moves the rect carries the
    // number with it.
    entrance->coinCounter = &counter.add_component<engine::UiRect>();
    entrance->coinCount = &counter.add_component<engine::Text>();
    for (int i = 0; i < 5; ++i)
      entrance->coins.emplace_back(
          &w.create_node("Coin", scene->gameover_screen).add_component<engine::UiRect>());

    // The targets are set up before the tap that starts play, and the frame after it lets the
    // components run once before a test touches anything.
    scene->hub->ShowTargetFromUI(static_cast<int>(scene->humans.size()));
    scene->Tap();
    scene->Frames(1);
  }

  BiteScene& s() { return *scene; }
  engine::Node& Proboscis() { return *proboscis[0]; }
  // The state the component believes in. `FaceShown` checks the node instead, so the tests use
  // both: a right state with the wrong node visible would pass here alone.
  FaceState Face(std::size_t i) {
    return s().humans[i].node->get_component<game::HumanFace>()->state();
  }
  // A missing face node counts as not shown. It reads the node's own flag, so a hidden parent does
  // not turn the answer to false.
  bool FaceShown(std::size_t i, FaceState state) {
    const engine::Node* f = s().humans[i].head->find_child(game::FaceNodeName(state));
    return f && f->active_self();
  }
};

// The game's flags, such as `GameOver::isBiting`, are static and outlive a scene. They are reset
// before the test body builds its `FeedbackScene`, or a bite or a finished level would leak into
// the next test.
class Feedback : public ::testing::Test {
 protected:
  void SetUp() override { BiteScene::ResetStatics(); }
};

constexpr float kFrame = engine::World::kHeadlessFrame;
// Adding 0.5 before the cast rounds to the nearest frame, so a quotient of 59.9999 gives 60 rather
// than 59. Meant for lengths of zero or more.
int FramesFor(float seconds) { return static_cast<int>(seconds / kFrame + 0.5f); }

// A human that never runs dry and a bar that never fills.
void Bottomless(BiteScene& s) {
  // With both numbers at a million, neither a win nor a drained human can cut a bite short during
  // the few seconds a test runs.
  s.setup.capacity = 1000000;
  s.setup.humans = {HumanSetup{1000000.0f, 1, {10.0f, 0.0f, 0.0f}}};
}

TEST_F(Feedback, TheBiteShowsFromLandingToLiftOffAndEndsWithTheContact) {
  FeedbackScene f(Bottomless);
  const float rest = f.Proboscis().local_scale().z;
  EXPECT_FALSE(f.bite->sucking());
  EXPECT_EQ(f.Face(0), FaceState::Awake);
  EXPECT_TRUE(f.FaceShown(0, FaceState::Awake));

  f.s().TouchHuman(0);
  f.s().FramesUntil([] { return GameOver::isBiting; }, 10);
  // The flag is set somewhere within a frame; one more full frame gives the feedback its turn to
  // see it, whatever the order of updates.
  f.s().Frames(1);
  EXPECT_TRUE(f.bite->sucking());
  EXPECT_EQ(f.land->play_count(), 1);
  EXPECT_TRUE(f.suck->playing());
  int drops = 0;
  // The landing puff shares this system with the blood, so the drops are told apart by colour: a
  // green part below 0.2 counts as blood.
  for (const auto& p : f.matter->particles()) drops += p.color.y < 0.2f ? 1 : 0;
  EXPECT_EQ(drops, 6) << "the first gulp: three drops up the proboscis, three into the abdomen";
  EXPECT_GT(f.matter->live(), 6u) << "and the landing puff";
  f.s().Frames(1);
  EXPECT_EQ(f.Face(0), FaceState::Wince);
  EXPECT_TRUE(f.FaceShown(0, FaceState::Wince));
  EXPECT_FALSE(f.FaceShown(0, FaceState::Awake)) << "exactly one face at a time";
  EXPECT_GE(f.s().device.ticks, 1) << "a haptic tick with the first gulp";

  f.s().Frames(FramesFor(1.0f));
  // From a rest of 0.07 the length must pass 0.126.
  EXPECT_GT(f.Proboscis().local_scale().z, rest * 1.8f) << "reached into the skin";
  // The first gulp comes with the landing, so one second on there are three: at about 0, 0.5 and 1
  // second.
  EXPECT_GE(f.bite->gulps(), 3) << "a gulp every half second";
  EXPECT_GE(f.s().device.ticks, 3);
  EXPECT_LT(f.buzz_voice->level(), f.buzz_voice->hoverLevel) << "the hum ducks under the suck";

  f.s().MoveMosquitoAway();
  f.s().FramesUntil([] { return !GameOver::isBiting; }, 10);
  f.s().Frames(1);
  EXPECT_FALSE(f.bite->sucking());
  EXPECT_FALSE(f.suck->playing());
  EXPECT_EQ(f.lift->play_count(), 1);
  f.s().Frames(2);
  EXPECT_EQ(f.Face(0), FaceState::Awake);
  // Taken after the lift-off, so the second that follows must add nothing to it.
  const int gulps = f.bite->gulps();
  f.s().Frames(FramesFor(1.0f));
  EXPECT_EQ(f.bite->gulps(), gulps) << "no gulps once off the skin";
  EXPECT_NEAR(f.Proboscis().local_scale().z, rest, rest * 0.01f) << "folded back";
}

TEST_F(Feedback, WithVibrationOffTheBiteTicksNothing) {
  FeedbackScene f([](BiteScene& s) {
    Bottomless(s);
    // A stored 1 means vibration is off. It is written in the setup step, before the scene is
    // built.
    s.world.prefs().set_int(game::PPS::VibrationSetting, 1);
  });
  f.s().TouchHuman(0);
  f.s().Frames(FramesFor(1.0f));
  // Without gulps, zero ticks would prove nothing, so the test stops here if the bite did not run.
  ASSERT_GE(f.bite->gulps(), 2);
  EXPECT_EQ(f.s().device.ticks, 0);
}

// The abdomen shows the bar's share, whatever fills it, every frame; empty is its built size.
TEST_F(Feedback, TheAbdomenSwellsAndReddensWithTheBloodBar) {
  FeedbackScene f(Bottomless);
  engine::Node& belly = *f.abdomen[0];
  auto* mesh = belly.find_child("Mesh")->get_component<engine::MeshRenderer>();
  // The width grows by 0.75 of the share: 0.5 gives 1 + 0.375 = 1.375. The last row drops from
  // full to a quarter, so shrinking is checked as well as swelling.
  const struct {
    float share;
    float across;
  } table[] = {{0.0f, 1.0f}, {0.5f, 1.375f}, {1.0f, 1.75f}, {0.25f, 1.1875f}};
  for (const auto& row : table) {
    f.s().blood_bar->set_value(f.s().blood_bar->max * row.share);
    f.s().Frames(1);
    EXPECT_NEAR(belly.local_scale().x, row.across, 1e-3f) << row.share;
    EXPECT_NEAR(f.bite->fill(), row.share, 1e-4f);
    const float red = mesh->color.x;
    // Even a full bar goes only nine tenths of the way from the base colour to blood red; half a
    // bar goes 0.45 of the way.
    EXPECT_NEAR(red, 0.2f + (game::kBloodRed.x - 0.2f) * 0.9f * row.share, 1e-3f) << row.share;
  }
  // A bar with no range (a capacity of nothing) is an empty abdomen, not a share of zero by zero.
  f.s().blood_bar->set_value(f.s().blood_bar->min);
  // The value was brought down to `min` first, so closing the range leaves no value lying outside
  // it.
  f.s().blood_bar->max = f.s().blood_bar->min;
  f.s().Frames(1);
  EXPECT_FLOAT_EQ(f.bite->fill(), 0.0f);
  EXPECT_NEAR(belly.local_scale().x, 1.0f, 1e-3f);
}

// A tint taken again (another skin shown) lets go of the meshes it held before.
TEST_F(Feedback, ATintTakenAgainTintsOnlyItsNewMeshes) {
  // A bare world is enough: `capture` and `apply` act on the mesh colours at once, with no frame
  // run in between.
  engine::World w;
  engine::Node& a = w.create_node("A");
  auto& mesh_a = a.add_component<engine::MeshRenderer>();
  mesh_a.color = {0.2f, 0.2f, 0.2f, 1.0f};
  engine::Node& b = w.create_node("B");
  auto& mesh_b = b.add_component<engine::MeshRenderer>();
  mesh_b.color = {0.0f, 0.0f, 0.0f, 0.5f};
  game::MeshTint tint;
  tint.capture(a);
  // Half way from 0.2 to 1 is 0.2 + 0.8 * 0.5 = 0.6.
  tint.apply({1.0f, 1.0f, 1.0f, 1.0f}, 0.5f);
  EXPECT_FLOAT_EQ(mesh_a.color.x, 0.6f);
  // A weight of zero must return the captured 0.2. Blending from the current colour instead would
  // leave the mesh at 0.6.
  tint.apply({1.0f, 1.0f, 1.0f, 1.0f}, 0.0f);
  EXPECT_FLOAT_EQ(mesh_a.color.x, 0.2f) << "given back";
  tint.capture(b);
  // At full weight the newly captured mesh takes the tint's red entirely, while the first keeps
  // its 0.2. The tint's alpha of 1 must not replace the mesh's 0.5.
  tint.apply({1.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
  EXPECT_FLOAT_EQ(mesh_a.color.x, 0.2f);
  EXPECT_FLOAT_EQ(mesh_b.color.x, 1.0f);
  EXPECT_FLOAT_EQ(mesh_b.color.w, 0.5f) << "the alpha is the mesh's own";
}

TEST_F(Feedback, EachObstacleHitSparksZapsFlashesTheEdgeAndGreysOneLife) {
  FeedbackScene f;
  EXPECT_EQ(f.pips[0]->color, f.hit->pipColor);
  EXPECT_FALSE(f.edge->node().active_self());

  f.s().TouchObstacle();
  f.s().FramesUntil([&] { return f.zap->play_count() > 0; }, 10);
  EXPECT_EQ(f.zap->play_count(), 1);
  EXPECT_GT(f.light->live(), 10u) << "sparks and a flash";
  f.s().Frames(1);
  EXPECT_TRUE(f.edge->node().active_self());
  EXPECT_GT(f.edge->color.w, 0.3f);
  EXPECT_EQ(f.pips[0]->color, f.hit->spentPipColor);
  EXPECT_EQ(f.pips[1]->color, f.hit->pipColor);

  // Leaving the obstacle ends the contact, so no new hit can restart the flash or add sparks while
  // they are timed.
  f.s().MoveMosquitoAway();
  f.s().Frames(FramesFor(f.hit->flashSeconds) + 1);
  EXPECT_FALSE(f.edge->node().active_self()) << "the flash is over";
  f.s().Frames(FramesFor(0.5f));
  EXPECT_EQ(f.light->live(), 0u) << "the sparks died out";

  f.s().HitObstacle(1);
  EXPECT_EQ(f.zap->play_count(), 2);
  EXPECT_EQ(f.pips[1]->color, f.hit->spentPipColor) << "the second hit takes the last life";
}

TEST_F(Feedback, TheHandComesDownFromAboveAndLandsWithTheSlapLeavingASplat) {
  FeedbackScene f([](BiteScene& s) {
    Bottomless(s);
    // Shortened times bring the hand down within the 400 frames allowed below, and the bottomless
    // setup keeps the bite going until then.
    s.setup.smash_time = 2.0f;
    s.setup.warning_time = 1.0f;
  });
  f.s().TouchHuman(0);
  f.s().FramesUntil([&] { return f.s().hand->active_self(); }, 400);
  ASSERT_TRUE(f.s().hand->active_self());
  f.s().Frames(1);
  EXPECT_FALSE(f.slap->landed());
  EXPECT_GT(f.slap->height(), f.slap->raised * 0.8f) << "it starts high over the mosquito";
  EXPECT_FALSE(f.splat->active_self());
  // The test waits for a rise over this count instead of for a fixed number, so earlier plays of
  // the shared sound do not matter.
  const int whacks = f.s().whack_sound->play_count();

  f.s().FramesUntil([&] { return f.s().whack_sound->play_count() > whacks; }, 100);
  // The sound leads the landing slightly: at this frame the hand need only be below 0.4 of its
  // raised height, and one frame later it must rest exactly at `pressed`.
  EXPECT_LT(f.slap->height(), f.slap->raised * 0.4f) << "nearly down when the slap sounds";
  f.s().Frames(1);
  EXPECT_TRUE(f.slap->landed());
  EXPECT_FLOAT_EQ(f.slap->height(), f.slap->pressed);
  EXPECT_TRUE(f.splat->active_self());
  const engine::Vec3 gap = f.splat->position() - f.s().mosquito->position();
  EXPECT_LT(glm::length(gap), 0.5f) << "the splat is where the mosquito was slapped";
}

TEST_F(Feedback, ADrainedHumanWearsTheDrainedFaceAndPuffsOnceIntoBones) {
  FeedbackScene f;
  auto* puff = f.s().humans[0].node->get_component<game::SkeletonPuff>();
  f.s().TouchHuman(0);
  // The skin collider being switched off is the sign that the human has run dry; the fall starts
  // from there.
  f.s().FramesUntil([&] { return !f.s().humans[0].skin_collider->enabled(); }, 20);
  f.s().Frames(1);
  EXPECT_EQ(f.Face(0), FaceState::Drained);
  EXPECT_TRUE(f.FaceShown(0, FaceState::Drained));
  EXPECT_EQ(puff->puffs(), 0) << "the fall comes first";
  auto* fade = f.s().humans[0].node->get_component<game::BodyFade>();
  engine::Node& body = *f.s().humans[0].body_variant;
  auto* skin = body.find_child("Skin")->get_component<engine::MeshRenderer>();
  EXPECT_FLOAT_EQ(fade->progress(), 0.0f);
  // The fall clip lasts 1.5 s; the fade takes its last moments.
  f.s().Frames(FramesFor(1.5f - fade->fadeSeconds) - 6);
  EXPECT_FLOAT_EQ(fade->progress(), 0.0f) << "the body falls as it is first";
  EXPECT_EQ(body.local_scale(), engine::Vec3{1.0f});
  float last_scale = 1.0f;
  f.s().FramesUntil(
      [&] {
        // The condition also samples. The body's scale is recorded only while the body is shown,
        // so when the skeleton appears `last_scale` still holds the last size a player saw.
        if (body.active_self()) last_scale = body.local_scale().x;
        return f.s().humans[0].skeleton->active_self();
      },
      400);
  EXPECT_NEAR(last_scale, fade->shrunk, 0.03f) << "shrunk by the swap";
  // The bound is the midpoint between the skin's own blue and the pale one, so the colour must be
  // more than half way there.
  EXPECT_GT(skin->color.z, 0.4f + 0.5f * (fade->pale.z - 0.4f)) << "and pale";
  f.s().Frames(1);
  EXPECT_EQ(puff->puffs(), 1);
  EXPECT_EQ(f.poof->play_count(), 1);
  f.s().Frames(60);
  EXPECT_EQ(puff->puffs(), 1) << "once";
}

// "Watch out..!!" must be seen where it stands; "Target Killed !" stays for the rest of the level,
// so after a moment it goes where it hides nothing.
TEST_F(Feedback, TheKillMessageGlidesIntoTheCornerAndTheWarningStaysPut) {
  FeedbackScene f;
  auto* rect = f.s().warning->node().get_component<engine::UiRect>();
  const engine::Vec2 rest = rect->position;
  struct Row {
    const char* text;
    float after;
    bool aside;
  };
  // The rows run in order on one scene and build on each other. Row three keeps the text of row
  // two, so its 1.4 s come on top of the 0.9 s, about 2.3 s in all. The last row changes the text
  // back and must find the message at its rest place again.
  const Row rows[] = {{"Watch out..!!", 3.0f, false},
                      {"Target Killed !", 0.9f, false},
                      {"Target Killed !", 1.4f, true},
                      {"Watch out..!!", 0.1f, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.text) + " after " + std::to_string(row.after));
    // The text is written only when it differs, so a repeated row lets the same message run on.
    if (f.s().warning->text != row.text) {
      f.s().warning->node().set_active(true);  // as the bite logic shows it
      f.s().warning->text = row.text;
      f.s().Frames(1);
    }
    f.s().Frames(FramesFor(row.after));
    EXPECT_FLOAT_EQ(f.warning->aside(), row.aside ? 1.0f : 0.0f);
    if (row.aside) {
      const engine::Rect r = rect->rect();
      const engine::Rect parent = f.s().game_screen->get_component<engine::UiRect>()->rect();
      // `asideAt` is measured from the minimum corner of the game screen's rect, not from the
      // message's anchor or rest place.
      EXPECT_NEAR(r.min.x - parent.min.x, f.warning->asideAt.x, 0.5f);
      EXPECT_NEAR(r.min.y - parent.min.y, f.warning->asideAt.y, 0.5f);
      EXPECT_FLOAT_EQ(f.s().warning->font_size, f.warning->asideFont);
    } else {
      EXPECT_EQ(rect->position, rest);
    }
  }
}

TEST_F(Feedback, AWinCelebratesWhileTheShownPanelWaitsThenTheCardDropsIn) {
  FeedbackScene f([](BiteScene& s) {
    s.setup.humans = {HumanSetup{8.0f, 1, {10.0f, 0.0f, 0.0f}}};
  });
  f.s().TouchHuman(0);
  f.s().FramesUntil([] { return GameOver::isLevelFinish; }, 20);
  EXPECT_TRUE(f.s().gameover_screen->active_self()) << "the rules show the panel at once";
  f.s().Frames(1);
  EXPECT_LT(f.card->position.y, -500.0f) << "the card waits above the screen";
  EXPECT_GT(f.matter->live(), 20u) << "the confetti";
  EXPECT_EQ(f.light->live(), 1u) << "and a flash of light";
  // One frame has run since the finish, so this ends just before the celebration does: the card
  // has not landed and the last coin is still in flight.
  f.s().Frames(FramesFor(f.entrance->celebrateSeconds) - 2);
  EXPECT_FALSE(f.entrance->landed());
  EXPECT_GT(f.entrance->coinsArrived(), 0);
  EXPECT_TRUE(f.entrance->coins.back()->node().active_self()) << "the last coin still flies";
  // Adds back the two frames held off above; with the first one, the total is one frame past
  // celebration plus drop.
  f.s().Frames(FramesFor(f.entrance->dropSeconds) + 2);
  EXPECT_TRUE(f.entrance->landed());
  EXPECT_FLOAT_EQ(f.card->position.y, 0.0f);
  EXPECT_EQ(f.entrance->coinsArrived(), 5);
  for (const auto& coin : f.entrance->coins)
    EXPECT_FALSE(coin->node().active_self()) << "a coin in the counter is gone";
  EXPECT_EQ(f.entrance->coinCount->text,
            std::to_string(f.s().world.prefs().get_int(game::PPS::TotalRewardCoin)))
      << "counted up to the balance the screen paid";
  EXPECT_GE(f.coin->play_count(), 1);
}

TEST_F(Feedback, ALostLevelsCardDropsInAtOnce) {
  FeedbackScene f;
  // The loss is set directly and the panel shown through the hub, so no bite or hit is needed.
  // Only the drop time is then allowed, which fails if the card waits for a celebration, and no
  // coin may arrive.
  GameOver::isGameOver = true;
  f.s().hub->ActivatePanel(f.s().gameover_screen->name());
  f.s().Frames(FramesFor(f.entrance->dropSeconds) + 1);
  EXPECT_TRUE(f.entrance->landed());
  EXPECT_FLOAT_EQ(f.card->position.y, 0.0f);
  EXPECT_EQ(f.entrance->coinsArrived(), 0);
}

// Each moment's effect, started and then paused: nothing of it moves while the game is paused,
// and it goes on when the game does.
struct PausedMoment {
  const char* name;
  std::function<void(FeedbackScene&)> start;
  // Must return a number that changes while the effect runs; the test compares it for equality
  // when paused and for difference after resuming.
  std::function<float(FeedbackScene&)> progress;
};

class PausedFeedback : public ::testing::TestWithParam<PausedMoment> {
 protected:
  void SetUp() override { BiteScene::ResetStatics(); }
};

// Zero when no particle is alive. A live particle's age grows with game time, so a frozen age
// shows that the system stands still.
float OldestParticle(const engine::ParticleSystem& p) {
  float age = 0.0f;
  for (const auto& particle : p.particles()) age = std::max(age, particle.age);
  return age;
}

TEST_P(PausedFeedback, APausedGameHoldsTheEffectAndResumesIt) {
  FeedbackScene f(Bottomless);
  const PausedMoment& m = GetParam();
  m.start(f);
  f.s().Frames(3);
  f.s().world.time().set_paused(true);
  // The value to hold is read one frame after pausing, so the frame in which the pause takes hold
  // is not counted against the effect.
  f.s().Frames(1);
  const float held = m.progress(f);
  f.s().Frames(30);
  EXPECT_FLOAT_EQ(m.progress(f), held) << m.name;
  // Only some moments have the suck loop running. Where it does, the source still reports that it
  // is playing and just its volume drops to zero.
  if (f.suck->playing()) {
    EXPECT_FLOAT_EQ(f.suck->volume(), 0.0f) << "the suck loop is silent while paused";
  }
  EXPECT_FLOAT_EQ(f.buzz->volume(), 0.0f) << "the hum is silent while paused";
  f.s().world.time().set_paused(false);
  f.s().Frames(5);
  EXPECT_NE(m.progress(f), held) << m.name << " goes on";
}

// The first two moments add a particle age to the effect's own value, so one number watches both
// parts. The tests are named by index because GoogleTest allows only letters, digits and
// underscores there, and the moment names hold spaces and apostrophes.
INSTANTIATE_TEST_SUITE_P(
    EveryMoment, PausedFeedback,
    ::testing::Values(
        PausedMoment{"the bite's drops", [](FeedbackScene& f) { f.s().TouchHuman(0); },
                     [](FeedbackScene& f) { return OldestParticle(*f.matter) + f.bite->reach(); }},
        PausedMoment{"the hit's sparks and edge flash",
                     [](FeedbackScene& f) { f.s().TouchObstacle(); },
                     [](FeedbackScene& f) { return OldestParticle(*f.light) + f.hit->flash(); }},
        PausedMoment{"the win's celebration",
                     [](FeedbackScene& f) { f.s().blood_bar->set_value(f.s().blood_bar->max); },
                     [](FeedbackScene& f) { return f.entrance->elapsed(); }}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
