// Where the game's log goes and what it says, seen from outside as a player's system
// would: under XDG_STATE_HOME (or ~/.local/state) without --data-dir, beside the data
// with it; plain lines by default, the services' debug lines with --verbose; and a log
// folder of an older version in the data folder left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/HeadlessApp.h"
#include "support/RunCommand.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the game headless for a few seconds with this environment (added to `env -i`,
// so nothing of the test's own home or XDG folders leaks in) and these flags.
std::pair<int, std::string> RunGame(const std::string& environment, const std::string& flags) {
  return test::RunCommand("env -i PATH=/usr/bin:/bin " + environment + " timeout 120 " + VELTO_EXECUTABLE +
                          " --headless --mute --frames 200 " + flags);
}

struct PlaceCase {
  const char* name;
  const char* environment;  // with {root} for the test's folder
  const char* flags;
  const char* logFile;      // under the test's folder
};

std::string Filled(std::string text, const std::string& root) {
  for (auto at = text.find("{root}"); at != std::string::npos; at = text.find("{root}"))
    text.replace(at, 6, root);
  return text;
}

class LogPlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(LogPlaces, TheLogIsWrittenWhereTheHelpSaysAndNowhereElse) {
  const std::string root = test::TestDataDir("LogPlaces");
  const auto [status, output] = RunGame(Filled(GetParam().environment, root), Filled(GetParam().flags, root));
  ASSERT_EQ(status, 0) << output;
  const fs::path expected = fs::path(root) / GetParam().logFile;
  ASSERT_TRUE(fs::exists(expected)) << "no log at " << expected << "\n" << output;
  EXPECT_NE(ReadAll(expected).find("starting; data in"), std::string::npos);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().filename() == "velto.log") {
      EXPECT_EQ(entry.path(), expected) << "a second log";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Environments, LogPlaces,
    ::testing::Values(
        PlaceCase{"StateHome", "HOME={root}/home XDG_DATA_HOME={root}/data XDG_STATE_HOME={root}/state", "",
                  "state/velto/velto.log"},
        PlaceCase{"HomeOnly", "HOME={root}/home", "", "home/.local/state/velto/velto.log"},
        PlaceCase{"DataDirFlag", "HOME={root}/home XDG_STATE_HOME={root}/state", "--data-dir {root}/mine",
                  "mine/logs/velto.log"}),
    [](const auto& row) { return std::string(row.param.name); });

// An older version wrote its log into the data folder; the new one neither moves nor
// writes that file.
TEST(LogPlacesUpgrade, AnOldLogInTheDataFolderIsLeftAlone) {
  const fs::path root = test::TestDataDir("LogPlacesUpgrade");
  const fs::path old = root / "data/velto/logs/velto.log";
  fs::create_directories(old.parent_path());
  std::ofstream(old) << "[2026-12-01 10:00:00.000] [info] an old session\n";
  const auto [status, output] =
      RunGame("HOME=" + root.string() + " XDG_DATA_HOME=" + (root / "data").string() + " XDG_STATE_HOME=" +
                  (root / "state").string(),
              "");
  ASSERT_EQ(status, 0) << output;
  EXPECT_EQ(ReadAll(old), "[2026-12-01 10:00:00.000] [info] an old session\n");
  EXPECT_TRUE(fs::exists(root / "state/velto/velto.log"));
}

struct LevelCase {
  const char* name;
  const char* flags;
  bool debugShown;
};

class LogWords : public ::testing::TestWithParam<LevelCase> {};

// The plain lines (start, the folders, the stage built) always; the services' fixed
// lines (the remote configuration's, the stage's resource path) only with --verbose, in
// the file and on the console alike.
TEST_P(LogWords, PlainLinesByDefaultAndTheFixedLinesWithVerbose) {
  const fs::path root = test::TestDataDir("LogWords");
  const auto [status, output] =
      RunGame("HOME=" + root.string(), std::string("--data-dir ") + (root / "data").string() + " " + GetParam().flags);
  ASSERT_EQ(status, 0) << output;
  const std::string file = ReadAll(root / "data/logs/velto.log");
  for (const std::string& shown : {file, output}) {
    EXPECT_NE(shown.find("starting; data in " + (root / "data").string()), std::string::npos) << shown;
    EXPECT_NE(shown.find("Stage Prefabs/Stages/Stage1 built for level 1"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("] Remote data loaded and ready") != std::string::npos, GetParam().debugShown) << shown;
    EXPECT_EQ(shown.find("] Prefabs/Stages/Stage1\n") != std::string::npos, GetParam().debugShown) << shown;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LogWords,
                         ::testing::Values(LevelCase{"Default", "", false}, LevelCase{"Verbose", "--verbose", true}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velto
