/*
 * Shows one daily challenge and carries out its claim. SetData fills the row and records the
 * requirement in the profile; UpdateData refreshes it and finishes the challenge once the count
 * reaches the requirement; both draw through ShowTexts. The counts and flags are read from the
 * game manager at index id, while tempReward stays here for the coin animation. Claim asks the
 * profile first, then plays the coins, disables the button and refreshes the daily screen's
 * badges.
 */
#include "ui/rewards/ChallengeButton.h"

#include <algorithm>

#include "core/GameManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "services/AdsManager.h"
#include "ui/ButtonFeedback.h"
#include "ui/UIManager.h"
#include "ui/rewards/UIDaily.h"

namespace velto {

void ChallengeButton::Start() {
  if (claim) claim->onClick.AddListener([this] { Claim(); });
  // Touches are let through again when the last coin lands, not at the moment of the claim.
  coinFly.onLastArrival = [] { UIManager::Instance()->RaycastTarget(false); };
}

void ChallengeButton::ShowTexts(const std::string& desc, int requirement, int rewardCoins) {
  const int n = GameManager::Instance()->dQuestCurrent[static_cast<std::size_t>(id)];
  // Progress past the goal is cut off: a count of 7 against a requirement of 5 shows 5/5 and a
  // full bar.
  const int shown = std::min(requirement, n);
  for (const auto& label : description)
    if (label) label->text = desc;
  if (progress) progress->text = std::to_string(shown) + "/" + std::to_string(requirement);
  if (reward) reward->text = "+" + std::to_string(rewardCoins);
  // A requirement of nothing is met at once; the bar shows it full rather than dividing by 0.
  if (fill) fill->SetFillAmount(requirement > 0 ? static_cast<float>(shown) / static_cast<float>(requirement) : 1.0f);
}

void ChallengeButton::ShowClaimed(bool shown) {
  if (claimed) claimed->SetActive(shown);
}

void ChallengeButton::SetData(const std::string& desc, int requirement, int rewardCoins) {
  auto* gm = GameManager::Instance();
  const auto s = static_cast<std::size_t>(id);
  ShowTexts(desc, requirement, rewardCoins);
  ShowClaimed(false);
  gm->profile().SetRequirement(id, requirement);
  // Kept for Claim, which takes no arguments and hands this amount to the coin animation.
  tempReward = rewardCoins;
  if (gm->dQuestCurrent[s] >= requirement && !gm->dQuestCompletion[s]) {
    if (!gm->dQuestClaim[s]) gm->IsQuestComplete = true;
    ShowClaimed(true);
  }
  if (claim) claim->SetInteractable(!gm->dQuestClaim[s]);
}

void ChallengeButton::UpdateData(const std::string& desc, int requirement, int rewardCoins) {
  auto* gm = GameManager::Instance();
  const auto s = static_cast<std::size_t>(id);
  ShowTexts(desc, requirement, rewardCoins);
  tempReward = rewardCoins;
  if (gm->dQuestCurrent[s] >= requirement && !gm->dQuestCompletion[s]) QuestFinish();
  if (claim) claim->SetInteractable(!gm->dQuestClaim[s]);
  // Read after QuestFinish, so a challenge completed during this refresh shows its new state.
  ShowClaimed(gm->dQuestCompletion[s]);
}

void ChallengeButton::QuestFinish() {
  // The analytics event goes out only when the profile accepts the completion.
  if (GameManager::Instance()->profile().CompleteChallenge(id))
    AdsManager::Instance()->SendFirebaseAnalytics("daily_challenge_completed");
  ShowClaimed(true);
}

void ChallengeButton::Claim() {
  auto* gm = GameManager::Instance();
  ButtonFeedback::Press(SFX::ACCEPT);
  // The profile decides whether the claim counts; on a refusal the player gets the press feedback
  // and nothing else.
  if (!gm->profile().ClaimChallenge(id)) return;
  coinFly.SetPayout(gm->Money(), tempReward);
  ButtonFeedback::LogClick("claim_challenge");
  AdsManager::Instance()->SendFirebaseAnalytics("claim_challenge");
  GetMoneyAnimation();
  if (claim) claim->SetInteractable(false);
  gm->IsQuestComplete = false;
  if (auto* daily = UIManager::Instance()->uiDaily.Get()) daily->ShowChallengeBadges();
}

void ChallengeButton::GetMoneyAnimation() { coinFly.Play(*this); }

}  // namespace velto
