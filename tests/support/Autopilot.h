/*
 * Plays by turning the scene into one pointer event per frame at most. Each step picks a target x,
 * scales the ball's distance from it into a bounded pointer move and sends that to the input. The
 * pointer position and its pressed state carry over between calls, so the call after a lift only
 * presses again. Both the choice of ball and the fallback lanes rest on the same corridor test
 * against tagged hazards.
 */
#pragma once
// A test pilot: drags the pointer so the player's ball heads for the next ball of its
// letter and keeps away from spikes and water. Good enough to play stages in tests.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/GameManager.h"
#include "gameplay/LevelController.h"
#include "gameplay/MergeBall.h"
#include "gameplay/PlayerMovement.h"
#include "platform/Application.h"
#include "platform/Physics.h"

namespace velto::test {

class Autopilot {
 public:
  static constexpr float kViewWidth = 540.0f;

  // Feeds this frame's pointer input; call before Application::Frame().
  void Steer(Application& app) {
    auto* gm = GameManager::Instance();
    if (!gm->LevelController || !gm->LevelController->playerMove) return;
    PlayerMovement& player = *gm->LevelController->playerMove;
    Input& input = app.input();
    if (!down_) {
      pointer_ = kViewWidth / 2;
      input.PointerDown(pointer_, 600);
      down_ = true;
      return;
    }
    const float ballX = player.transform().position().x;
    const float err = TargetX(app.scene(), player) - ballX;
    // An error of 0.5 moves the pointer 7 pixels; from about 0.86 on, the limit of 12 holds.
    const float step = std::clamp(err * 14.0f, -12.0f, 12.0f);
    if (pointer_ + step < 20 || pointer_ + step > kViewWidth - 20) {
      input.PointerUp(pointer_, 600);  // out of room: lift and put the finger back in the middle
      down_ = false;
      return;
    }
    pointer_ += step;
    input.PointerMove(pointer_, 600);
  }

  // Does nothing when no press is held; the next Steer starts again from the middle.
  void Release(Application& app) {
    if (down_) app.input().PointerUp(pointer_, 600);
    down_ = false;
  }

 private:
  static bool Hazard(const GameObject& go) { return go.tag == "Spike" || go.tag == "Water"; }

  // Half extent of a hazard across (x) and along (z) the track.
  static Vec2 HalfExtent(GameObject& go) {
    if (auto* box = go.GetComponent<BoxCollider>()) {
      // The scale's sign is dropped, since a mirrored object would otherwise get a negative
      // extent.
      const Vec3 size = box->size * glm::abs(go.transform().lossyScale());
      return {size.x / 2, size.z / 2};
    }
    return {1.0f, 1.0f};
  }

  static bool LaneBlocked(Scene& scene, float x, float z, float lookAhead, float radius) {
    bool blocked = false;
    for (int i = 0; i < scene.rootCount() && !blocked; ++i) {
      scene.GetRoot(i).Walk(false, [&](GameObject& go) {
        if (!Hazard(go)) return true;
        const Vec3 p = go.transform().position();
        const Vec2 half = HalfExtent(go);
        // Only hazards overlapping the stretch from 1 behind z to lookAhead ahead count: for z =
        // 10 and 14 ahead, 9 to 24.
        if (p.z + half.y < z - 1.0f || p.z - half.y > z + lookAhead) return true;
        if (std::abs(p.x - x) < half.x + radius + 0.4f) blocked = true;
        return !blocked;
      });
    }
    return blocked;
  }

  static float TargetX(Scene& scene, PlayerMovement& player) {
    const Vec3 p = player.transform().position();
    const float radius = player.transform().lossyScale().x * 0.5f;
    const int letter = player.mergeBall ? player.mergeBall->currText : 0;
    float best = std::numeric_limits<float>::infinity();
    float target = p.x;
    for (auto* ball : scene.FindFirst<LevelController>()->gameObject().GetComponentsInChildren<MergeBall>()) {
      if (ball == player.mergeBall.Get() || ball->currText != letter) continue;
      const Vec3 b = ball->transform().position();
      // best holds the distance along z, so the nearest reachable ball wins.
      if (b.z < p.z || b.z > p.z + 45.0f || b.z - p.z > best) continue;
      if (LaneBlocked(scene, b.x, p.z, b.z - p.z, radius)) continue;
      best = b.z - p.z;
      target = b.x;
    }
    // The way to a ball was checked only as far as the ball. One 6 ahead can pass with a spike 10
    // ahead behind it, and this longer look catches that.
    if (!LaneBlocked(scene, target, p.z, 14.0f, radius)) return target;
    float safest = target;
    float bestDistance = std::numeric_limits<float>::infinity();
    // Takes the free lane nearest the ball, the lower x on a tie; if none is free, the target
    // stands.
    for (float lane = -3.5f; lane <= 3.5f; lane += 0.5f)
      if (!LaneBlocked(scene, lane, p.z, 14.0f, radius) && std::abs(lane - p.x) < bestDistance) {
        bestDistance = std::abs(lane - p.x);
        safest = lane;
      }
    return safest;
  }

  bool down_ = false;
  float pointer_ = kViewWidth / 2;
};

}  // namespace velto::test
