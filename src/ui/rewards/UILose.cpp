#include "ui/rewards/UILose.h"

#include <string>

#include "core/GameManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "services/AudioManager.h"
#include "services/Chronos.h"
#include "services/CoinText.h"
#include "services/SuffixFormat.h"
#include "ui/ButtonFeedback.h"
#include "ui/UIManager.h"
#include "ui/UINoConnection.h"

namespace velto {

void UILose::Start() {
  if (cont) cont->onClick.AddListener([this] { Continue(); });
  if (retry) retry->onClick.AddListener([this] { Retry(); });
}

void UILose::EnableUI() {
  auto* gm = GameManager::Instance();
  auto* audio = AudioManager::Instance();
  audio->PlaySFX(SFX::LOSE);
  audio->PlayBGM(BGM::WATER, false);
  audio->PlayBGM(false);
  paid_ = false;
  gm->AddTempMoney(kConsolationCoins);
  if (retry) retry->SetInteractable(!gm->BonusLevel());
  if (reward) reward->text = coin_text::Leading(SuffixFormat::FormatWithSuffix(gm->TempMoney));
  if (playerCoin) playerCoin->text = std::to_string(gm->Money());
  UINoConnection::ShowIfOffline();
  // Only the consolation coins count for the coins challenge.
  gm->CountCoinsChallenge(kConsolationCoins);
}

bool UILose::Pay(const char* buttonName) {
  if (paid_) return false;
  paid_ = true;
  auto* gm = GameManager::Instance();
  ButtonFeedback::Press(SFX::ACCEPT);
  coinFly.SetPayout(gm->Money(), gm->TempMoney);
  ButtonFeedback::LogClick(buttonName);
  if (reward) reward->text = coin_text::Leading(gm->TempMoney);
  GetMoneyAnimation();
  return true;
}

void UILose::Continue() {
  if (!Pay("continue_lose")) return;
  Chronos::WaitOnRealtimeSecond([] { UIManager::Instance()->StartTransition(0.0f, false); }, kLeaveDelay);
}

void UILose::Retry() {
  // A bonus stage cannot be retried; the button is off then, and so is a direct call.
  if (GameManager::Instance()->BonusLevel()) return;
  if (!Pay("retry")) return;
  Chronos::WaitOnRealtimeSecond([] { UIManager::Instance()->StartTransition(true, 0.0f); }, kLeaveDelay);
}

void UILose::GetMoneyAnimation() {
  // The run's coins are in the balance once the fly starts; the run holds none any more.
  GameManager::Instance()->TempMoney = 0;
  coinFly.Play(*this);
}

}  // namespace velto
