// Remote configuration in the game: the start-up routine and its log lines against a
// service that answers as told, the values of real documents checked key by key, the
// push handlers, and the whole game started with --remote-config.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "gameplay/CameraMovement.h"
#include "platform/Log.h"
#include "platform/services/HttpRemoteConfig.h"
#include "pilot/GamePilot.h"
#include "services/OutsideServices.h"
#include "services/SkinOrder.h"
#include "support/GameFixture.h"
#include "support/LocalConfigServer.h"
#include "support/RunCommand.h"

namespace velto {
namespace {

using Json = nlohmann::json;

// CTest runs each case in a process of its own, side by side: every folder is the case's own.
std::string Folder() {
  // current_test_info() is null outside a running test, so this may be called from test bodies and
  // fixture constructors, but not while static objects are being set up.
  return test::TestDataDir(std::string("remote-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// A line counts once however often the fragment occurs in it. Only the lines since the last
// log::ClearRecent() can be counted, so tests clear the log before the part they measure.
int LinesWith(const std::string& fragment) {
  int count = 0;
  for (const auto& line : log::Recent())
    if (line.text.find(fragment) != std::string::npos) ++count;
  return count;
}

// A service that answers the way a test tells it to, the frame after each request.
class ScriptedRemoteConfig final : public RemoteConfigService {
 public:
  // The service starts out unavailable, so a test that wants a fetch has to set this to Available
  // first.
  DependencyStatus status = DependencyStatus::UnavailableMissing;
  TaskOutcome outcome = TaskOutcome::Completed;
  FetchInfo info;
  // What the next Activate() will publish. Changing it has no effect on GetValue() until then.
  Json served = Json::object();
  int checks = 0;
  int fetches = 0;

  void CheckAndFixDependencies(StatusDone done) override {
    ++checks;
    // The status is read when the answer is given, not when the question is asked, so a test can
    // still change it in between. Fetch() treats the outcome the same way.
    due_.push_back([this, done] { done(status); });
  }
  void SetDefaults(Json defaults) override { defaults_ = std::move(defaults); }
  void Fetch(std::chrono::seconds, FetchDone done) override {
    ++fetches;
    due_.push_back([this, done] { done(outcome); });
  }
  void Activate() override { active_ = served; }
  const FetchInfo& Info() const override { return info; }
  // An activated value wins over a default, and a key found in neither gives an empty RemoteValue.
  // With 100 as the default and 300 activated for "base_reward", the answer is 300 with
  // Source::Remote.
  RemoteValue GetValue(const std::string& key) const override {
    if (active_.contains(key)) return {active_[key], RemoteValue::Source::Remote};
    if (defaults_.contains(key)) return {defaults_[key], RemoteValue::Source::Default};
    return {};
  }
  void Update() override {
    // The list is moved out before it is run because an answer may lead straight to another check
    // or fetch, which adds to due_. Adding to the vector being looped over could invalidate the
    // loop; this way the new request waits for the next Update().
    auto due = std::move(due_);
    due_.clear();
    for (auto& f : due) f();
  }

 private:
  std::vector<std::function<void()>> due_;
  Json defaults_ = Json::object();
  Json active_ = Json::object();
};

class RemoteStartUp : public test::ManagersTest {
 protected:
  // The scripted service is in place before the test body runs its first frame, and the log is
  // emptied so that line counts start from zero.
  RemoteStartUp() {
    service = scene().CreateObject("Service").AddComponent<ScriptedRemoteConfig>();
    ads->firebaseInit->remoteConfig = service;
    log::ClearRecent();
  }
  FirebaseInit& remote() { return *ads->firebaseInit; }
  ScriptedRemoteConfig* service = nullptr;
};

TEST_F(RemoteStartUp, AnUnavailableServiceIsAskedAgainEverySecondUntilItAnswers) {
  // The checks fall at 0, 1, 2 and 3 s, and the extra 0.05 s leaves room for the last answer,
  // which comes an update after its question.
  app().RunSeconds(3.05);
  EXPECT_EQ(LinesWith("Could not resolve all Firebase dependencies: UnavailableMissing"), 4) << "at 0, 1, 2 and 3 s";
  EXPECT_FALSE(remote().doneInit);
  EXPECT_EQ(remote().dependencyStatus, DependencyStatus::UnavailableMissing);
  EXPECT_EQ(service->fetches, 0);

  service->status = DependencyStatus::Available;
  // The clock goes from 3.05 s to 4.55 s, so the next check of the one-second rhythm, at about 4
  // s, falls inside this stretch.
  app().RunSeconds(1.5);
  EXPECT_TRUE(remote().doneInit);
  EXPECT_EQ(service->fetches, 1);
  const int checks = service->checks;
  app().RunSeconds(3.0);
  EXPECT_EQ(service->checks, checks) << "no more checks once available";
  EXPECT_TRUE(log::Contains("Remote config ready!"));
  EXPECT_TRUE(log::Contains("Fetching data..."));
}

// One way for a fetch to end: the outcome is what the finished task reports, while the status and
// reason are what Info() says about it afterwards. The lines must all be logged, and applied tells
// whether the served value reaches the game.
struct Ending {
  const char* what;
  TaskOutcome outcome;
  LastFetchStatus status;
  FetchFailureReason reason;
  std::vector<const char*> lines;
  bool applied;
};

TEST_F(RemoteStartUp, EachWayAFetchEndsLogsItsLinesAndOnlySuccessApplies) {
  // The two faulted cases differ only in their reason, which picks the second log line. The
  // pending case has a completed task, which shows that completion alone is not enough for the
  // values to be applied.
  const Ending endings[] = {
      {"success", TaskOutcome::Completed, LastFetchStatus::Success, FetchFailureReason::None,
       {"Fetch completed successfully!", "Remote data loaded and ready (last fetch time 20"}, true},
      {"an error", TaskOutcome::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error,
       {"Fetch encountered an error.", "Fetch failed for unknown reason"}, false},
      {"throttled", TaskOutcome::Faulted, LastFetchStatus::Failure, FetchFailureReason::Throttled,
       {"Fetch encountered an error.", "Fetch throttled until 20"}, false},
      {"canceled", TaskOutcome::Canceled, LastFetchStatus::Failure, FetchFailureReason::None, {"Fetch canceled."}, false},
      {"still pending", TaskOutcome::Completed, LastFetchStatus::Pending, FetchFailureReason::None,
       {"Latest Fetch call still pending."}, false},
  };
  service->status = DependencyStatus::Available;
  service->served = {{"base_reward", 300}};
  // The start-up makes its own check and fetch first, so the fetches in the loop are the only ones
  // being judged.
  app().RunFrames(3);
  ASSERT_TRUE(remote().doneInit);
  for (const auto& e : endings) {
    SCOPED_TRACE(e.what);
    // Set back every round, or the 300 applied by the success case would still be there when the
    // failures are checked.
    gm->baseReward = 100;
    service->outcome = e.outcome;
    service->info = {e.status, e.reason, RemoteClock::now() + std::chrono::minutes(5), RemoteClock::now()};
    log::ClearRecent();
    remote().FetchFireBase();
    // The answer to the fetch is queued and only handed over by a later Update(), so the log and
    // the values cannot be checked right after the call.
    app().RunFrames(2);
    for (const char* line : e.lines) EXPECT_TRUE(log::Contains(line)) << line;
    EXPECT_EQ(gm->baseReward, e.applied ? 300 : 100);
    EXPECT_EQ(log::Contains("Remote data loaded"), e.applied);
  }
}

// The real service reading documents from files, as --remote-config FILE does.
class RemoteValues : public test::ManagersTest {
 protected:
  // The real service is attached without a document; a test opens one itself or through Apply().
  RemoteValues() {
    service = scene().CreateObject("Service").AddComponent<HttpRemoteConfig>();
    push = scene().CreateObject("Push").AddComponent<LocalPushMessaging>();
    ads->firebaseInit->remoteConfig = service;
    ads->firebaseInit->pushMessaging = push;
    log::ClearRecent();
  }
  FirebaseInit& remote() { return *ads->firebaseInit; }

  // Fetches the document and waits until the values are applied (or the fetch failed).
  void Apply(const std::string& document) {
    const std::string file = Folder() + "/doc.json";
    std::ofstream(file) << document;
    // The document is opened before any fetch is asked for, so the start-up's own fetch, if it is
    // still to come, reads it as well.
    service->Open({.source = file}, "");
    // The wait below ends on any line with "Fetch " in it, so a line left from an earlier fetch
    // would end it at once. "Fetching data..." does not match, because no space follows "Fetch"
    // there.
    log::ClearRecent();
    // Until doneInit is set, the start-up will fetch by itself, and asking here too would make two
    // fetches. Afterwards nothing fetches on its own, so it has to be asked for.
    if (remote().doneInit) remote().FetchFireBase();
    ASSERT_TRUE(test::RunUntilReally(app(), [] { return log::Contains("Fetch "); }, 10.0)) << "no fetch ended";
    app().RunFrames(1);
  }

  HttpRemoteConfig* service = nullptr;
  LocalPushMessaging* push = nullptr;
};

TEST_F(RemoteValues, EveryKeyLandsInItsFieldAndTagsTheAnalytics) {
  // The values differ from the defaults that other cases check, such as 200 against 100 for
  // "base_reward" and 75 against 50 for "reward_increment", so a key that was not read would show.
  Apply(R"({"revive_enabled": false, "rating_popup": false, "ab_group_name": "B", "base_reward": 200,
            "reward_increment": 75, "skin_order": "154326", "tutorial_start": false, "no_connection_block": false,
            "camera_type": 2, "prestige_order": true})");
  EXPECT_FALSE(remote().reviveEnable);
  EXPECT_FALSE(remote().rating_popup);
  EXPECT_EQ(remote().abGroup, "B");
  EXPECT_EQ(gm->baseReward, 200);
  EXPECT_EQ(gm->rewardIncrement, 75);
  EXPECT_EQ(gm->skinOrder, "154326");
  EXPECT_FALSE(gm->tutorialStart);
  EXPECT_FALSE(gm->noConnectionBlock);
  EXPECT_EQ(gm->cameraType, 2);
  EXPECT_TRUE(gm->prestigeOrder);
  const auto tags = events().Named("ab_group_property");
  // One applied document must give exactly one tag, not one for each key.
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags[0].kind, "user_property");
  ASSERT_FALSE(tags[0].params.empty());
  EXPECT_EQ(tags[0].params[0].second, "B");
}

TEST_F(RemoteValues, KeysTheDocumentLacksTakeTheirDefaultsNotTheInitialValues) {
  gm->skinOrder.clear();  // a scene that gives no skin order still gets the default
  // Revive is off to begin with and its default is on, so finding it on after an empty document
  // proves that the default was applied.
  ASSERT_FALSE(remote().reviveEnable);
  Apply("{}");
  EXPECT_EQ(gm->skinOrder, "136254");
  EXPECT_TRUE(remote().reviveEnable);
  EXPECT_TRUE(remote().rating_popup);
  EXPECT_EQ(remote().abGroup, "Default");
  ASSERT_EQ(events().Named("ab_group_property").size(), 1u);
  EXPECT_EQ(events().Named("ab_group_property")[0].params[0].second, "Default");
}

TEST_F(RemoteValues, ANumberBeyondEveryRangeCostsOnlyItsOwnKey) {
  // 1e400 is too large for a double, and the log shows it as the largest finite one. It must fail
  // the range check of its own key while the other three keys of the document still apply.
  Apply(R"({"base_reward": 1e400, "camera_type": 2, "skin_order": "154326", "revive_enabled": false})");
  EXPECT_EQ(gm->baseReward, 100);
  EXPECT_TRUE(log::Contains(R"("base_reward" = 1.7976931348623157e+308 is outside)"));
  EXPECT_EQ(gm->cameraType, 2);
  EXPECT_EQ(gm->skinOrder, "154326");
  EXPECT_FALSE(remote().reviveEnable);
}

// A document with a single bad value, paired with a part of the warning it must cause.
struct BadValue {
  const char* document;
  const char* logged;  // what the warning says about it
};

TEST_F(RemoteValues, AValueThatDoesNotFitItsKeyIsLoggedAndTheDefaultServes) {
  const BadValue cases[] = {
      {R"({"camera_type": 7})", R"("camera_type" = 7 is outside 0..2; using the default 0)"},
      {R"({"camera_type": -1})", R"("camera_type" = -1 is outside 0..2)"},
      {R"({"base_reward": -5})", R"("base_reward" = -5 is outside 0..2147483647; using the default 100)"},
      {R"({"base_reward": 5000000000})", R"("base_reward" = 5000000000 is outside)"},
      {R"({"base_reward": "200"})", R"("base_reward" = "200" is not a whole number)"},
      {R"({"base_reward": 200.5})", R"("base_reward" = 200.5 is not a whole number)"},
      {R"({"reward_increment": -50})", R"("reward_increment" = -50 is outside)"},
      {R"({"revive_enabled": "no"})", R"("revive_enabled" = "no" is not true or false; using the default true)"},
      {R"({"prestige_order": 1})", R"("prestige_order" = 1 is not true or false)"},
      {R"({"skin_order": "1362"})", R"("skin_order" = "1362" is shorter than 6 digits; using the default "136254")"},
      {R"({"skin_order": "136250"})", R"("skin_order" = "136250" is not made of digits 1 to 9)"},
      {R"({"skin_order": "13625x"})", R"("skin_order" = "13625x" is not made of digits)"},
      {R"({"skin_order": "136253"})", R"("skin_order" = "136253" is an order where skin 2 is named twice)"},
      {R"({"skin_order": 136254})", R"("skin_order" = 136254 is not a text)"},
      {R"({"ab_group_name": null})", R"("ab_group_name" = null is not a text; using the default "Default")"},
      {R"({"base_reward": 1e400})", R"("base_reward" = 1.7976931348623157e+308 is outside 0..2147483647)"},
      {R"({"camera_type": -1e400})", R"("camera_type" = -1.7976931348623157e+308 is outside 0..2)"},
      {R"({"rating_popup": 1e999})", R"("rating_popup" = 1.7976931348623157e+308 is not true or false)"},
  };
  app().RunFrames(3);  // the start-up has fetched once (no document yet)
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    // None of these can be a result: -99 is outside the allowed ranges and "x" is no skin order.
    // Finding the defaults afterwards therefore proves they were written, not merely left over
    // from the round before.
    gm->baseReward = gm->rewardIncrement = gm->cameraType = -99;
    gm->skinOrder = "x";
    Apply(c.document);
    EXPECT_TRUE(log::Contains(c.logged));
    // Every document names just one key, and its value is refused, so all keys end at their
    // defaults and the same checks serve each round.
    EXPECT_EQ(gm->cameraType, 0);
    EXPECT_EQ(gm->baseReward, 100);
    EXPECT_EQ(gm->rewardIncrement, 50);
    EXPECT_EQ(gm->skinOrder, "136254");
    EXPECT_TRUE(remote().reviveEnable);
    EXPECT_FALSE(gm->prestigeOrder);
    EXPECT_EQ(remote().abGroup, "Default");
  }
}

// The remote reading judges "skin_order" by the shop's own rule: what it keeps, the shop
// sells by; what the shop would refuse never reaches the shop.
TEST_F(RemoteValues, TheSkinOrderIsJudgedByTheShopsRule) {
  struct Case {
    const char* order;
    bool kept;
  };
  // Places two to six must hold the skins 2 to 6, each once: "154326" gives 5, 4, 3, 2, 6.
  // "116254" fails for the 1 in second place, "133254" for naming 3 twice and "13625" for being a
  // digit short. "354326" is kept although 3 occurs twice, as its first digit does not count.
  const Case cases[] = {
      {"154326", true},      {"x54326", true},  // the first digit is never read
      {"354326", true},      {"1543260", true},  // nor anything after the digits for sale
      {"136257", false},     {"196254", false},  // skins of the progress screen are not for sale
      {"116254", false},     {"13625", false},    {"133254", false},
  };
  app().RunFrames(3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    Apply(std::string(R"({"skin_order": ")") + c.order + "\"}");
    EXPECT_EQ(gm->skinOrder, c.kept ? c.order : SkinOrder::kDefault);
    EXPECT_EQ(log::Contains("using the default \"136254\""), !c.kept);
    // The log is emptied so that a complaint found below can only come from the call to
    // SkinOrder::Usable().
    log::ClearRecent();
    EXPECT_EQ(SkinOrder::Usable(gm->skinOrder), gm->skinOrder);
    EXPECT_FALSE(log::Contains("cannot be used")) << "the shop takes what the remote kept";
  }
}

TEST_F(RemoteValues, WithNoNetworkAtStartTheInitialValuesHoldForTheWholeRun) {
  // Both the missing network and the address are set before the first frame, so it is the
  // start-up's own fetch that fails.
  app().device().reachability = Reachability::NotReachable;
  service->Open({.source = "http://127.0.0.1:1/tuning.json"}, "");
  // 123 is not the default of 100, so keeping it shows that a failed fetch does not even apply the
  // defaults. This differs from a document that arrives but lacks the key.
  gm->baseReward = 123;
  ASSERT_TRUE(test::RunUntilReally(app(), [] { return log::Contains("Fetch failed for unknown reason"); }, 10.0));
  app().RunSeconds(3.0);
  EXPECT_TRUE(remote().doneInit);
  EXPECT_FALSE(remote().reviveEnable);
  EXPECT_FALSE(remote().rating_popup);
  EXPECT_EQ(gm->baseReward, 123);
  EXPECT_TRUE(events().Named("ab_group_property").empty());
  EXPECT_EQ(LinesWith("Fetching data..."), 1) << "the game does not retry on its own";
}

TEST_F(RemoteValues, PushHandlersLogTheSenderButNeverTheToken) {
  app().RunFrames(3);
  ASSERT_TRUE(remote().doneInit);
  push->ReceiveToken("tok-5ecret-value");
  push->ReceiveMessage({.from = "velto-news"});
  // The arrival of a token is logged, so the missing token text below is not just a handler that
  // did nothing.
  EXPECT_TRUE(log::Contains("registration token"));
  EXPECT_FALSE(log::Contains("tok-5ecret-value"));
  EXPECT_TRUE(log::Contains("Received a new message from: velto-news"));
}

// The whole game started the way --remote-config starts it, playing level 1.
class RemoteGame : public test::GameTest {
 protected:
  RemoteGame() : GameTest(test::HeadlessConfig(Folder())) {}

