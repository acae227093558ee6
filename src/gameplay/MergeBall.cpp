/*
 * Runs a letter ball from set-up through merges, spikes and water. currText holds the letter as a
 * number; speed, label, tint and size are derived from it, so code that changes it has to refresh
 * those as well. Start builds the skin slots and the starting letter, then the collision callbacks
 * drive the changes. A merge raises the letter, while a spike either lowers it and spawns a ball
 * with the lost letter, or ends the run.
 */
#include "gameplay/MergeBall.h"

#include <algorithm>

#include "gameplay/Alphabet.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayView.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/RunEvents.h"
#include "platform/Application.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "services/AudioManager.h"
#include "services/ParticleManager.h"

namespace velto {

namespace {
constexpr float kScaleTime = 0.2f;
constexpr float kPitchStep = 0.4f;
constexpr float kPitchHold = 0.5f;

const PlayView& View() { return PlayView::Current(); }
}  // namespace

int MergeBall::WalkSpeedHash() {
  static const int hash = Animator::StringToHash("WalkSpeed");
  return hash;
}

int MergeBall::ShownLetter() const { return std::min(currText, 25); }
// A gives 1.0 and Z gives 25 * 0.064 + 1 = 2.6, where growth stops because ShownLetter caps the
// index. PopFactor is 1 more, the peak of the merge bounce.
float MergeBall::SizeFactor() const { return static_cast<float>(ShownLetter()) * 0.064f + 1.0f; }
float MergeBall::PopFactor() const { return static_cast<float>(ShownLetter()) * 0.064f + 2.0f; }

std::string MergeBall::LabelText() const {
  std::string label = AlphabetName(ShownLetter());
  const int prestige = View().Prestige();
  if (prestige >= 1) label += "<sup><sprite=0>" + std::to_string(prestige) + "</sup>";
  return label;
}

// letter / 2 is whole, so neighbouring letters such as 4 and 5 share a speed. Letter 5 at prestige
// 1 gives 1.5 * (2 + 5) = 10.5; at prestige 0 the cap of 13 is reached at letter 16.
float MergeBall::PlayerSpeed(int letter, int prestige) {
  const float speed = (static_cast<float>(prestige) * 0.5f + 1.0f) * static_cast<float>(letter / 2 + 5);
  return std::min(speed, 13.0f);
}

// --- set-up ------------------------------------------------------------------------

void MergeBall::Start() {
  rb = gameObject().GetComponent<Rigidbody>();
  SetUpSkins();
  player = gameObject().GetComponent<PlayerMovement>();
  const PlayView& view = View();
  if (view.BonusLevel()) currText = 25;
  // Keeps the letter without upgrades, so UpgradeCharacter can count from it again instead of
  // adding up. A base of 2 at upgrade level 4 becomes 5; a spawned ball already has its final
  // letter and skips the addition.
  baseCurrText = currText;
  if (!isSpawn) currText = baseCurrText + view.UpgradeLevel() - 1;
  if (rb && !rb->useGravity)
    ParticleManager::Instance()->StartParticle("Item", transform().position(), 0.0f, &transform());
  SetPlayerSpeed();
  LetterDisplayUpdate();
  if (rb) rb->SetConstraints(122);
}

void MergeBall::SetUpSkins() {
  Transform& self = transform();
  for (std::size_t i = 0; i < spawnSkins.size() && kChildSkins + i < skins.size(); ++i)
    if (spawnSkins[i]) skins[kChildSkins + i] = &scene().Instantiate(*spawnSkins[i], &self);
  // The child that carries the label (the label or its holder) goes after the skins.
  for (Transform* t = text ? &text->transform() : nullptr; t && t != &self; t = t->parent())
    if (t->parent() == &self) t->SetAsLastSibling();
  // Each move changes the sibling order the next one acts on, so the list must keep its order. The
  // slots are then read back from the children, which makes child i skin i.
  const std::pair<int, int> moves[] = {{8, 1}, {7, 2}, {1, 6}, {2, 7}, {6, 8}, {5, 5}};
  for (const auto& [slot, index] : moves)
    if (skins[slot]) skins[slot]->transform().SetSiblingIndex(index);
  for (int i = 0; i < kSkinCount; ++i) {
    const bool exists = i < self.childCount();
    skins[i] = exists ? &self.GetChild(i).gameObject() : nullptr;
    render[i] = exists ? skins[i]->GetComponentInChildren<MeshRenderer>(true) : nullptr;
  }
  // A skin chosen before set-up (a freshly spawned ball) is shown once its slots exist.
  if (requestedSkin_ >= 0) ChangeSkin(requestedSkin_);
  setUp_ = true;
}

void MergeBall::Update() {
  if (!anim || !player) return;
  anim->SetFloat(WalkSpeedHash(), stopAnimation || !rb ? 0.0f : glm::length(rb->velocity()));
}

// --- looks -------------------------------------------------------------------------

void MergeBall::TintActiveSkin() {
  const PlayView& view = View();
  const auto slot = static_cast<std::size_t>(std::clamp(view.SkinUsed(), 0, kSkinCount - 1));
  // The material index wraps where the label stops: letter 27 still reads Z but takes material 1.
  // A list that is not empty therefore needs 26 entries.
  if (render[slot] && !view.BallMaterials().empty())
    render[slot]->sharedMaterial = view.BallMaterials()[static_cast<std::size_t>(currText % 26)];
}

void MergeBall::LetterDisplayUpdate() {
  TintActiveSkin();
  if (text) {
    text->gameObject().SetActive(true);
    text->text = LabelText();
    if (View().BonusLevel()) text->gameObject().SetActive(false);
  }
  // The label sits beneath the ball, so the inverse scale keeps its apparent size: at Z the ball
  // goes to 2.6 and the label to about 0.38.
  const float s = SizeFactor();
  if (text) DOScale(text->transform(), 1.0f / s, kScaleTime);
  DOScale(transform(), s, kScaleTime);
}

void MergeBall::SetPlayerSpeed() {
  if (player) player->speed = PlayerSpeed(currText, View().Prestige());
}

void MergeBall::KillScaleTweens() {
  DOKill(transform());
  if (text) DOKill(text->transform());
}

void MergeBall::ChangeSkin(int id) {
  // SetUpSkins rebuilds the slots, so a choice made before it has finished is remembered and
  // applied again there.
  if (!setUp_) requestedSkin_ = id;
  id = std::clamp(id, 0, kSkinCount - 1);
  for (auto& slot : skins)
    if (slot) slot->SetActive(false);
  const PlayView& view = View();
  if (skins[id]) {
    skins[id]->SetActive(true);
    anim = skins[id]->GetComponentInChildren<Animator>(true);
    if (view.BonusLevel()) currText = 25;
    auto* renderer = skins[id]->GetComponentInChildren<MeshRenderer>(true);
    if (renderer && !view.BallMaterials().empty())
      renderer->sharedMaterial = view.BallMaterials()[static_cast<std::size_t>(view.BonusLevel() ? 25 : currText % 26)];
  }
}

void MergeBall::UpgradeCharacter() {
  currText = baseCurrText + View().UpgradeLevel() - 1;
  SetPlayerSpeed();
  KillScaleTweens();
  LetterDisplayUpdate();
  if (rb) rb->SetConstraints(122);
}

// --- contacts ----------------------------------------------------------------------

void MergeBall::OnCollisionEnter(const Collision& collision) {
  const std::string& tag = collision.gameObject->tag;
  if (tag == "Object")
    TouchBall(*collision.gameObject, true);
  else if (tag == "Spike" && player)
    HitSpike();
  else if (tag == "Water")
    FallInWater();
}

void MergeBall::OnCollisionStay(const Collision& collision) {
  // Letters can become equal while two balls already touch, for instance after one has merged with
  // a third. A mismatch stays silent here, so the collide sound does not repeat during the
  // contact.
  if (collision.gameObject->tag == "Object") TouchBall(*collision.gameObject, false);
}

void MergeBall::TouchBall(GameObject& otherObject, bool firstContact) {
  if (player && player->isFinish) return;
  auto* other = otherObject.GetComponent<MergeBall>();
  if (!other) return;
  if (other->currText != currText) {
    if (firstContact) AudioManager::Instance()->PlaySFX(SFX::BALL_COLLIDE);
    return;
  }
  Merge(*other);
}

void MergeBall::Merge(MergeBall& other) {
  // Raised first: if the other ball's callback for the same contact follows, the letters differ
  // and it does not merge a second time.
  ++currText;
  TintActiveSkin();
  if (player) {
    Application::Current().device().Vibrate(25);
    SetPlayerSpeed();
    ParticleManager::Instance()->StartParticle("Merge", transform().position() + Vec3(0, 0, 2), 2.0f,
                                               static_cast<float>(currText) * 0.05f + 1.0f);
    AudioManager::Instance()->PlaySFX(SFX::MERGE);
    IncreasingPitch();
    scene().dispatcher().Trigger(BallsMerged{currText});
  }
  KillScaleTweens();
  if (gameObject().activeInHierarchy()) other.gameObject().SetActive(false);
  if (text) text->text = LabelText();
  Pop();
}

void MergeBall::Pop() {
  const float s = SizeFactor();
  const float p = PopFactor();
  if (text) {
    Ref<TextLabel> label = text;
    DOScale(text->transform(), 1.0f / p, kScaleTime)->OnComplete([label, s] {
      if (label) DOScale(label->transform(), 1.0f / s, kScaleTime);
    });
  }
  // The second tween starts up to 0.2 seconds later, when the ball may be gone, so the callback
  // checks a reference instead of using this.
  Ref<MergeBall> self(this);
  DOScale(transform(), p, kScaleTime)->OnComplete([self, s] {
    if (self) DOScale(self->transform(), s, kScaleTime);
  });
}

void MergeBall::IncreasingPitch() {
  AudioManager::Instance()->pitch += kPitchStep;
  // Restarting the wait lets quick merges climb 1.0, 1.4, 1.8; the pitch returns to 1 after half a
  // second without one.
  StopRoutine(pitchRoutine_);
  pitchRoutine_ = StartRoutine(ResetPitchLater());
}

TimedRoutine MergeBall::ResetPitchLater() {
  co_await WaitForSeconds{kPitchHold};
  AudioManager::Instance()->pitch = 1.0f;
}

void MergeBall::HitSpike() {
  if (isSpike) return;
  // At upgrade level 3 the limit is 2: a ball at 2 ends the run, a ball at 3 drops to 2.
  const bool endsRun = currText <= View().UpgradeLevel() - 1;
  scene().dispatcher().Trigger(SpikeHit{currText, endsRun});
  isSpike = true;
  Application::Current().device().Vibrate(50);
  if (!endsRun) {
    LoseLetter();
    return;
  }
  if (player) player->failReason = "spike";
  if (rb) rb->SetConstraints(kFreezeAll);
  scene().dispatcher().Trigger(BallFailed{0.0f});
}

void MergeBall::LoseLetter() {
  AudioManager::Instance()->PlaySFX(SFX::SPIKE);
  AudioManager::Instance()->pitch = 1.0f;
  --currText;
  TintActiveSkin();
  SetPlayerSpeed();
  KillScaleTweens();
  if (text) text->text = LabelText();
  const float s = SizeFactor();
  if (text) DOScale(text->transform(), 1.0f / s, kScaleTime);
  Ref<MergeBall> self(this);
  DOScale(transform(), s, kScaleTime)->OnComplete([self] {
    if (self) self->isSpike = false;
  });
  // Has to follow the decrement, since ForceBall gives the new ball currText + 1, the letter just
  // lost. The two letters differ, so the balls do not merge at once.
  ForceBall();
}

void MergeBall::ForceBall() {
  const PlayView& view = View();
  if (!tempBall) return;
  LevelController* level = view.Stage();
  Transform* stage = level ? &level->transform() : nullptr;
  GameObject& spawned = scene().Instantiate(*tempBall, transform().position(), transform().rotation(), stage);
  auto* ball = spawned.GetComponent<MergeBall>();
  if (!ball) return;
  // Must be set before the new ball's Start, which would otherwise add the upgrade level to its
  // letter.
  ball->isSpawn = true;
  ball->rb = spawned.GetComponent<Rigidbody>();
  ball->currText = currText + 1;
  if (ball->rb) ball->rb->AddExplosionForce(100.0f, spawned.transform().position() - Vec3(0, 1, 0), 20.0f);
  ball->ChangeSkin(view.SkinUsed());
}

void MergeBall::FallInWater() {
  if (!player) {
    if (auto* collider = gameObject().GetComponent<Collider>()) collider->SetEnabled(false);
    return;
  }
  AudioManager::Instance()->PlaySFX(SFX::SPLASH);
  ParticleManager::Instance()->StartParticle("Water Splash", transform().position(), 2.0f, 2.5f);
  Application::Current().device().Vibrate(50);
  player->EndRunOut();
}

}  // namespace velto
