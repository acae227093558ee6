// The settings popup, the quit prompt and the pause panel on the real game: switches as a
// player taps them and as the next start applies them, the back key on each screen, the
// resume countdown on real time while the game stands still, and the way home.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/Const.h"
#include "support/GameFixture.h"
#include "ui/UIGameplay.h"
#include "ui/UILeave.h"
#include "ui/UIMenu.h"
#include "ui/UIPause.h"
#include "ui/UISettings.h"

namespace velto {
namespace {

using Setting = UISettings::Switch;
const char* const kSwitchNames[] = {"Sound", "Music", "Vibration"};

// What the game shows and does for one setting, read from the real objects.
struct Applied {
  bool settingsSwitch, pauseSwitch, stored, inEffect;
};

class SettingsFixture : public test::GameTest {
 protected:
  SettingsFixture() : GameTest(test::HeadlessConfig(Dir())) {}
  static std::string Dir() {
    return test::TestDataDir(std::string("settings-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  UISettings& settings() { return *ui().uiSettings; }
  UIPause& pause() { return *ui().uiGameplay->pausePanel; }
  bool Shown(const Ref<GameObject>& screen) { return screen && screen->activeInHierarchy(); }
  bool Shown(const Component& part) { return part.gameObject().activeInHierarchy(); }
  bool Settle(double seconds = 2.0) { return app().RunUntil([&] { return Idle(); }, seconds); }
  long Felt() { return app().device().felt.count(); }
  long Asked() { return app().device().requests.count(); }

  Applied Read(Setting s) {
    auto* audio = AudioManager::Instance();
    const bool pauseOn = pause().toggleData[s].toggle->isOn();
    const bool settingsOn = settings().toggleData[s].toggle->isOn();
    switch (s) {
      case Setting::SOUND:
        return {settingsOn, pauseOn, gm().Sound(), !audio->audioSourceSFX->mute() && !audio->audioSourceBGM->mute()};
      case Setting::MUSIC: return {settingsOn, pauseOn, gm().BGM(), !audio->audioSourceWater->mute()};
      default: return {settingsOn, pauseOn, gm().Vibrate(), app().device().vibrationEnabled};
    }
  }
  void ExpectEverywhere(Setting s, bool on) {
    SCOPED_TRACE(kSwitchNames[s]);
    const Applied a = Read(s);
    EXPECT_EQ(a.settingsSwitch, on);
    EXPECT_EQ(a.pauseSwitch, on);
    EXPECT_EQ(a.stored, on);
    EXPECT_EQ(a.inEffect, on);
  }

  void OpenSettings() {
    ASSERT_TRUE(Tap(ui().mainMenu, "Settings"));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(ui().currState, UISTATE::SETTINGS);
    app().RunSeconds(0.3);  // the card has popped in
  }
  void StartPlaying() {
    ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
    ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::INGAME && gm().IsGameplay; }, 2.0));
    app().RunSeconds(0.5);
  }
  void PauseGame() {
    ASSERT_TRUE(Tap(ui().gameplay, "Pause"));
    ASSERT_TRUE(Settle());
    app().RunSeconds(0.3);
  }
  Vec3 Ball() { return player().transform().position(); }
};

// ---- start-up --------------------------------------------------------------------------

// Each case runs whole sessions of the game of its own, one after another on one folder.
class SettingsAtStart : public ::testing::Test {
 protected:
  static void StoreReturningPlayer() {
    UserData profile = UserData::Load();
    profile.firstTutorial = false;
    profile.tutorialCount = 3;
    profile.Save();
  }
  static void BootToMenu(Application& app) {
    SetUpGameScene(app);
    ASSERT_TRUE(app.RunUntil([] { return UIManager::Instance()->booted(); }, 10.0));
    app.RunSeconds(0.6);
  }
  // A finger's tap on a button or switch of `screen`, and a moment for what it starts.
  static void Tap(Application& app, GameObject& screen, const char* name) {
    const auto at = GamePilot::ButtonCentre(screen, name);
    ASSERT_TRUE(at) << name;
    app.input().PointerDown(at->x, at->y);
    app.Frame();
    app.input().PointerUp(at->x, at->y);
    app.RunSeconds(0.6);
  }
};

// The stored switches are applied at boot, silently, and both screens show them.
TEST_F(SettingsAtStart, TheStoredSwitchesAreAppliedSilentlyAndShownOnBothScreens) {
  struct Case {
    bool sound, music, vibrate;
  };
  // The last case is a new profile: music off, the rest on.
  const std::vector<Case> cases = {{false, true, true}, {true, true, false}, {false, false, false}, {true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sound) + std::to_string(c.music) + std::to_string(c.vibrate));
    test::HeadlessApp session(test::HeadlessConfig(test::TestDataDir("settings-at-start")));
    Application& a = session.app;
    UserData profile = UserData::Load();
    profile.sound = c.sound;
    profile.BGM = c.music;
    profile.vibrate = c.vibrate;
    profile.Save();
    SetUpGameScene(a);
    ASSERT_TRUE(a.RunUntil([] { return UIManager::Instance()->booted(); }, 10.0));
    auto& s = *UIManager::Instance()->uiSettings;
    auto* audio = AudioManager::Instance();
    EXPECT_EQ(s.toggleData[Setting::SOUND].toggle->isOn(), c.sound);
    EXPECT_EQ(s.toggleData[Setting::MUSIC].toggle->isOn(), c.music);
    EXPECT_EQ(s.toggleData[Setting::VIBRATE].toggle->isOn(), c.vibrate);
    EXPECT_EQ(audio->audioSourceSFX->mute(), !c.sound);
    EXPECT_EQ(audio->audioSourceBGM->mute(), !c.sound) << "the water ambience follows the sound switch";
    EXPECT_EQ(audio->audioSourceWater->mute(), !c.music);
    EXPECT_EQ(a.device().vibrationEnabled, c.vibrate);
    EXPECT_EQ(a.device().requests.count(), 0) << "the start-up apply gives no click feedback";
    const UserData stored = UserData::Load();
    EXPECT_EQ(stored.sound, c.sound);
    EXPECT_EQ(stored.BGM, c.music);
    EXPECT_EQ(stored.vibrate, c.vibrate);
    // How each row reads: ON or OFF, the caption greyed while off, the knob on its side.
    a.RunSeconds(0.4);
    for (int i = 0; i < UISettings::SWITCHES; ++i) {
      const auto& row = s.toggleData[i];
      const bool on = row.toggle->isOn();
      EXPECT_EQ(row.onText->activeSelf(), on) << kSwitchNames[i];
      EXPECT_EQ(row.offText->activeSelf(), !on) << kSwitchNames[i];
      EXPECT_EQ(row.lblText->color, s.textColor[on ? 1 : 0]) << kSwitchNames[i];
      EXPECT_FLOAT_EQ(row.handle->anchoredPosition().x, on ? UISettings::kKnobX : -UISettings::kKnobX);
      EXPECT_FLOAT_EQ(row.backgroundOn->color.a, on ? 1.0f : 0.0f);
    }
  }
}

// Switches changed on the settings screen and on the pause panel are the ones the next
// start of the game applies.
TEST_F(SettingsAtStart, SwitchesTappedInSettingsAndInPauseHoldAcrossARestart) {
  const std::string dir = test::TestDataDir("settings-restart");
  {
    test::HeadlessApp first(test::HeadlessConfig(dir));
    Application& a = first.app;
    StoreReturningPlayer();
    BootToMenu(a);
    auto* screens = UIManager::Instance();
    Tap(a, *screens->mainMenu, "Settings");
    Tap(a, *screens->settings, "Sound");  // off
    Tap(a, *screens->settings, "Music");  // on: a new profile has it off
    Tap(a, *screens->settings, "Close");
    Tap(a, *screens->mainMenu, "Play");
    Tap(a, *screens->gameplay, "Pause");
    Tap(a, *screens->gameplay, "Vibration");  // off
    ASSERT_FALSE(screens->uiSettings->toggleData[Setting::VIBRATE].toggle->isOn());
  }
  test::HeadlessApp second(test::HeadlessConfig(dir));
  BootToMenu(second.app);
  const auto& rows = UIManager::Instance()->uiSettings->toggleData;
  EXPECT_FALSE(rows[Setting::SOUND].toggle->isOn());
  EXPECT_TRUE(rows[Setting::MUSIC].toggle->isOn());
  EXPECT_FALSE(rows[Setting::VIBRATE].toggle->isOn());
  EXPECT_TRUE(AudioManager::Instance()->audioSourceSFX->mute());
  EXPECT_FALSE(AudioManager::Instance()->audioSourceWater->mute());
  EXPECT_FALSE(second.app.device().vibrationEnabled);
}

// ---- the settings popup ----------------------------------------------------------------

class SettingsScreen : public SettingsFixture {
 protected:
  void SetUp() override { BootToMenu(); }
};

// The close button, the back key and a double tap on the close button close it the same way.
TEST_F(SettingsScreen, CloseAndTheBackKeyLogOnceShrinkTheCardAndShowTheMenuHalfASecondLater) {
  struct Case {
    const char* how;
    int taps;
  };
  for (const Case& c : {Case{"close", 1}, Case{"back", 1}, Case{"close", 2}}) {
    SCOPED_TRACE(std::string(c.how) + " x" + std::to_string(c.taps));
    OpenSettings();
    EXPECT_TRUE(Shown(ui().mainMenu)) << "the menu stays under the popup";
    events().Clear();
    const long asked = Asked();
    for (int i = 0; i < c.taps; ++i) {
      if (std::string(c.how) == "back")
        PressBack();
      else
        ASSERT_TRUE(Tap(ui().settings, "Close") || i > 0);
    }
    EXPECT_EQ(settings().anim->currentState(), "Close");
    EXPECT_TRUE(ui().raycast->activeSelf()) << "nothing else can be pressed while it closes";
    app().RunSeconds(0.4);
    EXPECT_EQ(ui().currState, UISTATE::SETTINGS);
    EXPECT_TRUE(Shown(ui().settings));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ui().currState, UISTATE::MENU);
    EXPECT_FALSE(Shown(ui().settings));
    EXPECT_TRUE(Shown(ui().mainMenu));
    const auto clicks = events().Named("button_click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].params[0].second, "close_setting");
    EXPECT_EQ(Asked() - asked, 1);
  }
}

// Switching vibration off still buzzes once; switching it on does not, later buttons do.
TEST_F(SettingsScreen, TheVibrationSwitchGivesItsLastBuzzGoingOffAndNoneComingOn) {
  OpenSettings();
  const long before = Felt();
  ASSERT_TRUE(Tap(ui().settings, "Vibration"));
  EXPECT_EQ(Felt() - before, 1);
  EXPECT_EQ(app().device().felt.back(), 25);
  app().RunSeconds(0.4);
  ASSERT_TRUE(Tap(ui().settings, "Sound"));
  EXPECT_EQ(Felt() - before, 1) << "off means off for every later button";
  ASSERT_TRUE(Tap(ui().settings, "Vibration"));
  EXPECT_EQ(Felt() - before, 1) << "the tap that turns it on is not felt";
  ASSERT_TRUE(Tap(ui().settings, "Sound"));
  EXPECT_EQ(Felt() - before, 2);
}

// Each switch applies and stores its setting, and the pause panel shows it the next time.
TEST_F(SettingsScreen, EachSwitchAppliesAndStoresItsSettingAndThePausePanelFollows) {
  OpenSettings();
  const bool initial[] = {true, false, true};  // a new profile has the music off
  for (int i = 0; i < UISettings::SWITCHES; ++i) {
    const auto s = static_cast<Setting>(i);
    ASSERT_TRUE(Tap(ui().settings, kSwitchNames[i]));
    app().RunSeconds(0.35);
    const Applied a = Read(s);
    EXPECT_EQ(a.settingsSwitch, !initial[i]) << kSwitchNames[i];
    EXPECT_EQ(a.stored, !initial[i]) << kSwitchNames[i];
    EXPECT_EQ(a.inEffect, !initial[i]) << kSwitchNames[i];
  }
  EXPECT_EQ(UserData::Load().sound, false) << "on disk at once";
  PressBack();
  ASSERT_TRUE(Settle());
  StartPlaying();
  PauseGame();
  for (int i = 0; i < UISettings::SWITCHES; ++i) ExpectEverywhere(static_cast<Setting>(i), !initial[i]);
  // Back on the menu the settings change again; the next pause shows them as they are now.
  ASSERT_TRUE(Tap(ui().gameplay, "Home"));
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::MENU && Idle(); }, 3.0));
  OpenSettings();
  for (const char* name : kSwitchNames) ASSERT_TRUE(Tap(ui().settings, name));
  PressBack();
  ASSERT_TRUE(Settle());
  StartPlaying();
  PauseGame();
  for (int i = 0; i < UISettings::SWITCHES; ++i) ExpectEverywhere(static_cast<Setting>(i), initial[i]);
  EXPECT_FLOAT_EQ(pause().toggleData[Setting::SOUND].handle->anchoredPosition().x, UIPause::kKnobX);
}

