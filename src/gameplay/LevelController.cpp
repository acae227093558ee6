/*
 * Ties the stage's balls, finish holes and labels to the rules' view of the run. Init has to run
 * first: it collects the balls, the finish line and the hole covers the later calls work on.
 * ChangeCharacter and UpgradeCharacter then pass a new skin or upgrade on to the balls. FinishHole
 * records the hole it opens in finishID, from which CoinReward later works out its coins.
 */
#include "gameplay/LevelController.h"

#include <limits>

#include "gameplay/Alphabet.h"
#include "gameplay/MergeBall.h"
#include "gameplay/PlayView.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/RunEvents.h"
#include "platform/GameObject.h"
#include "services/ParticleManager.h"
#include "services/SuffixFormat.h"
#include "services/CoinText.h"

namespace velto {

namespace {
std::string CoinText(int amount) { return coin_text::Gain(SuffixFormat::FormatWithSuffix(amount)); }
}  // namespace

void LevelController::Init() {
  const PlayView& view = PlayView::Current();
  playerMove = gameObject().GetComponentInChildren<PlayerMovement>();
  // Sent before the rest of the set-up and also when there is no player ball, so a listener has to
  // accept null.
  scene().dispatcher().Trigger(StageBallFound{playerMove ? &playerMove->gameObject() : nullptr});
  mergeBalls.clear();
  for (auto* ball : gameObject().GetComponentsInChildren<MergeBall>()) mergeBalls.emplace_back(ball);
  finishLine = finish && finish->parent() ? finish->parent()->gameObject().GetComponent<FinishLine>() : nullptr;
  // Sized to 26 empty entries even when the stage has fewer holes or covers, so FinishHole can
  // index it with any id up to 25.
  finishCover.assign(kHoleCount, nullptr);
  ChangeCharacter(view.SkinUsed());
  if (view.BonusLevel()) return;
  for (int j = 0; j < kHoleCount && j < static_cast<int>(finishHoles.size()); ++j)
    if (finishHoles[j]->childCount() > 4) finishCover[j] = &finishHoles[j]->GetChild(4).gameObject();
  if (finishHoles.size() >= kHoleCount && finishHoles[25]->childCount() > 3)
    zRender = finishHoles[25]->GetChild(3).gameObject().GetComponent<MeshRenderer>();
  UpgradeFinishLine();
}

void LevelController::ChangeCharacter(int skinID) {
  for (auto& ball : mergeBalls)
    if (ball) ball->ChangeSkin(skinID);
}

void LevelController::UpgradeCharacter() {
  for (auto& ball : mergeBalls)
    if (ball) ball->UpgradeCharacter();
  UpgradeFinishLine();
}

void LevelController::UpgradeFinishLine() {
  if (!PlayView::Current().BonusLevel() && finishLine) finishLine->UpdateFinish();
}

void LevelController::UnfreezeBall() {
  for (auto& ball : mergeBalls)
    if (ball && ball->rb) ball->rb->SetConstraints(kConstraintNone);
}

Transform* LevelController::FinishHole(int id) {
  const PlayView& view = PlayView::Current();
  // In a bonus level no hole opens: confetti starts 4 units to either side of the first hole,
  // finishID stays as it was and the caller gets null.
  if (view.BonusLevel()) {
    if (!finishHoles.empty()) {
      const Vec3 base = finishHoles[0]->position();
      ParticleManager::Instance()->StartParticle("Conffeti", base + Vec3(4, 0, 0), 0.0f, &transform());
      ParticleManager::Instance()->StartParticle("Conffeti", base + Vec3(-4, 0, 0), 0.0f, &transform());
    }
    return nullptr;
  }
  if (id > 25) {
    // A ball beyond Z uses the Z hole, which takes the ball's colour.
    const auto& skin = playerMove && playerMove->mergeBall ? playerMove->mergeBall->render[static_cast<std::size_t>(
                                                                 std::clamp(view.SkinUsed(), 0, MergeBall::kSkinCount - 1))]
                                                           : Ref<MeshRenderer>();
    if (zRender && skin) zRender->sharedMaterial = skin->sharedMaterial;
    id = 25;
  }
  if (id < 0 || id >= static_cast<int>(finishHoles.size())) return nullptr;
  finishID = id;
  if (auto& cover = finishCover[static_cast<std::size_t>(id)]) cover->SetActive(false);
  return finishHoles[static_cast<std::size_t>(id)].Get();
}

// Compares squared distances, which rank the same as real ones. Without a usable point the ball's
// own transform comes back, so null means only that there is no player ball; of two equally near
// points the earlier one wins.
Transform* LevelController::NearestRevivePoint() {
  Transform* ball = playerMove ? &playerMove->transform() : nullptr;
  if (!ball) return nullptr;
  Transform* best = ball;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const Ref<Transform>& point : revivePoint) {
    if (!point) continue;
    const Vec3 d = point->position() - ball->position();
    const float distance = glm::dot(d, d);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = point.Get();
    }
  }
  return best;
}

void FinishLine::UpdateFinish() {
  if (finish.size() < 2) return;
  // Reward and prestige are read at the moment of the call, so the labels keep old values until
  // this runs again.
  const PlayView& view = PlayView::Current();
  for (std::size_t j = 0; j < finish.size(); ++j) {
    std::string letter = AlphabetName(static_cast<int>(j));
    if (view.Prestige() >= 1) letter += "<sup><sprite=0>" + std::to_string(view.Prestige());
    if (j < character.size() && character[j]) character[j]->text = letter;
    if (j < reward.size() && reward[j]) reward[j]->text = CoinText(view.FinishReward(static_cast<int>(j)));
  }
}

void CoinReward::Start() {
  const PlayView& view = PlayView::Current();
  const LevelController* stage = view.Stage();
  const int hole = stage ? stage->finishID : 0;
  // The division is whole, so upgrade levels 1 to 26 add nothing and level 27 would add 10000. At
  // level 1, hole 3 gives 0 + 100 + 3 * 50 = 250.
  const int amount = (view.UpgradeLevel() - 1) / 26 * 10000 + 100 + hole * 50;
  if (coinReward) coinReward->text = CoinText(amount);
  scene().dispatcher().Trigger(CoinRewardShown{amount});
}

void LoadMeshFilter::Start() {
  // The engine has one kind of mesh renderer, skinned or not.
  if (auto* renderer = gameObject().GetComponent<MeshRenderer>()) renderer->mesh = loadMesh;
}

}  // namespace velto
