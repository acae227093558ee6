#include "ui/UIGameplay.h"

#include <string>

#include "core/GameManager.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayerMovement.h"
#include "platform/Application.h"
#include "ui/ButtonFeedback.h"
#include "ui/UIManager.h"
#include "services/Texts.h"

namespace velto {

void UIGameplay::Start() {
  if (pause) pause->onClick.AddListener([this] { Pause(); });
  if (pausePanel) pausePanel->Init();
}

// A new run never starts paused: a panel left open by Home is hidden again.
void UIGameplay::EnableUI() {
  auto* gm = GameManager::Instance();
  if (fillProgress) fillProgress->SetFillAmount(0.0f);
  if (level) level->text = gm->BonusLevel() ? PlayerText("hud.bonus_level", std::to_string(gm->BonusLevelInt)) : std::to_string(gm->Level());
  if (pausePanel) pausePanel->gameObject().SetActive(false);
  if (bonusCard) bonusCard->PlayStarted();
}

// Leaving the game mid-run stops it on the pause panel, which is what the player finds
// on coming back; the steering keys drag only while the ball can be steered.
void UIGameplay::Update() {
  Application& app = Application::Current();
  if (fillProgress) fillProgress->SetFillAmount(GameManager::Instance()->ProgressBar());
  if (pause) pause->gameObject().SetActive(CanPause());
  if (app.input().focusLost()) Pause();
  app.device().steeringKeysDrag = CanPause() && UIManager::Instance()->currState == UISTATE::INGAME;
}

void UIGameplay::OnDisable() { Application::Current().device().steeringKeysDrag = false; }

// Once the ball is past the finish line the drop into the hole plays out unpaused.
bool UIGameplay::CanPause() {
  auto* gm = GameManager::Instance();
  const LevelController* stage = gm->LevelController.Get();
  const PlayerMovement* player = stage ? stage->playerMove.Get() : nullptr;
  return gm->IsGameplay && player && !player->isFinish;
}

void UIGameplay::Pause() {
  if (!pausePanel || !CanPause() || pausePanel->gameObject().activeSelf()) return;
  ButtonFeedback::Press(SFX::ACCEPT);
  ButtonFeedback::LogClick("pause");
  Application::Current().time().SetTimeScale(0.0f);
  UIManager::Instance()->UIState(UISTATE::PAUSE, 0.0f);
  pausePanel->EnableUI();
  pausePanel->gameObject().SetActive(true);
}

}  // namespace velto
