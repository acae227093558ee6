#pragma once
// MergeBall: a letter ball (the player's ball included). Equal letters merge into the
// ball that handles the contact first; spikes knock a letter off the player's ball or
// end the run at its starting letter; water ends the run. The look is one of nine skin
// slots, tinted with the material of the letter.
#include <array>
#include <memory>
#include <vector>

#include "platform/Animator.h"
#include "platform/Physics.h"
#include "platform/Ref.h"
#include "platform/Render.h"
#include "platform/Template.h"

namespace velto {

class PlayerMovement;

class MergeBall final : public Component {
 public:
  static constexpr int kSkinCount = 9;
  static constexpr int kChildSkins = 5;

  int currText = 0;
  int baseCurrText = 0;
  bool isSpawn = false;
  bool isSpike = false;
  bool stopAnimation = false;
  Ref<TextLabel> text;
  TemplatePtr tempBall;
  std::vector<TemplatePtr> spawnSkins;
  std::array<Ref<GameObject>, kSkinCount> skins;
  std::array<Ref<MeshRenderer>, kSkinCount> render;
  Ref<Animator> anim;
  Ref<Rigidbody> rb;
  Ref<PlayerMovement> player;

  static int WalkSpeedHash();

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionStay(const Collision& collision) override;

  void UpgradeCharacter();
  void ChangeSkin(int id);
  void IncreasingPitch();
  void ForceBall();

  // Derived values of the letter.
  int ShownLetter() const;
  float SizeFactor() const;
  float PopFactor() const;
  std::string LabelText() const;
  static float PlayerSpeed(int letter, int prestige);

 private:
  void SetUpSkins();
  void LetterDisplayUpdate();
  void TintActiveSkin();
  void SetPlayerSpeed();
  void KillScaleTweens();
  void TouchBall(GameObject& other, bool firstContact);
  void Merge(MergeBall& other);
  void Pop();
  void HitSpike();
  void LoseLetter();
  void FallInWater();
  TimedRoutine ResetPitchLater();

  RoutineHandle pitchRoutine_;
  int requestedSkin_ = -1;
  bool setUp_ = false;
};

}  // namespace velto
