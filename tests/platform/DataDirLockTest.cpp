// DataDirLock: one game per data folder, refused before anything in it is touched, and
// free again once the game has gone.
#include <filesystem>
#include <fstream>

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

TEST(DataDirLockTest, AFolderInMemoryTakesNoLock) {
  DataDirLock none("");
  EXPECT_FALSE(none.held());
  HeadlessApp a(HeadlessConfig(""));
}

}  // namespace
}  // namespace velto::test
