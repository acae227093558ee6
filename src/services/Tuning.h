#pragma once
// Tuning: the values remote configuration may change while the game runs (rewards, the
// shop's skin order, the first tutorial, the no-connection card, the camera framing, the
// prestige unlock). The remote loader writes them here; the rules and gameplay read them.
// Rules:
//  - One record per scene: a new scene starts from the initial values below, which are
//    also the remote defaults, so a game that never fetches plays as the default document.
//  - The record is written only by the remote loader (and by tests); a reader picks up a
//    new value the next time it reads the field.
#include <string>

#include "services/SkinOrder.h"

namespace velto {

struct Tuning {
  int baseReward = 100;
  int rewardIncrement = 50;
  std::string skinOrder = SkinOrder::kDefault;
  bool tutorialStart = true;
  bool noConnectionBlock = true;
  int cameraType = 0;
  bool prestigeOrder = false;

  // The record of the current scene; the same object for the whole scene.
  static Tuning& Current();
};

}  // namespace velto
