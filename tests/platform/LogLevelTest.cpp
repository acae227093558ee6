// Log levels: the file (and the console) show what the game did in plain words; the
// services' fixed debug lines join them only when verbose, while the in-memory tail that
// tests and tools read keeps every line either way.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "support/HeadlessApp.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct LevelCase {
  const char* name;
  bool verbose;
  bool debugInFile;
};

class LogLevel : public ::testing::TestWithParam<LevelCase> {
 protected:
  void TearDown() override {
    log::CloseFile();
    log::SetVerbose(false);
  }
};

TEST_P(LogLevel, DebugLinesReachTheFileOnlyWhenVerboseAndStayInTheTail) {
  const fs::path file = fs::path(TestDataDir("LogLevel")) / "velto.log";
  log::SetVerbose(GetParam().verbose);
  ASSERT_TRUE(log::OpenFile(file.string()));
  log::ClearRecent();
  log::Debug("Chronos Init...");
  log::Info("Stage 3 built");
  log::Warning("A save failed");
  log::CloseFile();

  const std::string written = ReadAll(file);
  EXPECT_NE(written.find("Stage 3 built"), std::string::npos);
  EXPECT_NE(written.find("A save failed"), std::string::npos);
  EXPECT_EQ(written.find("Chronos Init...") != std::string::npos, GetParam().debugInFile) << written;
  EXPECT_EQ(written.find("[debug] Chronos Init...") != std::string::npos, GetParam().debugInFile)
      << "a debug line is not marked as one";
  ASSERT_EQ(log::Recent().size(), 3u);
  EXPECT_EQ(log::Recent().front().level, log::Level::Debug);
  EXPECT_TRUE(log::Contains("Chronos Init..."));
}

INSTANTIATE_TEST_SUITE_P(Verbosity, LogLevel,
                         ::testing::Values(LevelCase{"Default", false, false}, LevelCase{"Verbose", true, true}),
                         [](const auto& row) { return std::string(row.param.name); });

// The level is the sinks', not the file's: a file opened before --verbose takes effect
// follows it too, and a console switched off and on again keeps the level.
TEST(LogLevelOrder, VerboseSetAfterTheFileOpensStillReachesIt) {
  const fs::path file = fs::path(TestDataDir("LogLevelOrder")) / "velto.log";
  ASSERT_TRUE(log::OpenFile(file.string()));
  log::SetConsole(false);
  log::SetVerbose(true);
  log::SetConsole(true);
  log::Debug("Fetching data...");
  log::CloseFile();
  log::SetVerbose(false);
  EXPECT_NE(ReadAll(file).find("Fetching data..."), std::string::npos);
}

}  // namespace
}  // namespace velto::test
