// The main menu on the real game: the upgrade price and offer, the paid and the video
// upgrade, the stage strip, the badges and the upgrade tutorial.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "content/Sprites.h"
#include "platform/services/LocalAdMediation.h"
#include "platform/ui/Image.h"
#include "support/GameFixture.h"
#include "ui/UIMenu.h"

namespace velto {
namespace {

// The expected prices fit factor x (upgradeLevel + 1 + 26 x prestige) x 200. Level 4 gives 1 x 5 x
// 200 = 1000, and level 5 gives 2 x 6 x 200 = 2400, because the factor rises there too. With
// prestige 2, level 5 gives 17 x (5 + 1 + 52) x 200 = 197200.
TEST(UpgradePrice, FollowsTheLetterAndThePrestigeRank) {
  struct Case {
    int upgradeLevel, prestige, price;
  };
  for (const Case c : {Case{1, 0, 400}, Case{4, 0, 1000}, Case{5, 0, 2400}, Case{10, 0, 8800},
                       Case{25, 0, 8 * 26 * 200}, Case{1, 1, 8 * 28 * 200}, Case{5, 2, 17 * 58 * 200}}) {
    SCOPED_TRACE(std::to_string(c.upgradeLevel) + "/" + std::to_string(c.prestige));
    EXPECT_EQ(UIMenu::UpgradePrice(c.upgradeLevel, c.prestige), c.price);
  }
}

class MainMenu : public test::GameTest {
 protected:
  void SetUp() override { BootToMenu(); }
  UIMenu& menu() { return *ui().uiMenu; }
  // An empty reference counts as not shown, and an active object under an inactive parent does
  // too, so this tells what the player can see rather than the object's own flag.
  bool Shown(const Ref<ui::Button>& b) { return b && b->gameObject().activeInHierarchy(); }
  bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
  // Tests change the manager's data first and call this afterwards, so that the menu reads the new
  // values before anything is checked.
  void Refresh() {
    menu().EnableUI();
    app().Frame();
  }
};

TEST_F(MainMenu, TheOfferNamesTheLettersThePriceAndWhetherItCanBeBought) {
  struct Case {
    int upgradeLevel, prestige, money;
    bool rvOffered;
    std::string offer, price;
    bool buyable, prestigeShown;
  };
  // The first two rows sit on the edge of the price: 400 coins buy, 399 do not. At level 26 even
  // 1000000 coins leave the button off, since there is no next letter. Texts are compared with
  // their tags, including the superscript left open at the end of the last offer.
  const Case cases[] = {
      {1, 0, 400, false, "A -> B", "400 <sprite=19>", true, false},
      {1, 0, 399, false, "A -> B", "400 <sprite=19>", false, false},
      {25, 0, 0, false, "Y -> Z", std::to_string(8 * 26 * 200) + " <sprite=19>", false, false},
      {26, 0, 1000000, false, "Z -> MAX", "MAX", false, true},
      {26, 3, 0, false, "Z <sup><sprite=0>3</sup> -> MAX", "MAX", false, true},
      {5, 2, 0, false, "E<sup><sprite=0>2</sup> -> F<sup><sprite=0>2", std::to_string(17 * 58 * 200) + " <sprite=19>",
       false, false},
  };
  gm().SetUpgradeTutorial(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offer);
    gm().SetUpgradeLevel(c.upgradeLevel);
    gm().SetPrestige(c.prestige);
    gm().SetMoney(c.money);
    gm().isRVUpgrade = c.rvOffered;
    Refresh();
    EXPECT_EQ(menu().upgradeCharacter->text, c.offer);
    EXPECT_EQ(menu().price->text, c.price);
    EXPECT_EQ(menu().upgrade->interactable(), c.buyable);
    EXPECT_EQ(Shown(menu().prestige), c.prestigeShown) << "every letter bought opens the prestige offer";
  }
}

// 10 coins are below the first price of 400, so only the flag for a finished run differs between
// the two rounds, and the two buttons must swap places.
TEST_F(MainMenu, AVideoUpgradeIsOfferedOnlyWhenTheCoinsFallShortAfterARun) {
  gm().SetUpgradeTutorial(false);
  gm().SetMoney(10);
  for (const bool afterRun : {false, true}) {
    gm().isRVUpgrade = afterRun;
    Refresh();
    EXPECT_EQ(Shown(menu().rvUpgrade), afterRun);
    EXPECT_EQ(Shown(menu().upgrade), !afterRun);
  }
}

// Level 1 costs 400, so 1000 coins leave 600. The event names the letter held before the upgrade,
// A, while the level is already 2 and the ball's zero-based letter 1.
TEST_F(MainMenu, APaidUpgradeTakesTheCoinsRaisesTheLetterAndRecolorsTheStage) {
  gm().SetUpgradeTutorial(false);
  gm().SetMoney(1000);
  Refresh();
  // Drops what starting up and refreshing logged, so that the counts below cover this one press.
  events().Clear();
  ASSERT_TRUE(Tap(ui().mainMenu, "Upgrade"));
  EXPECT_EQ(gm().Money(), 600);
  EXPECT_EQ(gm().UpgradeLevel(), 2);
  EXPECT_EQ(menu().upgradeCharacter->text, "B -> C");
  EXPECT_EQ(playerBall().currText, 1) << "the ball on the stage starts as B now";
  const auto upgrade = events().Named("upgrade");
  ASSERT_EQ(upgrade.size(), 1u);
  EXPECT_EQ(upgrade[0].params[0], (std::pair<std::string, std::string>{"starting_letter", "A"}));
  EXPECT_EQ(upgrade[0].params[1], (std::pair<std::string, std::string>{"starting_letter_int", "1"}));
  const auto clicks = events().Named("button_click");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].params[0].second, "upgrade");
  EXPECT_EQ(app().device().requests.back(), 25);

  gm().SetMoney(100);
  Refresh();
  EXPECT_FALSE(Tap(ui().mainMenu, "Upgrade")) << "an upgrade it cannot pay is not offered";
  // Goes past the disabled button: the handler must check the price itself and leave both level
  // and coins unchanged.
  menu().Upgrade();
  EXPECT_EQ(gm().UpgradeLevel(), 2);
  EXPECT_EQ(gm().Money(), 100);
}

