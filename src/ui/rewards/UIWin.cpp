/*
 * Runs one showing of the win screen, from its first labels to the payout and the way out.
 * EnableUI opens it: it clears paid_ and starts the needle, whose angle then feeds both the
 * per-frame preview and the multiplier taken when the video button is pressed. Continue and the
 * closure from MultiplyReward are the two paying paths; each sets paid_ before it pays, then goes
 * through GetMoneyAnimation to a delayed Exit. Delayed and video callbacks hold a Ref to the
 * screen and test it before use.
 */
#include "ui/rewards/UIWin.h"

#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "platform/Application.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "services/AdsManager.h"
#include "services/AudioManager.h"
#include "services/Chronos.h"
#include "services/CoinText.h"
#include "services/SuffixFormat.h"
#include "ui/ButtonFeedback.h"
#include "ui/UIManager.h"
#include "ui/UINoConnection.h"
#include "ui/rewards/UIGetSkin.h"

namespace velto {

namespace {
void SetText(const Ref<ui::Label>& label, const std::string& text) {
  if (label) label->text = text;
}
}  // namespace

// The dial is mirrored about upright: 80 gives 3, and -80 becomes 280 and gives 3 too; 40 and -40
// (320) give 2; 10 and -10 (350) give 4. The half-turn from 90 to 270 also gives 4.
int UIWin::MultiplierAt(float zDegrees) {
  float z = std::fmod(zDegrees, 360.0f);
  if (z < 0) z += 360.0f;
  if ((z > 65 && z < 90) || (z > 270 && z < 297)) return 3;
  if ((z > 18 && z < 65) || (z > 297 && z < 344)) return 2;
  return 4;
}

float UIWin::NeedleAngle() const {
  // Without a needle the angle reads as upright, for which MultiplierAt returns 4.
  if (!needle) return 0.0f;
  float z = std::fmod(needle->transform().localEulerAngles().z, 360.0f);
  return z < 0 ? z + 360.0f : z;
}

void UIWin::Start() {
  // Hooked up here and not in EnableUI, which runs for every showing and would add the listeners
  // again each time.
  if (watchAds) watchAds->onClick.AddListener([this] { WatchAds(); });
  if (cont) cont->onClick.AddListener([this] { Continue(); });
}

void UIWin::LateUpdate() {
  // After this frame's tweens, so the preview names the multiplier under the needle as drawn.
  // It keeps following the needle after the payout, from the coins the run had then.
  const int runCoins = paid_ ? paidRunCoins_ : GameManager::Instance()->TempMoney;
  SetText(rewardText, coin_text::Leading(SuffixFormat::FormatWithSuffix(Profile::WinPayout(runCoins, MultiplierAt(NeedleAngle())))));
}

void UIWin::EnableUI() {
  auto* gm = GameManager::Instance();
  auto* audio = AudioManager::Instance();
  audio->PlaySFX(SFX::WIN);
  audio->PlayBGM(BGM::WATER, false);
  audio->PlayBGM(false);
  paid_ = false;
  SetText(reward, coin_text::Leading(SuffixFormat::FormatWithSuffix(Profile::WinPayout(gm->TempMoney, 1))));
  SetText(playerCoin, std::to_string(gm->Money()));
  SetText(level, std::to_string(gm->Level()));
  if (bonus) bonus->SetActive(gm->BonusLevel());
  if (levelBanner) levelBanner->SetActive(!gm->BonusLevel());
  Ref<UIWin> self(this);
  Chronos::WaitOnSecond(
      [self] {
        if (self) self->InAppReview();
      },
      kReviewDelay);
  SwingNeedle();
  notice.Hide();
  UINoConnection::ShowIfOffline();
}

void UIWin::SwingNeedle() {
  if (!needle) return;
  Transform& t = needle->transform();
  // The swing loops without end, so one left from an earlier showing has to be killed before the
  // next starts, or two tweens would turn the same needle.
  DOKill(t);
  t.SetLocalEulerAngles({0.0f, 0.0f, kNeedleSwing});
  // The angle is tweened as a number, so the swing always passes upright (0) and never
  // takes the other half-turn between its two ends.
  Ref<ui::RectTransform> ref = needle;
  // Runs from 90 to -90 in one second and back in the next, a steady 180 degrees a second. The
  // getter folds the angle into -180 to 180, so 300 reads as -60. Passing &t as the target is what
  // lets DOKill on the transform find this tween.
  scene()
      .tweens()
      .To([ref] { return Vec4(ref ? std::remainder(ref->transform().localEulerAngles().z, 360.0f) : 0.0f, 0, 0, 0); },
          [ref](const Vec4& v) {
            if (ref) ref->transform().SetLocalEulerAngles({0.0f, 0.0f, v.x});
          },
          Vec4(-kNeedleSwing, 0, 0, 0), kNeedleHalfPeriod, &t, t.gameObject().Life())
      ->SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Yoyo);
}

void UIWin::StopNeedle() {
  if (needle) DOKill(needle->transform());
}

