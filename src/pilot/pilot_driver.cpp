/*
 * Plays the game through the pointer alone, from start screen to result, with one decision made in
 * each update. The pending release of a tap comes first, then the end of the run, a fresh scene,
 * ads, and the panels in a fixed order; flying comes last. In flight a target skin is picked, an
 * aim point is worked out on the room's grid, and the aim becomes a drag of the held finger. What
 * is learned about a try lives in one state object that is replaced whenever the game scene loads.
 * Delayed taps share a single countdown, so a request for another control replaces the one before.
 */
#include "pilot/pilot_driver.h"

#include <algorithm>
#include <cmath>

#include "content/kit/tuning.h"
#include "content/scenes/game_scene.h"
#include "content/scenes/room_builder.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_rect.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/GameOver.h"
#include "game/core/PPS.h"
#include "game/humans/human_parts.h"
#include "game/mosquito/MosquitoMovement.h"
#include "game/mosquito/SteeringSensitivity.h"
#include "pilot/try_watcher.h"
#include "platform/ads/ad_overlay.h"

namespace pilot {

namespace {

// Degrees in one radian: multiplying turns atan2 results into degrees, dividing turns headings
// back into radians for sin and cos.
constexpr float kDegrees = 57.29578f;
// A finger moves at most this far in a second, in pointer-axis units (42 pixels a 60 Hz frame on a
// 720-high screen).
constexpr float kMaxAxisUnitsPerSecond = 42.0f * 60.0f;
// The share of the remaining turn the finger asks for in each 1/60 s; other frame lengths close
// the same share a second.
constexpr float kSteerGainPer60HzFrame = 0.55f;
// Let go this far before the skin: the mosquito flies on straight into it.
constexpr float kGlideReach = 1.1f;
// Path points farther away than this are not steered at directly, even in plain view.
constexpr float kLookAhead = 1.6f;
// Every wait below is in seconds, counted in frames of the run's own length, so the pilot plays
// alike at every frame rate.
constexpr float kReplanSeconds = 0.3f;
// A try gives up when the bar has not grown for this long (a person would restart too), and in any
// case after its cap: a base plus enough time to drain the whole bar four times at the weakest
// skin (1.875 units a second).
constexpr float kGiveUpWithoutBloodSeconds = 40.0f;
// 4 / 1.875 gives about 2.13 s for each unit of the bar, so the 30-minute ceiling takes over from
// a bar of about 816 units.
constexpr float kTryBaseSeconds = 60.0f;
constexpr float kTrySecondsPerUnit = 4.0f / 1.875f;
constexpr float kTryMostSeconds = 60.0f * 30.0f;
// A flying mosquito that has not moved this far in kStillSeconds is wedged somewhere.
constexpr float kStillDistance = 0.05f;
constexpr float kStillSeconds = 40.0f / 60.0f;
// Longer than kStillSeconds, so a mosquito that stays wedged during the move gets a new point
// before this one runs out.
constexpr float kUnstickSeconds = 1.0f;
constexpr float kLiftOffSeconds = 0.2f;
constexpr float kNoProgressSeconds = 4.0f;
constexpr float kDetourSeconds = 1.5f;
constexpr const char* kRestartButton = "btnRestart";
constexpr const char* kCloseSkinsButton = "btnCloseSkins";
constexpr const char* kSkinCellPrefix = "btnSkin";
constexpr int kSkinCells = 4;
// A person's lift-off: this long after the warning on average, spread by a normal draw of this
// deviation, so about one landing in nine lifts off before the warning and about one in two
// hundred too late to leave the skin before the hand. Never before a short sip.
constexpr double kReactionMeanSeconds = 0.6;
constexpr double kReactionSpreadSeconds = 0.5;
constexpr float kShortestSipSeconds = 1.0f;

// Brings an angle into [-180, 180), so that a difference of headings is the short way round: 350
// gives -10, -190 gives 170, and 180 itself gives -180. fmod keeps the sign of its input, hence
// the correction for negative results.
float wrap180(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0.0f) a += 360.0f;
  return a - 180.0f;
}

bool usable_skin(const engine::BoxCollider* skin) { return skin && skin->participates(); }

// Where a ray from o along unit d first meets the box grown by r; negative when o is inside,
// infinity when it misses.
float ray_into(const engine::BoxCollider& box, float r, const engine::Vec3& o,
               const engine::Vec3& d) {
  engine::Vec3 c, half, axes[3];
  box.world_box(c, half, axes);
  float t_in = -1e9f, t_out = 1e9f;
  // Each box axis gives the stretch of the ray between two faces, and the ray is in the box where
  // all three stretches overlap. With half 1, r 0.2, oi -3 and di 1, the stretch runs from 1.8 to
  // 4.2.
  for (int i = 0; i < 3; ++i) {
    const float oi = glm::dot(o - c, axes[i]);
    const float di = glm::dot(d, axes[i]);
    const float h = half[i] + r;
    // A ray parallel to these faces would divide by nearly zero. Outside them it can't hit;
    // between them this axis sets no limit.
    if (std::abs(di) < 1e-6f) {
      if (std::abs(oi) > h) return INFINITY;
      continue;
    }
    float t0 = (-h - oi) / di, t1 = (h - oi) / di;
    if (t0 > t1) std::swap(t0, t1);
    t_in = std::max(t_in, t0);
    t_out = std::min(t_out, t1);
  }
  // Either the stretches don't overlap, or the whole box lies behind the ray.
  if (t_in > t_out || t_out < 0.0f) return INFINITY;
  return t_in;
}

engine::Vec3 box_centre(const engine::BoxCollider& box) {
  engine::Vec3 c, half, axes[3];
  box.world_box(c, half, axes);
  return c;
}

}  // namespace

