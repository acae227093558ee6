#include "ui/UIGameplay.h"

#include <string>

#include "core/GameManager.h"

namespace velto {

void UIGameplay::EnableUI() {
  auto* gm = GameManager::Instance();
  if (fillProgress) fillProgress->SetFillAmount(0.0f);
  if (level) level->text = gm->BonusLevel() ? "B" + std::to_string(gm->BonusLevelInt) : std::to_string(gm->Level());
}

void UIGameplay::Update() {
  if (fillProgress) fillProgress->SetFillAmount(GameManager::Instance()->ProgressBar());
}

}  // namespace velto
