// The follow camera never looks from inside a human, a piece of furniture or an obstacle: in every
// room, with the mosquito held close to each human and each piece from every side, the eye stays
// out of every volume of the room on every frame, following or in the bite view.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/rooms/room_file.h"
#include "engine/physics/collider.h"
#include "engine/scene/camera.h"
#include "game/core/GameOver.h"
#include "game/mosquito/CameraInRoom.h"
#include "pilot/try_watcher.h"
#include "support/content_world.h"

namespace {

using content_test::GameWorld;
using engine::Vec3;

constexpr float kDegrees = 57.29578f;

std::vector<int> every_room() {
  std::vector<int> rooms;
  const content::RoomSet set = content::load_room_set(content::assets_dir());
  for (std::size_t i = 0; i < set.rooms.size(); ++i) rooms.push_back(static_cast<int>(i));
  return rooms;
}

bool inside(const engine::BoxCollider& box, const Vec3& p, float grow) {
  Vec3 centre, half, axes[3];
  box.world_box(centre, half, axes);
  for (int i = 0; i < 3; ++i)
    if (std::abs(glm::dot(p - centre, axes[i])) > half[i] + grow) return false;
  return true;
}

class CameraKeepsOut : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // Level 5 and on shows eight humans and the most obstacles.
    g_.world.prefs().set_int(game::PPS::LevelNumber, 5);
    g_.world.prefs().set_int(game::PPS::EnvironmentNumber, GetParam());
    ASSERT_TRUE(g_.world.load_scene_now(content::kGameScene));
    g_.world.run_frames(2);
    ASSERT_TRUE(g_.tap(content::names::kTap));
    g_.world.run_frames(1);
    room_ = pilot::active_room(g_.world);
    ASSERT_NE(room_, nullptr);
    mosquito_ = game::AllObjectInstance::instance->player.get();
    eye_ = &g_.world.main_camera()->node();
    in_room_ = eye_->parent()->get_component<game::CameraInRoom>();
    ASSERT_NE(in_room_, nullptr);
    for (const auto& box : in_room_->Rooms)
      if (box.room.get() == room_) volumes_ = &box.volumes;
    ASSERT_NE(volumes_, nullptr);
  }

  std::vector<const engine::BoxCollider*> shown_volumes() const {
    std::vector<const engine::BoxCollider*> out;
    for (const auto& v : *volumes_)
      if (v && v->node().active_in_hierarchy()) out.push_back(v.get());
    return out;
  }

  // Holds the mosquito at `at`, facing `towards`, for a while; the eye is checked every frame.
  void hold(const Vec3& at, const Vec3& towards, const std::string& what) {
    const Vec3 d = towards - at;
    for (int frame = 0; frame < 40 && !HasFailure(); ++frame) {
      // The game ends a bite the mosquito flies out of; the test holds it.
      game::GameOver::isBiting = biting_;
      mosquito_->set_position(at);
      mosquito_->set_local_euler({0.0f, std::atan2(d.x, d.z) * kDegrees, 0.0f});
      g_.world.run_frames(1);
      for (const engine::BoxCollider* v : shown_volumes()) {
        if (inside(*v, mosquito_->position(), 0.0f)) continue;  // the skin it bites
        EXPECT_FALSE(inside(*v, eye_->position(), 0.0f))
            << what << ": the eye is inside " << v->node().name() << " of "
            << v->node().parent()->name() << " on frame " << frame;
      }
      ++checks_;
    }
  }

  // Every side of every shown volume of one kind, a little way off it, at its middle's height.
  void round_each(bool humans) {
    for (const engine::BoxCollider* v : shown_volumes()) {
      if (v->node().compare_tag("skin") != humans) continue;
      Vec3 centre, half, axes[3];
      v->world_box(centre, half, axes);
      const float reach = std::max(half.x, half.z) + 0.35f;
      for (int side = 0; side < 8; ++side) {
        const float a = static_cast<float>(side) * 45.0f / kDegrees;
        const Vec3 at = centre + Vec3{std::sin(a), 0.0f, std::cos(a)} * reach;
        const Vec3 local = room_->inverse_transform_point(at);
        const bool in_room = std::abs(local.x) < 0.45f * room_size().x &&
                             std::abs(local.z) < 0.45f * room_size().z && local.y > 0.1f &&
                             local.y < room_size().y - 0.1f;
        bool clear = in_room;
        for (const engine::BoxCollider* other : shown_volumes())
          clear = clear && !inside(*other, at, 0.05f);
        if (!clear) continue;
        hold(at, centre, v->node().parent()->name() + " from side " + std::to_string(side));
      }
    }
  }

  Vec3 room_size() const {
    return content::load_room_set(content::assets_dir())
        .rooms[static_cast<std::size_t>(GetParam())]
        .size;
  }

  GameWorld g_{5};
  engine::LogCapture quiet_;
  engine::Node* room_ = nullptr;
  engine::Node* mosquito_ = nullptr;
  engine::Node* eye_ = nullptr;
  game::CameraInRoom* in_room_ = nullptr;
  const std::vector<engine::Ref<engine::BoxCollider>>* volumes_ = nullptr;
  int checks_ = 0;
  bool biting_ = false;
};

TEST_P(CameraKeepsOut, OfEveryHumanAndPieceFromEverySide) {
  round_each(true);
  const int human_checks = checks_;
  round_each(false);
  // Humans and furniture were both met, from many places.
  EXPECT_GT(human_checks, 40 * 8);
  EXPECT_GT(checks_ - human_checks, 40 * 3);
}

TEST_P(CameraKeepsOut, OfEveryHumanAndPieceInTheBiteView) {
  biting_ = true;
  round_each(true);
  round_each(false);
  EXPECT_GT(in_room_->bite_weight(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(EveryRoom, CameraKeepsOut, testing::ValuesIn(every_room()));

}  // namespace
