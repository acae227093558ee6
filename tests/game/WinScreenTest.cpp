// The win screen as the game builds it: the needle's multiplier, the plain and the
// multiplied payout with exact totals, the video's failure paths, the review prompt,
// the no-connection blocker, and the faults around one payout per showing.
#include <cmath>
#include <set>
#include <string>

#include "content/VideoAdCard.h"
#include "platform/Tween.h"

#include "support/RewardScreensFixture.h"

namespace velto::test {
namespace {

TEST(WinNeedleTest, TheNeedleAnglePicksTheMultiplier) {
  struct Zone {
    float z;
    int multiplier;
  };
  // Angles outside one turn are folded into it first: -80 counts as 280 and gives 3, 440 counts as
  // 80 and gives 3, and -370 counts as 350 and gives 4.
  const Zone zones[] = {
      {10, 4},  {40, 2},  {80, 3},  {343, 2}, {345, 4}, {280, 3}, {65, 4},   {90, 4},  {270, 4},
      {297, 4}, {18, 4},  {18.5f, 2}, {344, 4}, {0, 4},   {-80, 3}, {-17, 2}, {440, 3}, {-370, 4},
  };
  for (const auto& zone : zones) EXPECT_EQ(UIWin::MultiplierAt(zone.z), zone.multiplier) << "z = " << zone.z;
}

// Each bound of the zones with the multiplier just below it, exactly on it (every
// comparison is strict) and just above it.
struct ZoneEdge {
  float bound;
  int below, at, above;
};
// Between the bounds lie the 2 and 3 zones, and 4 is what remains. A bound belongs to neither
// neighbour, so even 65, where 2 meets 3, gives 4.
constexpr ZoneEdge kZoneEdges[] = {{18, 4, 4, 2},  {65, 2, 4, 3},  {90, 3, 4, 4},
                                   {270, 4, 4, 3}, {297, 3, 4, 2}, {344, 2, 4, 4}};

TEST(WinNeedleTest, EveryZoneEdgeIsStrict) {
  constexpr float kLittle = 0.01f;
  for (const auto& edge : kZoneEdges) {
    EXPECT_EQ(UIWin::MultiplierAt(edge.bound - kLittle), edge.below) << "just below " << edge.bound;
    EXPECT_EQ(UIWin::MultiplierAt(edge.bound), edge.at) << "at " << edge.bound;
    EXPECT_EQ(UIWin::MultiplierAt(edge.bound + kLittle), edge.above) << "just above " << edge.bound;
  }
}

class WinScreenTest : public RewardScreensTest {
 protected:
  // Freezes the needle where the test wants it.
  void HoldNeedleAt(float z) {
    // The swing has to be stopped first, or its tween would write its own angle over this one on
    // the next frame. Call this after ShowWin, which starts the swing.
    DOKill(win->needle->transform());
    win->needle->transform().SetLocalEulerAngles({0.0f, 0.0f, z});
  }
  void PlayVideoToTheEnd() {
    // An ASSERT in a helper leaves only the helper: the test that called it runs on, so its own
    // checks must still catch a missing payout.
    ASSERT_TRUE(mediation->isShowing()) << "the video is on screen";
    // The extra 0.1 s carries the video past its end, since the close button is offered only then.
    RunRealSeconds(kVideoSeconds + 0.1);
    Tap("CloseVideo");
  }
};

TEST_F(WinScreenTest, TheNeedleSweepsThroughUprightAndThePreviewFollowsIt) {
  gm->TempMoney = 100;
  ShowWin();
  // One frame is 3 degrees of swing; the tween starts on the frame after the refresh.
  constexpr float kFrame = 7.0f;
  EXPECT_NEAR(win->NeedleAngle(), 90.0f, kFrame);
  // The sweep takes a second from 90 to -90, so half a second brings it to 0. The tolerance of 7
  // degrees covers two frames of swing and a little more.
  RunRealSeconds(0.5);
  // remainder folds the angle into -180 to 180; a needle just past upright may read 359, which
  // becomes -1 and compares as close to 0.
  const float upright = std::remainder(win->NeedleAngle(), 360.0f);
  EXPECT_NEAR(upright, 0.0f, kFrame) << "halfway through the first second the needle stands upright";
  EXPECT_EQ(win->rewardText->text, "<sprite=19> 400");
  RunRealSeconds(0.5);
  EXPECT_NEAR(std::remainder(win->NeedleAngle(), 360.0f), -90.0f, kFrame);
  RunRealSeconds(0.5);
  EXPECT_NEAR(std::remainder(win->NeedleAngle(), 360.0f), 0.0f, kFrame) << "and swings back";
}

// Continue pays the plain reward, yet the needle swings on and the preview keeps showing
// what the run's coins would be under it, frame by frame.
TEST_F(WinScreenTest, AfterContinueThePreviewKeepsFollowingTheNeedle) {
  gm->TempMoney = 100;
  ShowWin();
  Tap("Continue");
  std::set<std::string> shown;
  for (int frame = 0; frame < 60; ++frame) {  // a second: the needle sweeps from end to end
    app().Frame();
    // Read after the frame, so the preview must have been written from the needle's new angle and
    // not from that of the frame before.
    const int multiplier = UIWin::MultiplierAt(win->NeedleAngle());
    // An ASSERT stops at the first wrong frame instead of reporting up to 60 of them.
    ASSERT_EQ(win->rewardText->text, "<sprite=19> " + std::to_string(100 * multiplier)) << "frame " << frame;
    shown.insert(win->rewardText->text);
  }
  EXPECT_EQ(shown.size(), 3u) << "the preview passed through every multiplier";
  EXPECT_EQ(win->reward->text, "<sprite=19> 100") << "the paid amount stays the plain reward";
}

// The same edges on the screen's own needle, read back through its rotation, in the
// preview the player sees.
TEST_F(WinScreenTest, ThePreviewChangesMultiplierAtEachZoneEdgeOfTheNeedle) {
  constexpr float kSide = 0.5f;  // well above the rotation's rounding
  gm->TempMoney = 100;
  ShowWin();
  for (const auto& edge : kZoneEdges) {
    // For the bound 18 this holds the needle at 17.5 and expects 400, then at 18.5 and expects
    // 200. The bound itself is left out, as the angle read back from a rotation is not exact.
    for (const auto& [z, multiplier] : {std::pair{edge.bound - kSide, edge.below}, std::pair{edge.bound + kSide, edge.above}}) {
      HoldNeedleAt(z);
      app().Frame();
      EXPECT_EQ(win->rewardText->text, "<sprite=19> " + std::to_string(100 * multiplier)) << "needle at " << z;
    }
  }
}

TEST_F(WinScreenTest, ShowingTheScreenFillsItsLabelsAndBanner) {
  gm->TempMoney = 12345;
  gm->SetMoney(77);
  gm->SetLevel(9);
  gm->SetBonusLevel(true);
  ShowWin();
  EXPECT_EQ(win->reward->text, "<sprite=19> 12.34K");
  EXPECT_EQ(win->playerCoin->text, "77");
  EXPECT_EQ(win->level->text, "9");
  // The bonus flag swaps the two banners, yet the level label is filled all the same.
  EXPECT_TRUE(Active(win->bonus));
  EXPECT_FALSE(Active(win->levelBanner));
  EXPECT_FALSE(Active(win->notice.adsNotReady));
}

TEST_F(WinScreenTest, ContinuePaysTheRunsCoinsInSixStepsToTheExactTotal) {
  gm->SetMoney(500);
  gm->TempMoney = 1000;
  ShowWin();
  Tap("Continue");
  EXPECT_EQ(gm->Money(), 1500) << "the payout is stored whole as the coins take off";
  // 1000 / 6 is cut to 166, which leaves 4 over. The first five coins each add 166 to the label,
  // from 500 to 1330, and the last one sets it to the exact 1500.
  EXPECT_EQ(win->coinFly.temp, 166);
  EXPECT_TRUE(BlockerUp());
  std::vector<std::string> shown;
  // The limit of 80 frames ends the loop even if a coin never lands; the list compared below would
  // then be too short.
  for (int i = 0; i < 80 && win->coinFly.arrivals() < CoinFly::kCoinCount; ++i) {
    const int before = win->coinFly.arrivals();
    app().Frame();
    if (win->coinFly.arrivals() != before) shown.push_back(win->playerCoin->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"666", "832", "998", "1164", "1330", "1500"}));
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"continue_win"}));
  EXPECT_EQ(app().device().requests.size(), 7u) << "one vibration for the press, one per coin";
  EXPECT_TRUE(BlockerUp()) << "the blocker stays until the next screen switch";
}

