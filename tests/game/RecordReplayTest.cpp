// Record and replay: a session of the whole game, played by the screen pilot, is recorded
// with its state digests; its replay reports that it matched, and a recording whose input
// or digests were changed reports the frame it diverged at and fails. A recording holds
// only what its replay reads, a damaged or foreign one is refused with the reason, a
// failed write keeps none, and the data folder keeps only the newest whole recordings.
#include <gtest/gtest.h>
#include <unistd.h>


#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/GameSetup.h"
#include "app/PlaySession.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "pilot/GamePilot.h"
#include "pilot/RunRecorder.h"
#include "pilot/RunReplayer.h"
#include "pilot/StateDigest.h"
#include "support/FullDisk.h"
#include "support/GameFixture.h"
#include "support/RunCommand.h"

namespace velto {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr double kSessionSeconds = 42.0;  // a whole first stage, its result and the next stage

json ReadJson(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // parse throws on broken text, which gtest reports as a failure of the running test.
  return json::parse(in);
}

// The temporary stream closes at the end of the statement, so the file is complete when the
// function returns.
void WriteJson(const std::string& path, const json& doc) { std::ofstream(path, std::ios::binary) << doc.dump(); }

// Plays a session with the screen pilot (it taps through the screens and steers),
// recording it to `file`; `prepare` fills the profile store first.
struct Played {
  // The digest is taken from the live game at the end, so a test can compare it with what the
  // recording claims.
  std::string finalDigest;
  int money = 0;
};
Played PlayRecorded(const std::string& file, double seconds,
                         const std::function<void(PreferenceStore&)>& prepare = {}) {
  test::HeadlessApp session;
  Application& app = session.app;
  // The store is filled before the recorder is constructed, so the recorder is handed the profile
  // this session really starts from.
  if (prepare) prepare(app.prefs());
  // The generator and the recorder get the same seed; with different ones the replay would draw
  // other random numbers than the session did.
  Random::Seed(4242);
  RunRecorder recorder(4242, app.prefs(), app.gameClock().Now());
  // The tap is set before the scene is built and before any frame of this run, so the recording
  // starts at its beginning.
  app.SetFrameTap(&recorder);
  SetUpGameScene(app);
  GamePilot pilot(app, {});
  // The condition never returns true, so only the time limit ends the run. It is used as a hook
  // that lets the pilot act.
  app.RunUntil(
      [&] {
        pilot.Update();
        return false;
      },
      seconds);
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(recorder.Save(file));
  // Both values are read while the session is still alive; it is destroyed when this function
  // returns.
  return {StateDigest(), GameManager::Instance()->Money()};
}

// An exit code of -1 means that the replay never ran, since Replay() returns this default when
// Prepare() refuses.
struct Replayed {
  int exitCode = -1;
  std::optional<long> divergedAt;  // the frame the log names
};

// Replays `file` as `velto --replay` does, through the play session; `maxFrames` as --frames.
Replayed Replay(const std::string& file, long maxFrames = -1) {
  PlaySession session("", file);
  AppConfig config = test::HeadlessConfig();
  config.maxFrames = maxFrames;
  // Prepare() has to see the config before the app is built from it, because the replay's start
  // conditions go in there.
  if (!session.Prepare(config)) return {};
  // Old lines are dropped here so that a divergence reported by an earlier replay is not picked up
  // below.
  log::ClearRecent();
  Replayed out;
  {
    test::HeadlessApp replay(config);
    session.Begin(replay.app);
    SetUpGameScene(replay.app);
    // The session turns the app's own exit code into the final one, inside the block because the
    // app must still exist.
    out.exitCode = session.End(replay.app.Run());
  }
  // The frame number follows this text directly. stol reads its digits and stops at the first
  // other character, so whatever comes after the number does not matter.
  const std::string marker = "Replay of " + file + " diverged from the recording at frame ";
  for (const log::Line& line : log::Recent())
    if (const auto at = line.text.find(marker); at != std::string::npos)
      out.divergedAt = std::stol(line.text.substr(at + marker.size()));
  return out;
}

// One session recorded for all the replay cases: a session is the costly part.
class RecordedSession : public ::testing::Test {
 protected:
  // ctest runs each case of the suite in a process of its own, at the same time: each
  // records in a folder of its own, removed when it is done.
  static void SetUpTestSuite() {
    file_ = test::TestDataDir("record-replay-" + std::to_string(::getpid())) + "/run.json";
    const Played played = PlayRecorded(file_, kSessionSeconds);
    finalDigest_ = played.finalDigest;
    // A new profile starts with 100 coins, so more than that shows the pilot really finished a
    // stage. A session stuck on its first screen would also replay without a difference.
    EXPECT_GT(played.money, 100) << "the session won nothing; it proves little";
  }
  static void TearDownTestSuite() { fs::remove_all(fs::path(file_).parent_path()); }
  // A copy of the recording with one change, in a file of its own.
  static std::string Altered(const std::string& name, const std::function<void(json&)>& change) {
    // The change is made on a copy, because the other cases of the suite share the original
    // recording.
    json doc = ReadJson(file_);
    change(doc);
    const std::string path = fs::path(file_).parent_path() / (name + ".json");
    WriteJson(path, doc);
    return path;
  }
  // These are static because gtest builds a new fixture object for each test, while the recording
  // is made once per suite.
  static std::string file_, finalDigest_;
};
std::string RecordedSession::file_, RecordedSession::finalDigest_;

TEST_F(RecordedSession, ItsReplayMatchesTheRecordingAtEveryDigest) {
  const json doc = ReadJson(file_);
  EXPECT_LT(fs::file_size(file_), 64u * 1024u) << "a recording should be small enough to attach";
  // Ties the file to the live game: the recorded final digest must equal the one computed when the
  // session ended.
  EXPECT_EQ(doc["final"], finalDigest_);
  EXPECT_EQ(doc["digests"].size(), static_cast<std::size_t>(RunRecording::DigestCount(doc["frames"].get<long>())));
  // A digest that never changed would match in every replay and make the other checks here
  // worthless.
  EXPECT_NE(doc["digests"].front(), doc["digests"].back()) << "the digest does not follow the game";
  const Replayed replayed = Replay(file_);
  EXPECT_EQ(replayed.exitCode, 0);
  EXPECT_FALSE(replayed.divergedAt);
  EXPECT_TRUE(log::Contains("Replay of " + file_ + " matched the recording: " + std::to_string(doc["frames"].get<long>()) +
                            " frames, final state " + finalDigest_));
}

// The frames that were played agree, so no divergence is named, yet the exit code is still a
// failure: a recording matches only when it was replayed to its end.
TEST_F(RecordedSession, AReplayCutShortDoesNotPassForAMatch) {
  const Replayed replayed = Replay(file_, 100);
  EXPECT_EQ(replayed.exitCode, PlaySession::kReplayMismatch);
  EXPECT_FALSE(replayed.divergedAt);
  EXPECT_TRUE(log::Contains("Replay of " + file_ + " stopped at frame 100 of "));
}

// The middle change of input while the finger steers: it moves 200 pixels further.
long SteerElsewhere(json& doc) {
  // An input entry holds its frame at index 0, flag bits at 1 and the x position at 2. The
  // pointers stay valid because the document gains and loses no entries before the edit.
  std::vector<json*> steering;
  for (json& change : doc["input"])
    if ((change[1].get<int>() & 2) != 0) steering.push_back(&change);
  // at() throws if the finger never steered, where [] would be undefined. Taking the middle entry,
  // for example the fifth of nine, leaves play both before and after the change.
  json& change = *steering.at(steering.size() / 2);
  change[2] = change[2].get<double>() + 200.0;
  return change[0].get<long>();
}

TEST_F(RecordedSession, AnAlteredRecordingNamesTheFrameItDivergedAtAndFails) {
  const long frames = ReadJson(file_)["frames"].get<long>();
  // Written by the change function and read by the check, so Altered() has to run before
  // expectFrame does.
  long steeredAt = 0;
  struct Case {
    const char* name;
    std::function<void(json&)> change;
    std::function<void(long)> expectFrame;
  };
  // The replaced digests are well formed, 16 lowercase hex digits, so the parser accepts them and
  // the difference shows only during the replay. Digests start after the first interval, which
  // puts index 2 at frame 3 * kDigestEvery; the final one belongs to the last frame.
  const Case cases[] = {
      {"steered", [&](json& doc) { steeredAt = SteerElsewhere(doc); },
       [&](long at) {
         EXPECT_GT(at, steeredAt) << "a digest before the change cannot differ";
         // A different position may need a moment to show in the state, so the check allows two
         // digest intervals.
         EXPECT_LE(at, steeredAt + 2 * RunRecording::kDigestEvery) << "the change went unnoticed for long";
       }},
      {"third-digest", [](json& doc) { doc["digests"][2] = "0123456789abcdef"; },
       [](long at) { EXPECT_EQ(at, 3 * RunRecording::kDigestEvery); }},
      {"final-digest", [](json& doc) { doc["final"] = "0123456789abcdef"; }, [&](long at) { EXPECT_EQ(at, frames); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Replayed replayed = Replay(Altered(c.name, c.change));
    EXPECT_EQ(replayed.exitCode, PlaySession::kReplayMismatch);
    // Must be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(replayed.divergedAt) << "no divergence was reported";
    c.expectFrame(*replayed.divergedAt);
  }
}

TEST(RecordReplay, ARecordingHoldsOnlyTheProfileItsReplayReads) {
  const std::string file = test::TestDataDir("record-profile") + "/run.json";
  const std::string digest = PlayRecorded(file, 6.0, [](PreferenceStore& store) {
    // The profile differs from the defaults, so a replay that started from a fresh one would not
    // have the same state.
    UserData profile;
    profile.level = 12;
    profile.money = 4321;
    profile.firstTutorial = false;
    profile.tutorialCount = 3;
    store.SetString(UserData::kKey, profile.ToJson());
    store.SetInt("SaveSkinBought4", 1);
    // 50u << 20 is 52428800 bytes. If this value were copied into the recording, the size check
    // below would fail by a wide margin.
    store.SetString("unrelated.cache", std::string(50u << 20, 'x'));
    store.SetFloat("unrelated.volume", 0.25f);
  }).finalDigest;
  EXPECT_LT(fs::file_size(file), 64u * 1024u);
  const auto [recording, problem] = RunRecording::Parse(ReadJson(file).dump());
  ASSERT_TRUE(recording) << problem;
  // StoredKeys() is the list of keys the game manager stores, so each recorded entry has to be on
  // it. The reverse is not required: a key that was not set may be absent.
  const std::vector<std::string> stored = GameManager::StoredKeys();
  for (const auto& entry : recording->profile)
    EXPECT_NE(std::find(stored.begin(), stored.end(), entry.first), stored.end()) << entry.first << " was recorded";
  EXPECT_EQ(recording->profile.count("SaveSkinBought4"), 1u);
  // Entries can hold different types, and std::get throws if the profile was not recorded as a
  // string.
  EXPECT_EQ(UserData::Read(std::get<std::string>(recording->profile.at(UserData::kKey))).profile.money, 4321);
  EXPECT_EQ(recording->finalDigest, digest);
  EXPECT_EQ(Replay(file).exitCode, 0) << "the replay needs what was left out";
}

TEST(RecordReplay, ADamagedOrForeignRecordingIsRefusedWithTheReason) {
  // A small valid recording: one run of 130 equal frame times, one input entry at frame 0 and the
  // two digests that 130 frames call for. Each case below damages one part of it.
  RunRecording good;
  good.seed = 7;
  good.frames = 130;
  good.times = {{16667, 130}};
  good.input = {{0, {true, true, false, false, 10, 20}}};
  good.digests = {"00000000000000aa", "00000000000000bb"};
  good.finalDigest = "00000000000000cc";
  const json base = json::parse(good.ToJson());
  // The base must be accepted first; otherwise every case below would be refused for a reason that
  // has nothing to do with its damage.
  ASSERT_TRUE(RunRecording::Parse(base.dump()).first) << RunRecording::Parse(base.dump()).second;

  // Each case pairs one edit with part of the expected message, so a refusal for another reason
  // fails too. Counts have to agree with the 130 frames: a run of 5 frame times, input at frame
  // 500, or one or three digests do not. The digest 187 is hex bb, so there only the type is
  // wrong.
  const std::pair<std::function<void(json&)>, const char*> cases[] = {
      {[](auto& j) { j = "[1, 2"; }, "not valid JSON"},
      {[](auto& j) { j = json::array(); }, "not a Velto recording"},
      {[](auto& j) { j["format"] = "velto-profile"; }, "not a Velto recording"},
      {[](auto& j) { j["version"] = 1; }, "recording format 1"},
      {[](auto& j) { j["game"] = "0.0.1"; }, "recorded by Velto \"0.0.1\""},
      {[](auto& j) { j["seed"] = "seven"; }, "seed is damaged"},
      {[](auto& j) { j["seed"] = -1; }, "seed is damaged"},
      {[](auto& j) { j["frames"] = 1e300; }, "frame count is damaged"},
      {[](auto& j) { j["clock"] = "noon"; }, "clock is damaged"},
      {[](auto& j) { j["clock"] = -5; }, "clock is damaged"},
      {[](auto& j) { j.erase("clock"); }, "clock is damaged"},
      {[](auto& j) { j["times"] = {{16667, 5}}; }, "do not cover its frames"},
      {[](auto& j) { j["times"] = {{"fast", 130}}; }, "frame times are damaged"},
      {[](auto& j) { j["input"] = {{500, 3, 10, 20}}; }, "input is damaged"},
      {[](auto& j) { j["input"] = {{0, 3, 1e300, 20}}; }, "input is damaged"},
      {[](auto& j) { j["profile"] = {{"_data", {{"t", "i"}, {"v", "x"}}}}; }, "profile is damaged"},
      {[](auto& j) { j["digests"] = {"00000000000000aa"}; }, "state digests do not cover its frames"},
      {[](auto& j) { j["digests"] = {"00000000000000aa", "00000000000000bb", "00000000000000dd"}; },
       "state digests do not cover its frames"},
      {[](auto& j) { j["digests"][1] = "00000000000000BB"; }, "state digests are damaged"},
      {[](auto& j) { j["digests"][1] = 187; }, "state digests are damaged"},
      {[](auto& j) { j["final"] = "cc"; }, "state digests are damaged"},
      {[](auto& j) { j.erase("final"); }, "state digests are damaged"},
  };
  for (const auto& [damage, reason] : cases) {
    json doc = base;
    damage(doc);
    SCOPED_TRACE(doc.dump());
    // The first case turns the document into a plain string holding broken JSON. It is passed raw,
    // because dump() would quote it and make it valid again.
    const auto [recording, problem] = RunRecording::Parse(doc.is_string() ? doc.get<std::string>() : doc.dump());
    EXPECT_FALSE(recording);
    EXPECT_NE(problem.find(reason), std::string::npos) << problem;
  }
}

TEST(RecordReplay, AReplayRunsOnTheRecordedMomentWhateverTheClockSaysNow) {
  using namespace std::chrono_literals;
  AppConfig recorded = test::HeadlessConfig();
  // A fixed start together with an offset gives a moment far from the present one, so a replay
  // that read the system clock would be noticed.
  recorded.clockStart = GameClock::Moment(1772422200000ms);
  recorded.clockOffset = 25h;
  GameClock::Moment start;
  std::string text;
  {
    test::HeadlessApp session(recorded);
    start = session.app.gameClock().Now();
    RunRecorder recorder(1, session.app.prefs(), start);
    ASSERT_TRUE(recorder.Save(test::TestDataDir("record-moment") + "/run.json"));
    text = recorder.recording().ToJson();
  }
  auto [recording, problem] = RunRecording::Parse(text);
  ASSERT_TRUE(recording) << problem;
  AppConfig config = test::HeadlessConfig();
  config.clockOffset = -3h;  // a flag given to the replay changes nothing
  RunReplayer(std::move(*recording)).Configure(config);
  test::HeadlessApp replay(config);
  // There is no tolerance, so the recorded moment must come back exactly, with neither the offset
  // given to the replay nor the time that has passed since added to it.
  EXPECT_EQ(replay.app.gameClock().Now(), start);
}

TEST(RecordReplay, AMissingOrBrokenFileIsNamedInTheLog) {
  const std::string dir = test::TestDataDir("record-broken");
  log::ClearRecent();
  EXPECT_FALSE(RunReplayer::Load(dir + "/none.json"));
  // A missing file and a broken one give different reasons, and both messages name the file.
  EXPECT_TRUE(log::Contains("Cannot replay " + dir + "/none.json: there is no such file"));
  // The text ends inside a string, as a file does when its writing was cut off.
  std::ofstream(dir + "/cut.json") << R"({"format": "velto-rec)";
  EXPECT_FALSE(RunReplayer::Load(dir + "/cut.json"));
  EXPECT_TRUE(log::Contains("cut.json: it is not valid JSON"));
}

std::vector<std::string> RunFilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order, and the callers compare the first and last names.
  std::sort(names.begin(), names.end());
  return names;
}

// Whole recordings named as if made in 2001, broken leftovers named as if made later:
// counted by name, the broken ones would push real recordings out.
TEST(RecordReplay, TheDataFolderKeepsTheNewestTenWholeRecordingsAndRemovesBrokenOnes) {
  const std::string dir = test::TestDataDir("record-kept");
  test::HeadlessApp app;
  RunRecorder recorder(1, app.app.prefs(), app.app.gameClock().Now());
  const std::string whole = recorder.recording().ToJson();
  // Starting at 10 keeps the numbers at two digits, 000010 to 000019, so that sorting by name is
  // also sorting by age.
  for (int i = 0; i < RunRecorder::kKeptRuns; ++i)
    std::ofstream(dir + "/run-20010101-0000" + std::to_string(10 + i) + "-000.json") << whole;
  std::ofstream(dir + "/run-29990101-000000-000.json");  // a full disk's empty file
  std::ofstream(dir + "/run-29990101-000001-000.json") << whole.substr(0, whole.size() / 2);
  // The content is whole and only the name marks it as unfinished, so this one has to be
  // recognised by its name.
  std::ofstream(dir + "/run-29990101-000002-000.json.tmp.Ab12Cd") << whole;  // a write cut short
  std::ofstream(dir + "/notes.txt") << "not a recording";
  log::ClearRecent();
  ASSERT_TRUE(recorder.Keep(dir));
  const std::vector<std::string> kept = RunFilesIn(dir);
  // Ten old recordings and the new one make eleven whole ones, so one has to go. The notes file is
  // not a recording and stays.
  ASSERT_EQ(kept.size(), static_cast<std::size_t>(RunRecorder::kKeptRuns) + 1) << "ten recordings and the notes";
  // "notes.txt" sorts before the names that start with "run-", which puts the oldest kept
  // recording at index 1.
  EXPECT_EQ(kept.front(), "notes.txt");
  EXPECT_EQ(kept[1], "run-20010101-000011-000.json") << "only the oldest whole recording goes";
  // The new recording carries the present date, so its name lies between the years 2001 and 2999
  // used above.
  EXPECT_GT(kept.back(), "run-2001") << "the new recording is kept";
  EXPECT_LT(kept.back(), "run-2999");
  EXPECT_TRUE(log::Contains("run-29990101-000000-000.json: it is not a whole recording"));
}

// A long session's recording is bigger than a settings file may be; it is still whole.
TEST(RecordReplay, ALongRecordingIsKeptBesideNewOnes) {
  const std::string dir = test::TestDataDir("record-long");
  test::HeadlessApp app;
  RunRecorder recorder(1, app.app.prefs(), app.app.gameClock().Now());
  const std::string path = dir + "/run-20010101-000000-000.json";
  ASSERT_TRUE(recorder.Save(path));
  // JSON allows white space after the document, so 5 MiB of spaces make the file long without
  // making it invalid.
  std::ofstream(path, std::ios::app) << std::string(5u << 20, ' ');
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  ASSERT_GT(text.str().size(), 5u << 20);
  // Shows that the long text really parses, so if Keep() dropped the file it could only be for its
  // size.
  const auto [read, problem] = RunRecording::Parse(text.str());
  ASSERT_TRUE(read) << problem;
  log::ClearRecent();
  ASSERT_TRUE(recorder.Keep(dir));
  // Two files, the long recording and the one just kept. Had the long one been judged broken, only
  // the new one would be left.
  EXPECT_EQ(RunFilesIn(dir).size(), 2u);
  EXPECT_FALSE(log::Contains("it is not a whole recording"));
}

TEST(RecordReplay, AFailedWriteKeepsNoRecordingAndSaysSo) {
  const std::string dir = test::TestDataDir("record-full-disk");
  test::HeadlessApp app;
  RunRecorder recorder(1, app.app.prefs(), app.app.gameClock().Now());
  // Starts from the real system calls and replaces write alone, so opening, renaming and removing
  // files still work as usual.
  AtomicFile::SystemCalls fullDisk = AtomicFile::RealSystemCalls();
  fullDisk.write = [](int, const void*, std::size_t) -> ssize_t {
    // The caller learns the cause through errno, and ENOSPC is what becomes "No space left on
    // device" in the log.
    errno = ENOSPC;
    return -1;
  };
  log::ClearRecent();
  {
    // The override ends with this block, so it cannot affect later file work in the same process.
    AtomicFile::SystemCallsOverride disk(fullDisk);
    EXPECT_FALSE(recorder.Keep(dir));
    EXPECT_FALSE(recorder.Save(dir + "/asked-for.json"));
  }
  // Not even a temporary file may stay behind, since the listing includes every name in the
  // folder.
  EXPECT_TRUE(RunFilesIn(dir).empty());
  EXPECT_TRUE(log::Contains("The recording could not be written to " + dir + "/asked-for.json"));
  EXPECT_TRUE(log::Contains("No space left on device"));
}

TEST(RecordReplay, OnARealFullDiskNoEmptyRecordingIsLeft) {
  const std::string dir = test::TestDataDir("record-full-tmpfs");
  test::HeadlessApp app;
  RunRecorder recorder(1, app.app.prefs(), app.app.gameClock().Now());
  // The first function prepares the folder and the second tries to write. It returns its findings
  // as text, and an empty text means that nothing was kept or left.
  const test::FullDiskResult result = test::OnFullDisk(
      dir, [](const std::string& disk) { fs::create_directories(disk + "/recordings"); },
      [&](const std::string& disk) -> std::string {
        std::string findings;
        if (recorder.Keep(disk + "/recordings")) findings += "a recording was kept on a full disk; ";
        // With an error code the iterator does not throw if the folder cannot be opened.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(disk + "/recordings", error))
          findings += "left " + entry.path().filename().string() + "; ";
        return findings;
      });
  // Where no full disk can be set up the test is skipped rather than passed, so its absence stays
  // visible.
  if (!result.skipped.empty()) GTEST_SKIP() << "no full disk to try: " << result.skipped;
  EXPECT_EQ(result.findings, "");
}

// The game itself: its recording of an autopilot run replays to the same digests, and
// the same recording with other input makes `velto --replay` fail.
TEST(RecordReplay, TheGameReplaysItsOwnRecordingAndFailsOnAnAlteredOne) {
  const std::string dir = test::TestDataDir("record-game");
  const std::string file = dir + "/run.json";
  const std::string velto = std::string(VELTO_EXECUTABLE) + " --headless ";
  // Runs the real program, so command line, recording and exit codes are tested together. The
  // recording goes to the named file, while the data folder keeps one of its own, which is counted
  // below.
  const auto [recordStatus, recordOutput] =
      test::RunCommand(velto + "--autopilot --levels 1 --data-dir " + dir + "/data --record " + file);
  ASSERT_EQ(recordStatus, 0) << recordOutput;
  const auto [status, output] = test::RunCommand(velto + "--replay " + file);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("Replay of " + file + " matched the recording"), std::string::npos) << output;
  EXPECT_EQ(RunFilesIn(dir + "/data/recordings").size(), 1u);

  // The file is changed in place after it has replayed with status 0, so the new failure can only
  // come from the altered input.
  json doc = ReadJson(file);
  SteerElsewhere(doc);
  WriteJson(file, doc);
  const auto [alteredStatus, alteredOutput] = test::RunCommand(velto + "--replay " + file);
  EXPECT_EQ(alteredStatus, PlaySession::kReplayMismatch) << alteredOutput;
  EXPECT_NE(alteredOutput.find("diverged from the recording at frame"), std::string::npos) << alteredOutput;
}

}  // namespace
}  // namespace velto