// Reseeding makes equal styles draw equal lift-off times, and the list of draws starts empty to
// match the restarted sequence.
void PilotDriver::set_style(const PilotStyle& style) {
  style_ = style;
  reaction_rng_.seed(style.seed);
  lift_off_draws_.clear();
}

int PilotDriver::best_claimed_skin(const engine::PrefStore& prefs) {
  const std::string* keys[] = {&game::PPS::MosquitoON1, &game::PPS::MosquitoON2,
                               &game::PPS::MosquitoON3};
  // Counts down so that the highest claimed index wins. The result is 0 when none of the three
  // keys holds 1.
  for (int i = 3; i >= 1; --i)
    if (prefs.get_int(*keys[i - 1]) == 1) return i;
  return 0;
}

bool PilotDriver::buys_speed_up(bool button_takes_it, int balance, int price, int reserve) {
  // The reserve may be met exactly: a balance of 500 with a price of 300 and a reserve of 200
  // buys, a balance of 499 does not.
  return button_takes_it && balance - price >= reserve;
}

float PilotDriver::draw_lift_off(std::mt19937_64& rng) {
  // Box-Muller on the generator's own words: the same numbers from every standard library.
  const auto unit = [&rng] { return (static_cast<double>(rng() >> 11) + 0.5) * 0x1p-53; };
  // Each unit value uses the top 53 bits of one generator word plus a half, so it is never 0 and
  // the logarithm stays finite. The two draws are separate statements because their order inside
  // one expression would not be fixed.
  const double u = unit();
  const double v = unit();
  const double normal = std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
  const double seconds =
      content::tuning::kSmashWarningSecond + kReactionMeanSeconds + kReactionSpreadSeconds * normal;
  // A normal draw of 1 lifts off 1.1 s after the warning, one of -1.2 right at it. Far lower draws
  // are raised to the shortest sip.
  return std::max(kShortestSipSeconds, static_cast<float>(seconds));
}

int PilotDriver::frames_for(float seconds) const {
  // The unscaled frame length keeps waits the same when game time is slowed or stopped, and the
  // floor keeps the division away from zero. 0.3 s is 18 frames at 60 Hz and 43 at 144 Hz.
  const float frame = std::max(const_cast<engine::World&>(world()).time().unscaled_delta(), 1e-4f);
  return std::max(1, static_cast<int>(std::lround(seconds / frame)));
}

engine::Vec2 PilotDriver::centre() const {
  const engine::Vec2 screen = const_cast<engine::World&>(world()).screen_size();
  // Must lie inside the band that hold() allows, or a new drag would lift again at its first move.
  return {screen.x * 0.5f, screen.y * 0.62f};
}

void PilotDriver::press(engine::Vec2 at) {
  pointer_ = at;
  world().input().push(pointer_, true);
  down_ = true;
}

// Lifts at the last pushed position, so a tap ends on the control where it began.
void PilotDriver::release() {
  world().input().push(pointer_, false);
  down_ = false;
}

