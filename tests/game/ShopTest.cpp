// The skin shop as the game builds it: buying with the draw, damaged skin orders, wearing a
// skin, the free coins by video, the pages, the free progress skin, and the faults around
// them (too few coins, double taps, a video closed early, a reward notified twice).
#include <fmt/format.h>

#include <set>

#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "ui/rewards/UIShop.h"

#include "support/RewardScreensFixture.h"

namespace velto::test {
namespace {

// Drives a single shop screen, built from its template, without booting the whole game. A purchase
// test first sets coins, owned skins and order on gm, then calls OpenShop; a tap or BuySkin starts
// the draw, and RunDraw steps the frames until it is over. Results are read from gm, from the
// shop's labels and cells, from the logged events and from what was stored. Skins 0 to 5 have
// cells in the draw, skin 0 being owned from the start, while 6 to 8 are the ones GetFreeSkin
// hands out.
class ShopTest : public RewardScreensTest {
 protected:
  ShopTest() { gm->skinBought[0] = true; }

  // The shop from its template, set up the way the boot does it, then opened.
  void OpenShop() {
    // The order of steps matters: the screen is hidden while its component is looked up and Init
    // runs through to its end, and only then does Show bring it up with EnableUI. Values set on gm
    // before this call are what the shop then displays.
    auto* manager = UIManager::Instance();
    GameObject& canvas = manager->win->transform().parent()->gameObject();
    manager->shop = &Screen(canvas, content::BuildShopScreen, "Shop");
    manager->shop->SetActive(false);
    manager->uiShop = shop = manager->shop->GetComponent<UIShop>();
    ASSERT_TRUE(RunToEnd(shop->Init()));
    Show(*manager->shop, [this] { shop->EnableUI(); });
  }

  // Taps a skin cell the way a finger does.
  void TapCell(int skin) {
    ui::RectTransform* rect = ui::RectOf(*shop->skin[static_cast<std::size_t>(skin)]);
    const Vec2 at = app().ui().ViewCenterOf(*rect);
    app().input().PointerDown(at.x, at.y);
    app().Frame();
    app().input().PointerUp(at.x, at.y);
    app().Frame();
  }

  // The cells 0..5 the draw lights, frame by frame, until the draw ends.
  std::vector<int> RunDraw(double limit = 6.0) {
    std::vector<int> lit;
    // The limit is in seconds of 60 frames, so 6.0 allows 360 frames and a draw that hangs cannot
    // hold up the run. If no draw is under way the result is empty.
    for (int frames = 0; shop->isDrawing() && frames < limit * 60; ++frames) {
      app().Frame();
      // A cell is noted only when it differs from the last one noted, so a step that lights the
      // same cell again leaves no entry.
      for (int i = 0; i < UIShop::kSaleCells; ++i)
        if (shop->lockedSkin[static_cast<std::size_t>(i)]->sprite == shop->selectedLockedSkin &&
            (lit.empty() || lit.back() != i))
          lit.push_back(i);
    }
    return lit;
  }

  std::vector<int> RevealedSkins() {
    std::vector<int> skins;
    // The sales in order, taken from the get_skin events, whose first parameter is the skin number
    // as text.
    for (const auto& e : events().Named("get_skin")) skins.push_back(std::stoi(e.params.at(0).second));
    return skins;
  }
  bool Locked(int skin) { return shop->skinButton[static_cast<std::size_t>(skin)]->locked->activeSelf(); }
  // The result is compared with skinSpr: entry 0 is an owned skin that is not worn, 1 the worn
  // skin and 2 a locked one.
  int CellSprite(int skin) { return shop->skinImg[static_cast<std::size_t>(skin)]->sprite; }
  // Asks the prefs and not gm, so it shows that the purchase was stored; a missing key counts as
  // not owned.
  bool StoredOwned(int skin) { return app().prefs().GetInt(fmt::format("SaveSkinBought{}", skin), 0) == 1; }
  long Vibrations() { return app().device().requests.count(); }

