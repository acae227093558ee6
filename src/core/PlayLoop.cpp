/*
 * Polls the managers once a frame: a new result state starts the stage change, otherwise a press
 * may start a run, and the text line is then rewritten from current state. Boot and NextStage hold
 * loading_ while they wait, and ready() is false meanwhile, so Update cannot start a second
 * routine over a running one. Start has to come first, because it makes the line and launches
 * Boot, which alone sets ready_. Coins move from TempMoney to the balance in NextStage.
 */
#include "core/PlayLoop.h"

#include "core/GameManager.h"
#include "gameplay/Alphabet.h"
#include "gameplay/LevelController.h"
#include "gameplay/MergeBall.h"
#include "gameplay/PlayerMovement.h"
#include "platform/Application.h"
#include "services/SuffixFormat.h"
#include "ui/UIManager.h"

namespace velto {

void PlayLoop::Start() {
  GameObject& line = scene().CreateObject("HUD Line", &transform());
  hud_ = line.AddComponent<ScreenText>();
  hud_->anchorX = 0.5f;
  hud_->panelColor = Color{0.08f, 0.1f, 0.2f, 0.55f};
  StartRoutine(Boot());
}

TimedRoutine PlayLoop::Boot() {
  loading_ = true;
  co_await GameManager::Instance()->Preload();
  loading_ = false;
  ready_ = true;
}

void PlayLoop::Update() {
  if (ready()) {
    const UISTATE state = UIManager::Instance()->currState;
    // LOSE and REVIVE both pass false here, so either one leads to the same stage being built
    // again.
    if (RunEnded())
      StartRoutine(NextStage(state == UISTATE::WIN));
    else
      StartRunOnPress();
  }
  RefreshHud();
}

// A run has ended when the game manager's finish routine asks for a result screen.
bool PlayLoop::RunEnded() {
  auto* ui = UIManager::Instance();
  // Comparing the change counter, not the state, makes a result act once: a WIN state that stays
  // up for many frames gives true in the first of them. A change to some other state is marked as
  // seen too.
  if (ui->stateChanges() == seenStateChanges_) return false;
  seenStateChanges_ = ui->stateChanges();
  const UISTATE s = ui->currState;
  return s == UISTATE::WIN || s == UISTATE::LOSE || s == UISTATE::REVIVE;
}

void PlayLoop::StartRunOnPress() {
  auto* gm = GameManager::Instance();
  if (gm->IsGameplay || gm->IsFinishing() || !gm->LevelController) return;
  // A ball that has finished stays put until a new stage brings another, even when the two run
  // flags above are already clear.
  if (gm->LevelController->playerMove && gm->LevelController->playerMove->isFinish) return;
  if (!Application::Current().input().pointerPressed()) return;
  gm->IsGameplay = true;
  gm->LevelController->UnfreezeBall();
}

TimedRoutine PlayLoop::NextStage(bool won) {
  loading_ = true;
  auto* gm = GameManager::Instance();
  // The text is built before the wait because TempMoney is zeroed and the level may advance
  // further down.
  result_ = ResultLine(won);
  co_await WaitForSecondsRealtime{kResultSeconds};
  // Coins are paid after a loss as well as a win. Zeroing TempMoney straight after keeps the next
  // run from paying them again.
  gm->SetMoney(gm->Money() + gm->TempMoney);
  gm->TempMoney = 0;
  // The level has to advance before LoadLevel, or a win would rebuild the stage just played.
  if (won) gm->AddLatestLevel();
  result_.clear();
  co_await gm->LoadLevel(false);
  loading_ = false;
}

std::string PlayLoop::ResultLine(bool won) const {
  auto* gm = GameManager::Instance();
  const std::string coins = "<sprite=19> +" + SuffixFormat::FormatWithSuffix(gm->TempMoney);
  if (won) return (gm->BonusLevel() ? "Bonus done!   " : "Level " + std::to_string(gm->Level()) + " done!   ") + coins;
  // Without a controller or a player the reason falls back to the splash text.
  const auto* player = gm->LevelController ? gm->LevelController->playerMove.Get() : nullptr;
  const std::string why = player && player->failReason == "spike" ? "Spiked!" : "Splash!";
  return why + "   Try again   " + coins;
}

void PlayLoop::RefreshHud() {
  if (!hud_) return;
  // Laid out for a 540 x 960 view and scaled with the view the window has.
  const ViewRect view = Application::Current().renderer().view();
  // A view 1920 high gives a scale of 2, so the line sits at 80 with a pixel height of 60.
  const float scale = static_cast<float>(view.height) / 960.0f;
  hud_->position = {static_cast<float>(view.width) / 2.0f, 40.0f * scale};
  hud_->pixelHeight = 30.0f * scale;
  auto* gm = GameManager::Instance();
  std::string stage = gm->BonusLevel() ? "Bonus " + std::to_string(gm->BonusLevelInt) : "Level " + std::to_string(gm->Level());
  std::string letter = "-";
  if (gm->LevelController && gm->LevelController->playerMove && gm->LevelController->playerMove->mergeBall)
    letter = AlphabetName(gm->LevelController->playerMove->mergeBall->ShownLetter());
  std::string coins = "<sprite=19> " + SuffixFormat::FormatWithSuffix(gm->Money());
  if (gm->TempMoney > 0) coins += " <color=#FFE066>+" + SuffixFormat::FormatWithSuffix(gm->TempMoney) + "</color>";
  std::string hint = ready() && !gm->IsGameplay && !gm->IsFinishing() ? "   Tap to roll" : "";
  // A stage that could not be built takes over the whole line, even while a result is waiting to
  // be shown.
  if (!gm->StageProblem().empty()) {
    hud_->text = gm->StageProblem();
    return;
  }
  hud_->text = result_.empty() ? stage + "   " + coins + "   Letter " + letter + hint : result_;
}

}  // namespace velto
