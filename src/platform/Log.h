#pragma once
// The platform log (spdlog): console, an optional file in the data directory, and an
// in-memory tail that tests and tools read. The file rotates: when it would pass its
// size it becomes "<name>.1<ext>" (older ones move up) and only a few are kept, so a
// long-lived install never fills the disk with its log.
#include <cstddef>
#include <string>
#include <vector>

namespace velto::log {

enum class Level { Info, Warning, Error };

struct Line {
  Level level;
  std::string text;
};

// Size of one file and how many older files are kept beside it.
struct FileRotation {
  std::size_t maxBytes = 1024 * 1024;
  std::size_t keptFiles = 3;
};

void Info(const std::string& text);
void Warning(const std::string& text);
void Error(const std::string& text);

// Writes the log to this file too (created with its folder), instead of any file opened
// before; false if the file cannot be opened.
bool OpenFile(const std::string& path, FileRotation rotation = {});
// Stops writing to the file (console and the in-memory tail go on).
void CloseFile();
void SetConsole(bool enabled);
// A copy of the lines written since start (or the last Clear), most recent last. Safe to
// call while other threads log.
std::vector<Line> Recent();
void ClearRecent();
bool Contains(const std::string& fragment);

}  // namespace velto::log