TEST_F(WinScreenTest, DoubleTapsPayOnceAndTheVideoButtonIsDeadAfterContinue) {
  gm->SetMoney(0);
  gm->TempMoney = 300;
  ShowWin();
  // The handlers are called directly, without a press, so the screen's own guard has to refuse the
  // repeats and not the input blocker.
  win->Continue();
  win->Continue();
  win->WatchAds();
  app().RunSeconds(1.3);
  EXPECT_EQ(gm->Money(), 300);
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"continue_win"}));
  EXPECT_TRUE(events().Named("rv_attempt").empty());
}

TEST_F(WinScreenTest, TheMultiplierVideoPaysTheRunTimesTheNeedlesMultiplier) {
  WaitForVideo();
  gm->SetMoney(40);
  gm->TempMoney = 250;
  // The coins challenge stands at 400 of 500, so the payout will carry it past its requirement.
  gm->dQuestID[1] = 1;
  gm->dQuestCurrent[1] = 400;
  gm->dQuestRequirement[1] = 500;
  ShowWin();
  // 80 lies between 65 and 90, so the multiplier is 3: 250 x 3 = 750 is paid, and 40 + 750 = 790
  // is the new balance. Each of the six coins carries 125 with nothing left over.
  HoldNeedleAt(80.0f);
  Tap("WatchAds");
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"claim_x3"}));
  EXPECT_EQ(events().Named("multiply_click")[0].params,
            (EventParams{{"multiply_type", "x3"}, {"multiply_before", "250"}, {"connection_status", "online"}}));
  EXPECT_EQ(events().Named("rv_show").size(), 1u);
  PlayVideoToTheEnd();
  EXPECT_EQ(gm->Money(), 790);
  EXPECT_EQ(win->reward->text, "<sprite=19> 750");
  EXPECT_EQ(win->coinFly.temp, 125);
  EXPECT_EQ(events().Named("multiply_reward")[0].params,
            (EventParams{{"multiply_type", "x3"}, {"multiply_result", "750"}, {"connection_status", "online"}}));
  EXPECT_EQ(events().Named("rv_rewarded").size(), 1u);
  // 400 + 750 = 1150: progress is not capped at the requirement of 500.
  EXPECT_EQ(gm->dQuestCurrent[1], 1150) << "the multiplied coins count for the coins challenge";
  EXPECT_FALSE(gm->IsQuestComplete) << "but raise no notice on this path";
  app().RunSeconds(1.2);
  EXPECT_EQ(win->playerCoin->text, "790");
  EXPECT_TRUE(Clicks() == std::vector<std::string>{"claim_x3"}) << "no continue_win on the video path";
}

