#pragma once
// A headless application with the simulated clock, for tests that drive frames.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/Application.h"

namespace velto::test {

// A fresh folder under the build tree for one test's files; under $VELTO_TEST_DATA_ROOT
// instead when it is set, so a second run of the same tests can go alongside the first.
inline std::string TestDataDir(const std::string& name) {
  const char* root = std::getenv("VELTO_TEST_DATA_ROOT");
  auto dir = (root && *root ? std::filesystem::path(root) : std::filesystem::path(VELTO_TEST_OUTPUT_DIR) / "data") / name;
  // ctest runs the cases of one fixture side by side, each in its own process: each case
  // gets a folder of its own (named by a short hash, so logged paths stay short), so none
  // is wiped under a neighbour's feet.
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
    const std::size_t id = std::hash<std::string>{}(std::string(info->test_suite_name()) + "." + info->name());
    dir /= fmt::format("{:08x}", static_cast<std::uint32_t>(id ^ (id >> 32)));
  }
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// Noon of Wednesday 10 June 2026 in the process's time zone: far from midnight, so a
// daily renewal never lands inside a test by chance, and the same moment on every run.
inline GameClock::Moment PinnedNoon() {
  std::tm noon{};
  noon.tm_year = 2026 - 1900;
  noon.tm_mon = 6 - 1;
  noon.tm_mday = 10;
  noon.tm_hour = 12;
  noon.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&noon));
}

// The game clock starts at PinnedNoon whatever the hour the tests run at; a test of the
// real clock clears clockStart, a test of another moment sets its own.
inline AppConfig HeadlessConfig(const std::string& dataDir = "") {
  AppConfig config;
  config.headless = true;
  config.dataDir = dataDir;
  if (!dataDir.empty()) config.logDir = (std::filesystem::path(dataDir) / "logs").string();
  config.clockStart = PinnedNoon();
  return config;
}

// A phone-shaped window on the simulated clock, for tests that draw with the engine alone.
inline AppConfig PhoneWindowConfig() {
  AppConfig config;
  config.simulatedClock = true;
  config.windowWidth = 540;
  config.windowHeight = 960;
  return config;
}

// Runs frames until the condition holds, for at most `seconds` of wall-clock time: for
// work on other threads (a network fetch), which the simulated clock knows nothing of.
inline bool RunUntilReally(Application& app, const std::function<bool()>& condition, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    app.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

struct HeadlessApp {
  explicit HeadlessApp(AppConfig config = HeadlessConfig()) : app(std::move(config)) {}
  Application app;
  Scene& scene() { return app.scene(); }
};

}  // namespace velto::test
