#include "content/humans/human_builder.h"

#include <cmath>

#include "content/humans/drained_fade.h"
#include "content/humans/human_body.h"
#include "content/humans/human_clips.h"
#include "content/humans/human_model.h"
#include "content/humans/human_rig.h"
#include "content/humans/walk_cycle.h"
#include "content/rooms/room_walk.h"
#include "engine/animation/clip_player.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/target_marker.h"
#include "game/core/scene_names.h"
#include "game/feedback/BodyFade.h"
#include "game/feedback/HumanFace.h"
#include "game/feedback/SkeletonPuff.h"
#include "game/humans/FaceCameraPosition.h"
#include "game/humans/HumanAnimationScript.h"
#include "game/humans/HumanBloodCapacity.h"
#include "game/humans/HumanMoveScript.h"
#include "game/humans/RandomBodyScript.h"

namespace content {

namespace {

constexpr float kDegrees = 57.29578f;

// A walk from A to B turns round at each end: the human starts facing away from B, turns by 180
// to walk there, and at B takes the heading that faces A, so every leg heads for its end.
void add_walk(engine::Node& human, const HumanPlan& plan) {
  // Heading 0 looks along +z, and walk_to is measured from the human's start. For walk_to (3, 0,
  // 0) this is 90: the human starts at 270, the turn of 180 brings it to 450, which is 90 again,
  // and BToA sets 270 for the way back.
  const float towards_b = std::atan2(plan.walk_to.x, plan.walk_to.z) * kDegrees;
  human.set_local_euler({0.0f, towards_b + 180.0f, 0.0f});
  human.add_component<WalkCycle>().rest_clip = kRestClip;
  human.add_component<RoomWalk>().offset_in_room = plan.walk_to;
  auto& walk = human.add_component<game::HumanMoveScript>();
  walk.MoveBy = plan.walk_to;
  walk.time_to_wait = plan.walk_wait;
  walk.SpeedAndDirection = {0.0f, 0.0f, plan.walk_speed};
  walk.AToB = 180.0f;
  walk.BToA = towards_b + 180.0f;
}

}  // namespace

engine::Node& build_human(engine::World& w, engine::Node& humanparent, const HumanPlan& plan) {
  const Pose kind = plan.pose;
  engine::Node& human = w.create_node(plan.name, &humanparent);
  human.set_active(false);
  human.set_local_position(plan.at);
  human.set_local_euler({0.0f, plan.turn, 0.0f});

  // Child 0: the bodies. Only the drawn one is shown, so all start hidden.
  const HumanClips& clips = human_clips(kind);
  engine::Node& body = w.create_node("Body", &human);
  auto& bodies = body.add_component<game::RandomBodyScript>();
  const HumanLook look = look_for(plan.look);
  const rig::Pose rest = rig::rest_pose(kind);
  const bool shadow = kind == Pose::Standing || kind == Pose::Walking;
  for (const char* variant : rig::kBodies) {
    engine::Node& b = clips.model ? build_model_body(w, body, *clips.model, variant, look, shadow)
                                  : build_body(w, body, variant, look, rest, shadow);
    b.set_active(false);
    bodies.Body.emplace_back(b);
  }
  // A model's bodies stand as they were modelled: the first key of the rest clip poses them for
  // their kind, as a sitting human that plays no clip until it falls must be.
  if (clips.model && !clips.clips_ani.empty()) clips.clips_ani.front()->sample(human, 0.0f);

  engine::Node& marker_point = w.create_node("MarkerPoint", &human);
  marker_point.set_local_position(rig::marker_point(kind));

  engine::Node& target = w.create_node(game::names::kTargetHuman, &human);
  target.set_local_position(rig::marker_point(kind));
  target.add_component<engine::TargetMarker>();

  const rig::SkinBox box = rig::skin_box(kind);
  engine::Node& skin = w.create_node(game::names::kSkinCollider, &human);
  skin.set_tag("skin");
  auto& collider = skin.add_component<engine::BoxCollider>();
  collider.is_trigger = true;
  collider.center = box.centre;
  collider.size = box.size;

  engine::Node& face = w.create_node(game::names::kFaceCamera, &human);
  face.set_local_position(rig::marker_point(kind) + engine::Vec3{0.0f, 0.0f, 0.6f});
  face.add_component<game::FaceCameraPosition>();

  auto& player = human.add_component<engine::ClipPlayer>();
  auto& animation = human.add_component<game::HumanAnimationScript>();
  for (const engine::ClipRef& clip : clips.clips_ani) {
    player.add_clip(clip);
    animation.clips_ani.push_back(clip);
  }
  if (clips.walk) player.add_clip(clips.walk);
  animation.isSitting = kind == Pose::Sitting;
  animation.isSleeping = kind == Pose::Sleeping;
  animation.isWalking = kind == Pose::Walking;
  animation.TargetParent = marker_point;
  human.add_component<game::HumanBloodCapacity>();
  human.add_component<game::HumanFace>();
  human.add_component<game::BodyFade>();
  human.add_component<game::SkeletonPuff>();
  human.add_component<DrainedFade>();
  if (kind == Pose::Walking) add_walk(human, plan);
  return human;
}

}  // namespace content