void UIWin::InAppReview() {
  auto* ads = AdsManager::Instance();
  // Asks only after the first level, and only if the remote settings have arrived and allow it.
  if (GameManager::Instance()->Level() != 1 || !ads->firebaseInit || !ads->firebaseInit->rating_popup) return;
  if (!ads->inAppReview) return;
  Ref<InAppReviewService> store = ads->inAppReview;
  store->RequestReviewFlow([store](const ReviewInfo& info, bool error) {
    if (error || !store) return;
    store->LaunchReviewFlow(info);
    AdsManager::Instance()->SendFirebaseAnalytics("rating_prompt");
  });
}

void UIWin::WatchAds() {
  if (paid_) return;
  ButtonFeedback::Press(SFX::ACCEPT);
  auto* gm = GameManager::Instance();
  auto* ads = AdsManager::Instance();
  // Read once, so the logged type, the event and the reward agree on one multiplier.
  const int m = MultiplierAt(NeedleAngle());
  const std::string type = "x" + std::to_string(m);
  ButtonFeedback::LogClick("claim_" + type);
  ads->SendFirebaseAnalytics("multiply_click",
                             EventParams{{"multiply_type", type}, {"multiply_before", std::to_string(gm->TempMoney)}});
  ads->SendAdjustEvent(ADJUST_EVENT::MULTIPLY_CLICK);
  ads->SendFirebaseAnalytics("rv_attempt", "rv_place", "multiply");
  // The click and the attempt are already logged by now, so they count even when no video is
  // ready. Returning before StopNeedle leaves the needle swinging and paid_ false, so the player
  // can try again or continue.
  if (!ads->IsRewardedVideoReady()) {
    notice.Restart(*this);
    return;
  }
  StopNeedle();
  Ref<UIWin> self(this);
  // If the second callback comes without a reward, Continue pays the plain coins; after a reward
  // paid_ makes it do nothing.
  ads->ShowRewardedVideo(MultiplyReward(m), [self] { if (self) self->Continue(); }, RV_PLACE::MULTIPLY);
}

std::function<void()> UIWin::MultiplyReward(int multiplier) {
  Ref<UIWin> self(this);
  // The multiplier is captured by value, so the reward doesn't depend on where the needle is when
  // the video ends.
  return [self, multiplier] {
    if (!self || self->paid_) return;
    UIWin& win = *self;
    auto* gm = GameManager::Instance();
    auto* ads = AdsManager::Instance();
    win.paid_ = true;
    ads->SendAdjustEvent(ADJUST_EVENT::MULTIPLY_REWARD);
    ads->SendFirebaseAnalytics("rv_rewarded", "rv_reward", "multiply");
    // Has to be worked out before GetMoneyAnimation, which sets TempMoney to 0.
    const int payout = Profile::WinPayout(gm->TempMoney, multiplier);
    win.coinFly.SetPayout(gm->Money(), payout);
    SetText(win.reward, coin_text::Leading(payout));
    ads->SendFirebaseAnalytics("multiply_reward", EventParams{{"multiply_type", "x" + std::to_string(multiplier)},
                                                              {"multiply_result", std::to_string(payout)}});
    // Coins paid through the video count for the coins challenge without the done notice.
    gm->profile().CountCoins(payout);
    win.GetMoneyAnimation();
    Chronos::WaitOnSecond(
        [self] {
          if (self) self->Exit();
        },
        kExitDelay);
  };
}

void UIWin::Continue() {
  if (paid_) return;
  // Set before anything is paid, so a second tap, or a reward that comes later, returns at its own
  // check.
  paid_ = true;
  auto* gm = GameManager::Instance();
  ButtonFeedback::Press(SFX::ACCEPT);
  ButtonFeedback::LogClick("continue_win");
  const int payout = Profile::WinPayout(gm->TempMoney, 1);
  coinFly.SetPayout(gm->Money(), payout);
  gm->CountCoinsChallenge(payout);
  SetText(reward, coin_text::Leading(SuffixFormat::FormatWithSuffix(payout)));
  GetMoneyAnimation();
  Ref<UIWin> self(this);
  Chronos::WaitOnRealtimeSecond(
      [self] {
        if (self) self->Exit();
      },
      kExitDelay);
}

void UIWin::GetMoneyAnimation() {
  // The run's coins are in the balance once the fly starts; the run holds none any more,
  // and the preview goes on from what it had.
  paidRunCoins_ = GameManager::Instance()->TempMoney;
  // Cleared only after the copy above, or LateUpdate would go on previewing from 0.
  GameManager::Instance()->TempMoney = 0;
  coinFly.Play(*this);
}

bool UIWin::isFullSkin() const { return UIGetSkin::OwnsEveryProgressSkin(GameManager::Instance()->skinBought); }

TimedRoutine UIWin::_CheckConnection() { return notice._CheckConnection(); }

void UIWin::Exit() {
  auto* gm = GameManager::Instance();
  auto* ui = UIManager::Instance();
  // The skin progress screen comes only after a normal stage, while a progress skin is still to be
  // won and the screen exists. This branch returns without calling AddLatestLevel.
  if (!gm->BonusLevel() && !isFullSkin() && ui->progressSkin) {
    ui->UIState(UISTATE::PROGRESS_SKIN, 0);
    return;
  }
  ui->StartTransition(0.0f, true);
  gm->AddLatestLevel();
}

}  // namespace velto