TEST_F(SettingsScreen, TheLevelJumpLoadsLevel51BehindTheCoverAndShowsTheMenuOnce) {
  const test::SpokenLanguage chinese("zh");
  OpenSettings();
  ASSERT_EQ(gm().Level(), 1);
  // Two quick taps: the cover takes the second, so the stage is built once.
  int rebuilt = 0;
  GameObject* stage = gm().environment.Get();
  const long asked = Asked();
  ASSERT_TRUE(Tap(ui().settings, "JumpLevel"));
  Tap(ui().settings, "JumpLevel");
  EXPECT_EQ(Asked() - asked, 1);
  for (int frame = 0; frame < 240 && (ui().transition->activeSelf() || frame < 2); ++frame) {
    app().Frame();
    if (gm().environment && gm().environment.Get() != stage) ++rebuilt, stage = gm().environment.Get();
  }
  ASSERT_TRUE(Settle());
  EXPECT_EQ(rebuilt, 1);
  EXPECT_EQ(gm().Level(), 51);
  EXPECT_EQ(UserData::Load().level, 51);
  EXPECT_EQ(gm().environment->name, "Stage51");
  EXPECT_EQ(ui().currState, UISTATE::MENU);
  EXPECT_TRUE(Shown(ui().mainMenu));
  EXPECT_FALSE(Shown(ui().settings));
  EXPECT_EQ(ui().uiMenu->level->text, "关卡51");
}