TEST_F(WinScreenTest, TheVideoCountsDownAndOffersItsCloseOnlyAtTheEnd) {
  WaitForVideo();
  ShowWin();
  Tap("WatchAds");
  auto* view = scene().FindFirst<VideoAdCard>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->countdown->text, "2");
  EXPECT_TRUE(Active(view->skipButton));
  EXPECT_FALSE(Active(view->closeButton));
  EXPECT_FALSE(Active(view->earned));
  // Past the end the two buttons change places: skipping gives way to closing, and the earned mark
  // replaces the countdown.
  RunRealSeconds(kVideoSeconds + 0.1);
  EXPECT_FALSE(Active(view->skipButton));
  EXPECT_TRUE(Active(view->closeButton));
  EXPECT_TRUE(Active(view->earned));
  EXPECT_FALSE(Active(view->countdownBadge));
}

TEST_F(WinScreenTest, AVideoClosedEarlyPaysThePlainRewardOnce) {
  WaitForVideo();
  gm->SetMoney(0);
  gm->TempMoney = 200;
  ShowWin();
  // At 0 the multiplier is 4, so a payout of 800 would show that the multiplied reward was given
  // for an unfinished video. The claim_x4 click is still logged, followed by the plain continue.
  HoldNeedleAt(0.0f);
  Tap("WatchAds");
  RunRealSeconds(0.5);
  Tap("SkipVideo");
  EXPECT_EQ(gm->Money(), 200);
  EXPECT_EQ(events().Named("rv_show_fail").size(), 1u);
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"claim_x4", "continue_win"}));
  EXPECT_TRUE(events().Named("rv_rewarded").empty());
  // Waits past the coin flight and the exit, so a second payout arriving late would be seen.
  app().RunSeconds(2.0);
  EXPECT_EQ(gm->Money(), 200);
}

TEST_F(WinScreenTest, NoVideoReadyShowsTheNoticeForThreeSecondsAndPaysNothing) {
  mediation->settings.fillRate = 0.0;  // never fills
  gm->SetMoney(10);
  gm->TempMoney = 100;
  ShowWin();
  Tap("WatchAds");
  EXPECT_TRUE(Active(win->notice.adsNotReady));
  EXPECT_TRUE(Active(win->notice.checkConnection));
  const float before = win->NeedleAngle();
  app().RunSeconds(0.2);
  EXPECT_NE(win->NeedleAngle(), before) << "the needle keeps swinging";
  app().RunSeconds(1.8);
  Tap("WatchAds");  // a second request 2 s later starts the 3 s again
  // This is 4.5 s after the first tap but only 2.5 s after the second, so the notice is still up
  // only if its time was started afresh. Another 0.6 s passes the new end.
  app().RunSeconds(2.5);
  EXPECT_TRUE(Active(win->notice.adsNotReady));
  app().RunSeconds(0.6);
  EXPECT_FALSE(Active(win->notice.adsNotReady));
  EXPECT_EQ(gm->Money(), 10);
  EXPECT_FALSE(BlockerUp()) << "no input blocker is left behind";
  // The failed request must not have used up the one payout: the plain 100 is still paid on top of
  // 10.
  Tap("Continue");
  EXPECT_EQ(gm->Money(), 110);
}

