// Every screen in each language the game ships, in a real window: every letter of every
// shown label has its glyph (none falls back to '?') and every label's text stays inside
// its frame. The walk through the game writes screenshots/<language>/<screen>.png, the
// pictures the README's gallery is made from (tools/make_gallery.py).
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "display/ScreenshotFixture.h"
#include "platform/Font.h"
#include "platform/RichText.h"
#include "platform/ui/Label.h"
#include "platform/services/LocalAdMediation.h"
#include "platform/ui/RectTransform.h"
#include "ui/rewards/UIShop.h"

namespace velto {
namespace {

using namespace std::chrono_literals;
using namespace test;

// The letters of a UTF-8 text that the font atlas cannot draw.
std::string LettersWithoutGlyph(const std::string& text) {
  const FontAtlas& atlas = FontAtlas::Shared();
  const Glyph* unknown = atlas.Find(U'\uFFFF');
  std::string missing;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3F);
    // A letter left out of a full atlas keeps its width but has no picture: as lost as a '?'.
    const Glyph* glyph = atlas.Find(c);
    const bool leftOut = c > U'~' && glyph->quad.uvMin == glyph->quad.uvMax;
    // A line break is layout, not a letter.
    if (c != U'?' && c != U'\n' && (glyph == unknown || leftOut)) missing += text.substr(i, length);
    i += length;
  }
  return missing;
}

class LanguageShots : public ScreenshotTest, public ::testing::WithParamInterface<const char*> {
 protected:
  LanguageShots() : ScreenshotTest(std::string("language-") + GetParam()), language_(GetParam()) {}

  // Every label the screen shows draws all its letters, inside its frame.
  void ExpectLabelsFit(const Ref<GameObject>& screen, int atLeast = 4) {
    ASSERT_TRUE(screen);
    int checked = 0;
    for (ui::Label* label : screen->GetComponentsInChildren<ui::Label>()) {
      if (!label->gameObject().activeInHierarchy() || label->text.empty()) continue;
      ++checked;
      SCOPED_TRACE(label->gameObject().name + ": " + label->text);
      EXPECT_EQ(LettersWithoutGlyph(PlainText(label->text)), "");
      const Vec2 room = label->rectTransform()->rect().size();
      const float size = label->DrawnFontSize();
      EXPECT_LE(label->layout().width * size, room.x + 1.0f) << "wider than its frame";
      EXPECT_LE(static_cast<float>(label->layout().lines) * size, room.y + 1.0f) << "taller than its frame";
    }
    EXPECT_GE(checked, atLeast) << "the screen shows its labels";
  }

  // The screen as the player sees it now, kept as <language>/<name>.png, and its labels checked.
  void ExpectScreen(const std::string& name, const Ref<GameObject>& screen, int atLeast = 1) {
    SCOPED_TRACE(name);
    Shot(std::string(GetParam()) + "/" + name + ".png");
    ExpectLabelsFit(screen, atLeast);
  }
  void Switch(UISTATE state) {
    ui().UIState(state, 0);
    ASSERT_TRUE(app().RunUntil([&] { return ui().currState == state && Idle(); }, 2.0)) << static_cast<int>(state);
  }
  void BackToMenu() {
    ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::MENU && Idle(); }, 8.0)) << "no menu";
    app().RunSeconds(0.5);
  }
  LocalAdMediation& Mediation() { return *scene().FindFirst<LocalAdMediation>(true); }
  Ref<GameObject> Video() { return Ref<GameObject>(scene().FindObject("RewardedVideo")); }
  // Leaves a rewarded video running on the simulated clock at once, as if it had been watched.
  void WatchToTheEnd() {
    for (int frame = 0; frame < 400 && !Mediation().videoEnded(); ++frame) app().RunSeconds(0.25);
    ASSERT_TRUE(Mediation().videoEnded());
    app().RunFrames(2);
  }
  // The first upgrade completes the first challenge slot.
  void ArmTheUpgradeChallenge() {
    gm().dQuestID[0] = 2;
    gm().dQuestCurrent[0] = 0;
    gm().dQuestRequirement[0] = 1;
    gm().dQuestCompletion[0] = false;
    gm().IsQuestComplete = false;
  }

  SpokenLanguage language_;
};