void PilotDriver::hold(engine::Vec2 motion) {
  // With the finger up, this frame only puts it down and the motion is dropped; dragging begins
  // with the next call.
  if (!down_) {
    press(centre());
    return;
  }
  const engine::Vec2 screen = world().screen_size();
  const engine::Vec2 next = pointer_ + motion;
  // A finger that reaches the edge of the screen lifts and starts again in the middle.
  if (next.x < screen.x * 0.1f || next.x > screen.x * 0.9f || next.y < screen.y * 0.25f ||
      next.y > screen.y * 0.9f) {
    // This motion is dropped as well, and the next call presses at the centre, so a lift costs two
    // frames of steering.
    release();
    return;
  }
  pointer_ = next;
  world().input().push(pointer_, true);
}

bool PilotDriver::tap(const std::string& name) {
  const engine::Node* node = world().find_active(name);
  const auto* rect = node ? node->get_component<engine::UiRect>() : nullptr;
  // Nothing is pressed when the control is not active or has no rectangle.
  if (!rect) return false;
  press(rect->screen_rect().centre());
  // The next update releases before it looks at anything else.
  tap_release_ = true;
  return true;
}

// Meant to be called on every frame while the control is wanted. The first call for a name starts
// its countdown, later calls run it down, and the call that finds it at zero taps.
void PilotDriver::wait_then_tap(const std::string& name, float delay_seconds) {
  if (pending_tap_ != name) {
    pending_tap_ = name;
    wait_ = frames_for(delay_seconds);
  }
  if (wait_-- > 0) return;
  // Cleared before the tap, so if the control is still wanted afterwards a full new delay begins.
  pending_tap_.clear();
  tap(name);
}

void PilotDriver::force_room() {
  if (!forced_room) return;
  engine::PrefStore& prefs = world().prefs();
  prefs.set_int(game::PPS::EnvironmentNumber, *forced_room);
  prefs.save();
}

// Also returns true on frames that only lift the finger or wait, so the caller leaves the screens
// under the ad alone.
bool PilotDriver::close_ads() {
  engine::World& w = world();
  // The cross-promotion banner (shown when an interstitial was not ready) is closed as a person
  // would.
  if (w.find_active("BannerUI")) {
    // A finger still held from steering has to lift first; the tap needs a fresh press on the
    // button.
    if (down_) {
      release();
      return true;
    }
    wait_then_tap("btnClose", content::tuning::kPilotTapDelaySeconds);
    return true;
  }
  const auto* ads = w.service<platform::AdOverlayQuery>();
  const platform::AdOverlay ad = ads ? ads->showing() : platform::AdOverlay{};
  if (ad.kind == platform::AdOverlay::Kind::None) return false;
  if (down_) {
    release();
    return true;
  }
  // A video is watched to its reward before it is closed.
  if (ad.reward_pending) return true;
  wait_then_tap(ad.close_button, content::tuning::kPilotTapDelaySeconds);
  return true;
}

void PilotDriver::new_try() {
  // Drops the grid and room too, which makes fly() build them again from the newly loaded scene.
  try_ = TryState{};
  pending_tap_.clear();
  const long capacity = std::max(0, world().prefs().get_int(game::PPS::BloodBarCapecity));
  // A bar of 100 units gives 60 + 213.3 = 273.3 s, or 16400 frames at 60 Hz. A negative stored
  // capacity counts as 0.
  try_.frame_cap = frames_for(std::min(
      kTryMostSeconds, kTryBaseSeconds + kTrySecondsPerUnit * static_cast<float>(capacity)));
}

bool PilotDriver::give_up_if_hopeless() {
  // Runs only while the play panel is up, so time on other screens does not count against the try.
  ++try_.try_frames;
  const game::AllObjectInstance* hub = game::AllObjectInstance::instance.get();
  const float blood = hub && hub->BloodBar ? hub->BloodBar->value() : 0.0f;
  // The small margin keeps rounding noise in the bar's value from passing as growth.
  if (blood > try_.best_blood + 1e-4f) {
    try_.best_blood = blood;
    try_.since_blood = 0;
  } else if (!game::GameOver::isGameOver) {
    ++try_.since_blood;
  }
  if (!try_.gave_up && try_.since_blood < frames_for(kGiveUpWithoutBloodSeconds) &&
      try_.try_frames < try_.frame_cap)
    return false;
  // The flag stays set until the next try, so the watcher is told once while the restart can be
  // tapped repeatedly.
  if (!try_.gave_up) {
    try_.gave_up = true;
    if (watcher) watcher->give_up_try();
  }
  if (down_) {
    release();
    return true;
  }
  // Tapped again now and then until the scene reloads.
  wait_then_tap(kRestartButton, content::tuning::kPilotTapDelaySeconds);
  return true;
}