// ---- the quit prompt -------------------------------------------------------------------

class LeavePrompt : public SettingsFixture {
 protected:
  void SetUp() override { BootToMenu(); }
  void OpenWithBack() {
    PressBack();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(ui().currState, UISTATE::LEAVE);
    app().RunSeconds(0.3);
  }
};

TEST_F(LeavePrompt, TheBackKeyOnTheMenuOpensItInPlaceOfTheMenu) {
  const long asked = Asked();
  PressBack();
  PressBack();  // the blocker is up: the second press is not a cancel
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ui().currState, UISTATE::LEAVE);
  EXPECT_TRUE(Shown(ui().leave));
  EXPECT_FALSE(Shown(ui().mainMenu));
  EXPECT_EQ(Asked() - asked, 1);
}

// Stay and the back key both go back to the menu a third of a second later.
TEST_F(LeavePrompt, StayAndTheBackKeyReturnToTheMenuAfterItsCloseAnimation) {
  for (const bool back : {false, true}) {
    SCOPED_TRACE(back ? "back key" : "Stay");
    OpenWithBack();
    if (back)
      PressBack();
    else
      ASSERT_TRUE(Tap(ui().leave, "Stay"));
    EXPECT_EQ(ui().uiLeave->anim->currentState(), "Close");
    app().RunSeconds(0.25);
    EXPECT_EQ(ui().currState, UISTATE::LEAVE);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ui().currState, UISTATE::MENU);
    EXPECT_FALSE(Shown(ui().leave));
    EXPECT_TRUE(Shown(ui().mainMenu));
    EXPECT_FALSE(app().device().quitRequested);
  }
  // After the prompt's own animation has ended and switched it off, it opens as new.
  OpenWithBack();
  ui().uiLeave->AnimationDone();
  EXPECT_FALSE(ui().uiLeave->anim->enabled());
  PressBack();
  EXPECT_TRUE(ui().uiLeave->anim->enabled());
  EXPECT_EQ(ui().uiLeave->anim->currentState(), "Close");
}

