#pragma once
// Game test fixtures: a headless application with the game's managers, either bare
// (for unit tests of the managers) or the whole game scene with its content.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GameManager.h"
#include "app/GameSetup.h"
#include "gameplay/LevelController.h"
#include "gameplay/MergeBall.h"
#include "gameplay/PlayerMovement.h"
#include "platform/Physics.h"
#include "services/AdsManager.h"
#include "services/AudioManager.h"
#include "services/FirebaseInit.h"
#include "services/Texts.h"
#include "pilot/GamePilot.h"
#include "support/HeadlessApp.h"
#include "ui/UIManager.h"

namespace velto::test {

// Managers only: no camera, no content, an empty profile store in memory.
class ManagersTest : public ::testing::Test {
 protected:
  explicit ManagersTest(AppConfig config = HeadlessConfig()) : app_(std::move(config)) {
    GameObject& managers = scene().CreateObject("Managers");
    gm = managers.AddComponent<GameManager>();
    // The boot routine stays off: these tests drive the managers themselves.
    managers.AddComponent<UIManager>()->SetEnabled(false);
    managers.AddComponent<AudioManager>();
    ads = managers.AddComponent<AdsManager>();
    ads->firebaseInit = scene().CreateObject("Remote Config").AddComponent<FirebaseInit>();
    for (int i = 0; i < 26; ++i) gm->ballMaterials.push_back(Material::Toon("letter", Color{}));
  }

  Application& app() { return app_.app; }
  Scene& scene() { return app_.scene(); }
  LocalEventLog& events() { return app().events(); }

  // Runs a routine on the game manager until it ends (or the time runs out).
  bool RunToEnd(TimedRoutine routine, double seconds = 10.0) {
    RoutineHandle handle = gm->StartRoutine(std::move(routine));
    return app().RunUntil([&] { return !handle.IsRunning(); }, seconds);
  }

  HeadlessApp app_;
  GameManager* gm = nullptr;
  AdsManager* ads = nullptr;
};

// Taps the centre of a button of `screen` the way a finger does: a press in one frame,
// the release in the next. False when no such button can be tapped.
inline bool TapButton(Application& app, const Ref<GameObject>& screen, const std::string& name) {
  if (!screen) return false;
  const auto centre = GamePilot::ButtonCentre(*screen, name);
  if (!centre) return false;
  app.input().PointerDown(centre->x, centre->y);
  app.Frame();
  app.input().PointerUp(centre->x, centre->y);
  app.Frame();
  return true;
}

// The first object of that name under `root` (the root included), shown or not.
inline GameObject* FindDescendant(GameObject& root, const std::string& name) {
  GameObject* found = nullptr;
  root.Walk(true, [&](GameObject& object) {
    if (object.name == name) found = &object;
    return found == nullptr;
  });
  return found;
}

// The whole game scene (content, camera, screens), booted to its first screen.
// The game speaks `code` while this lives (screens built meanwhile take its texts), and
// English again afterwards, so one test's language never leaks into the next.
class SpokenLanguage {
 public:
  explicit SpokenLanguage(const std::string& code) { Texts::Current().Use(code); }
  ~SpokenLanguage() { Texts::Current().Use(kDefaultLanguage); }
  SpokenLanguage(const SpokenLanguage&) = delete;
  SpokenLanguage& operator=(const SpokenLanguage&) = delete;
};

class GameTest : public ::testing::Test {
 protected:
  explicit GameTest(AppConfig config = HeadlessConfig()) : app_(std::move(config)) {}

  void Boot() {
    SetUpGameScene(app());
    ASSERT_TRUE(app().RunUntil([&] { return ui().booted(); }, 10.0)) << "the game did not boot";
  }

  Application& app() { return app_.app; }
  Scene& scene() { return app_.scene(); }
  GameManager& gm() { return *GameManager::Instance(); }
  UIManager& ui() { return *UIManager::Instance(); }
  LevelController& level() { return *gm().LevelController; }
  PlayerMovement& player() { return *level().playerMove; }
  MergeBall& playerBall() { return *player().mergeBall; }
  LocalEventLog& events() { return app().events(); }

  void StartRun() {
    gm().IsGameplay = true;
    level().UnfreezeBall();
  }

  // A returning player: both tutorials done, so the boot ends on the main menu.
  void StoreReturningPlayer() {
    UserData profile = UserData::Load();
    profile.firstTutorial = false;
    profile.tutorialCount = 3;
    profile.Save();
  }
  // A returning player with every letter bought, so the menu offers prestige.
  void StorePrestigeReadyPlayer() {
    StoreReturningPlayer();
    UserData profile = UserData::Load();
    profile.upgradeLevel = 26;
    profile.upgradeTutorial = false;
    profile.Save();
  }
  // Boots a returning player and waits for the menu to settle.
  void BootToMenu() {
    StoreReturningPlayer();
    Boot();
    ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::MENU && Idle(); }, 2.0)) << "no menu";
  }
  // No screen switch or transition is under way.
  bool Idle() { return !(ui().raycast && ui().raycast->activeSelf()) && !(ui().transition && ui().transition->activeSelf()); }

  bool Tap(const Ref<GameObject>& screen, const std::string& name) { return TapButton(app(), screen, name); }
  void PressBack() {
    app().input().BackKey();
    app().Frame();
  }

  HeadlessApp app_;
};

}  // namespace velto::test
