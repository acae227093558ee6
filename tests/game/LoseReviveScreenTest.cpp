// The lose screen and the revive offer as the game builds them: the consolation coins
// and exact payouts, one payout per showing, the countdown and every way the offer ends.
#include <algorithm>

#include "gameplay/LevelController.h"
#include "gameplay/PlayerMovement.h"
#include "support/RewardScreensFixture.h"

namespace velto::test {
namespace {

class LoseScreenTest : public RewardScreensTest {};

// The run's 300 and the 50 consolation coins make 350, which takes 1000 to 1350. No multiple of 58
// makes 350 (6 x 58 = 348), so the exact end value shows that nothing is lost to rounding.
TEST_F(LoseScreenTest, ContinuePaysTheRunAndTheConsolationToTheExactTotal) {
  gm->SetMoney(1000);
  gm->TempMoney = 300;
  gm->dQuestID[1] = 0;
  gm->dQuestCurrent[1] = 10;
  ShowLose();
  EXPECT_EQ(lose->reward->text, "<sprite=19> 350");
  EXPECT_EQ(lose->playerCoin->text, "1000");
  EXPECT_EQ(gm->dQuestCurrent[1], 60) << "only the 50 consolation coins count for the challenge";
  Tap("Continue");
  EXPECT_EQ(lose->reward->text, "<sprite=19> 350");
  EXPECT_EQ(lose->coinFly.temp, 58);
  // The balance holds the full sum before the 1.2 seconds run; the coin label is read only after
  // them, when the coins have arrived.
  EXPECT_EQ(gm->Money(), 1350);
  app().RunSeconds(1.2);
  EXPECT_EQ(lose->playerCoin->text, "1350");
  EXPECT_EQ(lose->coinFly.arrivals(), CoinFly::kCoinCount);
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"continue_lose"}));
  EXPECT_EQ(gm->Level(), 1) << "a loss never advances the level";
}

// The handlers are called back to back with no frame between them, so the guard must already hold
// when the first call returns. Continue comes first, so it alone is logged and pays 0 + 50.
TEST_F(LoseScreenTest, ADoubleTapOrBothButtonsPayOnce) {
  gm->SetMoney(0);
  gm->TempMoney = 0;
  ShowLose();
  lose->Continue();
  lose->Retry();
  lose->Continue();
  app().RunSeconds(1.5);
  EXPECT_EQ(gm->Money(), 50);
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"continue_lose"}));
}

TEST_F(LoseScreenTest, RetryIsOffAfterABonusStage) {
  gm->SetBonusLevel(true);
  ShowLose();
  EXPECT_FALSE(lose->retry->interactable());
  Tap("Retry");
  EXPECT_TRUE(Clicks().empty());
  gm->SetBonusLevel(false);
  ShowLose();
  EXPECT_TRUE(lose->retry->interactable());
  Tap("Retry");
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"retry"}));
}

// The first showing pays 100 + 50 = 150 and the second only its own 50. Were the first sum still
// counted as unpaid, the second payout would be 200 and the total 350. The one-payout guard must
// also open again with each showing.
TEST_F(LoseScreenTest, EachShowingAddsTheConsolationOnceToWhatIsUnpaid) {
  gm->SetMoney(0);
  gm->TempMoney = 100;
  ShowLose();
  lose->Continue();
  app().RunSeconds(0.2);
  ShowLose();  // shown again before the first payout has landed
  lose->Continue();
  app().RunSeconds(1.5);
  EXPECT_EQ(gm->Money(), 200) << "150 for the run, 50 for the second showing, nothing twice";
}

