#include "ui/rewards/SkinButton.h"

#include <cstddef>

#include "core/GameManager.h"

namespace velto {

void SkinButton::UnlockSkin() {
  auto* gm = GameManager::Instance();
  if (skinID < 0 || static_cast<std::size_t>(skinID) >= gm->skinBought.size()) return;
  gm->skinBought[static_cast<std::size_t>(skinID)] = true;
  gm->SaveSkinBought();
}

}  // namespace velto
