/*
 * Turns pointer drags into a sideways push on the ball's rigidbody, and hands over from steering
 * to a scripted finish once a trigger tagged Finish is entered. During play, Update checks for a
 * fall, then reads the pointer or runs the finish step, and last lets Drive write velocity and
 * force. The trigger and collision callbacks change the speed, push and flags that the next Update
 * acts on, and tell the rules what happened through the scene's dispatcher.
 */
#include "gameplay/PlayerMovement.h"

#include <cmath>

#include "gameplay/LevelController.h"
#include "gameplay/MergeBall.h"
#include "gameplay/PlayView.h"
#include "gameplay/RunEvents.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "services/AudioManager.h"
#include "services/ParticleManager.h"

namespace velto {

namespace {
Device& TheDevice() { return Application::Current().device(); }
}  // namespace

void PlayerMovement::Start() {
  mergeBall = gameObject().GetComponent<MergeBall>();
  rb = gameObject().GetComponent<Rigidbody>();
}

void PlayerMovement::Update() {
  // Sits above the gameplay check so that a ball in its hole keeps turning after play has stopped.
  if (isRotating) transform().RotateWorld({0.0f, 1.0f, 0.0f}, 1.0f);
  if (!PlayView::Current().IsGameplay()) return;
  if (FellOffTrack()) {
    const Vec3 p = transform().position();
    log::Info("The ball left the track at x " + std::to_string(p.x) + ", z " + std::to_string(p.z) + "; the run is lost");
    EndRunOut();
    return;
  }
  if (isFinish) {
    // When FinishStep returns false, Drive is skipped and the ball moves on under physics alone.
    if (!FinishStep()) return;
  } else {
    ReadPointer();
  }
  Drive();
}

// A ball thrown over a side wall falls where no water or spike waits for it.
bool PlayerMovement::FellOffTrack() const {
  const LevelController* stage = PlayView::Current().Stage();
  // Without a stage there is no depth to compare with, so the ball does not count as fallen.
  return stage && transform().position().y < stage->fallDepth;
}

// After the finish trigger: heavier gravity, then hang the ball over its hole.
// Returns whether the ball is still driven.
bool PlayerMovement::FinishStep() {
  scene().physics().SetGravity({0.0f, -50.0f, 0.0f});
  if (PlayView::Current().BonusLevel() || !finishLine) return false;
  const Vec3 p = transform().position();
  // With the hole at z 100, a ball at 100.3 is put back to 100. Zero speed then makes Drive hold
  // it there while its vertical velocity lets it drop.
  if (finishLine->position().z < p.z) {
    transform().SetPosition({p.x, p.y, finishLine->position().z});
    speed = 0.0f;
  }
  return true;
}

void PlayerMovement::ReadPointer() {
  const Input& input = Application::Current().input();
  if (input.pointerConsumed()) return;  // a press the UI took never steers the ball
  if (input.pointerPressed()) {
    startPos = input.pointerX();
    isDrag = true;
    if (rb) rb->SetConstraints(kConstraintNone);
  } else if (input.pointerHeld()) {
    // Only a press seen here starts a drag, so a hold that began elsewhere does not steer.
    if (isDrag) {
      // The difference is old minus new: moving from 200 to 212 gives -12, which Drive turns into
      // a push of +240 along x. A finger held still gives 0.
      deltaPos = startPos - input.pointerX();
      startPos = input.pointerX();
    }
  } else if (input.pointerReleased()) {
    isDrag = false;
    deltaPos = 0.0f;
    if (rb) rb->SetConstraints(kFreezePositionX);
  }
}

void PlayerMovement::Drive() {
  if (!rb) return;
  const Vec3 v = rb->velocity();
  // Sideways velocity is cleared on each call, so the push does not build up between frames.
  // Keeping v.y preserves gravity and the launch pad's kick.
  rb->SetVelocity({0.0f, v.y, speed});
  rb->AddForce({-kForcePerPixel * deltaPos, 0.0f, 0.0f});
}

void PlayerMovement::OnTriggerEnter(Collider& other) {
  const std::string& tag = other.gameObject().tag;
  if (tag == "Finish")
    EnterFinish();
  else if (tag == "Coin")
    CollectCoin(other.gameObject());
  else if (tag == "Jump")
    TakeLaunchPad();
}

void PlayerMovement::EnterFinish() {
  const PlayView& view = PlayView::Current();
  const int index = mergeBall ? mergeBall->currText : 0;
  const float letter = index > 25 ? 25.0f : static_cast<float>(index);
  // Index 3 gives 3 * 3 + 4 = 13; index 30 is first held to 25 and gives 79.
  speed = std::fmod(letter, 26.0f) * 3.0f + 4.0f;
  if (view.SkinUsed() == 8 && !view.BonusLevel() && mergeBall) mergeBall->stopAnimation = true;
  if (speed > 80.0f) speed = 80.0f;
  if (rb) rb->SetConstraints(kFreezePositionX);
  if (Camera* cam = view.Cam()) DOFieldOfView(*cam, 60.0f + std::fmod(letter, 26.0f), 2.0f);
  isFinish = true;
  // ReadPointer no longer runs once isFinish is set, so a leftover drag would keep pushing the
  // ball in Drive.
  deltaPos = 0.0f;
  DOLocalMoveX(transform(), 0.0f, 1.0f);
  // The lookup takes the full letter index, not the one held to 25. While finishLine is empty,
  // FinishStep does not let the ball be driven.
  if (LevelController* stage = view.Stage(); stage && mergeBall) finishLine = stage->FinishHole(mergeBall->currText);
}

void PlayerMovement::CollectCoin(GameObject& coin) {
  AudioManager::Instance()->PlaySFX(SFX::COIN);
  TheDevice().Vibrate(25);
  scene().Destroy(coin);
  ParticleManager::Instance()->StartParticle("Coin_Collect", transform().position(), 1.5f, 1.0f);
  scene().dispatcher().Trigger(CoinPicked{kCoinValue});
}

void PlayerMovement::TakeLaunchPad() {
  scene().dispatcher().Trigger(LaunchPadTaken{});
  AudioManager::Instance()->PlaySFX(SFX::LAUNCH_PAD);
  if (rb) rb->AddForce({0.0f, 800.0f, 0.0f});
}

void PlayerMovement::OnCollisionEnter(const Collision& collision) {
  const std::string& tag = collision.gameObject->tag;
  // ReachHole sets isRotating, so touching the hole again does not report the finish twice.
  if (tag == "Hole" && !isRotating)
    ReachHole();
  else if (tag == "Chest")
    ReachChest(*collision.gameObject);
}

void PlayerMovement::ReachHole() {
  TheDevice().Vibrate(100);
  AudioManager::Instance()->PlaySFX(SFX::FINISH);
  AudioManager::Instance()->PlaySFX(SFX::FINISH_CHEER);
  auto* particles = ParticleManager::Instance();
  const Vec3 p = transform().position();
  particles->StartParticle("Finish_VFX", p, 2.0f, 1.0f);
  LevelController* level = PlayView::Current().Stage();
  Transform* stage = level ? &level->transform() : nullptr;
  particles->StartParticle("Conffeti", p + Vec3(4, 0, 0), 0.0f, stage);
  particles->StartParticle("Conffeti", p + Vec3(-4, 0, 0), 0.0f, stage);
  scene().dispatcher().Trigger(BallFinished{});
  isRotating = true;
}

void PlayerMovement::ReachChest(GameObject& chest) {
  TheDevice().Vibrate(100);
  if (rb) rb->SetConstraints(kFreezeAll);
  if (auto* animator = chest.GetComponent<Animator>()) animator->SetEnabled(true);
  // Any later Drive call then asks for no forward motion.
  speed = 0.0f;
  scene().dispatcher().Trigger(BallFinished{});
}

// Leaves the position frozen until ReadPointer sees the next press and lifts the constraints.
// Speed, isFinish and isRotating keep their values.
void PlayerMovement::ResetPlayer() {
  if (rb) {
    rb->SetVelocity({0.0f, 0.0f, 0.0f});
    rb->SetConstraints(kFreezePosition);
  }
  isDrag = false;
  deltaPos = 0.0f;
  if (mergeBall) mergeBall->isSpike = false;
}

void PlayerMovement::EndRunOut() {
  // Set before the event is raised, because listeners run inside Trigger and may read it.
  failReason = "out";
  if (rb) {
    rb->SetVelocity({0.0f, 0.0f, 0.0f});
    rb->SetConstraints(kFreezePosition);
  }
  scene().dispatcher().Trigger(BallFailed{kOutDelay});
}

// Wraps after 26 letters: 27 gives 1. Without a MergeBall the result is 0.
int PlayerMovement::GetCurrLetter() const { return mergeBall ? mergeBall->currText % 26 : 0; }

}  // namespace velto