// Near the top of the letters: the paid and the video upgrade stop at Z, and at MAX the
// menu offers neither button, even to a press that reaches an upgrade anyway.
TEST_F(MainMenu, UpgradesStopAtZAndMaxOffersNeitherUpgrade) {
  struct Case {
    int upgradeLevel, money;
    bool video;  // the press is the video upgrade, else the paid one
    int after;
    std::string offer;
    bool upgradeOffered;  // the paid button shows and can be pressed
  };
  constexpr int kLots = 100000000;
  // The Y row with no coins rises to Z by video, and the same row with coins does so by payment.
  // Both level 26 rows must stay at 26. The last row ends at X with coins to spare, the one case
  // where the paid button can still be pressed.
  const Case cases[] = {
      {24, 0, true, 25, "Y -> Z", false},
      {25, 0, true, 26, "Z -> MAX", false},
      {25, kLots, false, 26, "Z -> MAX", false},
      {26, 0, true, 26, "Z -> MAX", false},
      {26, kLots, false, 26, "Z -> MAX", false},
      {23, kLots, false, 24, "X -> Y", true},
  };
  gm().SetUpgradeTutorial(false);
  auto& mediation = *scene().FindFirst<LocalAdMediation>(true);
  mediation.settings.videoSeconds = 1.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.upgradeLevel) + (c.video ? " video" : " paid"));
    gm().SetUpgradeLevel(c.upgradeLevel);
    gm().SetMoney(c.money);
    // Set again for each row, because a video upgrade uses the flag up and the next row would then
    // start without its offer.
    gm().isRVUpgrade = true;  // a run has just ended
    ASSERT_TRUE(app().RunUntil([] { return AdsManager::Instance()->IsRewardedVideoReady(); }, 5.0));
    Refresh();
    // A press on a button that is not offered still reaches its action, as a stale tap would.
    if (!Tap(ui().mainMenu, c.video ? "RVUpgrade" : "Upgrade")) c.video ? menu().RVUpgrade() : menu().Upgrade();
    if (mediation.isShowing()) {
      // Just longer than the one-second video set above, so the close button can be pressed; the
      // half second after it leaves time for the reward to be applied.
      app().RunSeconds(1.1);
      ASSERT_TRUE(Tap(scene().FindObject("RewardedVideo"), "CloseVideo"));
      app().RunSeconds(0.5);
    }
    EXPECT_EQ(gm().UpgradeLevel(), c.after);
    EXPECT_EQ(UserData::Load().upgradeLevel, c.after) << "what the next start reads";
    EXPECT_EQ(menu().upgradeCharacter->text, c.offer);
    EXPECT_FALSE(Shown(menu().rvUpgrade)) << "the video upgrade is spent or has nothing to give";
    EXPECT_TRUE(Shown(menu().upgrade)) << "the button with the price or MAX stays in view";
    EXPECT_EQ(menu().upgrade->interactable(), c.upgradeOffered);
    if (c.after > 25) {
      EXPECT_EQ(menu().price->text, "MAX");
    }
  }
}

