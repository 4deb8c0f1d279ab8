/*
 * Builds the level scene by passing one SceneBuild through a row of steps, which carries what they
 * share: the hub, the collected sounds, the effects and the panels. The interface, sounds and
 * effects come first, because the mosquito's feedback components are wired to them. The camera rig
 * then takes the mosquito as its target, and the level hands the bounds and boxes of each room to
 * the component on the camera's boom. The collected sounds go to the sound manager last.
 */
#include "content/scenes/game_scene.h"

#include <cmath>

#include "content/kit/mesh_parts.h"
#include "content/kit/tuning.h"
#include "content/kit/ui_kit.h"
#include "content/mosquito/mosquito_model.h"
#include "content/scenes/room_builder.h"
#include "content/screens/screens.h"
#include "engine/audio/audio_source.h"
#include "engine/effects/particles.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/CameraShake.h"
#include "game/core/GameOver.h"
#include "game/feedback/BiteFeedback.h"
#include "game/feedback/BuzzVoice.h"
#include "game/feedback/FeedbackEffects.h"
#include "game/feedback/HandSlap.h"
#include "game/feedback/HitFeedback.h"
#include "game/feedback/ResultEntrance.h"
#include "game/humans/LevelSettingScript.h"
#include "game/mosquito/CameraFollower.h"
#include "game/mosquito/CameraInRoom.h"
#include "game/mosquito/MosquitoMovement.h"
#include "game/mosquito/MosquitoProperty.h"
#include "game/screens/SoundManagerScript.h"

