// The prestige offer on the real game, opened from the menu: its rank texts and price,
// buying with too few and with enough coins (charged once, also on double taps), the
// rank for a rewarded video (nothing for a video closed early), the back key, and the
// menu and the stage after a new rank.
#include <gtest/gtest.h>

#include <string>

#include "platform/services/LocalAdMediation.h"
#include "support/GameFixture.h"
#include "ui/UIMenu.h"
#include "ui/UIPrestige.h"

namespace velto {
namespace {

TEST(PrestigeTexts, TheRanksAndThePriceFollowTheRankHeld) {
  struct Case {
    int prestige;
    std::string current, next;
    int price;
  };
  const Case cases[] = {
      {0, "Z", "A<sup><voffset=25><sprite=21>1", 50000},
      {1, "Z<sup><voffset=25><sprite=21>1", "A<sup><voffset=25><sprite=21>2", 55000},
      {3, "Z<sup><voffset=25><sprite=21>3", "A<sup><voffset=25><sprite=21>4", 65000},
      {-2, "Z", "A<sup><voffset=25><sprite=21>-1", 40000},  // a damaged profile still shows a rank
      {2147483647, "Z<sup><voffset=25><sprite=21>2147483647", "A<sup><voffset=25><sprite=21>2147483648", 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prestige);
    EXPECT_EQ(UIPrestige::CurrentRankText(c.prestige), c.current);
    EXPECT_EQ(UIPrestige::NextRankText(c.prestige), c.next);
    EXPECT_EQ(UIPrestige::PriceFor(c.prestige), c.price);
  }
}

class PrestigeScreen : public test::GameTest {
 protected:
  void SetUp() override {
    StorePrestigeReadyPlayer();
    BootToMenu();
    Mediation().settings.videoSeconds = 1.0;
  }
  UIPrestige& screen() { return *ui().uiPrestige; }
  LocalAdMediation& Mediation() { return *scene().FindFirst<LocalAdMediation>(true); }
  bool Shown(const Ref<GameObject>& object) { return object && object->activeInHierarchy(); }
  bool Settle() { return app().RunUntil([&] { return Idle(); }, 2.0); }

