#pragma once

// Every number that decides how the game feels, in one place.
//
// The bite moves  0.02 s * strength * 100  blood units in each 1/60 s of game time (in proportion
// for other frame lengths), so a skin of strength s drains 120 * s units a second. A level-1 human
// holds 4 units (a bar of 8 shared by two), so skin 0 at 1/64 (1/32 of a unit in a 60 Hz frame)
// drains it in 2.1 s; later skins are faster by the factors their cells show. Strengths are sums
// of powers of two: the amount of a 60 Hz frame is then exact in floating point, so the bar adds
// up to exactly its capacity when every human is drained.

#include <array>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace content::tuning {

// flight
inline constexpr int kForwardSpeed = 2;  // world units per second
inline constexpr float kSensitivity = 10.0f;
// The mosquito's body and the volume it meets skins and obstacles with: the trigger sphere is a
// little larger than the controller, so it touches a solid thing before the controller stops.
inline constexpr float kControllerRadius = 0.06f;
inline constexpr float kControllerHeight = 0.12f;
inline constexpr float kTriggerRadius = 0.09f;

// sucking, per skin index
inline const std::array<float, 4> kSuckStrength{1.0f / 64.0f, 3.0f / 128.0f, 1.0f / 32.0f,
                                                5.0f / 128.0f};
inline const std::array<std::string, 4> kSuckingText{"x1", "x1.5", "x2", "x2.5"};

// The warning comes at the third whole second of a bite and the hand at the fifth: two seconds to
// drag off.
inline constexpr float kSmashWarningSecond = 3.0f;
inline constexpr float kSmashSecond = 5.0f;

// following camera
inline constexpr float kPositionFollow = 5.0f;
inline constexpr float kRotationFollow = 5.0f;
// The viewing camera behind and above the follow node, looking a little down at the mosquito.
inline const engine::Vec3 kCameraOffset{0.0f, 0.32f, -1.05f};
inline constexpr float kCameraTilt = 12.0f;  // degrees, nose down
inline constexpr float kShakeAmount = 0.06f;
inline constexpr float kShakeDecrease = 1.0f;

// rooms and population
inline const std::vector<float> kRoomAngles{0.0f, 90.0f, 180.0f, 270.0f};
inline const std::vector<int> kHumansFromLevel5{2, 4, 8};
inline const std::vector<int> kObstaclesFromLevel5{3, 4, 5};
inline constexpr float kWalkSpeed = 0.55f;  // units per second
inline constexpr float kWalkWait = 2.5f;    // seconds at each end

// economy
inline const std::vector<int> kSpeedCoinSteps{10, 15, 20, 25};

// screens
inline constexpr float kBannerSeconds = 1.8f;      // the call to action as play begins
inline constexpr float kWingFrameSeconds = 0.06f;  // the loading screen's wing beat
// The splash asks for its ad at waitTime - 2 s and shows it at 2 * waitTime - 1 s: with 3, at 1 s
// and 5 s, well before the loading bar leaves its scene (1 / 0.15 = 6.7 s).
inline constexpr float kSplashWaitSeconds = 3.0f;

// the pilot
inline constexpr float kPilotLiftOffAfter = 3.3f;  // seconds of contact; before the hand's second
inline constexpr float kPilotTapDelaySeconds = 0.5f;  // a person looks before pressing
inline constexpr float kPilotResultDelaySeconds = 1.25f;

}  // namespace content::tuning
