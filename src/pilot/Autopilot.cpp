#include "pilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/GameManager.h"
#include "gameplay/LevelController.h"
#include "gameplay/MergeBall.h"
#include "gameplay/PlayerMovement.h"
#include "platform/Physics.h"

namespace velto {

namespace {
// How far ahead a ball of the pilot's letter is worth steering for, and how far ahead
// hazards are watched when no ball is.
constexpr float kBallSight = 45.0f;
constexpr float kHazardSight = 14.0f;
constexpr float kCoinSight = 20.0f;
constexpr float kCoinReach = 2.0f;  // how high a coin may float and still be rolled through
// Finger speed: pixels per frame for each unit the ball is off its aim, at most so many.
constexpr float kFingerGain = 14.0f;
constexpr float kFingerStep = 12.0f;
constexpr float kFingerMargin = 20.0f;
constexpr float kHazardMargin = 0.4f;
constexpr float kLaneStep = 0.5f;
constexpr float kOuterLane = 3.5f;
constexpr double kAimDrift = 0.5;  // seconds between new aim errors
}  // namespace

Autopilot::Autopilot(Application& app) : Autopilot(app, Skill{}) {}

Autopilot::Autopilot(Application& app, Skill skill) : app_(app), skill_(skill), random_(skill.seed) {}

PlayerMovement* Autopilot::RunningPlayer() {
  auto* gm = GameManager::Instance();
  if (!gm->IsGameplay || !gm->LevelController || !gm->LevelController->playerMove) return nullptr;
  PlayerMovement* player = gm->LevelController->playerMove.Get();
  return player->isFinish ? nullptr : player;
}

void Autopilot::Update() {
  PlayerMovement* player = RunningPlayer();
  if (!player) {
    Release();
    decisions_.clear();
    return;
  }
  LevelController& level = *GameManager::Instance()->LevelController;
  if (hazardsOf_.Get() != &level) SeeStage(level);
  if (!down_) {
    pointer_ = kViewWidth / 2;
    app_.input().PointerDown(pointer_, kFingerY);
    down_ = true;
    return;
  }
  const float target = DelayedTarget(TargetX(*player));
  MoveFinger(target, player->transform().position().x);
}

void Autopilot::Release() {
  if (down_) app_.input().PointerUp(pointer_, kFingerY);
  down_ = false;
}

// Spikes, water, coins and balls stay where the stage put them, so they are looked for
// once per stage (a stage has thousands of parts); a coin taken or a ball merged away
// drops out by itself.
void Autopilot::SeeStage(LevelController& level) {
  hazards_.clear();
  coins_.clear();
  balls_.clear();
  hazardsOf_ = &level;
  for (auto* ball : level.gameObject().GetComponentsInChildren<MergeBall>()) balls_.emplace_back(ball);
  for (auto* box : level.gameObject().GetComponentsInChildren<BoxCollider>()) {
    const std::string& tag = box->gameObject().tag;
    if (tag == "Coin") coins_.emplace_back(&box->gameObject());
    if (tag != "Spike" && tag != "Water") continue;
    const Vec3 p = box->gameObject().transform().position();
    const Vec3 size = box->size * glm::abs(box->gameObject().transform().lossyScale());
    hazards_.push_back({p.x, p.z, size.x / 2, size.z / 2});
  }
}

bool Autopilot::LaneBlocked(float x, float z, float lookAhead, float radius) const {
  return std::any_of(hazards_.begin(), hazards_.end(), [&](const Hazard& h) {
    if (h.z + h.halfZ < z - 1.0f || h.z - h.halfZ > z + lookAhead) return false;
    return std::abs(h.x - x) < h.halfX + radius + kHazardMargin;
  });
}

// The nearest reachable ball of the pilot's letter, else the safe lane nearest the ball.
float Autopilot::TargetX(PlayerMovement& player) const {
  const Vec3 p = player.transform().position();
  const float radius = player.transform().lossyScale().x * 0.5f;
  const int letter = player.mergeBall ? player.mergeBall->currText : 0;
  float nearest = std::numeric_limits<float>::infinity();
  float target = p.x;
  for (const Ref<MergeBall>& ball : balls_) {
    if (!ball || ball == player.mergeBall.Get() || !ball->gameObject().activeInHierarchy() || ball->currText != letter)
      continue;
    const Vec3 b = ball->transform().position();
    const float ahead = b.z - p.z;
    if (ahead < 0.0f || ahead > kBallSight || ahead > nearest) continue;
    if (LaneBlocked(b.x, p.z, ahead, radius)) continue;
    nearest = ahead;
    target = b.x;
  }
  // The way to a ball is already known clear; what lies beyond it is dodged after the merge.
  const float sight = std::isinf(nearest) ? kHazardSight : std::min(kHazardSight, nearest);
  if (std::isinf(nearest)) NearestCoin(p, radius, target);
  if (!LaneBlocked(target, p.z, sight, radius)) return target;
  float safest = target;
  float shortest = std::numeric_limits<float>::infinity();
  for (float lane = -kOuterLane; lane <= kOuterLane; lane += kLaneStep)
    if (!LaneBlocked(lane, p.z, kHazardSight, radius) && std::abs(lane - p.x) < shortest) {
      shortest = std::abs(lane - p.x);
      safest = lane;
    }
  return safest;
}

// A coin on the floor ahead whose way is clear; arcs of coins over launch pads are out of reach.
bool Autopilot::NearestCoin(const Vec3& ball, float radius, float& x) const {
  float nearest = kCoinSight;
  bool found = false;
  for (const Ref<GameObject>& coin : coins_) {
    if (!coin) continue;
    const Vec3 c = coin->transform().position();
    const float ahead = c.z - ball.z;
    if (ahead < 2.0f || ahead > nearest || c.y > kCoinReach || std::abs(c.x) > kOuterLane) continue;
    if (LaneBlocked(c.x, ball.z, ahead, radius)) continue;
    nearest = ahead;
    x = c.x;
    found = true;
  }
  return found;
}

// A human-like pilot acts on an old decision and aims a little off.
float Autopilot::DelayedTarget(float seen) {
  const double now = app_.time().time();
  if (skill_.aimError > 0.0f && now >= nextAimChange_) {
    aimOffset_ = aim_(random_) * skill_.aimError;
    nextAimChange_ = now + kAimDrift;
  }
  decisions_.push_back({now, seen + aimOffset_});
  while (decisions_.size() > 1 && decisions_[1].time <= now - skill_.reactionSeconds) decisions_.pop_front();
  return decisions_.front().targetX;
}

void Autopilot::MoveFinger(float towardX, float ballX) {
  const float step = std::clamp((towardX - ballX) * kFingerGain, -kFingerStep, kFingerStep);
  if (pointer_ + step < kFingerMargin || pointer_ + step > kViewWidth - kFingerMargin) {
    Release();  // out of room: lift and put the finger back in the middle next frame
    return;
  }
  pointer_ += step;
  app_.input().PointerMove(pointer_, kFingerY);
}

}  // namespace velto