  void Open(int money, int prestige) {
    gm().SetMoney(money);
    gm().SetPrestige(prestige);
    ui().uiMenu->EnableUI();
    app().Frame();  // lays out a prestige button the refresh has just shown
    ASSERT_TRUE(Tap(ui().mainMenu, "Prestige")) << "the menu offers prestige";
    ASSERT_TRUE(Settle());
    ASSERT_EQ(ui().currState, UISTATE::PRESTIGE);
    events().Clear();
  }
  void WaitForVideo() {
    ASSERT_TRUE(app().RunUntil([&] { return AdsManager::Instance()->IsRewardedVideoReady(); }, 5.0));
  }
  int Ranked(const std::string& name) { return static_cast<int>(events().Named(name).size()); }
};

TEST_F(PrestigeScreen, OpensFromTheMenuWithTheRankAndTheSuffixedPrice) {
  Open(100000, 0);
  EXPECT_TRUE(Shown(ui().prestige));
  EXPECT_TRUE(Shown(ui().mainMenu)) << "the menu stays below the offer";
  EXPECT_EQ(screen().currPrestige->text, "Z");
  EXPECT_EQ(screen().nextPrestige->text, "A<sup><voffset=25><sprite=21>1");
  EXPECT_EQ(screen().price->text, "50K");
  EXPECT_FALSE(Shown(screen().notEnoughMoney));
  EXPECT_EQ(events().Named("button_click").size(), 0u);
}

TEST_F(PrestigeScreen, OneCoinShortCoversTheBuyButtonAndNothingIsBought) {
  const int price = 3 * 5000 + 50000;
  Open(price - 1, 3);
  EXPECT_EQ(screen().price->text, "65K");
  ASSERT_TRUE(Shown(screen().notEnoughMoney));
  Tap(ui().prestige, "BuyPrestige");  // the press lands on the cover
  screen().BuyPrestige();             // and a press that reaches the button anyway
  app().RunSeconds(0.3);
  EXPECT_EQ(gm().Money(), price - 1);
  EXPECT_EQ(gm().Prestige(), 3);
  EXPECT_EQ(gm().UpgradeLevel(), 26);
  EXPECT_EQ(ui().currState, UISTATE::PRESTIGE);
  EXPECT_EQ(Ranked("buy_prestige"), 0);
}

TEST_F(PrestigeScreen, BuyingChargesThePriceOnceResetsTheLetterAndReturnsToTheMenu) {
  gm().SetCanPrestige(true);
  Open(130000, 1);
  ASSERT_TRUE(Tap(ui().prestige, "BuyPrestige"));
  screen().BuyPrestige();  // a second tap before the menu comes back
  ASSERT_TRUE(Settle());
  EXPECT_EQ(gm().Money(), 130000 - 55000);
  EXPECT_EQ(gm().Prestige(), 2);
  EXPECT_EQ(gm().UpgradeLevel(), 1);
  EXPECT_FALSE(gm().CanPrestige());
  EXPECT_EQ(ui().currState, UISTATE::MENU);
  EXPECT_FALSE(Shown(ui().prestige));
  const auto bought = events().Named("buy_prestige");
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(bought[0].params,
            (EventParams{{"prestige_level", "2"}, {"connection_status", "online"}}));
  EXPECT_EQ(app().device().requests.back(), 25);
  const UserData stored = UserData::Load();
  EXPECT_EQ(stored.money, 75000);
  EXPECT_EQ(stored.prestige, 2);
  EXPECT_EQ(stored.upgradeLevel, 1);
  EXPECT_FALSE(stored.canPrestige);
  // The menu and the stage start from A again, at the new rank's prices.
  EXPECT_EQ(ui().uiMenu->upgradeCharacter->text, "A<sup><sprite=0>2</sup> -> B<sup><sprite=0>2");
  EXPECT_EQ(ui().uiMenu->prestigeLvl->text, "3") << "the gem counts tiers from 1: rank 2 is tier 3";
  EXPECT_EQ(ui().uiMenu->price->text, std::to_string(UIMenu::UpgradePrice(1, 2)) + " <sprite=19>");
  EXPECT_EQ(playerBall().currText, 0) << "the ball on the stage shows A";
}

TEST_F(PrestigeScreen, AVideoGrantsTheRankForNothingAndAnEarlyCloseGrantsNothing) {
  WaitForVideo();
  Open(1000, 0);
  ASSERT_TRUE(Shown(screen().notEnoughMoney)) << "the video is the way without coins";
  ASSERT_TRUE(Tap(ui().prestige, "AdsPrestige"));
  ASSERT_TRUE(Mediation().isShowing());
  EXPECT_EQ(events().Named("rv_show").at(0).params.at(0).second, "prestige");
  app().RunSeconds(0.3);
  ASSERT_TRUE(Tap(scene().FindObject("RewardedVideo"), "SkipVideo"));
  app().RunSeconds(0.5);
  EXPECT_EQ(gm().Prestige(), 0);
  EXPECT_EQ(gm().UpgradeLevel(), 26);
  EXPECT_EQ(ui().currState, UISTATE::PRESTIGE) << "the offer stays open";
  EXPECT_TRUE(Shown(ui().prestige));

  WaitForVideo();
  ASSERT_TRUE(Tap(ui().prestige, "AdsPrestige"));
  app().RunSeconds(1.1);
  ASSERT_TRUE(Tap(scene().FindObject("RewardedVideo"), "CloseVideo"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(gm().Prestige(), 1);
  EXPECT_EQ(gm().UpgradeLevel(), 1);
  EXPECT_EQ(gm().Money(), 1000) << "the video costs no coins";
  EXPECT_EQ(Ranked("watch_ads_prestige"), 1);
  EXPECT_EQ(events().Named("watch_ads_prestige")[0].params.at(0).second, "1");
  EXPECT_EQ(ui().currState, UISTATE::MENU);
  // A stale reward of that video, were the service to send it again, grants nothing more.
  AdsManager::Instance()->OnRewardedVideoAdRewarded();
  EXPECT_EQ(gm().Prestige(), 1);
}

TEST_F(PrestigeScreen, WithoutAVideoTheNoticeShowsAndTheRankStays) {
  AdsManager::Instance()->mediation = nullptr;  // no ad service at all: never a video
  Open(0, 0);
  ASSERT_TRUE(Tap(ui().prestige, "AdsPrestige"));
  EXPECT_TRUE(Shown(screen().notice.adsNotReady));
  app().RunSeconds(3.1);
  EXPECT_FALSE(Shown(screen().notice.adsNotReady));
  EXPECT_EQ(gm().Prestige(), 0);
  EXPECT_EQ(ui().currState, UISTATE::PRESTIGE);

  ASSERT_TRUE(Tap(ui().prestige, "AdsPrestige"));
  PressBack();  // leaving while the notice is up
  ASSERT_TRUE(Settle());
  Open(0, 0);
  EXPECT_FALSE(Shown(screen().notice.adsNotReady)) << "no stale notice on the next visit";
}

TEST_F(PrestigeScreen, TheBackKeyAndTheCloseButtonLeaveWithoutChangingAnything) {
  for (const bool backKey : {true, false}) {
    SCOPED_TRACE(backKey ? "back key" : "close button");
    Open(200000, 0);
    if (backKey)
      PressBack();
    else
      ASSERT_TRUE(Tap(ui().prestige, "Close"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ui().currState, UISTATE::MENU);
    EXPECT_FALSE(Shown(ui().prestige));
    EXPECT_EQ(gm().Money(), 200000);
    EXPECT_EQ(gm().Prestige(), 0);
  }
}

TEST_F(PrestigeScreen, TheMenuOffersPrestigeOnceEveryLetterIsBoughtOrAMergeUnlockedIt) {
  struct Case {
    int upgradeLevel;
    bool canPrestige;
    bool offered;
  };
  for (const Case c : {Case{26, false, true}, Case{25, false, false}, Case{3, true, true}}) {
    SCOPED_TRACE(c.upgradeLevel);
    gm().SetUpgradeLevel(c.upgradeLevel);
    gm().SetCanPrestige(c.canPrestige);
    ui().uiMenu->EnableUI();
    app().Frame();
    EXPECT_EQ(ui().uiMenu->prestige->gameObject().activeInHierarchy(), c.offered);
  }
}

// One rank for one profile: the letters of the menu's offer and the offer's "now" show the
// rank held, the menu's gem the tier (rank + 1); the offer's "next" is what the letters
// carry once it is taken.
TEST_F(PrestigeScreen, TheMenuAndTheOfferShowTheSameRank) {
  struct Case {
    int prestige, upgradeLevel;
  };
  const Case cases[] = {{0, 26}, {1, 26}, {5, 26}, {0, 7}, {1, 12}, {5, 3}};
  const std::string mark = "<sup><voffset=25><sprite=21>";
  for (const Case c : cases) {
    SCOPED_TRACE(std::to_string(c.prestige) + "/" + std::to_string(c.upgradeLevel));
    gm().SetUpgradeLevel(c.upgradeLevel);
    gm().SetCanPrestige(c.upgradeLevel < 26);  // a merge past Y unlocked the offer early
    Open(1000000, c.prestige);
    const std::string held = std::to_string(c.prestige);
    const std::string next = std::to_string(c.prestige + 1);
    EXPECT_EQ(ui().uiMenu->prestigeLvl->text, next) << "the gem shows the tier, one above the rank held";
    EXPECT_EQ(screen().currPrestige->text, c.prestige == 0 ? "Z" : "Z" + mark + held);
    EXPECT_EQ(screen().nextPrestige->text, "A" + mark + next);
    const std::string& letters = ui().uiMenu->upgradeCharacter->text;
    EXPECT_EQ(letters.find("<sprite=0>"), c.prestige == 0 ? std::string::npos : letters.find("<sprite=0>" + held));
    ASSERT_TRUE(Tap(ui().prestige, "BuyPrestige"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ui().uiMenu->prestigeLvl->text, std::to_string(c.prestige + 2)) << "the gem moves up one tier";
    EXPECT_EQ(ui().uiMenu->upgradeCharacter->text, "A<sup><sprite=0>" + next + "</sup> -> B<sup><sprite=0>" + next);
  }
}

}  // namespace
}  // namespace velto
