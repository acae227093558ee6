// Record and replay: a session of the whole game, played by the autopilot, is recorded
// and replayed twice; every replay ends in the same state as the session. A recording
// that is damaged or from another version is refused with the reason, and the data
// folder keeps only the newest recordings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "core/GameSetup.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "services/Autopilot.h"
#include "services/RunRecorder.h"
#include "services/RunReplayer.h"
#include "services/GamePilot.h"
#include "support/GameFixture.h"

namespace velto {
namespace {

constexpr double kSessionSeconds = 42.0;  // a whole first stage, its result and the next stage

// Plays a session with the screen pilot (it taps through the screens and steers), recording it to `file`.
std::string PlayRecorded(const std::string& file) {
  test::HeadlessApp session(test::HeadlessConfig(test::TestDataDir("record-session")));
  Application& app = session.app;
  Random::Seed(4242);
  RunRecorder recorder(4242, app.prefs(), app.gameClock().Now());
  app.SetFrameTap(&recorder);
  SetUpGameScene(app);
  GamePilot pilot(app, {});
  app.RunUntil(
      [&] {
        pilot.Update();
        return false;
      },
      kSessionSeconds);
  EXPECT_TRUE(recorder.Save(file));
  EXPECT_GT(GameManager::Instance()->Money(), 0) << "the session won nothing; it proves little";
  return RunReplayer::StateHash();
}

std::string Replayed(const std::string& file) {
  std::optional<RunRecording> recording = RunReplayer::Load(file);
  if (!recording) return "refused";
  RunReplayer replayer(std::move(*recording));
  AppConfig config = test::HeadlessConfig();
  replayer.Configure(config);
  test::HeadlessApp replay(config);
  replayer.Prepare(replay.app);
  replay.app.SetFrameTap(&replayer);
  SetUpGameScene(replay.app);
  replay.app.Run();
  EXPECT_TRUE(replayer.finished());
  return RunReplayer::StateHash();
}

TEST(RecordReplay, AReplayEndsInTheRecordedStateEveryTime) {
  const std::string file = test::TestDataDir("record-replay") + "/run.json";
  const std::string played = PlayRecorded(file);
  EXPECT_LT(std::filesystem::file_size(file), 64u * 1024u) << "a recording should be small enough to attach";
  EXPECT_EQ(Replayed(file), played);
  EXPECT_EQ(Replayed(file), played);
}

TEST(RecordReplay, ADamagedOrForeignRecordingIsRefusedWithTheReason) {
  RunRecording good;
  good.seed = 7;
  good.frames = 2;
  good.times = {{16667, 2}};
  good.input = {{0, {true, true, false, false, 10, 20}}};
  const nlohmann::json base = nlohmann::json::parse(good.ToJson());
  ASSERT_TRUE(RunRecording::Parse(base.dump()).first) << RunRecording::Parse(base.dump()).second;

  const std::pair<std::function<void(nlohmann::json&)>, const char*> cases[] = {
      {[](auto& j) { j = "[1, 2"; }, "not valid JSON"},
      {[](auto& j) { j = nlohmann::json::array(); }, "not a Velto recording"},
      {[](auto& j) { j["format"] = "velto-profile"; }, "not a Velto recording"},
      {[](auto& j) { j["version"] = 2; }, "recording format 2"},
      {[](auto& j) { j["game"] = "0.0.1"; }, "recorded by Velto \"0.0.1\""},
      {[](auto& j) { j["seed"] = "seven"; }, "seed is damaged"},
      {[](auto& j) { j["seed"] = -1; }, "seed is damaged"},
      {[](auto& j) { j["frames"] = 1e300; }, "frame count is damaged"},
      {[](auto& j) { j["clock"] = "noon"; }, "clock is damaged"},
      {[](auto& j) { j["clock"] = -5; }, "clock is damaged"},
      {[](auto& j) { j["times"] = {{16667, 5}}; }, "do not cover its frames"},
      {[](auto& j) { j["times"] = {{"fast", 2}}; }, "frame times are damaged"},
      {[](auto& j) { j["input"] = {{5, 3, 10, 20}}; }, "input is damaged"},
      {[](auto& j) { j["input"] = {{0, 3, 1e300, 20}}; }, "input is damaged"},
      {[](auto& j) { j["profile"] = {{"_data", {{"t", "i"}, {"v", "x"}}}}; }, "profile is damaged"},
  };
  for (const auto& [damage, reason] : cases) {
    nlohmann::json doc = base;
    damage(doc);
    SCOPED_TRACE(doc.dump());
    const auto [recording, problem] = RunRecording::Parse(doc.is_string() ? doc.get<std::string>() : doc.dump());
    EXPECT_FALSE(recording);
    EXPECT_NE(problem.find(reason), std::string::npos) << problem;
  }
}

TEST(RecordReplay, AReplayRunsOnTheRecordedMomentWhateverTheClockSaysNow) {
  using namespace std::chrono_literals;
  AppConfig recorded = test::HeadlessConfig();
  recorded.clockStart = GameClock::Moment(1772422200000ms);
  recorded.clockOffset = 25h;
  GameClock::Moment start;
  std::string text;
  {
    test::HeadlessApp session(recorded);
    start = session.app.gameClock().Now();
    text = RunRecorder(1, session.app.prefs(), start).recording().ToJson();
  }
  auto [recording, problem] = RunRecording::Parse(text);
  ASSERT_TRUE(recording) << problem;
  AppConfig config = test::HeadlessConfig();
  config.clockOffset = -3h;  // a flag given to the replay changes nothing
  RunReplayer(std::move(*recording)).Configure(config);
  test::HeadlessApp replay(config);
  EXPECT_EQ(replay.app.gameClock().Now(), start);
}

TEST(RecordReplay, AMissingOrBrokenFileIsNamedInTheLog) {
  const std::string dir = test::TestDataDir("record-broken");
  log::ClearRecent();
  EXPECT_FALSE(RunReplayer::Load(dir + "/none.json"));
  EXPECT_TRUE(log::Contains("Cannot replay " + dir + "/none.json: there is no such file"));
  std::ofstream(dir + "/cut.json") << R"({"format": "velto-rec)";
  EXPECT_FALSE(RunReplayer::Load(dir + "/cut.json"));
  EXPECT_TRUE(log::Contains("cut.json: it is not valid JSON"));
}

TEST(RecordReplay, TheDataFolderKeepsTheNewestTenRecordings) {
  const std::string dir = test::TestDataDir("record-kept");
  test::HeadlessApp app;
  RunRecorder recorder(1, app.app.prefs(), app.app.gameClock().Now());
  for (int i = 0; i < RunRecorder::kKeptRuns + 3; ++i) ASSERT_TRUE(recorder.Keep(dir));
  const auto kept = std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator());
  EXPECT_EQ(kept, RunRecorder::kKeptRuns);
}

}  // namespace
}  // namespace velto