TEST_F(WinScreenTest, TheReviewPromptComesOnlyAfterLevelOneWhenAllowed) {
  struct ReviewCase {
    int level;
    bool allowed;
    bool storeFails;
    int launches;
  };
  const ReviewCase cases[] = {{1, true, false, 1}, {1, false, false, 0}, {2, true, false, 0}, {1, true, true, 0}};
  for (const auto& c : cases) {
    // All cases share one app, so events are cleared and launches are counted as a difference from
    // the start of the case.
    events().Clear();
    const int launchesBefore = review->launchCount();
    gm->SetLevel(c.level);
    ads->firebaseInit->rating_popup = c.allowed;
    review->failRequests = c.storeFails;
    ShowWin();
    // The two waits, 0.25 s and then 0.2 s, lie on either side of the 0.3 s delay.
    app().RunSeconds(0.25);
    EXPECT_EQ(review->launchCount(), launchesBefore) << "not before 0.3 s";
    app().RunSeconds(0.2);
    EXPECT_EQ(review->launchCount() - launchesBefore, c.launches) << "level " << c.level;
    EXPECT_EQ(events().Named("rating_prompt").size(), static_cast<std::size_t>(c.launches));
  }
}

TEST_F(WinScreenTest, OfflineTheBlockerCoversTheScreenUntilTheNetworkReturns) {
  auto& noConnection = UIManager::Instance()->noConnection;
  app().device().reachability = Reachability::NotReachable;
  ShowWin();
  EXPECT_TRUE(Active(noConnection));
  app().RunSeconds(3.0);
  EXPECT_TRUE(Active(noConnection)) << "it stays while offline";
  app().device().reachability = Reachability::ViaCarrierData;
  // The blocker need not go in the very frame the network returns; it has 1.1 s to notice.
  EXPECT_TRUE(app().RunUntil([&] { return !Active(noConnection); }, 1.1));

  gm->noConnectionBlock = false;
  app().device().reachability = Reachability::NotReachable;
  ShowWin();
  EXPECT_FALSE(Active(noConnection)) << "the remote switch turns the blocker off";
}

TEST_F(WinScreenTest, AfterABonusStageOrWithEveryProgressSkinTheExitAdvancesTheLevel) {
  struct ExitCase {
    bool bonus;
    bool allSkins;
    int levelAfter;
    bool bonusAfter;
  };
  // Without the skin progress screen in this build the normal win also goes straight on.
  const ExitCase cases[] = {{true, false, 6, false}, {false, true, 6, false}, {false, false, 6, false}};
  for (const auto& c : cases) {
    gm->SetLevel(5);
    gm->SetBonusLevel(c.bonus);
    // Skins 6, 7 and 8 are the ones meant by every progress skin. They are written in both
    // directions, so a case does not inherit them from the one before.
    for (int skin : {6, 7, 8}) gm->skinBought[static_cast<std::size_t>(skin)] = c.allSkins;
    gm->TempMoney = 60;
    ShowWin();
    win->Continue();
    app().RunSeconds(1.4);
    EXPECT_EQ(gm->Level(), 5) << "the exit waits 1.5 s";
    app().RunSeconds(0.2);
    EXPECT_EQ(gm->Level(), c.levelAfter);
    EXPECT_EQ(gm->BonusLevel(), c.bonusAfter);
  }
}

TEST_F(WinScreenTest, AScreenShownAgainDuringTheCoinFlyCannotPayTheRunTwice) {
  gm->SetMoney(0);
  gm->TempMoney = 600;
  ShowWin();
  win->Continue();
  app().RunSeconds(0.4);
  // Showing the screen again could make its button live once more. If that also allowed a new
  // payout, the balance would end at 1200.
  ShowWin();  // a late state switch refreshes the screen mid-flight
  win->Continue();
  app().RunSeconds(1.5);
  EXPECT_EQ(gm->Money(), 600);
}

TEST_F(WinScreenTest, QuittingWhileTheCoinsFlyLeavesTheWholePayoutStored) {
  gm->SetMoney(20);
  gm->TempMoney = 480;
  ShowWin();
  win->Continue();
  app().RunSeconds(0.3);
  // No coin has landed yet, so the total read next cannot have been built up by arrivals.
  ASSERT_EQ(win->coinFly.arrivals(), 0) << "still in the air";
  // Reads the stored record and not the running game's balance: 20 + 480 = 500 has to be saved
  // already.
  EXPECT_EQ(UserData::Load().money, 500) << "what a restart would read";
}

}  // namespace
}  // namespace velto::test