// The tutorial needs an upgrade that can be paid: 200 coins are short of the 400 for B, 5000 are
// enough. Buying once must switch off the saved flag, hide the veil and return the button to its
// normal sorting, or it would stay drawn above other parts of the menu.
TEST_F(MainMenu, TheUpgradeTutorialLiftsTheButtonAboveItsVeilUntilTheFirstPaidUpgrade) {
  gm().SetUpgradeTutorial(true);
  gm().SetLevel(3);
  gm().SetMoney(200);
  Refresh();
  EXPECT_FALSE(Shown(menu().tutorial)) << "not while the upgrade cannot be paid";
  gm().SetMoney(5000);
  Refresh();
  app().RunFrames(3);
  ASSERT_TRUE(Shown(menu().tutorial));
  ASSERT_TRUE(menu().upgradeCanvas);
  EXPECT_TRUE(menu().upgradeCanvas->overrideSorting);
  EXPECT_EQ(menu().upgradeCanvas->sortingOrder, 2);
  // The result of the tap is not used; what counts is that the game has not started two frames
  // later.
  Tap(ui().mainMenu, "Play");
  app().RunFrames(2);
  EXPECT_NE(ui().currState, UISTATE::INGAME) << "the veil takes presses";
  ASSERT_TRUE(Tap(ui().mainMenu, "Upgrade")) << "the lifted button takes its tap above the veil";
  EXPECT_EQ(gm().UpgradeLevel(), 2);
  EXPECT_FALSE(gm().UpgradeTutorial());
  EXPECT_FALSE(Shown(menu().tutorial));
  EXPECT_FALSE(menu().upgradeCanvas->overrideSorting);
}

// Levels 1 to 3 use a strip of their own; later levels use one that starts again every five, so
// the marker is (level - 4) % 5: 0 for level 4, 4 for level 8 and 0 again for level 9. A bonus
// stage moves the marker one further, 5 for level 13, without adding a reached mark. Otherwise the
// reached marks are one more than the marker's index.
TEST_F(MainMenu, TheStageStripMarksTheStagesReachedAndTheCurrentOne) {
  // Held until the test ends, because the labels below are compared with their Chinese text.
  const test::SpokenLanguage chinese("zh");
  struct Case {
    int level;
    bool bonus;
    bool firstStages;
    int reached;  // marks showing the reached sprite
    int current;  // the marker shown
  };
  for (const Case c : {Case{1, false, true, 1, 0}, Case{3, true, true, 3, 3}, Case{4, false, false, 1, 0},
                       Case{8, false, false, 5, 4}, Case{9, false, false, 1, 0}, Case{13, true, false, 5, 5}}) {
    SCOPED_TRACE(c.level);
    gm().SetLevel(c.level);
    gm().SetBonusLevel(c.bonus);
    Refresh();
    auto& marks = c.firstStages ? menu().progressionBar1 : menu().progressionBar;
    auto& current = c.firstStages ? menu().currentStageBar1 : menu().currentStageBar;
    EXPECT_EQ(Shown(menu().bonusDimmer1), c.firstStages);
    EXPECT_EQ(Shown(menu().bonusDimmer), !c.firstStages);
    int reached = 0;
    for (auto& mark : marks) reached += mark->sprite == menu().progressionBarSpr[1];
    EXPECT_EQ(reached, c.reached);
    // Goes through every marker, so one left on from an earlier level fails as well.
    for (int j = 0; j < static_cast<int>(current.size()); ++j)
      EXPECT_EQ(current[static_cast<std::size_t>(j)]->activeSelf(), j == c.current) << j;
    EXPECT_EQ(menu().level->text, c.bonus ? "奖励关" : "关卡" + std::to_string(c.level));
    EXPECT_EQ(menu().level1->text, "关卡" + std::to_string(c.level));
    EXPECT_EQ(menu().upgrade->transform().parent()->gameObject().activeSelf(), !c.bonus);
  }
}

