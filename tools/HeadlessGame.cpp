/*
 * Sets up the managers in one headless application and plays single runs in it. The constructor
 * seeds the random source, registers the content, adds the managers and then drives GameManager's
 * preload. Play loads a stage, unfreezes the ball and lets an autopilot steer until the UI reports
 * a result. Both wait for their routines through RunToEnd, which steps the application while it
 * polls the routine's handle.
 */
#include "HeadlessGame.h"

#include "content/Content.h"
#include "content/LetterMaterials.h"
#include "gameplay/LevelController.h"
#include "gameplay/MergeBall.h"
#include "gameplay/PlayerMovement.h"
#include "platform/Random.h"
#include "services/AdsManager.h"
#include "services/AudioManager.h"
#include "services/FirebaseInit.h"
#include "services/ParticleManager.h"
#include "ui/UIManager.h"

namespace velto::tools {

namespace {
// Ends a run that reaches no result, so Play still returns.
constexpr double kLongestRun = 240.0;

AppConfig Headless() {
  AppConfig config;
  config.headless = true;
  return config;
}
}  // namespace

HeadlessGame::HeadlessGame(unsigned seed) : app_(std::make_unique<Application>(Headless())) {
  Random::Seed(seed);
  Scene& scene = app_->scene();
  content::RegisterContent(app_->assets());
  GameObject& managers = scene.CreateObject("Managers");
  auto* gm = managers.AddComponent<GameManager>();
  gm->objectParent = &scene.CreateObject("Stages");
  gm->ballMaterials = content::LetterMaterials();
  managers.AddComponent<UIManager>();
  managers.AddComponent<AudioManager>();
  managers.AddComponent<ParticleManager>();
  managers.AddComponent<AdsManager>()->firebaseInit = scene.CreateObject("Remote Config").AddComponent<FirebaseInit>();
  RunToEnd(gm->Preload());
}

bool HeadlessGame::RunToEnd(TimedRoutine routine) {
  RoutineHandle handle = gm().StartRoutine(std::move(routine));
  return app_->RunUntil([&] { return !handle.IsRunning(); }, 30.0);
}

HeadlessGame::Run HeadlessGame::Play(const Autopilot::Skill& skill) {
  Run run;
  RunToEnd(gm().LoadLevel(false));
  // Without a stage to play, the caller gets the default Run: not won, no coins.
  if (!gm().LevelController) return run;
  auto* ui = UIManager::Instance();
  // Counted before play starts, so a result state still set from the previous run cannot end this
  // one: the predicate wants a new change as well as a state other than INGAME.
  const int changes = ui->stateChanges();
  gm().IsGameplay = true;
  gm().LevelController->UnfreezeBall();
  Autopilot pilot(*app_, skill);
  const double start = app_->time().time();
  app_->RunUntil(
      [&] {
        pilot.Update();
        return ui->stateChanges() != changes && ui->currState != UISTATE::INGAME;
      },
      kLongestRun);
  run.won = ui->currState == UISTATE::WIN;
  run.coins = gm().TempMoney;
  run.seconds = app_->time().time() - start;
  if (auto* player = gm().LevelController->playerMove.Get(); player && player->mergeBall)
    run.letter = player->mergeBall->currText;
  return run;
}

}  // namespace velto::tools