class ReviveScreenTest : public RewardScreensTest {
 protected:
  ReviveScreenTest() {
    // A small stage: the controller, a finish and the player's ball, D on the stage and
    // E in play with the starting letter B.
    GameObject& stage = scene().CreateObject("Stage");
    auto* controller = stage.AddComponent<LevelController>();
    GameObject& finish = scene().CreateObject("Finish", &stage.transform());
    finish.transform().SetLocalPosition({0, 0, 200});
    controller->finish = &finish.transform();
    GameObject& ball = scene().CreateObject("Player", &stage.transform());
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>();
    ball.AddComponent<MergeBall>()->currText = 3;
    ball.AddComponent<PlayerMovement>()->failReason = "spike";
    gm->objectParent = &scene().CreateObject("Stages");
    gm->LevelController = controller;
    controller->Init();
    gm->SetLevel(4);
    gm->SetUpgradeLevel(2);
  }
  // Counts over the whole test, not per showing, so a second declined offer brings the result to
  // 2.
  int Cancels() {
    const auto clicks = Clicks();
    return static_cast<int>(std::count(clicks.begin(), clicks.end(), "cancel_revive"));
  }
};

TEST_F(ReviveScreenTest, LeftAloneTheOfferCountsDownAndOpensTheLoseScreen) {
  ShowRevive();
  std::vector<std::string> shown{revive->countdown->text};
  // Records the label only when it changes. The limit of 200 frames makes a stuck countdown fail
  // the comparison below instead of looping forever.
  for (int i = 0; i < 200 && shown.size() < 4; ++i) {
    app().Frame();
    if (revive->countdown->text != shown.back()) shown.push_back(revive->countdown->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
  app().RunFrames(3);
  EXPECT_EQ(UIManager::Instance()->currState, UISTATE::LOSE);
  EXPECT_EQ(Cancels(), 1);
}

// The offer's clock probed a little before and after each of its seconds.
struct ReviveMoment {
  double seconds;  // since the screen was shown
  const char* label;
  bool offerStands;
};

TEST_F(ReviveScreenTest, TheLabelStepsOnEachSecondAndTheBarEndsTheOfferAtThree) {
  const ReviveMoment moments[] = {{0.95, "3", true}, {1.05, "2", true}, {1.95, "2", true},
                                  {2.05, "1", true}, {2.95, "1", true}, {3.05, "0", false}};
  // Taken before the screen is shown, so game time that passes while it opens counts towards the
  // offer.
  const double shownAt = app().time().time();
  ShowRevive();
  for (const auto& moment : moments) {
    while (app().time().time() - shownAt < moment.seconds) app().Frame();
    const double t = app().time().time() - shownAt;
    SCOPED_TRACE(std::to_string(t) + " s after the offer opened");
    EXPECT_EQ(revive->countdown->text, moment.label);
    EXPECT_EQ(UIManager::Instance()->currState != UISTATE::LOSE, moment.offerStands);
    EXPECT_EQ(Cancels(), moment.offerStands ? 0 : 1);
    // The expected fill uses the time actually reached, since the loop stops on the first frame at
    // or past the probe. For a three-second offer, t = 1.05 gives 1 - 1.05 / 3 = 0.65; past the
    // end it is held at 0.
    EXPECT_NEAR(revive->fill->fillAmount(), std::max(0.0, 1.0 - t / UIRevive::kCountdownSeconds), 0.02)
        << "the bar empties evenly";
  }
}

// The video starts with half a second of the offer left. While it runs the bar stands still but
// the label goes on to 0, hence revive_time 0. The 4 seconds at the end outlast what was left, so
// a bar that resumed would log a cancel.
TEST_F(ReviveScreenTest, AWatchedVideoRevivesWithTheSecondsLeft) {
  WaitForVideo();
  ShowRevive();
  app().RunSeconds(2.5);
  Tap("Revive");
  ASSERT_TRUE(mediation->isShowing());
  RunRealSeconds(kVideoSeconds + 0.1);
  EXPECT_NE(UIManager::Instance()->currState, UISTATE::LOSE) << "a running video halts the bar";
  Tap("CloseVideo");
  const auto reviveEvents = events().Named("revive");
  ASSERT_EQ(reviveEvents.size(), 1u);
  // Compared entry by entry, so the order counts as well. The ball's letter 3 is raised by upgrade
  // level 2 - 1 to index 4, which is E and is logged counting from 1 as 5.
  const EventParams expected{{"关卡", "4"},           {"starting_letter", "B"}, {"starting_letter_int", "2"},
                             {"ending_letter", "E"},  {"ending_letter_int", "5"}, {"fail_reason", "spike"},
                             {"revive_time", "0"},    {"connection_status", "online"}};
  EXPECT_EQ(reviveEvents[0].params, expected) << "the label kept counting while the video ran";
  EXPECT_TRUE(gm->IsRevive);
  EXPECT_EQ(events().Named("rv_rewarded")[0].params[0].second, "revive");
  app().RunSeconds(4.0);
  EXPECT_EQ(Cancels(), 0);
  EXPECT_EQ(UIManager::Instance()->currState, UISTATE::INGAME);
}

TEST_F(ReviveScreenTest, AnInstantPayoutCarriesTheLabelAtThatMoment) {
  mediation->settings.videoSeconds = 0.3;
  WaitForVideo();
  ShowRevive();
  // 2.5 seconds plus at most 0.4 for the video stays below 3, so the label still reads 1 when the
  // payout comes.
  app().RunSeconds(2.5);
  revive->Revive();
  // The video pays out as soon as it can be closed, before the label reaches 0.
  ASSERT_TRUE(app().RunUntil([&] { return mediation->videoEnded(); }, 0.4));
  mediation->Close();
  ASSERT_EQ(events().Named("revive").size(), 1u);
  // Index 6 is the place of revive_time in the event's parameter list, as in the full list of the
  // test above.
  EXPECT_EQ(events().Named("revive")[0].params[6], (std::pair<std::string, std::string>{"revive_time", "1"}));
}

// The checks fall at about 2.7 and 3.2 seconds, either side of the three-second end. A press
// without a video must therefore neither halt the clock nor start it again.
TEST_F(ReviveScreenTest, NoVideoReadyShowsTheNoticeAndTheOfferStillEndsOnTime) {
  mediation->settings.fillRate = 0.0;
  ShowRevive();
  app().RunSeconds(1.0);
  Tap("Revive");
  EXPECT_TRUE(Active(revive->notice.adsNotReady));
  app().RunSeconds(1.7);
  EXPECT_NE(UIManager::Instance()->currState, UISTATE::LOSE);
  app().RunSeconds(0.5);
  EXPECT_EQ(UIManager::Instance()->currState, UISTATE::LOSE);
  EXPECT_EQ(Cancels(), 1);
  EXPECT_FALSE(gm->IsRevive);
}

TEST_F(ReviveScreenTest, AVideoClosedEarlyDeclinesOnceAndNothingRunsAfter) {
  WaitForVideo();
  ShowRevive();
  Tap("Revive");
  RunRealSeconds(0.5);
  Tap("SkipVideo");
  app().RunFrames(2);
  EXPECT_EQ(UIManager::Instance()->currState, UISTATE::LOSE);
  // Called directly because the lose screen is already up, so the handlers themselves have to
  // ignore a finished offer.
  revive->Continue();
  revive->Revive();
  app().RunSeconds(4.0);
  EXPECT_EQ(Cancels(), 1) << "the expired bar and later presses do nothing more";
  EXPECT_FALSE(gm->IsRevive);
}

TEST_F(ReviveScreenTest, ADeclinedOfferCanBeMadeAgainOnTheNextShowing) {
  ShowRevive();
  Tap("NoThanks");
  app().RunFrames(2);
  EXPECT_EQ(Cancels(), 1);
  ShowRevive();
  EXPECT_EQ(revive->countdown->text, "3");
  // Longer than one full offer, so the second showing runs out by itself and adds its own cancel
  // to the first.
  app().RunSeconds(3.2);
  EXPECT_EQ(Cancels(), 2);
}

}  // namespace
}  // namespace velto::test