void PilotDriver::update() {
  engine::World& w = world();
  // The release takes a frame of its own, ahead of every other check, so the button sees a press
  // on one frame and a release on the next.
  if (tap_release_) {
    release();
    tap_release_ = false;
    return;
  }
  if (watcher && watcher->finished()) {
    if (down_) release();
    return;
  }
  // The load count is compared, not the scene's name, because a retry loads the same scene again.
  // Starting at -1 makes the first scene count as new.
  if (w.scene_loads() != scene_load_) {
    scene_load_ = w.scene_loads();
    if (w.scene_name() == content::kGameScene) new_try();
  }
  // Comes before the panel checks because an ad can cover any of them.
  if (close_ads()) return;
  if (w.scene_name() != content::kGameScene) {
    if (down_) release();
    return;
  }
  if (w.find_active(content::names::kResultPanel)) {
    if (down_) {
      release();
      return;
    }
    // Leaving this screen loads another scene, so the taps wait until the watcher has reported the
    // result.
    if (watcher && !watcher->reported()) return;
    // The skin offer: its video claims the skin and leaves the screen; without one, on as usual.
    if (style_.watch_videos && !try_.claim_tried && w.find_active(content::names::kClaim)) {
      // True exactly when the call below is about to tap. It has to be tested first, since that
      // call clears the pending name, and the flag then keeps the offer from being tapped a second
      // time.
      if (pending_tap_ == content::names::kClaim && wait_ <= 0) try_.claim_tried = true;
      wait_then_tap(content::names::kClaim, content::tuning::kPilotResultDelaySeconds);
      return;
    }
    const std::string next =
        w.find_active(content::names::kNext) ? content::names::kNext : content::names::kRetry;
    // The room is written on the frame of the tap itself, so it is in the store before the next
    // scene is built.
    if (pending_tap_ == next && wait_ <= 0) force_room();
    wait_then_tap(next, content::tuning::kPilotResultDelaySeconds);
    return;
  }
  if (w.find_active(content::names::kTargetInstruction)) {
    if (down_) {
      release();
      return;
    }
    wait_then_tap(content::names::kTargetOk, content::tuning::kPilotTapDelaySeconds);
    return;
  }
  // Checked ahead of the start panel, so the skin screen is the one answered if both are active.
  if (w.find_active(content::names::kSkinPanel)) {
    skin_screen();
    return;
  }
  if (w.find_active(content::names::kStartPanel)) {
    start_screen();
    return;
  }
  if (w.find_active(content::names::kGamePanel)) {
    if (give_up_if_hopeless()) return;
    fly();
  }
}

void PilotDriver::start_screen() {
  engine::World& w = world();
  const engine::PrefStore& prefs = w.prefs();
  const float delay = content::tuning::kPilotTapDelaySeconds;
  // A person remembers the skins they claimed and goes to pick the newest, strongest one.
  if (style_.best_skin && !try_.skin_screen_opened &&
      best_claimed_skin(prefs) != prefs.get_int(game::PPS::MosquitoID)) {
    if (pending_tap_ == content::names::kSkins && wait_ <= 0) try_.skin_screen_opened = true;
    wait_then_tap(content::names::kSkins, delay);
    return;
  }
  if (style_.buy_speed_ups) {
    const engine::Node* node = w.find_active(content::names::kSpeedUp);
    const auto* button = node ? node->get_component<engine::Button>() : nullptr;
    // Evaluated again on every frame, so purchases repeat until the button stops taking them or
    // the reserve would be touched.
    if (buys_speed_up(button && button->interactable, prefs.get_int(game::PPS::TotalRewardCoin),
                      prefs.get_int(game::PPS::SpeedUpCoin), style_.coin_reserve)) {
      wait_then_tap(content::names::kSpeedUp, delay);
      return;
    }
  }
  wait_then_tap(content::names::kTap, delay);
}