// With 2 skins owned the next one costs 8000, and one coin less hides the badge. At 5 skins no
// amount of coins brings it up, as the row with 1000000 shows.
TEST_F(MainMenu, TheShopBadgeShowsWhenTheNextSkinIsAffordable) {
  struct Case {
    int totalSkin, money;
    bool badge;
  };
  for (const Case c : {Case{2, 8000, true}, Case{2, 7999, false}, Case{5, 1000000, false}, Case{0, 4000, true}}) {
    SCOPED_TRACE(std::to_string(c.totalSkin) + "/" + std::to_string(c.money));
    gm().SetTotalSkin(c.totalSkin);
    gm().SetMoney(c.money);
    Refresh();
    EXPECT_EQ(menu().notifShop->activeSelf(), c.badge);
  }
}

TEST_F(MainMenu, ButtonsToScreensThatWereNotBuiltStayHidden) {
  Refresh();
  EXPECT_TRUE(Shown(menu().play));
  EXPECT_TRUE(Shown(menu().shop)) << "the shop is built";
  const std::pair<Ref<ui::Button>, Ref<GameObject>> doors[] = {
      {menu().shop, ui().shop}, {menu().settings, ui().settings}, {menu().daily, ui().daily}};
  // Compares each button with whether its screen exists, so the check holds for screens that were
  // built and for those that were not.
  for (const auto& door : doors)
    EXPECT_EQ(Shown(door.first), static_cast<bool>(door.second)) << door.first->gameObject().name;
  EXPECT_FALSE(Shown(menu().prestige)) << "prestige is offered only once every letter is bought";
  ui().shop->SetActive(false);
  // The menu goes by this reference, so clearing it stands for a shop that was never built; the
  // next refresh must then hide the button.
  ui().shop = Ref<GameObject>();
  Refresh();
  EXPECT_FALSE(Shown(menu().shop)) << "a shop that could not be built leaves no dead button";
}

TEST_F(MainMenu, PlayLogsTheStartOfTheLevel) {
  events().Clear();
  ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  const auto start = events().Named("level_start");
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].params[0], (std::pair<std::string, std::string>{"关卡", std::to_string(gm().Level())}));
  EXPECT_EQ(start[0].params[1], (std::pair<std::string, std::string>{"starting_letter", "A"}));
  EXPECT_EQ(events().Named("button_click").at(0).params[0].second, "start");
  // The events are logged during the press itself, but the change to the game screen is only
  // checked after these frames.
  app().RunFrames(2);
  EXPECT_EQ(ui().currState, UISTATE::INGAME);
}


// The upgrade button as the menu builds it: short of coins it turns grey and takes no press
// (no shrink under the finger); with the coins it has its own colour again.
TEST_F(MainMenu, AnUnaffordableUpgradeLooksSwitchedOffNotOnlyDarker) {
  gm().SetUpgradeTutorial(false);
  gm().isRVUpgrade = false;
  gm().SetMoney(1000000);
  Refresh();
  ASSERT_TRUE(menu().upgrade->interactable());
  auto& plate = static_cast<ui::Image&>(*menu().upgrade->targetGraphic);
  const int own = plate.sprite;
  // If the button were grey to begin with, the later comparison would prove nothing.
  ASSERT_NE(own, sprites::kButtonGrey);
  // Found while the button can still be pressed. The raw pointer events below use it, because Tap
  // reports failure on a switched-off button and could not show whether it shrinks under a finger.
  const auto centre = GamePilot::ButtonCentre(*ui().mainMenu, "Upgrade");
  ASSERT_TRUE(centre);

  gm().SetMoney(0);
  Refresh();
  ASSERT_FALSE(menu().upgrade->interactable());
  EXPECT_EQ(plate.sprite, sprites::kButtonGrey);
  EXPECT_GT(plate.tint().r, 0.9f) << "grey, not a darkened colour";
  app().input().PointerDown(centre->x, centre->y);
  app().Frame();
  EXPECT_FLOAT_EQ(menu().upgrade->gameObject().GetComponent<ui::RectTransform>()->feedbackScale(), 1.0f) << "no press bounce";
  // Ends the press before the coins come back, so the button is not still held when it is switched
  // on again.
  app().input().PointerUp(centre->x, centre->y);
  app().Frame();

  gm().SetMoney(1000000);
  Refresh();
  EXPECT_EQ(plate.sprite, own);
}

}  // namespace
}  // namespace velto
