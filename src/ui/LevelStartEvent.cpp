/*
 * Builds and sends the run-start event, with different parameters for bonus and ordinary levels.
 */
#include "ui/LevelStartEvent.h"

#include <string>

#include "core/GameManager.h"
#include "gameplay/Alphabet.h"
#include "services/AdsManager.h"

namespace velto {

void SendLevelStartEvent() {
  auto* gm = GameManager::Instance();
  const std::string skin = std::to_string(gm->SkinUsed() + 1);
  EventParams params;
  if (gm->BonusLevel()) {
    params = {{"关卡", "b" + std::to_string(gm->BonusLevelInt)}, {"skin_int", skin}};
  } else {
    // The letter repeats every 26 upgrade levels: level 27 gives index 0, sent as
    // starting_letter_int 1, the same as level 1.
    const int letter = (gm->UpgradeLevel() - 1) % 26;
    params = {{"关卡", std::to_string(gm->Level())},
              {"starting_letter", AlphabetName(letter)},
              {"starting_letter_int", std::to_string(letter + 1)},
              {"skin_int", skin}};
  }
  AdsManager::Instance()->SendFirebaseAnalytics("level_start", params);
}

}  // namespace velto