void PilotDriver::skin_screen() {
  if (down_) {
    release();
    return;
  }
  engine::World& w = world();
  const float delay = content::tuning::kPilotTapDelaySeconds;
  // The locks say which cells can be pressed; the ring, which one is selected.
  if (style_.best_skin) {
    // Goes from the highest cell down and looks no further than the first that can be pressed.
    for (int i = kSkinCells; i >= 1; --i) {
      const std::string name = kSkinCellPrefix + std::to_string(i);
      const engine::Node* cell = w.find_active(name);
      const auto* button = cell ? cell->get_component<engine::Button>() : nullptr;
      if (!button || !button->interactable) continue;
      const engine::Node* ring = cell->find_child("ring");
      const auto* picture = ring ? ring->get_component<engine::Image>() : nullptr;
      // A disabled ring means the cell is not selected yet. Once the ring shows, this test fails
      // and the screen is closed.
      if (picture && !picture->enabled()) {
        wait_then_tap(name, delay);
        return;
      }
      // Going on would find a weaker cell with its ring off and select that one instead.
      break;
    }
  }
  wait_then_tap(kCloseSkinsButton, delay);
}

void PilotDriver::pick_target(const engine::Vec3& from) {
  // A target is kept while it stays marked and its skin usable, which stops the pilot from
  // wavering between two skins at similar distances.
  if (try_.target && usable_skin(try_.target_skin.get()) &&
      game::marked_as_target(try_.target.get()))
    return;
  try_.target.reset();
  try_.target_skin.reset();
  try_.path.clear();
  const engine::Node* humans = try_.room ? try_.room->find_child(content::kHumansNode) : nullptr;
  if (!humans) return;
  float best = 1e9f;
  for (engine::Node* human : humans->children()) {
    if (!human->active_self() || !game::marked_as_target(human)) continue;
    engine::BoxCollider* skin = game::skin_box(human);
    if (!usable_skin(skin)) continue;
    // Measured to the nearest point of the skin, not its centre, so a large box is not judged
    // farther than it is.
    const float d = glm::length(skin->closest_point(from) - from);
    if (d < best) {
      best = d;
      try_.target = human;
      try_.target_skin = skin;
    }
  }
  // The old target's progress says nothing about the new one, and a replan count of 0 makes
  // aim_point() search at its next need.
  try_.best_distance = 1e9f;
  try_.since_progress = 0;
  try_.replan_in = 0;
}

bool PilotDriver::heading_hits_target(const engine::Vec3& from, const engine::Vec3& forward) const {
  if (!try_.target_skin) return false;
  // Growing the skin by only 80 % of the trigger radius leaves out headings that would barely
  // graze it.
  const float t =
      ray_into(*try_.target_skin, content::tuning::kTriggerRadius * 0.8f, from, forward);
  // A miss is infinite and ends here too.
  if (t > kGlideReach) return false;
  if (t <= 0.0f) return true;
  // The check stops one cell short, so cells taken up by the body around the skin don't count as
  // obstacles.
  return try_.grid.clear(from, from + forward * std::max(0.0f, t - FlightGrid::kCell));
}

bool PilotDriver::touching_skin() const {
  const engine::Node* mosquito =
      game::AllObjectInstance::instance ? game::AllObjectInstance::instance->player.get() : nullptr;
  const auto* sphere = mosquito ? mosquito->get_component<engine::SphereCollider>() : nullptr;
  if (!sphere || !try_.room) return false;
  const engine::Node* humans = try_.room->find_child(content::kHumansNode);
  if (!humans) return false;
  // Looks at all active humans, not just the target, since a landing can happen on another one
  // along the way.
  for (const engine::Node* human : humans->children()) {
    const engine::BoxCollider* skin = human->active_self() ? game::skin_box(human) : nullptr;
    if (usable_skin(skin) && engine::overlaps(*sphere, *skin)) return true;
  }
  return false;
}

engine::Vec3 PilotDriver::free_start(const engine::Vec3& from) const {
  engine::Vec3 start = from;
  if (try_.grid.blocked(from)) try_.grid.nearest_free(from, start);
  return start;
}