namespace content {

namespace {

using engine::MeshShape;
using engine::Vec3;

// Names the boom when the rig is built and finds it again in build_level, so both must use this
// constant.
inline constexpr const char* kCameraBoom = "CameraBoom";
inline constexpr const char* kPrivacyPolicy = "https://mosquitobite.example.com/privacy";

// Besides making the source on a node below parent, this records it in s.sounds, which is how the
// sound manager comes to know it. A source made without this helper has to be added to that list
// by hand, as the mosquito's buzz is.
engine::AudioSource& sound(engine::World& w, engine::Node& parent, const std::string& name,
                           const std::string& clip, SceneBuild& s) {
  auto& source = w.create_node(name, &parent).add_component<engine::AudioSource>();
  source.clip = clip;
  s.sounds.push_back(&source);
  return source;
}

// The hand that comes down on a mosquito that stayed too long; it faces the camera.
// The blood a slapped mosquito leaves on the surface it was on: flat drops round a middle one.
engine::Node& build_splat(engine::World& w) {
  // A root of its own, unlike the hand, so the mark does not move along with the mosquito.
  engine::Node& splat = w.create_node("MosquitoSplat");
  MeshLook blood;
  blood.color = rgb(0x9e0b14);
  blood.unlit = true;
  add_mesh(w, splat, "Middle", MeshShape::Cylinder, {0.0f, 0.004f, 0.0f}, {0.16f, 0.004f, 0.13f},
           blood);
  // Each row is a drop's x, its z and its scale across: the first lies at x 0.11, z 0.03 and is
  // scaled by 0.04 both ways. Drops sit at height 0.005 and the middle at 0.004, so where they
  // overlap their faces are not level and do not flicker.
  const float drops[][3] = {{0.11f, 0.03f, 0.04f},
                            {-0.09f, 0.07f, 0.035f},
                            {0.02f, -0.11f, 0.03f},
                            {-0.06f, -0.08f, 0.025f},
                            {0.14f, -0.05f, 0.02f}};
  for (const auto& d : drops)
    add_mesh(w, splat, "Drop", MeshShape::Cylinder, {d[0], 0.005f, d[1]}, {d[2], 0.004f, d[2]},
             blood);
  splat.set_active(false);
  return splat;
}

engine::Node& build_hand(engine::World& w, engine::Node& mosquito) {
  // As a child of the mosquito the hand goes wherever the mosquito does, 0.2 above it.
  engine::Node& hand = w.create_node("Smesh3DHand", &mosquito);
  hand.set_local_position({0.0f, 0.2f, 0.0f});
  MeshLook skin;
  skin.color = rgb(0xf0c09a);
  add_mesh(w, hand, "Palm", MeshShape::Sphere, {0.0f, 0.0f, 0.0f}, {0.3f, 0.32f, 0.11f}, skin);
  add_mesh(w, hand, "Wrist", MeshShape::Capsule, {0.0f, -0.2f, -0.01f}, {0.17f, 0.26f, 0.1f}, skin);
  // The fingers stand 0.063 apart, and the distance of f from 1.5 shapes them: the outer two
  // (distance 1.5) sit at y 0.202 with length scale 0.1775, the inner two (distance 0.5) at y
  // 0.214 with 0.1925, so the middle ones reach higher.
  for (int f = 0; f < 4; ++f)
    add_mesh(w, hand, "Finger", MeshShape::Capsule,
             {-0.095f + 0.063f * static_cast<float>(f), 0.22f - 0.012f * std::abs(f - 1.5f), 0.0f},
             {0.058f, 0.2f - 0.015f * std::abs(f - 1.5f), 0.058f}, skin);
  add_mesh(w, hand, "Thumb", MeshShape::Capsule, {-0.17f, 0.02f, 0.0f}, {0.062f, 0.17f, 0.062f},
           skin, {0.0f, 0.0f, 52.0f});
  return hand;
}

// Needs build_hub to have run: it dereferences s.effects, and it takes the whack sound, the edge
// flash and the life pips from what was built there.
engine::Node& build_mosquito(SceneBuild& s) {
  engine::World& w = s.w;
  engine::Node& mosquito = w.create_node(names::kMosquito);
  auto& controller = mosquito.add_component<engine::CharacterController>();
  controller.radius = tuning::kControllerRadius;
  controller.height = tuning::kControllerHeight;
  // The controller does the moving and bumping; this sphere is a trigger, so it reports what it
  // overlaps without blocking the flight.
  auto& trigger = mosquito.add_component<engine::SphereCollider>();
  trigger.is_trigger = true;
  trigger.radius = tuning::kTriggerRadius;
  auto& movement = mosquito.add_component<game::MosquitoMovement>();
  movement.ForwardSpeed = tuning::kForwardSpeed;
  movement.sensitivity = tuning::kSensitivity;
  auto& property = mosquito.add_component<game::MosquitoProperty>();
  auto& bite = mosquito.add_component<game::GameOver>();
  bite.SmeshTime = tuning::kSmashSecond;
  bite.SmeshTimeWarrning = tuning::kSmashWarningSecond;
  auto& buzz = mosquito.add_component<engine::AudioSource>();
  buzz.clip = "buzz";
  buzz.loop = true;
  buzz.play_on_enable = true;
  // The buzz sits on the mosquito itself and not on a node made by sound(), so it is listed here.
  s.sounds.push_back(&buzz);

  // One pass fills both lists, so index i means the same skin in FlyModel and in FlySuckStong. A
  // new skin therefore needs its entry in kSuckStrength too.
  for (std::size_t i = 0; i < kSkinCount; ++i) {
    property.FlyModel.emplace_back(build_mosquito_model(w, mosquito, i, true));
    property.FlySuckStong.push_back(tuning::kSuckStrength[i]);
  }
  s.hub.player = mosquito;
  s.hub.mosquito_property = property;
  s.hub.Smesh3DHand = build_hand(w, mosquito);

  game::FeedbackEffects& fx = *s.effects;
  auto& bite_fx = mosquito.add_component<game::BiteFeedback>();
  bite_fx.matter = fx.matter;
  bite_fx.suckSound = fx.suckSound;
  bite_fx.landSound = fx.landSound;
  bite_fx.liftOffSound = fx.liftOffSound;
  mosquito.add_component<game::BuzzVoice>().buzz = buzz;
  auto& hit_fx = mosquito.add_component<game::HitFeedback>();
  hit_fx.light = fx.light;
  hit_fx.zapSound = fx.zapSound;
  hit_fx.edgeFlash = s.edge_flash;
  for (engine::Image* pip : s.life_pips) hit_fx.lifePips.emplace_back(pip);
  // The component goes on the hand, reached through the hub's reference, so build_hand must have
  // set that first.
  auto& slap = s.hub.Smesh3DHand->add_component<game::HandSlap>();
  slap.target = mosquito;
  slap.slap = s.hub.WhacedSound;
  slap.splat = build_splat(w);
  slap.matter = fx.matter;
  // This pointer may be null, and then the result screen's entrance is simply not wired. The
  // wiring waits until here because the effects and the mosquito must both exist.
  if (s.result_entrance) {
    s.result_entrance->confetti = fx.matter;
    s.result_entrance->sparkle = fx.light;
    s.result_entrance->mosquito = mosquito;
    s.result_entrance->coinSound = fx.coinSound;
  }
  return mosquito;
}

// Stacks one kind of motion on each node: CameraFollow trails the target, the boom below it
// handles the offset and the walls, and the camera at the end shakes. Keeping them apart stops one
// component from overwriting the position another has set.
engine::Node& build_camera_rig(SceneBuild& s, engine::Node& mosquito) {
  engine::World& w = s.w;
  engine::Node& rig = w.create_node("Camera_Parent");
  engine::Node& follow = w.create_node("CameraFollow", &rig);
  auto& follower = follow.add_component<game::CameraFollower>();
  follower.Target = mosquito;
  follower.PositionFolowForce = tuning::kPositionFollow;
  follower.RotationFolowForce = tuning::kRotationFollow;
  // The boom holds the camera at its offset and brings it nearer where a wall is in the way; the
  // camera itself stays free for the shake.
  engine::Node& boom = w.create_node(kCameraBoom, &follow);
  boom.set_local_position(tuning::kCameraOffset);
  auto& in_room = boom.add_component<game::CameraInRoom>();
  in_room.Target = mosquito;
  // The same offset the boom was just placed at, so the camera starts out at its rest position;
  // change both together.
  in_room.RestOffset = tuning::kCameraOffset;
  engine::Node& eye = w.create_node("MainCamera", &boom);
  eye.set_local_euler({tuning::kCameraTilt, 0.0f, 0.0f});
  auto& camera = eye.add_component<engine::Camera>();
  camera.field_of_view = 60.0f;
  // Small, because the boom can bring the camera close to a wall or a piece of furniture, and
  // anything nearer than this plane is cut away.
  camera.near_plane = 0.03f;
  camera.far_plane = 60.0f;
  camera.background = {0.55f, 0.75f, 0.92f, 1.0f};
  auto& shake = eye.add_component<game::CameraShake>();
  shake.camTransform = eye;
  shake.shakeAmount = tuning::kShakeAmount;
  shake.decreaseFactor = tuning::kShakeDecrease;
  s.hub.cam_follower = follower;
  s.hub.camera_Main = camera;
  s.hub.camShake = shake;
  return rig;
}

void build_level(SceneBuild& s, engine::Node& camera_parent) {
  engine::World& w = s.w;
  engine::Node& level_node = w.create_node(names::kLevel);
  auto& level = level_node.add_component<game::LevelSettingScript>();
  level.txt_level = s.start_level;
  level.EnvAngle = tuning::kRoomAngles;
  level.Camera_Parent = camera_parent;
  engine::Node& env = w.create_node(names::kEnvParent, &level_node);
  level.Env_Parent = env;
  // The lookup is dereferenced unchecked, so camera_parent must be the rig from build_camera_rig,
  // with the boom and its CameraInRoom already in place.
  auto* in_room = camera_parent.find_descendant(kCameraBoom)->get_component<game::CameraInRoom>();
  for (const RoomPlan& room : s.rooms.rooms) {
    const RoomNodes nodes = build_room(w, env, room);
    // The reference is good only until the next emplace_back, which may move the elements, so it
    // is filled within this pass and not kept.
    auto& box = in_room->Rooms.emplace_back();
    box.room = *nodes.room;
    // These bounds are in the room's own axes, which is why the room's node is stored beside them.
    box.min = nodes.inside_min;
    box.max = nodes.inside_max;
    for (engine::BoxCollider* volume : nodes.camera_volumes) box.volumes.emplace_back(volume);
  }
}

// The effect pools, drawn over the scene, and the effect sounds.
void build_effects(SceneBuild& s, engine::Node& hub_node, engine::Node& sounds) {
  engine::World& w = s.w;
  engine::Node& node = w.create_node("Effects", &hub_node);
  auto& fx = node.add_component<game::FeedbackEffects>();
  fx.matter = node.add_component<engine::ParticleSystem>();
  // Two systems, because blending is set per system: matter is left as it comes, while light is
  // additive and brightens what lies behind it.
  auto& light = node.add_component<engine::ParticleSystem>();
  light.additive = true;
  fx.light = light;
  auto& suck = sound(w, sounds, "Suck", "suck", s);
  suck.loop = true;
  fx.suckSound = suck;
  fx.landSound = sound(w, sounds, "Land", "land", s);
  fx.liftOffSound = sound(w, sounds, "LiftOff", "liftoff", s);
  fx.zapSound = sound(w, sounds, "Zap", "zap", s);
  fx.poofSound = sound(w, sounds, "Poof", "poof", s);
  fx.coinSound = sound(w, sounds, "Coin", "coin", s);
  // Points to a component that its node owns. It has to be set before build_mosquito, which reads
  // it without a check.
  s.effects = &fx;
}

// The hub and the interface: it comes first among the roots so its instance is set first.
void build_hub(SceneBuild& s, engine::Node& hub_node) {
  engine::World& w = s.w;
  game::AllObjectInstance& hub = s.hub;

  engine::Node& sounds = w.create_node("Sounds", &hub_node);
  hub.WhacedSound = sound(w, sounds, "Whack", "whack", s);
  hub.FailSound = sound(w, sounds, "Fail", "fail", s);
  hub.WinSound = sound(w, sounds, "Win", "win", s);
  // Set before the screens are built and cleared at the end of build_game_scene, so it is in force
  // for just the building of this scene's interface.
  ui::set_click_sound(&sound(w, sounds, "Click", "click", s));
  build_effects(s, hub_node, sounds);
  hub.over_cam = w.create_node("over_cam", &hub_node);
  hub.SpeedCoinArray = tuning::kSpeedCoinSteps;
  hub.Body_Skeleton = "man-skeleton";
  hub.url_privacypolicy = kPrivacyPolicy;

  // Makes a full-size panel on the canvas, held within the screen's safe area so that notches and
  // rounded corners do not cover its contents.
  auto panel = [&](const char* name) {
    engine::Node& n = ui::fill(w, s.canvas, name);
    n.get_component<engine::UiRect>()->frame = engine::UiFrame::SafeArea;
    return &n;
  };
  s.start = panel(names::kStartPanel);
  s.game = panel(names::kGamePanel);
  s.result = panel(names::kResultPanel);
  s.skin = panel(names::kSkinPanel);
  s.info = panel(names::kInfoPanel);
  hub.start_screen = s.start;
  hub.game_screen = s.game;
  hub.gameover_screen = s.result;
  hub.skin_screen = s.skin;
  hub.info_screen = s.info;

  // The screen builders get only s, so the panels, the hub's sounds and the effects are all in
  // place before the first of them runs.
  build_start_screen(s);
  build_play_screen(s);
  build_result_screen(s);
  build_skin_screen(s);
  build_info_screen(s);
  build_save_notice(s);
}

}  // namespace

// The calls depend on each other in this order: build_mosquito uses the effects and sounds from
// build_hub, the rig needs the mosquito, and build_level looks for the boom inside the rig.
void build_game_scene(engine::World& world, const RoomSet& rooms) {
  engine::Node& hub_node = world.create_node(names::kHub);
  auto& hub = hub_node.add_component<game::AllObjectInstance>();
  engine::Node& canvas = world.create_node("Canvas", &hub_node);
  canvas.add_component<engine::Canvas>().mode = engine::CanvasScale::Expand;
  // These values are matched to SceneBuild's members by position, so a member added or moved there
  // must be matched here. The pointers start null and the lists empty, and the steps below fill
  // them in. The struct lasts only for this call, while the nodes it points to belong to the
  // world.
  SceneBuild s{world,   rooms,   hub,     canvas, nullptr, nullptr, nullptr, nullptr,
               nullptr, nullptr, nullptr, {},     nullptr, nullptr, {},      nullptr};
  build_hub(s, hub_node);

  engine::Node& mosquito = build_mosquito(s);
  engine::Node& camera_parent = build_camera_rig(s, mosquito);
  build_level(s, camera_parent);

  auto& manager = world.create_node("SoundManager").add_component<game::SoundManagerScript>();
  // Runs after all the building steps, since a source added to s.sounds later would not reach the
  // manager.
  for (engine::AudioSource* source : s.sounds) manager.audioObject.emplace_back(source);
  ui::set_click_sound(nullptr);
}

}  // namespace content
