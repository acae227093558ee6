#pragma once
// HeadlessGame: the game's managers and content in a headless application without
// screens, for tools that play many runs. It builds the stage of the stored level, lets
// an autopilot play it to the end of the run and says what the run earned; the profile
// stays in memory.
#include <memory>

#include "core/GameManager.h"
#include "platform/Application.h"
#include "pilot/Autopilot.h"

namespace velto::tools {

class HeadlessGame {
 public:
  struct Run {
    bool won = false;
    int letter = 0;      // the letter index the ball ended with
    int coins = 0;       // TempMoney when the result screen was asked for
    double seconds = 0;  // game time from the start of the run to its result
  };

  explicit HeadlessGame(unsigned seed);

  GameManager& gm() { return *GameManager::Instance(); }
  // Builds the stage for Level and BonusLevel and plays one run with the given skill.
  Run Play(const Autopilot::Skill& skill);

 private:
  bool RunToEnd(TimedRoutine routine);

  std::unique_ptr<Application> app_;
};

}  // namespace velto::tools