// Tries 36 points one unit away, 12 headings at three heights, and keeps the best that can be
// reached. Needs a live player, which fly() has checked.
void PilotDriver::unstick(const engine::Vec3& from) {
  const engine::Node* mosquito = game::AllObjectInstance::instance->player.get();
  const engine::Vec3 ahead = mosquito->forward();
  const engine::Vec3 start = free_start(from);
  std::uniform_real_distribution<float> jitter(0.0f, 0.3f);
  // Used when no candidate is clear: one unit back and slightly up.
  engine::Vec3 best = from - ahead + engine::Vec3{0.0f, 0.4f, 0.0f};
  float best_score = -1e9f;
  for (int i = 0; i < 12; ++i) {
    const float heading = static_cast<float>(i) * 30.0f / kDegrees;
    const engine::Vec3 dir{std::sin(heading), 0.0f, std::cos(heading)};
    for (float rise : {0.6f, 0.2f, -0.2f}) {
      const engine::Vec3 p = from + dir * 1.0f + engine::Vec3{0.0f, rise, 0.0f};
      if (try_.grid.blocked(p) || !try_.grid.clear(start, p)) continue;
      // Away from the way that is blocked, upwards rather than down, and not always the same.
      const float score = -glm::dot(dir, ahead) + rise + jitter(rng_);
      // For level flight, straight back scores 1 and 30 degrees off it 0.87. The jitter of up to
      // 0.3 can swap such neighbours, so a failed way out is not bound to be repeated.
      if (score > best_score) {
        best_score = score;
        best = p;
      }
    }
  }
  try_.unstick = best;
  try_.unstick_frames = frames_for(kUnstickSeconds);
  // Without this restart the stillness test would fire again on the next frame and choose another
  // point each time.
  try_.still_frames = 0;
  try_.still_at = from;
}

engine::Vec3 PilotDriver::escape_point(const engine::Vec3& from) {
  const engine::Vec3 away =
      try_.target_skin ? from - box_centre(*try_.target_skin) : engine::Vec3{0.0f, 0.0f, -1.0f};
  const float base = std::atan2(away.x, away.z) * kDegrees;
  // Straight up, if none of the candidates is clear.
  engine::Vec3 best = from + engine::Vec3{0.0f, 0.5f, 0.0f};
  float best_score = -1e9f;
  for (int i = 0; i < 12; ++i) {
    const float heading = (base + static_cast<float>(i) * 30.0f) / kDegrees;
    for (float rise : {0.5f, 0.2f, -0.1f}) {
      const engine::Vec3 p =
          from + engine::Vec3{std::sin(heading) * 1.3f, rise, std::cos(heading) * 1.3f};
      if (try_.grid.blocked(p) || !try_.grid.clear(from, p)) continue;
      // Degrees turned from straight away, less 20 for each unit of rise. The heights differ by at
      // most 12 points and one heading step costs 30, so height only decides between points on the
      // same heading.
      const float score = -std::abs(wrap180(static_cast<float>(i) * 30.0f)) + rise * 20.0f;
      if (score > best_score) {
        best_score = score;
        best = p;
      }
    }
  }
  return best;
}

// Chooses between four aims: a running detour, the skin itself when near and in view, a point on
// the planned path, or the skin again when there is no path. Needs target_skin to be set.
engine::Vec3 PilotDriver::aim_point(const engine::Vec3& from) {
  const engine::BoxCollider& skin = *try_.target_skin;
  const engine::Vec3 surface = skin.closest_point(from);
  // Aiming a third of the way into the box, past its surface, keeps the mosquito flying until it
  // makes contact.
  const engine::Vec3 inside = surface + (box_centre(skin) - surface) * 0.35f;
  const float distance = glm::length(surface - from);

  // Progress check: a mosquito pressed against furniture makes none.
  if (distance < try_.best_distance - 0.15f) {
    // Only a gain of more than 0.15 on the best distance counts, so jostling against furniture
    // does not reset the timer.
    try_.best_distance = distance;
    try_.since_progress = 0;
  } else if (++try_.since_progress > frames_for(kNoProgressSeconds) && try_.detour_frames == 0) {
    std::uniform_real_distribution<float> spread(-2.5f, 2.5f);
    const engine::Vec3 start = free_start(from);
    for (int tries = 0; tries < 30; ++tries) {
      const engine::Vec3 p =
          from + engine::Vec3{spread(rng_), std::uniform_real_distribution<float>(0.2f, 0.9f)(rng_),
                              spread(rng_)};
      if (!try_.grid.blocked(p) && try_.grid.clear(start, p)) {
        try_.detour = p;
        try_.detour_frames = frames_for(kDetourSeconds);
        break;
      }
    }
    // Both are reset even if no detour was found, giving another full wait. The best distance is
    // forgotten because a detour may lead away from the skin.
    try_.since_progress = 0;
    try_.best_distance = 1e9f;
  }
  if (try_.detour_frames > 0) {
    // The path is dropped during the detour because it began elsewhere, and a new search is due as
    // soon as the detour ends.
    if (--try_.detour_frames == 0) try_.replan_in = 0;
    try_.path.clear();
    return try_.detour;
  }

  // The view is tested to 5 % short of the surface, which is 0.1 at a distance of 2, so the skin's
  // own edge does not block it.
  if (distance < 2.2f && try_.grid.clear(from, surface + (from - surface) * 0.05f)) return inside;
  // A search that found nothing is not repeated before the next replan: at most one bounded
  // search every few frames.
  if (--try_.replan_in <= 0) {
    try_.path = try_.grid.path(from, skin, 0.3f);
    try_.replan_in = frames_for(kReplanSeconds);
  }
  // With no route known, flying straight at the skin at least keeps moving, and the progress check
  // can still start a detour.
  if (try_.path.empty()) return inside;
  // The farthest point of the path ahead that is in plain view.
  std::size_t nearest = 0;
  float nearest_d = 1e9f;
  for (std::size_t i = 0; i < try_.path.size(); ++i) {
    const float d = glm::length(try_.path[i] - from);
    if (d < nearest_d) {
      nearest_d = d;
      nearest = i;
    }
  }
  // Runs from the last point down to the nearest one: of five points with nearest 2, it tries 4, 3
  // and 2. Points already passed are left out.
  for (std::size_t i = try_.path.size(); i-- > nearest;)
    if (glm::length(try_.path[i] - from) <= kLookAhead && try_.grid.clear(from, try_.path[i]))
      return try_.path[i];
  // None is in view, so the point after the nearest is taken, or the last one at the path's end.
  return try_.path[std::min(nearest + 1, try_.path.size() - 1)];
}

