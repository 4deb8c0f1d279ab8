/*
 * Follows level tries by polling the world once a frame. A change in the scene load count opens a
 * try if the game scene came up. A shown result panel, the frame limit or give_up_try ends it
 * through report, which fills current_ from the prefs and the blood bar. That line may stay
 * pending in current_ until a skin claim can be judged; write_pending then stores and prints it.
 * As both stages share current_, a pending line must go out before begin_try clears it.
 */
#include "pilot/try_watcher.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "content/scenes/game_scene.h"
#include "content/scenes/room_builder.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/PPS.h"

namespace pilot {

namespace {

int shown_children(const engine::Node* node) {
  int n = 0;
  if (node)
    for (const engine::Node* child : node->children()) n += child->active_self() ? 1 : 0;
  return n;
}

}  // namespace

// The first active child in order wins. Null comes back when the parent is not found or has no
// active child, and begin_try then counts no humans and no obstacles.
engine::Node* active_room(engine::World& world) {
  engine::Node* env = world.find_active(content::names::kEnvParent);
  if (!env) return nullptr;
  for (engine::Node* room : env->children())
    if (room->active_self()) return room;
  return nullptr;
}

long TryWatcher::frames_like(double sixtieths) const {
  // At 30 frames a second, 1800 sixtieths give 1800 / 60 / (1/30) = 900 frames. The floor of 1e-4
  // keeps a zero delta from dividing by zero, and the result is at least one frame.
  const double frame = std::max(
      static_cast<double>(const_cast<engine::World&>(world()).time().unscaled_delta()), 1e-4);
  return std::max(1L, std::lround(sixtieths / 60.0 / frame));
}

void TryWatcher::begin_try() {
  const engine::PrefStore& prefs = world().prefs();
  current_ = TryReport{};
  current_.level = prefs.get_int(game::PPS::LevelNumber);
  current_.room = prefs.get_int(game::PPS::EnvironmentNumber);
  current_.capacity = prefs.get_int(game::PPS::BloodBarCapecity);
  engine::Node* room = active_room(world());
  current_.humans = room ? shown_children(room->find_child(content::kHumansNode)) : 0;
  current_.obstacles = room ? shown_children(room->find_child(content::kObstaclesNode)) : 0;
  in_try_ = true;
  reported_ = false;
}

void TryWatcher::update() {
  engine::World& w = world();
  if (w.scene_loads() != scene_load_) {
    scene_load_ = w.scene_loads();
    // The old line goes first: begin_try resets the current_ it lives in, and finished() counts
    // written reports, so the last wanted try must be in the list before that check.
    write_pending();
    in_try_ = false;
    if (w.scene_name() == content::kGameScene && !finished()) begin_try();
  }
  if (pending_ && ++pending_frames_ >= frames_like(kClaimWaitSeconds * 60.0)) write_pending();
  if (!in_try_ || reported_) return;
  ++current_.frames;
  const engine::Node* result = w.find_active(content::names::kResultPanel);
  const bool out_of_frames = !result && max_try_frames > 0 &&
                             current_.frames >= frames_like(static_cast<double>(max_try_frames));
  if (!result && !out_of_frames) return;
  // The screen pays a win as it opens, so the balance read now is the one after it.
  const engine::Node* headline =
      result ? result->find_descendant(content::names::kResultText) : nullptr;
  const engine::Text* text = headline ? headline->get_component<engine::Text>() : nullptr;
  // Running out of frames ends the whole watch, as finished() then stays true and no later scene
  // opens a try; give_up_try leaves this flag alone.
  gave_up_ = out_of_frames;
  report(out_of_frames ? kGaveUp : text ? text->text : "");
}

void TryWatcher::give_up_try() {
  if (in_try_ && !reported_) report(kGaveUp);
}

void TryWatcher::report(const std::string& result) {
  current_.result = result;
  const engine::PrefStore& prefs = world().prefs();
  current_.coins = prefs.get_int(game::PPS::TotalRewardCoin);
  // The skin and the speed level cannot change once the start screen is left.
  current_.skin = prefs.get_int(game::PPS::MosquitoID);
  current_.speed_level = prefs.get_int(game::PPS::SpeedUpLevel);
  current_.speed_price = prefs.get_int(game::PPS::SpeedUpCoin);
  const game::AllObjectInstance* hub = game::AllObjectInstance::instance.get();
  current_.blood = hub && hub->BloodBar ? hub->BloodBar->value() : 0.0;
  const double seconds =
      static_cast<double>(current_.frames) *
      static_cast<double>(const_cast<engine::World&>(world()).time().unscaled_delta());
  current_.blood_per_second = seconds > 0.0 ? current_.blood / seconds : 0.0;
  reported_ = true;
  pending_ = true;
  pending_frames_ = 0;
  // Baseline for the claim check: a higher count when the line is written means the skin was
  // claimed.
  skins_before_ = world().prefs().get_int(game::PPS::MosquitoSkin);
  // Only a screen that offers a skin has to be waited for.
  if (result == kGaveUp || !world().find_active(content::names::kClaim)) write_pending();
}

void TryWatcher::write_pending() {
  if (!pending_) return;
  pending_ = false;
  // A claimed skin raises the count of claimed skins (and leaves the screen at once).
  current_.skin_claimed = world().prefs().get_int(game::PPS::MosquitoSkin) > skins_before_;
  reports_.push_back(current_);
  if (out) *out << current_.json() << '\n' << std::flush;
}

}  // namespace pilot
