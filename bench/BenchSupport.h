#pragma once
// Shared set-up for the benchmarks: the whole game booted on a stage.
#include <stdexcept>

#include "core/GameManager.h"
#include "app/GameSetup.h"
#include "core/UserData.h"
#include "gameplay/LevelController.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "ui/UIManager.h"

namespace velto::bench {

inline AppConfig HeadlessConfig() {
  AppConfig config;
  config.headless = true;
  return config;
}

// A returning player: the boot ends on the main menu, not on the first-run tutorial.
inline void StoreReturningPlayer() {
  UserData profile = UserData::Load();
  profile.firstTutorial = false;
  profile.tutorialCount = 3;
  profile.Save();
}

inline void BootGame(Application& app) {
  log::SetConsole(false);
  StoreReturningPlayer();
  SetUpGameScene(app);
  if (!app.RunUntil([] { return UIManager::Instance()->booted(); }, 30.0))
    throw std::runtime_error("the game did not boot");
}

inline void StartRun() {
  auto* gm = GameManager::Instance();
  gm->IsGameplay = true;
  gm->LevelController->UnfreezeBall();
}

// After a run has ended: the same stage built again and a new run on it.
inline void RestartRun(Application& app) {
  auto* gm = GameManager::Instance();
  RoutineHandle load = gm->StartRoutine(gm->LoadLevel(false));
  app.RunUntil([&] { return !load.IsRunning(); }, 10.0);
  UIManager::Instance()->UIState(UISTATE::INGAME, 0);
  app.RunFrames(2);
  StartRun();
}

}  // namespace velto::bench
