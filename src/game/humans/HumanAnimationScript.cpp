/*
 * Drives one human's clips through its clip player by name, and ends the human's time as a target
 * when it falls. start() draws the idle clip and looks up the player and three child nodes, which
 * later calls test for null before use. HumanFallDown() picks and plays a clip, switches off the
 * marker and skin box, then leaves the rest to two routines: one clears the hub's blood cross and
 * target after half a second, the other brings in the skeleton once the clip's length has passed.
 * DisableTarget() and AlreadySucked() both go by whether the marker is enabled.
 */
#include "game/humans/HumanAnimationScript.h"

#include <string>

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/target_marker.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/GameOver.h"
#include "game/core/PPS.h"
#include "game/core/StoredNumbers.h"
#include "game/core/scene_names.h"
#include "game/humans/RandomBodyScript.h"

namespace game {

namespace {

engine::Node* RequiredChild(engine::Node& human, const char* name) {
  engine::Node* child = human.find_child(name);
  if (!child) engine::log_line("Human " + human.name() + " has no child \"" + name + "\"");
  return child;
}

}  // namespace

void HumanAnimationScript::start() {
  human_ani = get_component<engine::ClipPlayer>();
  clipcount = human_ani ? static_cast<int>(human_ani->clip_count()) : 0;

  // The upper bound is exclusive, so the last three entries are never drawn: 6 clips give an index
  // from 0 to 2, and 4 clips give 0.
  const int idle_clips = static_cast<int>(clips_ani.size()) - 3;
  rndmindex = world().random().range(0, idle_clips);
  if (rndmindex < static_cast<int>(clips_ani.size()) &&
      clips_ani[static_cast<std::size_t>(rndmindex)])
    animation_name = clips_ani[static_cast<std::size_t>(rndmindex)]->name;

  // HumanFallDown() switches the player back on, since a sitting human needs it for the fall.
  if (isSitting) {
    if (human_ani) human_ani->set_enabled(false);
  } else {
    PlayClip();
  }

  // This lookup has to come before the move below, because find_child() may no longer find the
  // marker node once it hangs under TargetParent.
  target = RequiredChild(node(), names::kTargetHuman);
  collider_ = RequiredChild(node(), names::kSkinCollider);
  face_cam = RequiredChild(node(), names::kFaceCamera);

  if (target && TargetParent) {
    target->set_parent(TargetParent.get(), true);
    target->set_local_position({0.0f, 0.0f, 0.0f});
  }
  isFallDown = false;
}

void HumanAnimationScript::PlayClip() {
  if (isWalking || isSleeping) return;
  if (rndmindex < 0 || rndmindex >= static_cast<int>(clips_ani.size())) return;
  PlayOnPlayer(clips_ani[static_cast<std::size_t>(rndmindex)], engine::WrapMode::Loop, 0.7f);
}

// Changes only the speed of the drawn clip and restarts nothing; AfterPauseClip() brings back 0.7,
// the speed PlayClip() set.
void HumanAnimationScript::PausedClip() {
  if (!(isWalking && isSleeping)) SetSpeed(animation_name, 0.01f);
}

void HumanAnimationScript::AfterPauseClip() {
  if (!(isWalking && isSleeping)) SetSpeed(animation_name, 0.7f);
}

void HumanAnimationScript::SmeshAnimationPlay() {
  if (isSitting || (isWalking && isSleeping)) return;
  if (clips_ani.empty()) return;
  // Speed 0 holds the last clip still, so it serves as a pose.
  PlayOnPlayer(clips_ani.back(), engine::WrapMode::Loop, 0.0f);
}

void HumanAnimationScript::HumanFallDown() {
  int fall = 0;
  if (isSleeping) {
    engine::log_line("Fall down at sleeping ::::::::::");
    fall = LastClipNamed("M_SleepingFall", 0);
  } else {
    if (isSitting && human_ani) human_ani->set_enabled(true);
    // The index is kept in the member because getSucked() reads it; without a clip of that name it
    // keeps its earlier value, at first 0.
    AfterLessIndex = LastClipNamed("Death", AfterLessIndex);
    fall = AfterLessIndex;
  }
  // For an empty list 0 < 0 fails, so clip becomes null instead of being read out of range.
  const engine::ClipRef clip = fall < static_cast<int>(clips_ani.size())
                                   ? clips_ani[static_cast<std::size_t>(fall)]
                                   : nullptr;
  if (!clip) {
    // The human still stops being a target; there is just no fall to show nor skeleton to wait for.
    engine::log_line("Human " + node().name() + " has no clip to fall with");
    DisableColliderAndSign();
    return;
  }
  engine::log_line((isSleeping ? "fall ELSE down play   " : "fall down play   ") + clip->name);
  PlayOnPlayer(clip, engine::WrapMode::Once, 1.0f);
  if (isSleeping && human_ani && human_ani->is_playing()) engine::log_line("animation playing");
  DisableColliderAndSign();
  // The wait equals the clip's length because the fall plays at speed 1.0; another speed would
  // need the time scaled.
  start_routine(WaitForSkeleton(clip->length));
}

void HumanAnimationScript::DisableColliderAndSign() {
  GameOver::isBiting = false;
  if (target)
    if (auto* marker = target->get_component<engine::TargetMarker>(); marker && marker->enabled())
      marker->set_enabled(false);
  if (collider_)
    if (auto* skin = collider_->get_component<engine::BoxCollider>(); skin && skin->enabled())
      skin->set_enabled(false);
  if (face_cam) {
    AllObjectInstance::instance->BloodCrossFill->set_fill_amount(1.0f);
    start_routine(WaitToDisableTarget());
  }
}

engine::Routine HumanAnimationScript::WaitToDisableTarget() {
  co_await engine::wait_seconds(0.5f);
  auto& hub = *AllObjectInstance::instance;
  hub.BloodCrossFill->set_fill_amount(0.0f);
  // Tested again because the node may have gone during the wait.
  if (face_cam) face_cam->destroy();
  hub.DeleteTargetFromUI();
}

engine::Routine HumanAnimationScript::WaitForSkeleton(float time) {
  co_await engine::wait_seconds(time);
  if (engine::Node* body = node().child(0))
    if (auto* variants = body->get_component<RandomBodyScript>()) variants->SetSkeletonOnDeath();
}

// Counts a human at most once while its marker stays off: the first call adds 1 and disables the
// marker, and a second returns early. After DisableColliderAndSign() has run, nothing is added.
void HumanAnimationScript::DisableTarget() {
  if (!target) return;
  auto* marker = target->get_component<engine::TargetMarker>();
  if (!marker || !marker->enabled()) return;
  auto& prefs = world().prefs();
  AddToStoredInt(prefs, PPS::TotalSucking, 1);
  prefs.save();
  marker->set_enabled(false);
}

// Returns true while the marker is still on; when it is off or missing, it also passes false to
// getSucked(), which may start a clip.
bool HumanAnimationScript::AlreadySucked() {
  auto* marker = target ? target->get_component<engine::TargetMarker>() : nullptr;
  const bool marked = marker && marker->enabled();
  getSucked(marked);
  return marked;
}

void HumanAnimationScript::getSucked(bool isSuck) {
  if (isSuck || isSitting) return;
  if (human_ani && AfterLessIndex >= 0 && AfterLessIndex < static_cast<int>(clips_ani.size()))
    if (auto* state = human_ani->state(clips_ani[static_cast<std::size_t>(AfterLessIndex)]->name))
      state->wrap = engine::WrapMode::Loop;
  if (human_ani && human_ani->play(AfterLessBlood)) SetSpeed(AfterLessBlood, 0.7f);
}

// Searches from the end, so with duplicates the highest index wins: a name at 1 and 3 gives 3.
// Null entries are skipped.
int HumanAnimationScript::LastClipNamed(const std::string& name, int fallback) const {
  for (int i = static_cast<int>(clips_ani.size()) - 1; i >= 0; --i)
    if (clips_ani[static_cast<std::size_t>(i)] &&
        clips_ani[static_cast<std::size_t>(i)]->name == name)
      return i;
  return fallback;
}

void HumanAnimationScript::PlayOnPlayer(const engine::ClipRef& clip, engine::WrapMode wrap,
                                        float speed) {
  if (!human_ani || !clip) return;
  engine::ClipState* state = human_ani->state(clip->name);
  if (!state) {
    engine::log_line("Human " + node().name() + " has no clip \"" + clip->name +
                     "\" in its clip player");
    return;
  }
  state->wrap = wrap;
  human_ani->play(clip->name);
  state->speed = speed;
}

void HumanAnimationScript::SetSpeed(const std::string& clip_name, float speed) {
  if (!human_ani) return;
  if (engine::ClipState* state = human_ani->state(clip_name)) state->speed = speed;
}

}  // namespace game
