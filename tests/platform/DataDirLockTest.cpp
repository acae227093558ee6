// DataDirLock: one game per data folder, refused before anything in it is touched, and
// free again once the game has gone.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/DataDirLock.h"
#include "support/HeadlessApp.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

TEST(DataDirLockTest, ASecondGameOnAFolderIsRefusedBeforeItTouchesIt) {
  const std::string folder = TestDataDir("LockRefused");
  const std::string stored = R"({"_data":{"t":"s","v":"{\"level\":42}"}})";
  std::ofstream(fs::path(folder) / "prefs.json") << stored;
  DataDirLock first(folder);
  ASSERT_TRUE(first.held());
  try {
    Application second(HeadlessConfig(folder));
    FAIL() << "a second game started on a locked folder";
  } catch (const DataDirInUse& e) {
    EXPECT_NE(std::string(e.what()).find("already running"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find(folder), std::string::npos);
  }
  EXPECT_FALSE(Application::Exists());
  std::ifstream in(fs::path(folder) / "prefs.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), stored);
  EXPECT_FALSE(fs::exists(fs::path(folder) / "logs")) << "the refused game opened the log";
}

TEST(DataDirLockTest, TheFolderIsFreeAgainOnceTheGameHasGone) {
  const std::string folder = TestDataDir("LockFreed");
  {
    HeadlessApp game(HeadlessConfig(folder));
    EXPECT_THROW(DataDirLock{folder}, DataDirInUse);
    DataDirLock elsewhere(TestDataDir("LockElsewhere"));
    EXPECT_TRUE(elsewhere.held());
  }
  DataDirLock again(folder);
  EXPECT_TRUE(again.held());
}

// A crash in the middle of a save leaves its temporary file; the next game on the folder
// clears those and nothing else.
TEST(DataDirLockTest, TheNextGameClearsUnfinishedSavesAndKeepsEverythingElse) {
  const std::string folder = TestDataDir("LockUnfinishedSaves");
  const std::vector<std::string> leftovers = {"prefs.json.tmp.a1B2c3", "prefs.json.tmp.XyZ987",
                                              "remote_config.json.tmp.Q1w2E3"};
  const std::vector<std::string> kept = {"prefs.json", "prefs.json.corrupt1", "remote_config.json",
                                         "other.json.tmp.a1B2c3"};
  for (const auto& name : leftovers) std::ofstream(fs::path(folder) / name) << "{\"_data\":";
  for (const auto& name : kept) std::ofstream(fs::path(folder) / name) << "{}";
  {
    HeadlessApp game(HeadlessConfig(folder));
  }
  for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(fs::path(folder) / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(fs::path(folder) / name)) << name;
}

// A game in memory must neither lock nor write the folder it was started in.
TEST(DataDirLockTest, AFolderInMemoryTakesNoLock) {
  DataDirLock none("");
  EXPECT_FALSE(none.held());
  const fs::path here = TestDataDir("LockInMemory");
  const fs::path before = fs::current_path();
  fs::current_path(here);
  {
    HeadlessApp game(HeadlessConfig(""));
    game.app.RunFrames(3);
    EXPECT_TRUE(fs::is_empty(here)) << "the game in memory wrote into the working folder";
    EXPECT_NO_THROW({
      DataDirLock working(here.string());
      EXPECT_TRUE(working.held());
    }) << "the game in memory locked the working folder";
  }
  fs::current_path(before);
}

}  // namespace
}  // namespace velto::test
