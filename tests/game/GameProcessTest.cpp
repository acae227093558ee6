// The game as a process, started from its executable: its log after a kill or a crash,
// one game per data folder, trying a stage file without touching the stored profile, and
// game data that is missing or broken.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/UserData.h"
#include "platform/Application.h"
#include "platform/AssetDirectory.h"
#include "support/GameProcess.h"
#include "support/HeadlessApp.h"
#include "support/RunCommand.h"
#include "support/StageFixture.h"

namespace velto {
namespace {

namespace fs = std::filesystem;
using test::GameProcess;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What a log line says, without its time and level: "[time] [level] text" -> "text".
std::string Said(const std::string& line) {
  const auto level = line.find("] [");
  const auto text = level == std::string::npos ? level : line.find("] ", level + 3);
  return text == std::string::npos ? std::string() : line.substr(text + 2);
}

// Starts the game headless on a folder for as long as the test needs it.
std::vector<std::string> EndlessRun(const std::string& folder) {
  return {"--headless", "--seconds", "100000", "--mute", "--verbose", "--data-dir", folder};
}

// ---------------------------------------------------------------- the session log

// The console shows a line as soon as it is logged; the file must hold it as soon, or a
// kill loses it.
TEST(GameProcessLog, EveryLineShownBeforeAKillIsInTheLogFile) {
  const std::string folder = test::TestDataDir("ProcessKilledLog");
  GameProcess game(EndlessRun(folder));
  ASSERT_TRUE(game.WaitForLine("Remote data loaded and ready", 120)) << game.output();
  const std::vector<std::string> shown = Lines(game.CompleteLines());
  ::usleep(300 * 1000);  // the game plays on for some frames
  game.Signal(SIGKILL);
  game.Wait();
  const std::string file = ReadText(fs::path(folder) / "logs" / "velto.log");
  for (const std::string& line : shown) {
    if (Said(line).empty()) continue;
    EXPECT_NE(file.find(Said(line)), std::string::npos) << "lost: " << line;
  }
}

class GameProcessCrash : public ::testing::TestWithParam<std::pair<int, const char*>> {};

TEST_P(GameProcessCrash, TheLastLogLinesNameTheSignalAndHoldABacktrace) {
  const auto [signal, name] = GetParam();
  const std::string folder = test::TestDataDir(std::string("ProcessCrash") + name);
  GameProcess game(EndlessRun(folder));
  ASSERT_TRUE(game.WaitForLine("Remote data loaded and ready", 120)) << game.output();
  game.Signal(signal);
  const int status = game.Wait();
  ASSERT_TRUE(WIFSIGNALED(status)) << "the game did not die of the signal: " << game.output();
  EXPECT_EQ(WTERMSIG(status), signal);

  const std::vector<std::string> lines = Lines(ReadText(fs::path(folder) / "logs" / "velto.log"));
  const std::string last = "Velto stopped by signal " + std::string(name);
  auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(last) != std::string::npos; });
  ASSERT_NE(at, lines.end()) << "no line names " << name;
  const auto frames = std::count_if(at + 1, lines.end(), [](const std::string& l) { return l.find("[0x") != std::string::npos; });
  EXPECT_GE(frames, 3) << "no backtrace after the signal's line";
  EXPECT_EQ(std::count_if(at + 1, lines.end(), [](const std::string& l) { return !Said(l).empty(); }), 0)
      << "the signal's line is not the last line of the session";
  EXPECT_NE(game.output().find(last), std::string::npos) << "the console does not say it either";
}

INSTANTIATE_TEST_SUITE_P(FatalSignals, GameProcessCrash,
                         ::testing::Values(std::pair{SIGSEGV, "SIGSEGV"}, std::pair{SIGABRT, "SIGABRT"},
                                           std::pair{SIGBUS, "SIGBUS"}, std::pair{SIGFPE, "SIGFPE"},
                                           std::pair{SIGILL, "SIGILL"}),
                         [](const auto& row) { return std::string(row.param.second); });

// ---------------------------------------------------------------- one game per folder

TEST(GameProcessLock, ASecondGameIsRefusedEvenOnceTheLockFileIsDeleted) {
  const std::string folder = test::TestDataDir("ProcessLockDeleted");
  test::HeadlessApp first(test::HeadlessConfig(folder));
  std::error_code ec;
  fs::remove(fs::path(folder) / "velto.lock", ec);
  const auto [status, output] =
      test::RunCommand("timeout 60 " + std::string(VELTO_EXECUTABLE) + " --headless --frames 30 --data-dir " + folder);
  EXPECT_EQ(status, 1) << output;
  EXPECT_NE(output.find("already running with the data folder " + folder), std::string::npos) << output;
}

