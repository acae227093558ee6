#pragma once
// Shared set-up for the benchmarks: the whole game booted on a stage.
#include <stdexcept>

#include "core/GameManager.h"
#include "core/GameSetup.h"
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

inline void BootGame(Application& app) {
  log::SetConsole(false);
  SetUpGameScene(app);
  if (!app.RunUntil([] { return UIManager::Instance()->booted(); }, 30.0))
    throw std::runtime_error("the game did not boot");
}

inline void StartRun() {
  auto* gm = GameManager::Instance();
  gm->IsGameplay = true;
  gm->LevelController->UnfreezeBall();
}

}  // namespace velto::bench
