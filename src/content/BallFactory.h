#pragma once
// BallFactory: the letter balls of the stages (the player's ball, the letter balls on
// the track and the free ball a spike knocks off) with their nine skin looks.
// Rules:
//  - A ball's children are five skin slots, then "Label" (an upright holder at the
//    ball's centre with the letter "Letter" above the ball); four more skins come as
//    templates (built inactive) that MergeBall instantiates and reorders at set-up.
//    The orders below are chosen so that, after that reordering, slot k shows look k
//    (look 8, the walking character, is the one the finish stops).
//  - Each skin's first mesh renderer (depth first) is the body that takes the letter
//    material; its other parts keep their own materials.
//  - The player's ball is tagged "Player", every other ball "Object".
#include <array>
#include <memory>
#include <string>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Template.h"

namespace velto {
class MergeBall;
}

namespace velto::content {

enum class BallRole { Player, Letter, Free };

// How heavy and slippery a ball is. The player's drive replaces its sideways velocity
// every frame and pushes with 20 units of force per pixel of finger movement, so the
// mass alone sets how far a drag moves the ball: 324 px (60% of the 540-px view) over
// 0.5 s moves it about 6.8 units of the 9 it can travel. A launch pad's one-step force
// of 800 would throw so light a ball some 40 units up; the drag holds that to about 7,
// still in the camera's view, and costs the forward drive about a tenth of its speed.
// The angular drag keeps spin left over from sideways slides from pushing the ball on.
struct BallBody {
  float mass;
  float drag;
  float angularDrag;
  float friction;
};
inline constexpr BallBody kPlayerBody{0.38f, 5.5f, 8.0f, 0.15f};
inline constexpr BallBody kLetterBody{1.0f, 1.0f, 2.0f, 0.3f};
// Light, so the knock of a spike hit (an explosion force of 100) sends it flying.
inline constexpr BallBody kFreeBody{0.4f, 1.0f, 2.0f, 0.3f};

inline constexpr float kBallRadius = 0.5f;
// A Z ball, the largest: each letter above A adds 0.064 of the size.
inline constexpr float kLargestBallRadius = kBallRadius * (25 * 0.064f + 1.0f);
// The height of a floating letter ball's centre: above even a Z ball resting on the floor.
inline constexpr float kFloatHeight = 1.45f;
// The label sits in front of the ball towards the follow camera (behind and above it).
inline constexpr Vec3 kLabelOffset{0.0f, 0.39f, -0.48f};
inline constexpr float kLabelHeight = 0.8f;

inline constexpr int kLookCount = 9;
// Looks of the five child slots and of the four spawned skins, in template order.
inline constexpr std::array<int, 5> kChildLooks{0, 6, 7, 3, 4};
inline constexpr std::array<int, 4> kSpawnLooks{5, 8, 2, 1};

// The name of a look's skin object: "Skin0".."Skin8".
std::string SkinName(int look);

// Makes `ball` a ball of the given role and template letter (its position is the
// caller's): body, collider, skins, label, MergeBall, and PlayerMovement for the player.
MergeBall& BuildBall(GameObject& ball, BallRole role, int letter, bool floating = false);

// The free ball template (tag "Object"), shared by every ball's tempBall.
TemplatePtr FreeBallTemplate();

}  // namespace velto::content