// ---------------------------------------------------------------- trying a stage file

// Every file of a folder with its contents, to see that nothing in it changed.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadText(entry.path());
  return files;
}

int StoredLevel(const std::string& prefsText) {
  const auto values = PreferenceStore::Parse(prefsText).values;
  const auto data = values.find(UserData::kKey);
  return data == values.end() ? 0 : UserData::Read(std::get<std::string>(data->second)).profile.level;
}

struct StageTrialCase {
  const char* name;
  const char* stage;  // the file's text
  bool watch;
  bool playable;
  const char* said;  // in the game's output
};

class GameProcessStageTrial : public ::testing::TestWithParam<StageTrialCase> {
 protected:
  // A player at level 37 with coins, as a designer's own profile would be.
  GameProcessStageTrial() : folder_(test::FolderOfThisTest("stage-trial")) {
    Application app(test::HeadlessConfig(folder_ + "/data"));
    UserData profile = UserData::Load();
    profile.level = 37;
    profile.money = 5555;
    profile.firstTutorial = false;
    profile.Save();
  }
  std::string folder_;
};

TEST_P(GameProcessStageTrial, LeavesTheDataFolderAsItWasAndExitsByWhetherTheFileCanBePlayed) {
  const StageTrialCase& c = GetParam();
  const std::string stage = folder_ + "/mine.json";
  std::ofstream(stage) << c.stage;
  const auto before = Snapshot(folder_ + "/data");
  const auto [status, output] = test::RunCommand("timeout 120 " + std::string(VELTO_EXECUTABLE) +
                                                 " --headless --mute --frames 240 --data-dir " + folder_ + "/data --stage " +
                                                 stage + (c.watch ? " --watch" : ""));
  EXPECT_EQ(status == 0, c.playable) << output;
  EXPECT_NE(status, 124) << "the game did not end";
  EXPECT_NE(output.find(c.said), std::string::npos) << output;
  EXPECT_EQ(Snapshot(folder_ + "/data"), before) << "trying a stage changed the data folder";
  EXPECT_EQ(StoredLevel(before.at("prefs.json")), 37) << "the fixture's profile";
}

