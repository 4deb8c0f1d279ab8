#pragma once

#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/clip_player.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/routine.h"

namespace game {

// A human's behaviour over a level: a drawn idle clip, a near freeze while bitten, the smash pose,
// and when drained the fall, the end of its marker, skin collider and icon, then the skeleton.
// Needs the direct children "TargetHuman", "SkinCollider" and "FaceCamera" on its node, and
// clips_ani of at least 4 entries: idle clips first, the smash clip last.
class HumanAnimationScript : public engine::Component {
 private:
  engine::Ref<engine::ClipPlayer> human_ani;
  int clipcount = 0;

 public:
  std::vector<engine::ClipRef> clips_ani;

 private:
  int rndmindex = 0;
  std::string animation_name;

 public:
  bool isSitting = false;
  bool isWalking = false;
  bool isSleeping = false;

 private:
  engine::Ref<engine::Node> target;
  engine::Ref<engine::Node> collider_;
  std::string AfterLessBlood;
  int AfterLessIndex = 0;
  bool isFallDown = false;

 public:
  engine::Ref<engine::Node> face_cam;
  engine::Ref<engine::Node> TargetParent;
  bool isCamera = false;

  void PlayClip();
  // Called each physics step of a bite contact and when it ends.
  void PausedClip();
  void AfterPauseClip();
  void SmeshAnimationPlay();
  // Called once, when the human is drained.
  void HumanFallDown();
  void DisableColliderAndSign();
  void DisableTarget();
  bool AlreadySucked();

  const std::string& idle_clip_name() const { return animation_name; }

 protected:
  void start() override;

 private:
  void getSucked(bool isSuck);
  engine::Routine WaitForSkeleton(float time);
  engine::Routine WaitToDisableTarget();
  // Index of the last clip named exactly name; fallback when there is none.
  int LastClipNamed(const std::string& name, int fallback) const;
  // Wrap, play by name and speed, on the clip player.
  void PlayOnPlayer(const engine::ClipRef& clip, engine::WrapMode wrap, float speed);
  void SetSpeed(const std::string& clip_name, float speed);
};

}  // namespace game
