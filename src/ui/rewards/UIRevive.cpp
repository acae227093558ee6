/*
 * Offers a lost run a second chance and leads to one of two exits. EnableUI starts a bar tween and
 * a label routine side by side. The end of the bar, the decline button and a failed video all
 * arrive in Continue, while the video's reward arrives in RewardRevive. Both exits test and set
 * decided_, so the first one shuts out the other until EnableUI clears the flag.
 */
#include "ui/rewards/UIRevive.h"

#include <string>

#include "core/GameManager.h"
#include "gameplay/Alphabet.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayerMovement.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UITweens.h"
#include "services/AdsManager.h"
#include "services/AudioManager.h"
#include "ui/ButtonFeedback.h"
#include "ui/UIManager.h"

namespace velto {

void UIRevive::Start() {
  if (revive) revive->onClick.AddListener([this] { Revive(); });
  if (cont) cont->onClick.AddListener([this] { Continue(); });
}

void UIRevive::EnableUI() {
  decided_ = false;
  countdownTime = kCountdownSeconds;
  if (countdown) countdown->text = std::to_string(countdownTime);
  if (fill) {
    // A tween left from an earlier showing must go first, or its completion could decline the new
    // offer.
    StopBar();
    fill->SetFillAmount(1.0f);
    Ref<UIRevive> self(this);
    ui::DOFillAmount(*fill, 0.0f, static_cast<float>(countdownTime))->SetEase(Ease::Linear).OnComplete([self] {
      if (self) self->Continue();
    });
  }
  CountdownText.Stop();
  CountdownText = StartRoutine(_CountdownText());
  notice.Hide();
}

// Drives the label alone: from 3 it writes 2, 1 and 0, a second apart, and ends. The decision
// hangs on the bar.
TimedRoutine UIRevive::_CountdownText() {
  while (countdownTime > 0) {
    co_await WaitForSeconds{1.0f};
    --countdownTime;
    if (countdown) countdown->text = std::to_string(countdownTime);
  }
}

void UIRevive::StopBar() {
  if (fill) ui::DOKill(*fill);
}

void UIRevive::Revive() {
  if (decided_) return;
  ButtonFeedback::Press(SFX::ACCEPT);
  ButtonFeedback::LogClick("revive");
  auto* ads = AdsManager::Instance();
  ads->SendFirebaseAnalytics("rv_attempt", "rv_place", "revive");
  if (!ads->IsRewardedVideoReady()) {
    notice.Restart(*this);  // the bar keeps running: the offer still ends on time
    return;
  }
  // The bar must not run out behind the video and open the lose screen. decided_ stays false here,
  // because only the reward or the failure decides.
  StopBar();
  Ref<UIRevive> self(this);
  ads->ShowRewardedVideo(
      [self] {
        if (self) self->RewardRevive();
      },
      [self] {
        if (self) self->Continue();
      },
      RV_PLACE::REVIVE);
}

void UIRevive::RewardRevive() {
  if (decided_) return;
  decided_ = true;
  auto* gm = GameManager::Instance();
  auto* ads = AdsManager::Instance();
  ads->SendFirebaseAnalytics("rv_rewarded", "rv_reward", "revive");
  ads->SendAdjustEvent(ADJUST_EVENT::REVIVE);
  // Letters count from 0 here but are sent from 1: UpgradeLevel 3 gives start 2 and the int "3",
  // and a current letter of 4 is sent as "5". Without a player the end equals the start.
  const int start = gm->UpgradeLevel() - 1;
  const PlayerMovement* player = gm->LevelController ? gm->LevelController->playerMove.Get() : nullptr;
  const int end = player ? player->GetCurrLetter() : start;
  ads->SendFirebaseAnalytics("revive", EventParams{
                                           {"关卡", std::to_string(gm->Level())},
                                           {"starting_letter", AlphabetName(start)},
                                           {"starting_letter_int", std::to_string(gm->UpgradeLevel())},
                                           {"ending_letter", AlphabetName(end)},
                                           {"ending_letter_int", std::to_string(end + 1)},
                                           {"fail_reason", player ? player->failReason : ""},
                                           {"revive_time", std::to_string(countdownTime)},
                                       });
  gm->Revive();
}

void UIRevive::Continue() {
  if (decided_) return;
  decided_ = true;
  ButtonFeedback::Press(SFX::ACCEPT);
  ButtonFeedback::LogClick("cancel_revive");
  StopBar();
  UIManager::Instance()->UIState(UISTATE::LOSE, 0);
}

TimedRoutine UIRevive::_CheckConnection() { return notice._CheckConnection(); }

}  // namespace velto
