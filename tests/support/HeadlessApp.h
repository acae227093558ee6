#pragma once
// A headless application with the simulated clock, for tests that drive frames.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/Application.h"

namespace velto::test {

// A fresh folder under the build tree for one test's files.
inline std::string TestDataDir(const std::string& name) {
  const auto dir = std::filesystem::path(VELTO_TEST_OUTPUT_DIR) / "data" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

inline AppConfig HeadlessConfig(const std::string& dataDir = "") {
  AppConfig config;
  config.headless = true;
  config.dataDir = dataDir;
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
