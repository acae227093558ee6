#include "platform/Log.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace velto::log {

namespace {
// Worker threads (network checks, fetches) log too, so every use of the state is locked.
struct State {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console;
  std::shared_ptr<spdlog::sinks::sink> file;
  std::vector<Line> recent;
  State() {
    console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    logger = std::make_shared<spdlog::logger>("velto", console);
    logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    logger->flush_on(spdlog::level::warn);
  }
};

State& S() {
  static State state;
  return state;
}

void Write(Level level, const std::string& text) {
  auto& s = S();
  const std::lock_guard lock(s.mutex);
  s.recent.push_back({level, text});
  // The in-memory tail is for tests and tools; keep it bounded in long sessions.
  if (s.recent.size() > 20000) s.recent.erase(s.recent.begin(), s.recent.begin() + 10000);
  switch (level) {
    case Level::Info: s.logger->info(text); break;
    case Level::Warning: s.logger->warn(text); break;
    case Level::Error: s.logger->error(text); break;
  }
}
}  // namespace

void Info(const std::string& text) { Write(Level::Info, text); }
void Warning(const std::string& text) { Write(Level::Warning, text); }
void Error(const std::string& text) { Write(Level::Error, text); }

bool OpenFile(const std::string& path, FileRotation rotation) {
  CloseFile();
  try {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, rotation.maxBytes, rotation.keptFiles);
    sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    const std::lock_guard lock(S().mutex);
    S().logger->sinks().push_back(sink);
    S().file = sink;
    return true;
  } catch (const std::exception& e) {
    Warning(std::string("Log file ") + path + " cannot be opened: " + e.what());
    return false;
  }
}

void CloseFile() {
  auto& s = S();
  const std::lock_guard lock(s.mutex);
  if (!s.file) return;
  s.file->flush();
  auto& sinks = s.logger->sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), s.file), sinks.end());
  s.file.reset();
}

void SetConsole(bool enabled) { S().console->set_level(enabled ? spdlog::level::trace : spdlog::level::off); }

std::vector<Line> Recent() {
  const std::lock_guard lock(S().mutex);
  return S().recent;
}

void ClearRecent() {
  const std::lock_guard lock(S().mutex);
  S().recent.clear();
}

bool Contains(const std::string& fragment) {
  const std::lock_guard lock(S().mutex);
  for (const auto& line : S().recent)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace velto::log
