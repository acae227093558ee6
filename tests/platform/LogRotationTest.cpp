// The game log and the event log rotate: a few files of bounded size, the newest lines
// in the file that keeps the plain name.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/services/EventLog.h"
#include "support/HeadlessApp.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

// Small on purpose: the 2000 game log lines hold over 50,000 characters, more than the current
// file and two older ones can keep, so old files must also be deleted.
constexpr std::size_t kLimit = 4000;
constexpr std::size_t kKept = 2;

// Counts every entry in the folder, so a test needs a folder of its own. The order is unspecified.
std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  return files;
}

// Gives an empty string for a file that is empty or cannot be opened, so a check that some text is
// absent passes in that case too.
std::string LastLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return last;
}

// The folder holds the current file and at most kKept older ones, none far past the limit.
void ExpectRotated(const fs::path& folder, const fs::path& current, const std::string& newest) {
  const auto files = FilesIn(folder);
  // An exact count: fewer files would mean no rotation took place, more that old ones were not
  // removed.
  EXPECT_EQ(files.size(), kKept + 1);
  // The 200 bytes of slack let a file end slightly over the limit.
  for (const auto& file : files) EXPECT_LE(fs::file_size(file), kLimit + 200) << file;
  EXPECT_NE(LastLine(current).find(newest), std::string::npos);
}

TEST(LogRotationTest, TheGameLogKeepsAFewFilesOfBoundedSize) {
  const fs::path folder = fs::path(TestDataDir("LogRotation")) / "logs";
  const fs::path file = folder / "velto.log";
  ASSERT_TRUE(log::OpenFile(file.string(), {.maxBytes = kLimit, .keptFiles = kKept}));
  for (int i = 0; i < 2000; ++i) log::Info("line " + std::to_string(i) + " of a long session");
  log::Warning("the newest line");  // warnings flush at once
  ExpectRotated(folder, file, "the newest line");
  log::CloseFile();
  // With the file closed, this line must not reach it.
  log::Info("after closing");
  EXPECT_EQ(LastLine(file).find("after closing"), std::string::npos);
}

TEST(LogRotationTest, TheEventLogKeepsAFewFilesOfBoundedSize) {
  const fs::path folder = fs::path(TestDataDir("EventRotation"));
  const fs::path file = folder / "events.jsonl";
  {
    // The log lives in an inner scope, so it is destroyed before the files are read. Its in-memory
    // list is not cut by rotation: 2000 events plus the token make 2001.
    LocalEventLog events(file.string(), {.maxBytes = kLimit, .keptFiles = kKept});
    for (int i = 0; i < 2000; ++i) events.LogEvent("level_end", {{"level", std::to_string(i)}});
    events.TrackEvent("newest-token");
    EXPECT_EQ(events.events().size(), 2001u);
  }
  ExpectRotated(folder, file, "newest-token");
}

TEST(LogRotationTest, AGameReopeningItsLogWritesToOneFileOnly) {
  const fs::path first = fs::path(TestDataDir("LogReopenA")) / "velto.log";
  const fs::path second = fs::path(TestDataDir("LogReopenB")) / "velto.log";
  ASSERT_TRUE(log::OpenFile(first.string()));
  // Opened without closing the first, so this call itself has to take over from the earlier file.
  ASSERT_TRUE(log::OpenFile(second.string()));
  log::Warning("only in the second");
  log::CloseFile();
  EXPECT_EQ(LastLine(first).find("only in the second"), std::string::npos);
  EXPECT_NE(LastLine(second).find("only in the second"), std::string::npos);
}

}  // namespace
}  // namespace velto::test
