/*
 * Unlocks the cell's skin in the profile, leaving its toggle and overlay unchanged.
 */
#include "ui/rewards/SkinButton.h"

#include "core/GameManager.h"

namespace velto {

void SkinButton::UnlockSkin() {
  GameManager::Instance()->profile().UnlockSkin(skinID);
}

}  // namespace velto