TEST_P(LanguageShots, TheMenuAndTheDailyPageDrawEveryLetterInsideItsFrame) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  UserData profile = UserData::Load();
  profile.currentStreak = 2;
  profile.lastClaimTime = UserData::FormatDateTime(app().gameClock().Now() - 3h);
  profile.Save();
  BootToMenu();
  app().RunSeconds(1.1);
  const Picture menu = Shot(std::string("menu-") + GetParam() + ".png");
  ExpectText(menu, ui().mainMenu, "Level");
  ExpectLabelsFit(ui().mainMenu);

  ASSERT_TRUE(Tap(ui().mainMenu, "Daily"));
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::DAILY && Idle(); }, 2.0));
  app().RunSeconds(0.3);
  const Picture daily = Shot(std::string("daily-") + GetParam() + ".png");
  ExpectText(daily, ui().daily, "NextReward");
  ExpectLabelsFit(ui().daily);
}

// A new player with a rank already, so the upgrade reads "A★1 -> B★1" beside its price.
TEST_P(LanguageShots, EveryScreenOfTheGameDrawsEveryLetterInsideItsFrame) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  UserData profile = UserData::Load();
  profile.money = 200000;  // enough for the rank's first upgrade and a skin
  profile.prestige = 1;
  profile.currentStreak = 2;
  profile.lastClaimTime = UserData::FormatDateTime(app().gameClock().Now() - 3h);
  profile.Save();
  SetUpGameScene(app());
  app().RunSeconds(0.8);
  ExpectScreen("loading", ui().loadingScreen, 2);
  ASSERT_TRUE(app().RunUntil([&] { return ui().booted(); }, 10.0));
  app().RunSeconds(0.8);
  ExpectScreen("first-tutorial", ui().firstTutorial, 4);
  ASSERT_TRUE(Tap(ui().firstTutorial, "Next"));
  app().RunSeconds(0.7);
  ExpectScreen("first-tutorial-2", ui().firstTutorial, 4);
  ASSERT_TRUE(Tap(ui().firstTutorial, "Start"));
  app().RunSeconds(0.5);
  ExpectScreen("control-tutorial", ui().tutorial, 3);
  ASSERT_TRUE(Tap(ui().tutorial, "Close"));
  ASSERT_TRUE(app().RunUntil([&] { return gm().IsGameplay; }, 3.0)) << "the run did not start";
  app().RunSeconds(1.0);
  ExpectScreen("hud", ui().gameplay);
  ASSERT_TRUE(Tap(ui().gameplay, "Pause"));
  app().RunSeconds(0.6);
  ExpectScreen("pause", ui().gameplay, 2);
  ASSERT_TRUE(Tap(ui().gameplay, "Home"));
  BackToMenu();

  ExpectScreen("menu", ui().mainMenu, 4);
  ASSERT_TRUE(Tap(ui().mainMenu, "Settings"));
  app().RunSeconds(0.6);
  ExpectScreen("settings", ui().settings, 5);
  PressBack();
  BackToMenu();
  PressBack();
  app().RunSeconds(0.6);
  ExpectScreen("leave", ui().leave, 4);
  ASSERT_TRUE(Tap(ui().leave, "Stay"));
  BackToMenu();

  ASSERT_TRUE(Tap(ui().mainMenu, "Daily"));
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::DAILY && Idle(); }, 2.0));
  app().RunSeconds(0.5);
  ExpectScreen("daily", ui().daily, 4);
  ASSERT_TRUE(Tap(ui().daily, "ChallengesTab"));
  app().RunSeconds(0.7);
  ExpectScreen("daily-challenges", ui().daily, 4);
  ASSERT_TRUE(Tap(ui().daily, "Close"));
  BackToMenu();

  ArmTheUpgradeChallenge();
  ASSERT_TRUE(Tap(ui().mainMenu, "Upgrade"));
  app().RunSeconds(0.5);
  ExpectScreen("challenge-done", ui().challengeDone, 2);
  app().RunSeconds(3.5);

  ASSERT_TRUE(Tap(ui().mainMenu, "Shop"));
  app().RunSeconds(0.8);
  ExpectScreen("shop", ui().shop, 3);
  ASSERT_TRUE(Tap(ui().shop, "BuySkin"));
  app().RunSeconds(1.6);
  ExpectScreen("shop-picking", ui().shop, 2);
  ASSERT_TRUE(app().RunUntil([&] { return !ui().uiShop->isDrawing(); }, 6.0));
  ASSERT_TRUE(Tap(ui().shop, "Next"));
  app().RunSeconds(0.7);
  ExpectScreen("shop-progress-skins", ui().shop, 2);
  gm().SetUpgradeLevel(26);  // every letter bought: the menu offers the prestige
  PressBack();
  BackToMenu();
  ExpectScreen("menu-every-letter", ui().mainMenu, 4);
  ASSERT_TRUE(Tap(ui().mainMenu, "Prestige"));
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::PRESTIGE && Idle(); }, 2.0));
  app().RunSeconds(0.5);
  ExpectScreen("prestige", ui().prestige, 5);
  ASSERT_TRUE(Tap(ui().prestige, "Close"));
  BackToMenu();

  gm().TempMoney = 350;
  Switch(UISTATE::INGAME);
  Switch(UISTATE::WIN);
  app().RunSeconds(0.75);
  ExpectScreen("win", ui().win, 3);
  ASSERT_TRUE(app().RunUntil([&] { return AdsManager::Instance()->IsRewardedVideoReady(); }, 5.0));
  ASSERT_TRUE(Tap(ui().win, "WatchAds"));
  Mediation().settings.fillRate = 0.0;  // no next video: the revive offer shows its notice
  app().RunSeconds(1.2);
  ASSERT_TRUE(Video()) << "no video is showing";
  ExpectScreen("rewarded-video", Video(), 3);
  WatchToTheEnd();
  ExpectScreen("rewarded-video-end", Video(), 2);
  Mediation().Close();
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::PROGRESS_SKIN && Idle(); }, 4.0));
  app().RunSeconds(2.0);
  ExpectScreen("skin-progress", ui().progressSkin, 3);
  ASSERT_TRUE(app().RunUntil([&] { return Tap(ui().progressSkin, "Continue"); }, 4.0));
  BackToMenu();

  Switch(UISTATE::INGAME);
  Switch(UISTATE::REVIVE);
  app().RunSeconds(1.2);
  ExpectScreen("revive", ui().revive, 3);
  ASSERT_TRUE(Tap(ui().revive, "Revive"));
  app().RunSeconds(0.3);
  ExpectScreen("revive-no-video", ui().revive, 3);
  gm().TempMoney = 120;
  ASSERT_TRUE(Tap(ui().revive, "NoThanks"));
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::LOSE && Idle(); }, 2.0));
  app().RunSeconds(0.3);
  ExpectScreen("lose", ui().lose, 3);
  app().device().reachability = Reachability::NotReachable;
  Switch(UISTATE::INGAME);
  Switch(UISTATE::LOSE);
  app().RunSeconds(0.3);
  ASSERT_TRUE(ui().noConnection && ui().noConnection->activeInHierarchy()) << "the card waits for the network";
  ExpectScreen("no-connection", ui().noConnection, 3);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageShots, ::testing::Values("en", "zh"),
                         [](const auto& row) { return std::string(row.param); });

}  // namespace
}  // namespace velto