TEST_F(LeavePrompt, QuitEndsTheGameWithTheProfileOnDisk) {
  gm().SetMoney(1234);
  OpenWithBack();
  ASSERT_TRUE(Tap(ui().leave, "Quit"));
  EXPECT_TRUE(app().device().quitRequested);
  EXPECT_EQ(UserData::Load().money, 1234);
}

TEST_F(SettingsFixture, WithoutAQuitPromptTheBackKeyLeavesTheMenuAsItIs) {
  SetUpGameScene(app());
  app().assets().Register(std::string(Const::UI_PATH) + "Leave", nullptr);
  StoreReturningPlayer();
  ASSERT_TRUE(app().RunUntil([&] { return ui().booted(); }, 10.0));
  ASSERT_TRUE(Settle());
  const int changes = ui().stateChanges();
  PressBack();
  app().RunSeconds(0.2);
  EXPECT_EQ(ui().stateChanges(), changes);
  EXPECT_TRUE(Shown(ui().mainMenu));
}

// ---- the menu's notice of a failed save --------------------------------------------------

TEST_F(SettingsFixture, TheMenuSaysSoWhileTheProfileCannotBeSaved) {
  BootToMenu();
  const Ref<GameObject> saveFailed = scene().FindObject("SaveFailed", true);
  ASSERT_TRUE(saveFailed);
  EXPECT_FALSE(Shown(saveFailed));
  // A folder where the profile file goes makes every save fail, as a full disk would.
  const std::filesystem::path file = app().prefs().path();
  std::filesystem::remove(file);
  std::filesystem::create_directories(file / "blocked");
  OpenSettings();
  ASSERT_TRUE(Tap(ui().settings, "Sound"));  // a setting that cannot reach the disk
  PressBack();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Shown(saveFailed));
  EXPECT_FALSE(gm().Sound()) << "the game goes on with the value in memory";

  std::filesystem::remove_all(file);
  gm().SetMoney(gm().Money() + 10);  // the next save writes everything
  ui().UIState(UISTATE::MENU, 0);
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(Shown(saveFailed));
  EXPECT_FALSE(UserData::Load().sound);
}