INSTANTIATE_TEST_SUITE_P(
    Files, GameProcessStageTrial,
    ::testing::Values(StageTrialCase{"Playable", R"({"length": 90})", false, true, "mine.json"},
                      StageTrialCase{"PlayableWatched", R"({"length": 90})", true, true, "mine.json"},
                      StageTrialCase{"NoLength", R"({"balls": []})", false, false, "\"length\" is missing"},
                      StageTrialCase{"NotJson", "{broken", true, false, "not valid JSON"},
                      StageTrialCase{"TooShort", R"({"length": 5})", false, false, "length 5 is outside"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- a simulated player

// This player steers while a launch pad of the first bonus stage has the ball in the air,
// over the side wall; the bonus must end there and the game play on to the next level.
TEST(GameProcessPilot, APlayerThrownOffTheBonusTrackFinishesItAndPlaysOn) {
  const std::string folder = test::FolderOfThisTest("off-track");
  const auto [status, output] = test::RunCommand(
      "timeout 120 " + std::string(VELTO_EXECUTABLE) +
      " --headless --mute --autopilot --seed 3504973423 --reaction 0.219 --aim-error 1.447 --video-chance 0.11"
      " --levels 5 --seconds 2000 --data-dir " + folder);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("The ball left the track"), std::string::npos) << output;
  EXPECT_NE(output.find("level   3  Bonus1"), std::string::npos) << "the bonus stage never ended:\n" << output;
  EXPECT_NE(output.find("level   4  Stage4"), std::string::npos) << "the game did not play on:\n" << output;
}

// ---------------------------------------------------------------- missing game data

struct DamagedData {
  const char* name;
  const char* missing;  // a part of what the game must say, under the data folder
};

// A copy of the game's data (linked, not copied) with one part damaged.
void MakeDamagedCopy(const std::string& damage, const fs::path& copy) {
  const fs::path real = AssetDirectoryBesideExecutable();
  if (damage == "NoFolder") return;
  fs::create_directories(copy);
  for (const auto& entry : fs::directory_iterator(real)) {
    const fs::path name = entry.path().filename();
    if (entry.is_regular_file()) fs::copy_file(entry.path(), copy / name);
    else if (name != "stages") fs::create_directory_symlink(fs::absolute(entry.path()), copy / name);
  }
  if (damage == "NoStages") return;
  fs::create_directories(copy / "stages");
  for (const auto& entry : fs::directory_iterator(real / "stages"))
    if (entry.path().filename() != "stage1.json") fs::create_symlink(fs::absolute(entry.path()), copy / "stages" / entry.path().filename());
  if (damage == "BrokenFirstStage") std::ofstream(copy / "stages" / "stage1.json") << "{\"length\": ";
  if (damage == "FirstStageIsAFolder") fs::create_directories(copy / "stages" / "stage1.json");
}

class GameProcessWithoutData : public ::testing::TestWithParam<std::tuple<DamagedData, const char*>> {};

TEST_P(GameProcessWithoutData, SaysWhatIsMissingAndWhereAndExitsWithAnError) {
  const auto& [damage, run] = GetParam();
  const fs::path copy = fs::path(test::FolderOfThisTest("damaged-data")) / "assets";
  MakeDamagedCopy(damage.name, copy);
  const auto [status, output] =
      test::RunCommand("VELTO_ASSET_DIR=" + copy.string() + " timeout 120 " + std::string(VELTO_EXECUTABLE) +
                       " --headless --mute --data-dir " + copy.parent_path().string() + "/data " + run);
  EXPECT_EQ(status, 3) << output;
  const fs::path looked = *damage.missing ? copy / damage.missing : copy;
  EXPECT_NE(output.find(looked.string()), std::string::npos) << "where it looked:\n" << output;
  EXPECT_NE(output.find("Reinstall the game"), std::string::npos) << "what to do:\n" << output;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, GameProcessWithoutData,
    ::testing::Combine(::testing::Values(DamagedData{"NoFolder", ""}, DamagedData{"NoStages", "stages"},
                                         DamagedData{"NoFirstStage", "stages/stage1.json"},
                                         DamagedData{"BrokenFirstStage", "stages/stage1.json"},
                                         DamagedData{"FirstStageIsAFolder", "stages/stage1.json"}),
                       ::testing::Values("--frames 300", "--autopilot --levels 3")),
    [](const auto& row) {
      return std::string(std::get<0>(row.param).name) + (std::string(std::get<1>(row.param)).find("autopilot") == std::string::npos ? "Frames" : "Autopilot");
    });


// ---------------------------------------------------------------- a boot timed from outside

struct QuitAtMenuCase {
  const char* name;
  bool returning;     // a player past the first-run tutorial meets the menu
  const char* extra;  // further flags
  int status;
};

class GameProcessQuitAtMenu : public ::testing::TestWithParam<QuitAtMenuCase> {};

// An endless run ends once the boot's first screen is up, and only then.
TEST_P(GameProcessQuitAtMenu, EndsOnTheFirstScreenOfTheBoot) {
  const QuitAtMenuCase& c = GetParam();
  const std::string folder = test::FolderOfThisTest("quit-at-menu");
  if (c.returning) {
    Application app(test::HeadlessConfig(folder));
    UserData profile = UserData::Load();
    profile.firstTutorial = false;
    profile.tutorialCount = 3;
    profile.Save();
  }
  const auto [status, output] =
      test::RunCommand("timeout 120 " + std::string(VELTO_EXECUTABLE) + " --headless --mute --seconds 100000 --data-dir " +
                       folder + " --quit-at-menu " + c.extra);
  ASSERT_NE(status, 124) << "the game did not quit";
  EXPECT_EQ(status, c.status) << output;
  const std::string events = ReadText(fs::path(folder) / "events.jsonl");
  EXPECT_EQ(events.find("velto_session_start") != std::string::npos, c.status == 0)
      << "the boot ends by starting the session, and only a finished boot counts:\n" << events;
}

INSTANTIATE_TEST_SUITE_P(
    Players, GameProcessQuitAtMenu,
    ::testing::Values(QuitAtMenuCase{"NewPlayer", false, "", 0}, QuitAtMenuCase{"ReturningPlayer", true, "", 0},
                      QuitAtMenuCase{"StoppedBeforeTheMenu", true, "--frames 3", 1}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velto