// Turns the direction to the aim into a pixel drag: angles still to turn, times this frame's
// share, divided by the degrees a pixel turns.
void PilotDriver::steer_towards(const engine::Vec3& aim) {
  const engine::Node* mosquito = game::AllObjectInstance::instance->player.get();
  const auto* movement = mosquito->get_component<game::MosquitoMovement>();
  if (!movement) return;
  const engine::Vec3 d = aim - mosquito->position();
  const float horizontal = std::hypot(d.x, d.z);
  const engine::Vec2 now = movement->current_rotation();
  const float yaw = std::atan2(d.x, d.z) * kDegrees;
  // A higher aim gives a negative pitch, and the clamp keeps the request within 28 degrees of
  // level.
  const float pitch = std::clamp(-std::atan2(d.y, horizontal) * kDegrees, -28.0f, 28.0f);
  // Turns the short way: from -170 to 170 the raw difference is 340, which becomes -20.
  const float turn = wrap180(yaw - now.x);
  const float tilt = pitch - now.y;

  engine::World& w = world();
  const float sensitivity = game::SteeringSensitivity(w.prefs());
  const float axis_scale = std::max(w.input().axis_scale(), 1e-3f);
  const float degrees_per_pixel = game::DragTurnDegrees(sensitivity, axis_scale);
  const float frame = std::max(w.time().unscaled_delta(), 1e-4f);
  // What remains after a frame is 0.45 to the power of its length in 60ths of a second. The gain
  // is 0.55 at 60 Hz and 0.80 at 30 Hz, equal to two 60 Hz steps.
  const float gain = 1.0f - std::pow(1.0f - kSteerGainPer60HzFrame, frame * 60.0f);
  // The speed limit is in axis units, so dividing by the scale gives pixels: 42 / axis_scale in a
  // 60 Hz frame.
  const float most = kMaxAxisUnitsPerSecond * frame / axis_scale;
  const engine::Vec2 motion{std::clamp(turn * gain / degrees_per_pixel, -most, most),
                            std::clamp(tilt * gain / degrees_per_pixel, -most, most)};
  hold(motion);
}