// ---- the pause panel -------------------------------------------------------------------

class PausePanel : public SettingsFixture {
 protected:
  void SetUp() override {
    BootToMenu();
    StartPlaying();
  }
  const std::string& Count() { return pause().countdown->text; }
};

TEST_F(PausePanel, ThePauseButtonShowsOnlyWhileTheBallRolls) {
  EXPECT_TRUE(Shown(*ui().uiGameplay->pause));
  gm().IsGameplay = false;
  app().Frame();
  EXPECT_FALSE(Shown(*ui().uiGameplay->pause));
  gm().IsGameplay = true;
  player().isFinish = true;  // past the finish line
  app().Frame();
  EXPECT_FALSE(Shown(*ui().uiGameplay->pause));
  ui().uiGameplay->Pause();
  EXPECT_EQ(app().time().timeScale(), 1.0f) << "a pause asked for at the finish is not taken";
}

TEST_F(PausePanel, PauseStopsTheGameAndTheCountdownResumesItAfterThreeAndAHalfRealSeconds) {
  PauseGame();
  EXPECT_EQ(app().time().timeScale(), 0.0f);
  EXPECT_EQ(ui().currState, UISTATE::PAUSE);
  EXPECT_TRUE(Shown(pause()));
  EXPECT_TRUE(Count().empty());
  const Vec3 still = Ball();
  app().RunSeconds(2.0);
  EXPECT_EQ(Ball(), still) << "nothing moves while paused";
  PressBack();
  EXPECT_EQ(ui().currState, UISTATE::PAUSE) << "the back key leaves a pause alone";

  ASSERT_TRUE(Tap(ui().gameplay, "Resume"));
  const double pressed = app().time().realtimeSinceStartup();  // the release frame clicked
  EXPECT_EQ(pause().anim->currentState(), "Close");
  // The labels of the count, sampled in real time from the tap.
  struct Step {
    double at;
    const char* text;
  };
  for (const Step& s : {Step{0.45, ""}, Step{0.55, "3"}, Step{1.45, "3"}, Step{1.55, "2"}, Step{2.55, "1"},
                        Step{3.45, "1"}}) {
    app().RunUntil([&] { return app().time().realtimeSinceStartup() - pressed >= s.at; }, 5.0);
    EXPECT_EQ(Count(), s.text) << "at " << s.at;
    EXPECT_EQ(app().time().timeScale(), 0.0f) << "at " << s.at;
    EXPECT_EQ(Ball(), still) << "at " << s.at;
  }
  app().RunSeconds(0.1);
  EXPECT_EQ(app().time().timeScale(), 1.0f);
  EXPECT_EQ(ui().currState, UISTATE::INGAME);
  EXPECT_FALSE(Shown(pause()));
  EXPECT_FLOAT_EQ(pause().countdown->transform().localScale().x, 1.0f) << "the punch ends on the label's size";
  app().RunSeconds(0.3);
  EXPECT_GT(Ball().z, still.z + 0.5f) << "the ball rolls on";
}

