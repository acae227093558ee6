// The local rewarded-video provider: loading with its fill rate and delay, the video's
// countdown and close button, and the notifications a mediation SDK sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/LocalAdMediation.h"
#include "support/HeadlessApp.h"

namespace velto::test {
namespace {

// Keeps the callbacks in one list so tests can compare their order as well as their number. Error
// codes go to a second list, which grows only on a failed show.
struct RecordingListener : RewardedVideoListener {
  std::vector<std::string> calls;
  std::vector<int> errorCodes;
  void OnRewardedVideoAdOpened() override { calls.push_back("opened"); }
  void OnRewardedVideoAdClosed() override { calls.push_back("closed"); }
  void OnRewardedVideoAvailabilityChanged(bool available) override {
    calls.push_back(available ? "available" : "unavailable");
  }
  void OnRewardedVideoAdStarted() override { calls.push_back("started"); }
  void OnRewardedVideoAdEnded() override { calls.push_back("ended"); }
  void OnRewardedVideoAdRewarded() override { calls.push_back("rewarded"); }
  void OnRewardedVideoAdShowFailed(const AdError& error) override {
    calls.push_back("failed");
    errorCodes.push_back(error.code);
  }
};

// A view that records what the provider shows on it.
class RecordingCreative final : public AdCreative {
 public:
  // Static because the provider builds the view from a template, so a test has no instance to
  // configure beforehand. The pointer must be set before a video starts, as ShowCountdown uses it
  // unchecked.
  static inline std::vector<int>* countdowns = nullptr;
  static inline int closeShown = 0;
  void ShowCountdown(int secondsLeft) override { countdowns->push_back(secondsLeft); }
  void ShowCloseButton() override { ++closeShown; }
};

class LocalAdMediationTest : public ::testing::Test {
 protected:
  // The recorder's static state outlives a single test, so each fixture points it at its own list
  // and zeroes the close count. The listener is attached before Init, so the first availability
  // change is recorded too.
  LocalAdMediationTest() {
    RecordingCreative::countdowns = &countdowns;
    RecordingCreative::closeShown = 0;
    ads = app.scene().CreateObject("Ads").AddComponent<LocalAdMediation>();
    ads->settings = {.fillRate = 1.0, .loadDelaySeconds = 1.0, .videoSeconds = 3.0};
    ads->creative = std::make_shared<Template>(Template{"Video", [](GameObject& root) {
                                                          root.AddComponent<RecordingCreative>();
                                                        }});
    ads->SetRewardedVideoListener(&listener);
  }

  // Waits up to two seconds for the one-second load. The "available" call stays in the listener's
  // list, so tests that compare later calls exactly clear it first.
  void LoadOne() {
    ads->Init("key");
    ASSERT_TRUE(app.app.RunUntil([&] { return ads->IsRewardedVideoAvailable(); }, 2.0));
  }
  // Null when no video view is in the scene.
  RecordingCreative* View() { return app.scene().FindFirst<RecordingCreative>(); }

  HeadlessApp app;
  RecordingListener listener;
  std::vector<int> countdowns;
  LocalAdMediation* ads = nullptr;
};

TEST_F(LocalAdMediationTest, BecomesReadyAfterTheLoadDelayAndAgainAfterEachShow) {
  EXPECT_FALSE(ads->IsRewardedVideoAvailable());
  ads->Init("velto-key");
  EXPECT_EQ(ads->appKey(), "velto-key");
  // The two runs, 0.9 and then 1.1 seconds in total, lie on either side of the one-second delay.
  app.app.RunSeconds(0.9);
  EXPECT_FALSE(ads->IsRewardedVideoAvailable()) << "ready before the load delay";
  app.app.RunSeconds(0.2);
  EXPECT_TRUE(ads->IsRewardedVideoAvailable());

  ads->ShowRewardedVideo("multiply");
  EXPECT_FALSE(ads->IsRewardedVideoAvailable()) << "a shown video is used up";
  // The video lasts three seconds, so at 1.1 seconds it is still playing when the next one becomes
  // ready.
  app.app.RunSeconds(1.1);
  EXPECT_TRUE(ads->IsRewardedVideoAvailable()) << "the next video loads while this one plays";
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"available", "unavailable", "opened", "started", "available"}));
}