void PilotDriver::fly() {
  engine::World& w = world();
  game::AllObjectInstance* hub = game::AllObjectInstance::instance.get();
  engine::Node* mosquito = hub ? hub->player.get() : nullptr;
  if (!mosquito || !mosquito->active_in_hierarchy()) return;
  if (game::GameOver::isGameOver || game::GameOver::isDown) {
    if (down_) release();
    return;
  }
  // Built once a try. Until the room's floor and ceiling can be found, each frame returns here and
  // tries again.
  if (!try_.grid.ready()) {
    try_.room = active_room(w);
    const engine::Node* shell = try_.room ? try_.room->find_child("Shell") : nullptr;
    const engine::Node* floor = shell ? shell->find_child("Floor") : nullptr;
    const engine::Node* ceiling = shell ? shell->find_child("Ceiling") : nullptr;
    if (!floor || !ceiling) return;
    // Width and depth come from the floor's scale, the height from where the ceiling sits.
    const engine::Vec3 size{floor->local_scale().x, ceiling->local_position().y,
                            floor->local_scale().z};
    try_.grid.build(*try_.room, size, w);
  }

  const engine::Vec3 pos = mosquito->position();
  const float dt = w.time().delta();
  // Counts unbroken contact; a single frame off the skin makes the next touch a new landing.
  try_.contact_frames = touching_skin() ? try_.contact_frames + 1 : 0;
  // The moment is fixed on a landing's first frame, so each landing uses one draw and the limit
  // does not shift while it lasts.
  if (try_.contact_frames == 1) {
    try_.lift_off_after = content::tuning::kPilotLiftOffAfter;
    if (style_.human_reaction) {
      try_.lift_off_after = draw_lift_off(reaction_rng_);
      lift_off_draws_.push_back(try_.lift_off_after);
    }
  }
  // Contact frames times the current frame length: 120 frames at 60 Hz make 2 s.
  const float contact = static_cast<float>(try_.contact_frames) * std::max(dt, 1e-3f);
  ++try_.phase_frames;

  // A bite that is still running must not cancel a lift-off already begun.
  if (game::GameOver::isBiting && try_.phase != Phase::LiftOff) {
    if (try_.phase != Phase::Suck) {
      try_.phase = Phase::Suck;
      try_.phase_frames = 0;
    }
  }
  // Lift off at the landing's moment, whatever was going on.
  if (try_.contact_frames > 0 && contact >= try_.lift_off_after && try_.phase != Phase::LiftOff) {
    try_.phase = Phase::LiftOff;
    try_.phase_frames = 0;
    // Chosen once, so the whole lift-off flies towards one fixed point.
    try_.escape = escape_point(pos);
  }

  switch (try_.phase) {
    case Phase::Suck:
      if (game::GameOver::isBiting) {
        if (down_) release();
        return;
      }
      try_.phase = Phase::Steer;
      break;
    case Phase::LiftOff:
      // Both are required: the skin has been left and the minimum time has passed. While contact
      // lasts, the pilot goes on steering at the escape point.
      if (try_.contact_frames == 0 && try_.phase_frames > frames_for(kLiftOffSeconds)) {
        try_.phase = Phase::Steer;
        try_.path.clear();
        try_.replan_in = 0;
        break;
      }
      steer_towards(try_.escape);
      return;
    case Phase::Steer:
    case Phase::Glide:
      break;
  }

  // Flying but going nowhere: turn away from whatever holds the mosquito, whichever phase.
  const auto* flight = mosquito->get_component<game::MosquitoMovement>();
  // A mosquito that is biting or held by the instructions stands still for a reason and is not
  // treated as stuck.
  const bool should_move =
      flight && flight->enabled() && flight->instructionSpeeed == 1 && !game::GameOver::isBiting;
  // still_at stays put while the mosquito is close to it, so slow drift adds up and eventually
  // counts as movement.
  if (should_move && glm::length(pos - try_.still_at) < kStillDistance) {
    if (++try_.still_frames > frames_for(kStillSeconds)) unstick(pos);
  } else {
    try_.still_at = pos;
    try_.still_frames = 0;
  }
  // Takes over from target and path until it runs out, then asks for a new search from wherever
  // the mosquito ended up.
  if (try_.unstick_frames > 0) {
    if (--try_.unstick_frames == 0) try_.replan_in = 0;
    try_.path.clear();
    steer_towards(try_.unstick);
    return;
  }

  pick_target(pos);
  if (!try_.target) {
    if (down_) release();
    return;
  }
  // While level 1 holds the mosquito in place, only a drag moves the instructions on.
  const auto* movement = mosquito->get_component<game::MosquitoMovement>();
  const bool held_in_place = movement && movement->instructionSpeeed == 0;
  // A detour blocks gliding because its frames are counted down in aim_point(), which a glide
  // skips.
  if (!held_in_place && heading_hits_target(pos, mosquito->forward()) && try_.detour_frames == 0) {
    try_.phase = Phase::Glide;
    if (down_) release();
    return;
  }
  try_.phase = Phase::Steer;
  steer_towards(aim_point(pos));
}

}  // namespace pilot