TEST_F(PausePanel, ResumeAgainDuringTheCountdownStartsItOver) {
  PauseGame();
  ASSERT_TRUE(Tap(ui().gameplay, "Resume"));
  app().RunSeconds(1.2);
  ASSERT_EQ(Count(), "3");
  pause().Resume();
  app().RunSeconds(3.4);
  EXPECT_EQ(app().time().timeScale(), 0.0f) << "3.4 s after the second press";
  EXPECT_EQ(Count(), "1");
  app().RunSeconds(0.2);
  EXPECT_EQ(app().time().timeScale(), 1.0f);
  EXPECT_EQ(ui().currState, UISTATE::INGAME);
}

// A switch tapped on the pause panel is the settings' switch: applied, stored, shown there.
TEST_F(PausePanel, SwitchesTappedHereSetTheSettingsSwitches) {
  PauseGame();
  const long felt = Felt();
  for (const Setting s : {Setting::SOUND, Setting::VIBRATE, Setting::MUSIC}) {
    const bool was = Read(s).pauseSwitch;
    ASSERT_TRUE(Tap(ui().gameplay, kSwitchNames[s]));
    app().RunSeconds(0.35);
    ExpectEverywhere(s, !was);
    EXPECT_FLOAT_EQ(pause().toggleData[s].handle->anchoredPosition().x, was ? -UIPause::kKnobX : UIPause::kKnobX)
        << "the knob moves while the game stands still";
    EXPECT_FLOAT_EQ(pause().toggleData[s].backgroundOn->color.a, was ? 0.0f : 1.0f);
  }
  EXPECT_EQ(Felt(), felt) << "the pause switches do not buzz";
  EXPECT_EQ(app().time().timeScale(), 0.0f) << "still paused";
}

// Home leaves the run: the menu comes back over the same level and nothing is paid.
TEST_F(PausePanel, HomeGoesToTheMenuOverTheSameLevelWithoutPayingTheRun) {
  const int money = gm().Money();
  const int level = gm().Level();
  gm().TempMoney = 350;  // coins collected on the way
  PauseGame();
  const long asked = Asked();
  ASSERT_TRUE(Tap(ui().gameplay, "Home"));
  Tap(ui().gameplay, "Home");  // a second tap lands on the cover
  EXPECT_EQ(Asked() - asked, 1);
  EXPECT_EQ(app().time().timeScale(), 1.0f);
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::MENU && Idle(); }, 3.0));
  EXPECT_TRUE(Shown(ui().mainMenu));
  EXPECT_FALSE(Shown(ui().gameplay));
  EXPECT_EQ(gm().Money(), money);
  EXPECT_EQ(UserData::Load().money, money);
  EXPECT_EQ(gm().TempMoney, 0);
  EXPECT_EQ(gm().Level(), level);
  EXPECT_FALSE(gm().IsGameplay);

  // The next run starts unpaused, with the panel closed.
  StartPlaying();
  EXPECT_FALSE(Shown(pause()));
  EXPECT_EQ(app().time().timeScale(), 1.0f);
  EXPECT_TRUE(Shown(*ui().uiGameplay->pause));
}

// A countdown under way when Home is pressed must not put the game back in play behind
// the cover on its way to the menu.
TEST_F(PausePanel, HomeDuringTheCountdownStopsIt) {
  PauseGame();
  pause().Resume();
  app().RunSeconds(3.2);
  pause().Home();
  bool played = false;
  app().RunUntil([&] {
    played = played || ui().currState == UISTATE::INGAME;
    return ui().currState == UISTATE::MENU && Idle();
  }, 3.0);
  EXPECT_FALSE(played);
  EXPECT_EQ(ui().currState, UISTATE::MENU);
  EXPECT_TRUE(Shown(ui().mainMenu));
  EXPECT_FALSE(gm().IsGameplay);
}

}  // namespace
}  // namespace velto