TEST_F(LocalAdMediationTest, NoFillNeverBecomesReady) {
  ads->settings.fillRate = 0.0;
  ads->Init("key");
  // Ten times the load delay. The list must stay empty as well, since availability never changed
  // and nothing should be announced.
  app.app.RunSeconds(10.0);
  EXPECT_FALSE(ads->IsRewardedVideoAvailable());
  EXPECT_TRUE(listener.calls.empty());
}

TEST_F(LocalAdMediationTest, APartialFillRetriesUntilAVideoLoads) {
  // At this rate a first attempt more often fails than succeeds, so the provider has to try again
  // without another Init. The short delay keeps the retries well inside the 20-second limit.
  ads->settings.fillRate = 0.3;
  ads->settings.loadDelaySeconds = 0.1;
  ads->Init("key");
  EXPECT_TRUE(app.app.RunUntil([&] { return ads->IsRewardedVideoAvailable(); }, 20.0));
}

TEST_F(LocalAdMediationTest, AWatchedVideoCountsDownShowsCloseAndPaysOnClose) {
  LoadOne();
  ads->ShowRewardedVideo("revive");
  ASSERT_NE(View(), nullptr) << "the video view is on screen";
  EXPECT_EQ(ads->placement(), "revive");
  app.app.RunSeconds(3.1);
  // A three-second video reports four values, because the full length and zero are both shown.
  EXPECT_EQ(countdowns, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(RecordingCreative::closeShown, 1);
  EXPECT_TRUE(ads->isShowing()) << "the player closes the video, not the provider";
  // Drops the loading and opening calls, so the next comparison covers the close alone.
  listener.calls.clear();

  View()->RequestClose();
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"rewarded", "closed"}));
  // The view is looked for only after another frame has run, not straight after the close request.
  app.app.RunFrames(1);
  EXPECT_EQ(View(), nullptr) << "the view leaves the screen";
  EXPECT_FALSE(ads->isShowing());
}

TEST_F(LocalAdMediationTest, ClosingEarlyIsAShowFailureAndPaysNothing) {
  LoadOne();
  ads->ShowRewardedVideo("multiply");
  // Half of the three seconds, so the reward has not been earned yet.
  app.app.RunSeconds(1.5);
  listener.calls.clear();
  View()->RequestClose();
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"failed", "closed"}));
  EXPECT_EQ(listener.errorCodes, (std::vector<int>{AdMediationService::kErrorClosedEarly}));
  // The view may or may not still be in the scene here, as no frame has run since the close; both
  // cases must leave the two calls as they are.
  if (auto* view = View()) view->RequestClose();
  EXPECT_EQ(listener.calls.size(), 2u) << "a second close of the same video does nothing";
}

TEST_F(LocalAdMediationTest, ShowingWithNothingLoadedFailsOnTheNextFrame) {
  ads->Init("key");
  ads->ShowRewardedVideo("upgrade");
  // The failure is held back until a frame runs, so a caller can finish its own work after asking
  // for the show before it hears the result.
  EXPECT_TRUE(listener.calls.empty()) << "never inside the call";
  app.app.RunFrames(1);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"failed"}));
  EXPECT_EQ(listener.errorCodes, (std::vector<int>{AdMediationService::kErrorNoFill}));
  EXPECT_EQ(View(), nullptr);
}

TEST_F(LocalAdMediationTest, WithoutAViewTheVideoEndsByItselfAndPays) {
  // Without a view there is nobody to request a close, so the provider has to finish the show
  // itself once the three seconds are over.
  ads->creative = nullptr;
  LoadOne();
  ads->ShowRewardedVideo("get_coin");
  app.app.RunSeconds(3.1);
  EXPECT_FALSE(ads->isShowing());
  EXPECT_EQ(listener.calls.back(), "closed");
  // The reward comes just before the close, the same order as when a player closes a watched
  // video.
  EXPECT_EQ(listener.calls[listener.calls.size() - 2], "rewarded");
}

TEST_F(LocalAdMediationTest, TheVideoRunsOnRealTimeWhileTheGameIsPaused) {
  LoadOne();
  // Set after loading, so the test covers the video's countdown only and not the load delay.
  app.app.time().SetTimeScale(0.0f);
  ads->ShowRewardedVideo("prestige");
  app.app.RunSeconds(3.1);
  EXPECT_TRUE(ads->videoEnded());
}

}  // namespace
}  // namespace velto::test
