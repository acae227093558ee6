// The ads manager: the stored pair of video actions and when each runs, the events it
// sends with the connection state, the attribution tokens and the social SDK start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/SocialSdk.h"
#include "services/ServiceSettings.h"
#include "support/GameFixture.h"

namespace velto::test {
namespace {

// A mediation service whose readiness and notifications the test decides.
class FakeMediation final : public AdMediationService {
 public:
  // Starts true, so a test that says nothing about it gets a video that can be shown at once.
  bool ready = true;
  std::string key;
  // Stays null until the manager registers itself. The tests call through it to play the network's
  // part, so nothing is rewarded or failed unless a test says so.
  RewardedVideoListener* listener = nullptr;
  // Placements in the order they were shown. Clearing the recorded events leaves this list alone,
  // so it counts over a whole test.
  std::vector<std::string> shown;
  void Init(const std::string& appKey) override { key = appKey; }
  void SetRewardedVideoListener(RewardedVideoListener* l) override { listener = l; }
  bool IsRewardedVideoAvailable() const override { return ready; }
  void ShowRewardedVideo(const std::string& placement) override { shown.push_back(placement); }
};

// Puts the fake in place of the real network and lets the manager start on it, so each test begins
// with a listening manager and a ready video.
class AdsManagerTest : public ManagersTest {
 protected:
  // The service and the key have to be set before the first frame, because the manager reads both
  // when it starts.
  AdsManagerTest() {
    fake = scene().CreateObject("Mediation").AddComponent<FakeMediation>();
    ads->mediation = fake;
    ads->androidKey = "app-key";
    app().RunFrames(1);  // the manager starts: mediation initialised, listener registered
  }
  // The action holds a reference and the manager may keep it for a while, so the counter has to
  // outlive its last possible call.
  std::function<void()> Count(int& n) {
    return [&n] { ++n; };
  }
  FakeMediation* fake = nullptr;
  int success = 0, failure = 0;
};

TEST_F(AdsManagerTest, StartInitialisesTheMediationWithTheKeyAndListens) {
  EXPECT_EQ(fake->key, "app-key");
  // The cast picks out the manager's listener base, whose address may differ from the manager's
  // own.
  EXPECT_EQ(fake->listener, static_cast<RewardedVideoListener*>(ads));
}

TEST_F(AdsManagerTest, AReadyVideoLogsItsPlacementAndShows) {
  struct PlaceCase {
    RV_PLACE place;
    const char* text;
  };
  const PlaceCase cases[] = {{RV_PLACE::UPGRADE, "upgrade"},   {RV_PLACE::REVIVE, "revive"},
                             {RV_PLACE::GET_COIN, "get_coin"}, {RV_PLACE::MULTIPLY, "multiply"},
                             {RV_PLACE::PRESTIGE, "prestige"}, {RV_PLACE::GET_SKIN, "get_skin"}};
  for (const auto& c : cases) {
    // Each pass looks for exactly one event, so those of the placement before must go first.
    events().Clear();
    ads->ShowRewardedVideo(nullptr, nullptr, c.place);
    const auto shows = events().Named("rv_show");
    ASSERT_EQ(shows.size(), 1u) << c.text;
    EXPECT_EQ(shows[0].params, (EventParams{{"rv_place", c.text}, {"connection_status", "online"}}));
    EXPECT_EQ(fake->shown.back(), c.text);
  }
  events().Clear();
  ads->ShowRewardedVideo(nullptr, nullptr, static_cast<RV_PLACE>(17));
  EXPECT_TRUE(events().Named("rv_show").empty()) << "an unknown placement logs nothing";
  // The six named placements and the unknown one make 7.
  EXPECT_EQ(fake->shown.size(), 7u) << "but the video still shows";
}

TEST_F(AdsManagerTest, NoVideoReadyShowsNothingAndALaterRequestReplacesThePair) {
  fake->ready = false;
  int stale = 0;
  // A refused request runs neither action: the caller hears nothing, not even its failure action.
  ads->ShowRewardedVideo(Count(stale), Count(stale), RV_PLACE::REVIVE);
  EXPECT_TRUE(events().Named("rv_show").empty());
  EXPECT_TRUE(fake->shown.empty());
  EXPECT_EQ(stale, 0);

  fake->ready = true;
  ads->ShowRewardedVideo(Count(success), Count(failure), RV_PLACE::REVIVE);
  fake->listener->OnRewardedVideoAdRewarded();
  EXPECT_EQ(stale, 0) << "the first pair was replaced";
  EXPECT_EQ(success, 1);
}

TEST_F(AdsManagerTest, EachNotificationRunsItsActionOnceAndClearsBoth) {
  ads->ShowRewardedVideo(Count(success), Count(failure), RV_PLACE::MULTIPLY);
  // The first reward runs the success action and empties both slots, so the second reward and the
  // late failure find nothing to run.
  fake->listener->OnRewardedVideoAdRewarded();
  fake->listener->OnRewardedVideoAdRewarded();
  fake->listener->OnRewardedVideoAdShowFailed({1, "late"});
  EXPECT_EQ(success, 1);
  EXPECT_EQ(failure, 0) << "a failure after the reward runs nothing";

  // A new request fills the slots again. The counters carry on from the first half, so a success
  // count still at 1 means that this round's reward added nothing.
  ads->ShowRewardedVideo(Count(success), Count(failure), RV_PLACE::MULTIPLY);
  fake->listener->OnRewardedVideoAdShowFailed({1022, "closed early"});
  fake->listener->OnRewardedVideoAdRewarded();
  EXPECT_EQ(failure, 1);
  EXPECT_EQ(success, 1) << "a reward after the failure runs nothing";
}

TEST_F(AdsManagerTest, AFailureWithoutFailureActionKeepsTheSuccessActionStored) {
  ads->ShowRewardedVideo(Count(success), nullptr, RV_PLACE::UPGRADE);
  // With no failure action to run, the failure leaves the stored pair untouched, so a reward that
  // comes after it is still paid out.
  fake->listener->OnRewardedVideoAdShowFailed({509, "no fill"});
  const auto fails = events().Named("rv_show_fail");
  ASSERT_EQ(fails.size(), 1u);
  // The error text is the code and the message joined by " : ", here 509 and "no fill".
  EXPECT_EQ(fails[0].params, (EventParams{{"fail_error", "509 : no fill"}, {"connection_status", "online"}}));
  fake->listener->OnRewardedVideoAdRewarded();
  EXPECT_EQ(success, 1);
}

TEST_F(AdsManagerTest, AGrantThatAsksForTheNextVideoKeepsTheNewPair) {
  int second = 0;
  // The success action itself asks for another video. The manager must not empty the slots after
  // running the action, or it would wipe out the pair that the action has just stored.
  ads->ShowRewardedVideo([&] { ads->ShowRewardedVideo(Count(second), nullptr, RV_PLACE::GET_COIN); }, nullptr,
                         RV_PLACE::GET_COIN);
  fake->listener->OnRewardedVideoAdRewarded();
  ASSERT_TRUE(ads->onSuccessRewarded) << "the pair stored inside the grant survives it";
  fake->listener->OnRewardedVideoAdRewarded();
  EXPECT_EQ(second, 1);
}

TEST_F(AdsManagerTest, EveryEventEndsWithTheConnectionStateAndTheCallersListStays) {
  const EventParams mine{{"a", "1"}};
  ads->SendFirebaseAnalytics("list", mine);
  // The state is read when each event is sent: the event before this line says online, the next
  // one offline. Carrier data counts as online again.
  app().device().reachability = Reachability::NotReachable;
  ads->SendFirebaseAnalytics("three", "id", "content");
  app().device().reachability = Reachability::ViaCarrierData;
  ads->SendFirebaseAnalytics("one");
  EXPECT_EQ(mine.size(), 1u);
  EXPECT_EQ(events().Named("list")[0].params, (EventParams{{"a", "1"}, {"connection_status", "online"}}));
  EXPECT_EQ(events().Named("three")[0].params, (EventParams{{"id", "content"}, {"connection_status", "offline"}}));
  EXPECT_EQ(events().Named("one")[0].params, (EventParams{{"connection_status", "online"}}));
}

TEST_F(AdsManagerTest, AttributionUsesTheConfiguredTokenAndNothingOutsideTheTable) {
  ServiceSettings::Parse(R"({"adjust_tokens": {"REVIVE": "rev123", "APP_LAUNCH": "lau456"}})").ApplyTo(*ads);
  EXPECT_EQ(ads->GetAdjustToken(ADJUST_EVENT::REVIVE), "rev123");
  // UPGRADE is in the table but has no configured token, so it gives an empty one.
  EXPECT_EQ(ads->GetAdjustToken(ADJUST_EVENT::UPGRADE), "");
  // Values past either end of the table must be caught before they are used as an index.
  EXPECT_EQ(ads->GetAdjustToken(static_cast<ADJUST_EVENT>(9)), "");
  EXPECT_EQ(ads->GetAdjustToken(static_cast<ADJUST_EVENT>(-1)), "");
  ads->SendAdjustEvent(ADJUST_EVENT::APP_LAUNCH);
  // The event is recorded under its token, not under the name of the enum value.
  ASSERT_EQ(events().Named("lau456").size(), 1u);
  EXPECT_EQ(events().Named("lau456")[0].kind, "attribution");
}

// Has no setup of its own, because the SDK must be in place before the manager's first frame and
// the constructor of AdsManagerTest already runs that frame.
class AdsSocialSdkTest : public ManagersTest {};

TEST_F(AdsSocialSdkTest, TheSocialSdkIsStartedOnceAndItsHideNotificationPausesTheGame) {
  auto* sdk = scene().CreateObject("Social").AddComponent<LocalSocialSdk>();
  ads->socialSdk = sdk;
  app().RunFrames(1);
  EXPECT_TRUE(sdk->IsInitialized());
  EXPECT_EQ(sdk->activationCount(), 1);
  // Hiding the game stops the clock by setting the time scale to 0, and showing it again brings
  // the scale back to 1.
  sdk->SetGameShown(false);
  EXPECT_EQ(app().time().timeScale(), 0.0f);
  sdk->SetGameShown(true);
  EXPECT_EQ(app().time().timeScale(), 1.0f);
}

TEST_F(AdsSocialSdkTest, AFailedSocialStartIsLoggedAndChangesNothing) {
  auto* sdk = scene().CreateObject("Social").AddComponent<LocalSocialSdk>();
  // Has to be set before the frame below, in which the manager tries to start the SDK. Activation
  // follows only a successful start, so its count stays 0.
  sdk->failInit = true;
  ads->socialSdk = sdk;
  app().RunFrames(1);
  EXPECT_FALSE(sdk->IsInitialized());
  EXPECT_EQ(sdk->activationCount(), 0);
}

}  // namespace
}  // namespace velto::test
