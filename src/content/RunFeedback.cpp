/*
 * Turns run events into visual effects. OnEnable connects the handlers: a spike shakes the camera
 * and throws a letter or breaks the ball, an "out" failure sinks it, and a finish counts a label
 * up. Sinking and breaking change the ball's direct children, never the ball's own transform;
 * KeepLooks records them beforehand and RestoreLooks puts them back on a revive or a new stage
 * ball. The sink tween changes only sinkDepth_, and LateUpdate applies that depth to the children.
 */
#include "content/RunFeedback.h"

#include <algorithm>
#include <limits>

#include "content/Effects.h"
#include "content/ParticleBurst.h"
#include "core/ChestPrize.h"
#include "core/GameManager.h"
#include "core/RunEvents.h"
#include "gameplay/Alphabet.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayView.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/RunEvents.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "services/Chronos.h"
#include "services/CoinText.h"
#include "services/ParticleManager.h"
#include "services/SuffixFormat.h"

namespace velto::content {

namespace {
constexpr float kShakeSeconds = 0.35f;
constexpr float kLetterShake = 0.3f;  // camera units
constexpr float kBreakShake = 0.6f;
constexpr float kLetterFlight = 0.75f;
constexpr float kBreakPieces = 1.3f;    // seconds the pieces of a broken ball stay
constexpr float kSinkDelay = 0.2f;      // the splash rises before the ball goes down
constexpr float kSinkSeconds = 1.2f;
constexpr float kRippleSeconds = 2.8f;  // gone before the revive offer, 3 s after the water
// With a count of 2 s the fountain runs for 3 s, one second past the end of the count.
constexpr float kFountainSeconds = RunFeedback::kCountSeconds + 1.0f;

const PlayView& View() { return PlayView::Current(); }

// Letters above 25 wrap around, so 27 takes the look of 1. The index is not checked against the
// list, so a list that is not empty must hold 26 materials and the letter must not be negative.
std::shared_ptr<Material> LetterLook(int letter) {
  const auto& materials = View().BallMaterials();
  return materials.empty() ? nullptr : materials[static_cast<std::size_t>(letter % 26)];
}

Transform* StageRoot() {
  LevelController* stage = View().Stage();
  return stage ? &stage->transform() : nullptr;
}
}  // namespace

void RunFeedback::OnEnable() {
  Dispatcher& events = scene().dispatcher();
  // The handlers capture this, so the connections are kept in a member for OnDisable to let go of.
  connections_.push_back(events.Connect<SpikeHit>([this](const SpikeHit& e) { OnSpike(e); }));
  connections_.push_back(events.Connect<BallFailed>([this](const BallFailed& e) { OnFailed(e); }));
  connections_.push_back(events.Connect<BallFinished>([this](const BallFinished&) { OnFinished(); }));
  connections_.push_back(events.Connect<RunRevived>([this](const RunRevived&) { OnRevived(); }));
  // A stage built again brings a fresh ball; whatever was kept of the old one is let go.
  connections_.push_back(events.Connect<StageBallFound>([this](const StageBallFound&) { RestoreLooks(); }));
}

void RunFeedback::OnDisable() { connections_.clear(); }

// The ball keeps rolling and turning while it sinks, so "down" is found again each frame.
void RunFeedback::LateUpdate() {
  if (!sinking_) return;
  // World down is turned into the ball's own axes because the children are placed in local space:
  // on a ball rolled half a turn about X, down is local +Y. The offset is added to the kept
  // position rather than the current one, so it does not pile up from frame to frame.
  const Vec3 down = glm::inverse(sinking_->rotation()) * Vec3(0.0f, -sinkDepth_, 0.0f);
  for (const Kept& kept : kept_)
    if (kept.child) kept.child->SetLocalPosition(kept.localPosition + down);
}

// --- spikes --------------------------------------------------------------------------

void RunFeedback::OnSpike(const SpikeHit& hit) {
  GameObject* player = View().Player();
  if (!player) return;
  Transform& ball = player->transform();
  Shake(hit.endsRun ? kBreakShake : kLetterShake);
  ParticleManager::Instance()->StartParticle("Spike_Flash", ball.position(), 0.3f, &ball);
  if (hit.endsRun)
    BreakBall(ball, hit.letter);
  else
    ThrowLetter(ball, hit.letter);
}

void RunFeedback::Shake(float strength) {
  Camera* camera = View().Cam();
  if (!camera) return;
  TweenManager& tweens = scene().tweens();
  tweens.Kill(&camera->drawOffset);
  // A killed punch may stop in mid-swing; clearing the offset lets the new one start from rest
  // instead of from that leftover.
  camera->drawOffset = Vec3(0.0f);
  std::uniform_real_distribution<float> angle(0.0f, glm::two_pi<float>());
  const float a = angle(shakeRandom_);
  // The swing has the full strength in a random direction across the view and nothing in depth:
  // angle 0 at strength 0.3 gives (0.3, 0).
  const Vec4 swing(std::cos(a) * strength, std::sin(a) * strength, 0.0f, 0.0f);
  Ref<Camera> cam(camera);
  auto get = [cam] { return cam ? Vec4(cam->drawOffset, 0.0f) : Vec4(0.0f); };
  auto set = [cam](const Vec4& v) {
    if (cam) cam->drawOffset = Vec3(v);
  };
  // The address of drawOffset is the key by which the Kill above finds this tween on the next
  // spike. Ignoring the time scale keeps the shake at its real length when the game is slowed.
  tweens.Punch(get, set, swing, kShakeSeconds, 9, 0.7f, &camera->drawOffset, camera->Life())->SetIgnoreTimeScale();
}

// The knocked-off letter springs up and away from the ball and shrinks out of sight.
void RunFeedback::ThrowLetter(Transform& ball, int letter) {
  const float size = ball.localScale().x;
  GameObject& object = scene().CreateObject("Lost Letter", StageRoot());
  object.transform().SetPosition(ball.position() + Vec3(0.0f, 0.9f * size, 0.0f));
  object.transform().SetLocalScale(Vec3(size));
  auto* label = object.AddComponent<TextLabel>();
  label->text = AlphabetName(std::min(letter, 25));
  label->height = 1.1f;
  if (auto look = LetterLook(letter)) label->color = look->color;
  label->outlineColor = Color::FromHex(0xFFFFFF);
  label->outlineWidth = 0.14f;
  const float side = std::uniform_real_distribution<float>(-1.5f, 1.5f)(shakeRandom_);
  DOMove(object.transform(), object.transform().position() + Vec3(side, 2.6f, -1.2f), kLetterFlight);
  Ref<GameObject> flying(&object);
  // The move and the scale last equally long, so destroying the object when the scale completes
  // ends both. The Ref is checked because the letter may already be gone by then.
  DOScale(object.transform(), 0.15f * size, kLetterFlight)->SetEase(Ease::InQuad).OnComplete([flying] {
    if (flying) flying->scene().Destroy(*flying);
  });
}

// The run ends here: the ball's looks vanish into pieces of its colour.
void RunFeedback::BreakBall(Transform& ball, int letter) {
  // The looks must be recorded before the shrinking starts, or the shrunken scales would be what a
  // revive brings back. The children can be dereferenced unchecked in the next line because the
  // list was filled just now.
  KeepLooks(ball);
  for (const Kept& kept : kept_) DOScale(*kept.child, 0.0f, 0.1f)->SetEase(Ease::InQuad);
  ParticleSettings settings = EffectSettings("Ball_Break");
  // ParticleBurst deals colours by index, so three copies at the front weight the mix towards the
  // ball's colour: a palette of two becomes five, and three pieces in five match the ball.
  if (auto look = LetterLook(letter)) settings.palette.insert(settings.palette.begin(), 3, look);
  GameObject& pieces = scene().CreateObject("Ball_Break", StageRoot());
  pieces.transform().SetPosition(ball.position());
  pieces.transform().SetLocalScale(Vec3(ball.localScale().x));
  pieces.AddComponent<ParticleBurst>()->settings = std::make_shared<const ParticleSettings>(std::move(settings));
  Ref<GameObject> ref(&pieces);
  // The pieces hang under the stage and may be destroyed before the delay is over, hence the Ref
  // check.
  StartRoutine(Chronos::Delayed(
      [ref] {
        if (ref) ref->scene().Destroy(*ref);
      },
      kBreakPieces, WaitClock::Scaled));
}

// --- water ---------------------------------------------------------------------------

void RunFeedback::OnFailed(const BallFailed&) {
  GameObject* player = View().Player();
  auto* movement = player ? player->GetComponent<PlayerMovement>() : nullptr;
  // Other fail reasons, or a player without a PlayerMovement, leave the ball as it is.
  if (movement && movement->failReason == "out") SinkBall(player->transform());
}

void RunFeedback::SinkBall(Transform& ball) {
  // This has to come first: KeepLooks calls RestoreLooks, which clears sinking_ and sinkDepth_.
  KeepLooks(ball);
  sinking_ = &ball;
  sinkDepth_ = 0.0f;
  scene().tweens().Kill(this);
  auto get = [this] { return Vec4(sinkDepth_, 0.0f, 0.0f, 0.0f); };
  auto set = [this](const Vec4& v) { sinkDepth_ = v.x; };
  scene().tweens().To(get, set, Vec4(kSinkDepth, 0.0f, 0.0f, 0.0f), kSinkSeconds, this, Life())->SetDelay(kSinkDelay).SetEase(
      Ease::InOutSine);
  const float size = ball.localScale().x;
  // The rings start 0.15 above the ball's lowest point: for size 1 that is 0.35 below the centre.
  ParticleManager::Instance()->StartParticle("Water_Ripple", ball.position() - Vec3(0.0f, 0.5f * size - 0.15f, 0.0f),
                                             kRippleSeconds, size);
}

// --- the finish ----------------------------------------------------------------------

// In a bonus stage the chest's label counts everything the run will pay, its own prize
// included; a hole counts the coins it pays.
void RunFeedback::OnFinished() {
  const LevelController* stage = View().Stage();
  if (!View().BonusLevel()) {
    if (stage) CountUp(stage->finishID, View().FinishReward(stage->finishID));
    return;
  }
  if (const GameManager* rules = GameManager::Instance()) {
    const std::int64_t coins = rules->TempMoney + ChestPrize(View().Prestige());
    // The chest uses label 0. The total is capped at the largest int because CountUp takes an int,
    // so a huge sum stops there instead of wrapping.
    CountUp(0, static_cast<int>(std::min<std::int64_t>(coins, std::numeric_limits<int>::max())));
  }
}

// The label of the hole (or chest) starts from nothing and counts to `coins` while they
// spring out of it.
void RunFeedback::CountUp(int hole, int coins) {
  LevelController* stage = View().Stage();
  if (!stage || !stage->finishLine) return;
  const auto& labels = stage->finishLine->reward;
  // An index outside the list or an empty slot shows nothing, neither count nor fountain.
  if (hole < 0 || hole >= static_cast<int>(labels.size()) || !labels[static_cast<std::size_t>(hole)]) return;
  TextLabel* label = labels[static_cast<std::size_t>(hole)].Get();
  // The ball may touch the chest again while it settles: the count already under way goes on.
  if (count_ && count_->IsActive() && counted_.Get() == label) return;
  counted_ = label;
  Ref<TextLabel> ref(label);
  // The running value is shared by the getter and setter, which outlive this call, and it cannot
  // be read back from the label's formatted text.
  auto shown = std::make_shared<float>(0.0f);
  auto get = [shown] { return Vec4(*shown, 0.0f, 0.0f, 0.0f); };
  auto set = [ref, shown](const Vec4& v) {
    *shown = v.x;
    // Adding a half before the cast rounds to the nearest whole coin: 41.6 shows as 42, where a
    // plain cast would show 41.
    if (ref) ref->text = coin_text::Gain(SuffixFormat::FormatWithSuffix(static_cast<int>(v.x + 0.5f)));
  };
  set(Vec4(0.0f));
  count_ = scene().tweens().To(get, set, Vec4(static_cast<float>(coins), 0.0f, 0.0f, 0.0f), kCountSeconds, label,
                               label->Life());
  count_->SetEase(Ease::OutCubic)
      .OnComplete([ref] {
        if (ref) DOPunchScale(ref->transform(), Vec3(0.35f), 0.4f, 6, 0.6f);
      });
  // The holes are a separate list from the labels, so they are checked again; without a matching
  // hole the label still counts, only the fountain is left out.
  if (stage->finishHoles.size() > static_cast<std::size_t>(hole) && stage->finishHoles[static_cast<std::size_t>(hole)])
    ParticleManager::Instance()->StartParticle(
        "Coin_Fountain", stage->finishHoles[static_cast<std::size_t>(hole)]->position() + Vec3(0.0f, 0.5f, 0.0f),
        kFountainSeconds, 1.0f);
}

// --- revive --------------------------------------------------------------------------

void RunFeedback::OnRevived() { RestoreLooks(); }

void RunFeedback::KeepLooks(Transform& ball) {
  // A ball still shrunk or sunk by an earlier effect is put back first, otherwise its altered
  // state would be recorded as the one to return to.
  RestoreLooks();
  for (int i = 0; i < ball.childCount(); ++i) {
    Transform& child = ball.GetChild(i);
    kept_.push_back({&child, child.localPosition(), child.localScale()});
  }
}

// Tweens are killed before the values are written back, since one still running would overwrite
// them on its next step. Children destroyed in the meantime are skipped, and with nothing kept the
// call only resets the sinking state, so it can be repeated.
void RunFeedback::RestoreLooks() {
  scene().tweens().Kill(this);
  sinking_ = nullptr;
  sinkDepth_ = 0.0f;
  for (const Kept& kept : kept_) {
    if (!kept.child) continue;
    DOKill(*kept.child);
    kept.child->SetLocalPosition(kept.localPosition);
    kept.child->SetLocalScale(kept.localScale);
  }
  kept_.clear();
}

}  // namespace velto::content
