/*
 * Shows a card when play starts on a bonus stage, then ages and fades it in Update. The remembered
 * stage keeps a resumed run from restarting the card.
 */
#include "ui/BonusStageCard.h"

#include <algorithm>

#include "core/GameManager.h"
#include "gameplay/LevelController.h"
#include "platform/Scene.h"
#include "platform/ui/CanvasGroup.h"

namespace velto {

void BonusStageCard::PlayStarted() {
  auto* gm = GameManager::Instance();
  velto::LevelController* stage = gm->LevelController.Get();
  if (!card || !stage || shownOn_.Get() == stage) return;  // a resumed run keeps what it had
  if (!gm->BonusLevel()) {
    card->SetActive(false);
    return;
  }
  shownOn_ = stage;
  age_ = 0.0f;
  if (fade) fade->alpha = 1.0f;
  card->SetActive(true);
}

void BonusStageCard::Update() {
  if (!showing()) return;
  age_ += scene().time().unscaledDeltaTime();
  if (age_ >= kSeconds) {
    card->SetActive(false);
    return;
  }
  // Alpha stays clamped at 1 until 2 s, is 0.5 at 2.25 s and nears 0 at 2.5 s.
  if (fade) fade->alpha = std::clamp((kSeconds - age_) / kFadeSeconds, 0.0f, 1.0f);
}

}  // namespace velto
