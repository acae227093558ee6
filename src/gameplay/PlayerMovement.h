#pragma once
// PlayerMovement: drives the player's ball down the track, turns sideways finger
// movement into a push, and plays out the finish: the hole of the ball's letter,
// coins, launch pads and the chest of a bonus stage.
#include <string>

#include "platform/Physics.h"
#include "platform/Ref.h"

namespace velto {

class MergeBall;

class PlayerMovement final : public Component {
 public:
  static constexpr float kForcePerPixel = 20.0f;
  static constexpr int kCoinValue = 50;  // what one coin on the track is worth
  static constexpr float kOutDelay = 3.0f;  // seconds between the ball going out and the loss

  Ref<MergeBall> mergeBall;
  Ref<Rigidbody> rb;
  float speed = 5.0f;
  float startPos = 0.0f;
  float deltaPos = 0.0f;
  Ref<Transform> finishLine;
  bool isFinish = false;
  bool isRotating = false;
  bool isDrag = false;
  std::string failReason;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;

  void ResetPlayer();
  // Water or a fall off the track: the ball stops where it is and the run is lost as "out".
  void EndRunOut();
  int GetCurrLetter() const;

 private:
  bool FellOffTrack() const;
  bool FinishStep();
  void ReadPointer();
  void Drive();
  void EnterFinish();
  void CollectCoin(GameObject& coin);
  void TakeLaunchPad();
  void ReachHole();
  void ReachChest(GameObject& chest);
};

}  // namespace velto
