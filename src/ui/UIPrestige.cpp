/*
 * Gives one prestige rank per showing, for coins or for a video. EnableUI reads the rank and the
 * balance, fixes currPrice and reopens the offer by clearing taken_. BuyPrestige spends the coins
 * and calls Grant directly, while WatchAds reaches Grant later through a stored callback. Grant
 * sets taken_, raises the rank in the profile, updates the stage's character and returns to the
 * menu.
 */
#include "ui/UIPrestige.h"

#include <fmt/format.h>


#include "core/GameManager.h"
#include "core/PrestigeRank.h"
#include "gameplay/LevelController.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "services/AdsManager.h"
#include "services/SuffixFormat.h"
#include "ui/ButtonFeedback.h"
#include "ui/UIManager.h"

namespace velto {

namespace {
const std::string kRankMark = "<sup><voffset=25><sprite=21>";
}  // namespace

// A damaged profile may hold any rank; the price then stops at the largest balance.
int UIPrestige::PriceFor(int prestige) { return Profile::PrestigePrice(prestige); }

std::string UIPrestige::CurrentRankText(int prestige) {
  // Below rank 1 there is nothing to put above the letter, so a plain Z is shown.
  return prestige <= 0 ? "Z" : "Z" + kRankMark + PrestigeRankHeld(prestige);
}

std::string UIPrestige::NextRankText(int prestige) {
  return "A" + kRankMark + PrestigeRankNext(prestige);
}

void UIPrestige::Start() {
  if (buyPrestige) buyPrestige->onClick.AddListener([this] { BuyPrestige(); });
  if (adsPrestige) adsPrestige->onClick.AddListener([this] { WatchAds(); });
  if (close) close->onClick.AddListener([this] { Close(); });
}

void UIPrestige::EnableUI() {
  auto* gm = GameManager::Instance();
  taken_ = false;
  const int rank = gm->Prestige();
  if (currPrestige) currPrestige->text = CurrentRankText(rank);
  if (nextPrestige) nextPrestige->text = NextRankText(rank);
  currPrice = PriceFor(rank);
  if (notEnoughMoney) notEnoughMoney->SetActive(gm->Money() < currPrice);
  if (price) price->text = SuffixFormat::FormatWithSuffix(currPrice);
  // A notice cut short by leaving the screen would otherwise greet the next visit.
  notice.Hide();
}

void UIPrestige::BuyPrestige() {
  auto* gm = GameManager::Instance();
  if (taken_) return;
  if (gm->Money() < currPrice) {
    log::Info(fmt::format("Prestige not bought: {} coins are short of the price {}", gm->Money(), currPrice));
    return;
  }
  // The rank is granted only after the coins are spent; if the profile refuses, nothing changes.
  if (!gm->profile().Spend(currPrice)) return;
  ButtonFeedback::Press(SFX::ACCEPT);
  Grant("buy_prestige");
}

void UIPrestige::WatchAds() {
  if (taken_) return;
  ButtonFeedback::Press(SFX::ACCEPT);
  auto* ads = AdsManager::Instance();
  if (!ads->IsRewardedVideoReady()) {
    notice.Restart(*this);
    return;
  }
  // The screen is refreshed before it first wakes, so the reward is made at the first request.
  if (!videoReward_) {
    // The callback can outlive the screen, so it holds a Ref and tests it before granting.
    Ref<UIPrestige> self(this);
    videoReward_ = [self] {
      if (self) self->Grant("watch_ads_prestige");
    };
  }
  // taken_ stays false while the video runs, so one that grants nothing leaves both offers usable.
  ads->ShowRewardedVideo(videoReward_, nullptr, RV_PLACE::PRESTIGE);
}

void UIPrestige::Grant(const char* eventName) {
  // Checked again here because a video reward arrives well after the press that asked for it.
  if (taken_) return;
  taken_ = true;
  auto* gm = GameManager::Instance();
  gm->profile().TakePrestige();
  // Read after TakePrestige, so the event carries the new rank: a step from 2 reports 3.
  AdsManager::Instance()->SendFirebaseAnalytics(eventName, "prestige_level", std::to_string(gm->Prestige()));
  if (auto* stage = gm->LevelController.Get()) stage->UpgradeCharacter();
  UIManager::Instance()->UIState(UISTATE::MENU, 0);
  scene().dispatcher().Trigger(PrestigeTaken{gm->Prestige()});
}

void UIPrestige::Close() {
  ButtonFeedback::Press(SFX::ACCEPT);
  UIManager::Instance()->UIState(UISTATE::MENU, 0);
}

TimedRoutine UIPrestige::_CheckConnection() { return notice._CheckConnection(); }

}  // namespace velto
