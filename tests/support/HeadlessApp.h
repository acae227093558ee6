#pragma once
// A headless application with the simulated clock, for tests that drive frames.
#include <filesystem>
#include <memory>
#include <string>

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

struct HeadlessApp {
  explicit HeadlessApp(AppConfig config = HeadlessConfig()) : app(std::move(config)) {}
  Application app;
  Scene& scene() { return app.scene(); }
};

}  // namespace velto::test
