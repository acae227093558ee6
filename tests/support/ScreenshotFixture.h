#pragma once
// The whole game in a real window on the simulated clock, with pictures of it written
// under the build tree (test-output/screenshots/) for people to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameFixture.h"

namespace velto::test {

inline AppConfig WindowedConfig(const std::string& folder) {
  AppConfig config = HeadlessConfig(TestDataDir(folder));
  config.headless = false;
  config.simulatedClock = true;
  return config;
}

class ScreenshotTest : public GameTest {
 protected:
  explicit ScreenshotTest(const std::string& folder) : GameTest(WindowedConfig(folder)) {}

  void Shot(const std::string& name) {
    const auto path = std::filesystem::path(VELTO_TEST_OUTPUT_DIR) / "screenshots" / name;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(app().renderer().SaveScreenshot(path.string())) << path;
    EXPECT_GT(std::filesystem::file_size(path), 10000u) << "a screen is not a flat picture";
  }
};

}  // namespace velto::test