  UIShop* shop = nullptr;
};

TEST_F(ShopTest, TooFewCoinsLeaveEverythingAsItWas) {
  // One coin under the first price of 4000, the largest amount that must still be refused.
  gm->SetMoney(3999);
  OpenShop();
  EXPECT_EQ(shop->price->text, "4000");
  EXPECT_TRUE(Active(shop->notEnoughMoney));
  EXPECT_FALSE(Active(shop->notif));
  const long vibrations = Vibrations();
  Tap("BuySkin");
  app().RunSeconds(1.0);
  EXPECT_FALSE(shop->isDrawing());
  EXPECT_EQ(gm->Money(), 3999);
  EXPECT_EQ(gm->TotalSkin(), 0);
  EXPECT_EQ(Vibrations(), vibrations) << "no press feedback at all";
  EXPECT_TRUE(Clicks().empty());
  EXPECT_FALSE(BlockerUp());
  EXPECT_EQ(shop->money->text, "3999");
}

TEST_F(ShopTest, TheFirstPurchaseDrawsTakesThePriceAndPutsTheSkinOn) {
  // Exactly the first price, the smallest amount that buys.
  gm->SetMoney(4000);
  OpenShop();
  EXPECT_TRUE(UIManager::Instance()->canBuy);
  EXPECT_TRUE(Active(shop->notif));
  Tap("BuySkin");
  EXPECT_TRUE(shop->isDrawing());
  EXPECT_TRUE(BlockerUp());
  EXPECT_TRUE(Active(shop->purchasing));
  EXPECT_EQ(shop->money->text, "0") << "the price shows at once";
  EXPECT_EQ(gm->Money(), 4000) << "and is taken at the reveal";
  const std::vector<int> lit = RunDraw();
  EXPECT_EQ(RevealedSkins(), std::vector<int>{2});
  EXPECT_EQ(gm->Money(), 0);
  EXPECT_EQ(gm->TotalSkin(), 1);
  EXPECT_EQ(gm->SkinUsed(), 2);
  EXPECT_FALSE(Locked(2));
  EXPECT_EQ(CellSprite(2), shop->skinSpr[1]);
  EXPECT_EQ(CellSprite(0), shop->skinSpr[0]);
  EXPECT_EQ(shop->price->text, "6000");
  EXPECT_TRUE(Active(shop->notEnoughMoney));
  EXPECT_FALSE(Active(shop->purchasing));
  EXPECT_FALSE(BlockerUp());
  EXPECT_TRUE(shop->buySkin->interactable());
  EXPECT_EQ(Clicks(), std::vector<std::string>{"buy_skin"});
  ASSERT_FALSE(lit.empty());
  EXPECT_EQ(lit.back(), 2) << "the draw ends on the ordered skin";
  for (int cell : lit) EXPECT_NE(cell, 0) << "only locked cells light up";
  // What a restart reads back: the skin, the price and the count together.
  const UserData stored = UserData::Load();
  EXPECT_EQ(stored.money, 0);
  EXPECT_EQ(stored.totalSkin, 1);
  EXPECT_EQ(stored.usedSkin, 2);
  EXPECT_TRUE(StoredOwned(2));
}

TEST_F(ShopTest, TheDrawSlowsDownAndLastsAboutFourSeconds) {
  // The draw may light the same cell twice running, which would merge two of its steps
  // into one measured gap; a fixed seed keeps the measured steps the same every run.
  Random::Seed(20261225);
  gm->SetMoney(4000);
  OpenShop();
  const double start = app().time().time();
  // Called directly, so that no frames spent on a tap enter the times measured from start.
  shop->BuySkin();
  std::vector<double> changes;
  // -2 matches no cell, so the first cell lit is recorded even if it is cell 0.
  int lastLit = -2;
  while (shop->isDrawing() && app().time().time() - start < 6.0) {
    app().Frame();
    for (int i = 0; i < UIShop::kSaleCells; ++i)
      if (shop->lockedSkin[static_cast<std::size_t>(i)]->sprite == shop->selectedLockedSkin && i != lastLit) {
        changes.push_back(app().time().time() - start);
        lastLit = i;
      }
  }
  // The length includes the stand of the last pick. With a draw of 4.4 s, for example, the last
  // change must come before 4.4 - 0.9 = 3.5 s.
  const double length = app().time().time() - start;
  EXPECT_GT(length, 4.0);
  EXPECT_LT(length, 4.7);
  // Guards changes[1] and changes.back() below, which would read outside a list that is too short.
  ASSERT_GE(changes.size(), 4u);
  EXPECT_LT(changes[1] - changes[0], 0.35) << "quick at first";
  EXPECT_GT(length - changes.back(), 0.9) << "the final pick stands a second before the reveal";
}

TEST_F(ShopTest, ADoubleTapOnBuyMakesOnePurchase) {
  // Enough for several skins, so an unwanted second sale cannot be hidden by a lack of coins. The
  // later BuySkin, made after the first draw has ended, is a proper purchase, which is why 4000 +
  // 6000 are gone at the end.
  gm->SetMoney(20000);
  OpenShop();
  Tap("BuySkin");
  Tap("BuySkin");  // the blocker takes this one
  shop->BuySkin();  // and a second call while the draw runs is ignored
  RunDraw();
  shop->BuySkin();
  RunDraw();
  EXPECT_EQ(RevealedSkins(), (std::vector<int>{2, 5}));
  EXPECT_EQ(gm->Money(), 20000 - 4000 - 6000);
  EXPECT_EQ(gm->TotalSkin(), 2);
}

TEST_F(ShopTest, ADrawCutShortByHidingTheShopCostsNothingAndTheShopStillSells) {
  gm->SetMoney(4000);
  OpenShop();
  shop->BuySkin();
  app().RunSeconds(1.0);
  // Hiding the shop ends the draw before the reveal, the point at which the price is taken. The
  // five seconds that follow outlast what was left of the draw, so one that kept running would be
  // caught.
  UIManager::Instance()->shop->SetActive(false);
  app().RunSeconds(5.0);
  EXPECT_EQ(gm->Money(), 4000);
  EXPECT_EQ(gm->TotalSkin(), 0);
  EXPECT_TRUE(RevealedSkins().empty());
  // Reopening must show nothing of the broken-off draw: not the label already lowered to 0, not
  // the purchasing mark, not a lit cell. The tap further down also needs the blocker to be gone.
  Show(*UIManager::Instance()->shop, [this] { shop->EnableUI(); });
  EXPECT_EQ(shop->money->text, "4000");
  EXPECT_FALSE(Active(shop->purchasing));
  EXPECT_EQ(CellSprite(0), shop->skinSpr[1]) << "the worn skin shows as worn again";
  for (int i = 0; i < UIShop::kSaleCells; ++i)
    EXPECT_NE(shop->lockedSkin[static_cast<std::size_t>(i)]->sprite, shop->selectedLockedSkin) << i;
  Tap("BuySkin");
  RunDraw();
  EXPECT_EQ(RevealedSkins(), std::vector<int>{2});
  EXPECT_EQ(gm->Money(), 0);
}

struct OrderCase {
  // Each digit is a skin number plus one, and the leading 1 stands for skin 0, which is not sold.
  // So "136254" reads 0, 2, 5, 1, 4, 3 and sells 2, 5, 1, 4, 3.
  const char* order;
  std::vector<int> sold;
  bool logged;  // the order could not be used
};

// Keeps the helpers of ShopTest and adds the parameter, so each order is played on a fresh shop.
class ShopOrderTest : public ShopTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(ShopOrderTest, BuyingAllFiveSellsEachSkinOnceAtRisingPrices) {
  gm->skinOrder = GetParam().order;
  // The five prices add up to exactly this: 4000 + 6000 + 8000 + 10000 + 12000 = 40000, so the
  // last purchase leaves 0.
  gm->SetMoney(40000);
  OpenShop();
  // Cleared after the shop has opened, so the check below sees only what is logged from the first
  // purchase on.
  log::ClearRecent();
  const int prices[] = {4000, 6000, 8000, 10000, 12000};
  int expected = 40000;
  for (int price : prices) {
    EXPECT_EQ(shop->price->text, std::to_string(price));
    Tap("BuySkin");
    ASSERT_TRUE(shop->isDrawing());
    RunDraw();
    expected -= price;
    EXPECT_EQ(gm->Money(), expected);
  }
  EXPECT_EQ(RevealedSkins(), GetParam().sold);
  EXPECT_EQ(log::Contains("cannot be used"), GetParam().logged);
  // Skin 0 was owned before and 1 to 5 are the five just sold; skin 6 stays locked because the
  // shop does not sell it.
  for (int skin = 0; skin <= 5; ++skin) EXPECT_TRUE(gm->skinBought[static_cast<std::size_t>(skin)]) << skin;
  EXPECT_FALSE(gm->skinBought[6]);
  EXPECT_EQ(gm->TotalSkin(), 5);
  EXPECT_TRUE(Active(shop->soldOut));
  EXPECT_FALSE(shop->buySkin->interactable());
  EXPECT_FALSE(UIManager::Instance()->canBuy);
  // With this many coins only the sold-out state can refuse the next call.
  gm->SetMoney(50000);
  shop->BuySkin();
  EXPECT_FALSE(shop->isDrawing()) << "sold out for good";
  EXPECT_EQ(gm->Money(), 50000);
}

// The first two orders are usable and followed as written. The other three are too short, repeat a
// digit, or hold digits above 6; each is logged and replaced by the sequence 2, 5, 1, 4, 3, so the
// player can still buy all five skins.
INSTANTIATE_TEST_SUITE_P(Orders, ShopOrderTest,
                         ::testing::Values(OrderCase{"136254", {2, 5, 1, 4, 3}, false},
                                           OrderCase{"165432", {5, 4, 3, 2, 1}, false},
                                           OrderCase{"1362", {2, 5, 1, 4, 3}, true},
                                           OrderCase{"133333", {2, 5, 1, 4, 3}, true},
                                           OrderCase{"197254", {2, 5, 1, 4, 3}, true}));

TEST_F(ShopTest, TheFifthPurchaseHasNoRoulette) {
  // The owned flags and the purchase count are separate values, so both are set here to describe
  // the same state. Four purchases put the price at 4000 + 4 * 2000 = 12000.
  for (int skin : {1, 2, 4, 5}) gm->skinBought[static_cast<std::size_t>(skin)] = true;
  gm->SetTotalSkin(4);
  gm->SetMoney(12000);
  OpenShop();
  const double start = app().time().time();
  shop->BuySkin();
  // Skin 3 is the only locked cell left, so there is nothing to choose between and the draw is
  // just the one-second stand of the final pick.
  EXPECT_EQ(RunDraw(), std::vector<int>{3}) << "one pick, the ordered skin";
  EXPECT_NEAR(app().time().time() - start, 1.0, 0.1);
  EXPECT_EQ(gm->Money(), 0);
  EXPECT_TRUE(Active(shop->soldOut));
}

TEST_F(ShopTest, AnOrderChangedSinceTheLastSessionNeverSellsAnOwnedSkin) {
  gm->skinBought[2] = true;
  gm->skinBought[5] = true;
  gm->SetTotalSkin(2);
  gm->SetMoney(30000);
  // Less one, the digits read 0, 4, 3, 2, 1, 5. Going by position, the third purchase would sell
  // skin 2 again; the first skin named that is not yet owned is 4. Two earlier purchases make the
  // price 4000 + 2 * 2000 = 8000.
  gm->skinOrder = "154326";  // names skin 2 third
  OpenShop();
  shop->BuySkin();
  RunDraw();
  EXPECT_EQ(RevealedSkins(), std::vector<int>{4});
  EXPECT_EQ(gm->TotalSkin(), 3);
  EXPECT_EQ(gm->Money(), 30000 - 8000);
}

TEST_F(ShopTest, TappingAnOwnedSkinWearsItAndALockedOneDoesNothing) {
  gm->skinBought[3] = true;
  gm->SetSkinUsed(3);
  OpenShop();
  EXPECT_EQ(CellSprite(3), shop->skinSpr[1]);
  EXPECT_TRUE(shop->skinBtn[3]->isOn());
  TapCell(0);
  EXPECT_EQ(gm->SkinUsed(), 0);
  EXPECT_EQ(UserData::Load().usedSkin, 0) << "stored at once";
  EXPECT_EQ(CellSprite(0), shop->skinSpr[1]);
  EXPECT_EQ(CellSprite(3), shop->skinSpr[0]);
  TapCell(4);
  EXPECT_EQ(gm->SkinUsed(), 0) << "a locked skin cannot be worn";
  EXPECT_EQ(CellSprite(4), shop->skinSpr[2]);
  TapCell(3);
  EXPECT_EQ(gm->SkinUsed(), 3) << "and the first one can be worn again";
}

TEST_F(ShopTest, ABoughtSkinCanBeSwappedBackForTheOldOne) {
  gm->SetMoney(4000);
  OpenShop();
  shop->BuySkin();
  RunDraw();
  ASSERT_EQ(gm->SkinUsed(), 2);
  TapCell(0);
  EXPECT_EQ(gm->SkinUsed(), 0) << "the old skin's toggle was turned off by the reveal";
  EXPECT_FALSE(shop->skinBtn[2]->isOn());
}

TEST_F(ShopTest, FreeCoinsArePaidOnceInSixSteps) {
  gm->SetMoney(1000);
  WaitForVideo();
  OpenShop();
  Tap("FreeCoins");
  ASSERT_TRUE(mediation->isShowing());
  // The video runs on real time, hence RunRealSeconds. The extra 0.1 s takes it past its full
  // length, which is what earns the reward.
  RunRealSeconds(kVideoSeconds + 0.1);
  Tap("CloseVideo");
  // The reward is 3500 - 1000 = 2500 coins, and 2500 / 6 rounds down to 416 per flying coin. Five
  // arrivals give 1000 + 5 * 416 = 3080, and the last one sets the total of 3500 instead of adding
  // 416, so the remainder of 4 is not lost.
  EXPECT_EQ(shop->coinFly.temp, 416);
  EXPECT_EQ(shop->coinFly.tempTotalCoin, 3500);
  EXPECT_TRUE(BlockerUp());
  std::vector<std::string> shown;
  // At most 120 frames, two seconds. The label is read in the frame an arrival is counted, so two
  // coins landing in the same frame would leave fewer than six entries.
  for (int i = 0; i < 120 && shop->coinFly.arrivals() < CoinFly::kCoinCount; ++i) {
    const int before = shop->coinFly.arrivals();
    app().Frame();
    if (shop->coinFly.arrivals() != before) shown.push_back(shop->money->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"1416", "1832", "2248", "2664", "3080", "3500"}));
  EXPECT_EQ(gm->Money(), 3500);
  EXPECT_FALSE(BlockerUp());
  EXPECT_EQ(shop->price->text, "4000") << "the price and badge refresh at the end";
  EXPECT_FALSE(Active(shop->notif));
  ads->OnRewardedVideoAdRewarded();  // a second reward notification pays nothing
  app().RunSeconds(1.5);
  EXPECT_EQ(gm->Money(), 3500);
  EXPECT_EQ(events().Named("rv_rewarded").size(), 1u);
  const auto click = events().Named("get_coins_click");
  ASSERT_EQ(click.size(), 1u);
  // The click event carries the coins held before the reward.
  EXPECT_EQ(click[0].params.at(0).second, "1000");
  EXPECT_EQ(events().Named("rv_attempt").at(0).params.at(0).second, "get_coins");
}

TEST_F(ShopTest, AFreeCoinsVideoClosedEarlyPaysNothing) {
  gm->SetMoney(1000);
  WaitForVideo();
  OpenShop();
  Tap("FreeCoins");
  // Half a second is short of the video's length, so it is left by its skip button. The two
  // seconds afterwards leave time for a coin flight, had one been started by mistake.
  RunRealSeconds(0.5);
  Tap("SkipVideo");
  app().RunSeconds(2.0);
  EXPECT_EQ(gm->Money(), 1000);
  EXPECT_EQ(shop->money->text, "1000");
  EXPECT_TRUE(events().Named("rv_rewarded").empty());
  EXPECT_FALSE(BlockerUp());
}

TEST_F(ShopTest, NoVideoReadyShowsTheNoticeForThreeSeconds) {
  // A fill rate of zero keeps a video from becoming ready, which is also why WaitForVideo is not
  // called here.
  mediation->settings.fillRate = 0.0;
  OpenShop();
  Tap("FreeCoins");
  EXPECT_TRUE(Active(shop->notice.adsNotReady));
  // The two checks, at 2.8 s and at 2.8 + 0.4 = 3.2 s, close in on the three seconds from both
  // sides.
  app().RunSeconds(2.8);
  EXPECT_TRUE(Active(shop->notice.adsNotReady));
  app().RunSeconds(0.4);
  EXPECT_FALSE(Active(shop->notice.adsNotReady));
  // 100 is the fixture's own starting amount, as this test sets none.
  EXPECT_EQ(gm->Money(), 100);
}

TEST_F(ShopTest, PagesSlideOneAtATime) {
  OpenShop();
  Tap("Next");
  const long vibrations = Vibrations();
  shop->Prev(false);  // while the slide runs: the click plays, the page stays
  EXPECT_EQ(Vibrations(), vibrations + 1);
  // Long enough for the slide to end. Had the refused Prev been kept for later, the page would be
  // back at 0.
  app().RunSeconds(0.6);
  EXPECT_EQ(shop->page, 1);
  EXPECT_FALSE(shop->next->gameObject().activeSelf());
  EXPECT_TRUE(shop->prev->gameObject().activeSelf());
  // The page in view sits at zero and the other waits one kPageOffset aside, page 0 to the left
  // and page 1 to the right.
  EXPECT_EQ(shop->containerSkin[1]->anchoredPosition(), Vec2(0.0f));
  EXPECT_EQ(shop->containerSkin[0]->anchoredPosition(), Vec2(-UIShop::kPageOffset, 0.0f));
  EXPECT_EQ(shop->pages[1]->sprite, shop->pagesSpr[1]);
  Tap("Prev");
  app().RunSeconds(0.6);
  EXPECT_EQ(shop->page, 0);
  EXPECT_EQ(shop->containerSkin[1]->anchoredPosition(), Vec2(UIShop::kPageOffset, 0.0f));
  shop->Prev(true);  // nothing before the first page
  app().RunSeconds(0.6);
  EXPECT_EQ(shop->page, 0);
  // A call that has nowhere to go must still leave the shop ready for the next click.
  EXPECT_TRUE(shop->canClick);
}

TEST_F(ShopTest, TheFreeSkinIsUnlockedStoredAndWornQuietly) {
  gm->SetRandomSkin(7);
  OpenShop();
  UIManager::Instance()->shop->SetActive(false);  // the progress screen calls it with the shop hidden
  const long vibrations = Vibrations();
  shop->GetFreeSkin();
  EXPECT_TRUE(gm->skinBought[7]);
  EXPECT_EQ(gm->SkinUsed(), 7);
  EXPECT_EQ(gm->TotalSkin(), 0) << "a progress skin is no purchase";
  EXPECT_FALSE(Locked(7));
  EXPECT_TRUE(shop->skinBtn[7]->interactable());
  EXPECT_TRUE(shop->skinBtn[7]->isOn());
  EXPECT_EQ(CellSprite(7), shop->skinSpr[1]);
  EXPECT_EQ(Vibrations(), vibrations);
  EXPECT_TRUE(StoredOwned(7));
  EXPECT_EQ(UserData::Load().usedSkin, 7);
}

TEST_F(ShopTest, AFreeSkinTargetOutOfRangeBecomesAProgressSkin) {
  OpenShop();
  struct Case {
    int stored;
    int given;
  };
  // The progress skins are 6 to 8, and a target outside them moves to the nearer end: -1 and 2
  // become 6, 42 becomes 8. The second case gives skin 6 again although it is already owned.
  for (const Case c : {Case{-1, 6}, Case{2, 6}, Case{42, 8}}) {
    // Cleared in each round, so every case has to log its own message.
    log::ClearRecent();
    gm->SetRandomSkin(c.stored);
    shop->GetFreeSkin();
    EXPECT_EQ(gm->SkinUsed(), c.given) << c.stored;
    EXPECT_TRUE(gm->skinBought[static_cast<std::size_t>(c.given)]);
    EXPECT_TRUE(log::Contains("is no progress skin")) << c.stored;
  }
  EXPECT_FALSE(gm->skinBought[2]) << "no shop skin given away";
  EXPECT_EQ(gm->TotalSkin(), 0);
}

TEST_F(ShopTest, TheFreeSkinWorksWithoutTheShopsGrid) {
  // This component has had no Init and has no cells, so GetFreeSkin must unlock, wear and store
  // the skin without touching a grid.
  UIShop& bare = *scene().CreateObject("BareShop").AddComponent<UIShop>();
  gm->SetRandomSkin(8);
  bare.GetFreeSkin();
  EXPECT_TRUE(gm->skinBought[8]);
  EXPECT_EQ(gm->SkinUsed(), 8);
  EXPECT_TRUE(StoredOwned(8));
}

}  // namespace
}  // namespace velto::test