  // Starts the game on this document, waits for its fetch to end and plays one level
  // through the screens; the coins of the finish and the camera framing of the run.
  struct Played {
    // The -1 values mean "never reached": a hole still below zero after the run tells the test
    // that the win screen did not open.
    int finishCoins = -1;
    int hole = -1;
    int winCoins = -1;   // all the run's coins when the win screen opened
    int coinsPaid = -1;  // what the win screen paid into the balance
    int framing = -1;
    float cameraHeight = 0;
  };
  Played StartAndPlay(const std::string& document) {
    const std::string file = app().config().dataDir + "/tuning.json";
    std::ofstream(file) << document;
    // The player is stored before the scene is set up so that the boot finds the saved progress,
    // and the flags are applied after it, once the scene is there.
    StoreReturningPlayer();
    SetUpGameScene(app());
    OutsideServices::ApplyFlags(app(), {.remoteConfig = file});
    log::ClearRecent();
    Played played;
    // Overwritten on every rolling frame, so it ends up as the coins held just before the finish.
    // With 12 picked up and 262 on the win screen, the finish paid 250, which is a base of 200
    // plus 50 for hole 1.
    int coinsOnTheWay = 0;
    // If no fetch ends in time, the untouched Played goes back and the caller's check of the hole
    // fails.
    if (!test::RunUntilReally(app(), [] { return log::Contains("Fetch "); }, 10.0)) return played;
    GamePilot pilot(app(), {.levels = 1});
    // An upper limit on the app's own clock, so that a pilot that gets stuck ends in a failed
    // check and not in an endless loop.
    const double end = app().time().realtimeSinceStartup() + 120.0;
    while (app().time().realtimeSinceStartup() < end && !pilot.finished()) {
      // The last frame of rolling before the finish, where the camera has settled.
      if (ui().currState == UISTATE::INGAME && gm().IsGameplay && !player().isFinish) {
        played.framing = gm().camMove->CameraTypeIndex();
        played.cameraHeight = app().scene().FindFirst<Camera>()->transform().position().y;
        coinsOnTheWay = gm().TempMoney;  // coins picked up on the track
      }
      // The negative hole lets this run on the first frame that finds the win screen open, so the
      // totals are not overwritten by what TempMoney becomes later.
      if (ui().currState == UISTATE::WIN && played.hole < 0) {
        played.hole = level().finishID;
        played.finishCoins = gm().TempMoney - coinsOnTheWay;
        played.winCoins = gm().TempMoney;
      }
      // The pilot acts before the frame, so what it does is there for that same frame to handle.
      pilot.Update();
      app().Frame();
    }
    // The first run is looked at only when the pilot has finished, and a run that was not won
    // leaves coinsPaid at -1.
    if (pilot.finished() && pilot.runs()[0].won) played.coinsPaid = pilot.runs()[0].coinsPaid;
    return played;
  }
};

TEST_F(RemoteGame, ARemoteBaseRewardAndCameraTypeReachAWonFirstLevel) {
  const Played played = StartAndPlay(R"({"base_reward": 200, "camera_type": 2})");
  ASSERT_GE(played.hole, 0) << "level 1 was not won";
  // The document does not name "reward_increment", so its default of 50 applies for each hole
  // number: hole 2 pays 200 + 50 * 2 = 300.
  EXPECT_EQ(played.finishCoins, 200 + 50 * played.hole);
  EXPECT_EQ(played.coinsPaid, played.winCoins) << "the win screen paid them";
  EXPECT_EQ(played.framing, 2);
  EXPECT_FLOAT_EQ(played.cameraHeight, gm().camMove->offset[2].y) << "the camera sits at the third framing";
}

TEST_F(RemoteGame, ABadDocumentLeavesTheDefaultsAndTheLogSaysWhy) {
  // The closing brace is left out on purpose. Although "base_reward" can be read in the text,
  // nothing of a broken document may be used, so the finish still counts from 100.
  const Played played = StartAndPlay(R"({"base_reward": 200, "camera_type": 2)");
  EXPECT_TRUE(log::Contains("failed: the document is not valid JSON"));
  EXPECT_TRUE(log::Contains("Fetch encountered an error."));
  ASSERT_GE(played.hole, 0) << "level 1 was not won";
  EXPECT_EQ(played.finishCoins, 100 + 50 * played.hole);
  EXPECT_EQ(played.framing, 0);
}

TEST_F(RemoteGame, AFetchAfterTheBootMovesTheCameraAtOnceButNotTheTutorial) {
  BootToMenu();
  StartRun();
  app().RunSeconds(1.0);
  // Remembered before the new document arrives, to show that applying it does not move the game to
  // another screen.
  const UISTATE state = ui().currState;
  const std::string file = app().config().dataDir + "/later.json";
  std::ofstream(file) << R"({"camera_type": 1, "tutorial_start": false})";
  auto* service = scene().FindFirst<HttpRemoteConfig>();
  service->Open({.source = file}, "");
  // The start-up is not relied on to read the new document, so the fetch is asked for directly.
  AdsManager::Instance()->firebaseInit->FetchFireBase();
  // The wait is for the value itself, as the log was not cleared here and may hold lines of an
  // earlier fetch.
  ASSERT_TRUE(test::RunUntilReally(app(), [&] { return gm().cameraType == 1; }, 10.0));
  // The setting has changed by now, and one more frame lets the camera take up its new place.
  app().RunFrames(1);
  EXPECT_FLOAT_EQ(scene().FindFirst<Camera>()->transform().position().y, gm().camMove->offset[1].y);
  EXPECT_FALSE(gm().tutorialStart);
  EXPECT_EQ(ui().currState, state) << "the run goes on; no tutorial comes back";
  EXPECT_FALSE(ui().firstTutorial->activeSelf());
}

TEST(RemoteFlag, TheGameReadsTheDocumentNamedOnItsCommandLine) {
  const std::string dir = Folder();
  // One value is out of range and the other is fine, so a single run shows both that the document
  // was loaded and that the bad value was named.
  std::ofstream(dir + "/tuning.json") << R"({"camera_type": 7, "base_reward": 200})";
  // The game runs as a process of its own, and the frame count makes it end by itself.
  const auto [status, output] = test::RunCommand(std::string(VELTO_EXECUTABLE) + " --headless --verbose --frames 200 --data-dir " +
                                                 dir + "/data --remote-config " + dir + "/tuning.json");
  // A refused value is only a warning, so the game must still end with status 0.
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("Remote data loaded and ready"), std::string::npos) << output;
  EXPECT_NE(output.find(R"("camera_type" = 7 is outside 0..2)"), std::string::npos) << output;
}

}  // namespace
}  // namespace velto
