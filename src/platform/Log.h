#pragma once
// The platform log (spdlog): console, an optional file in the data directory, and an
// in-memory tail that tests and tools read.
#include <string>
#include <vector>

namespace velto::log {

enum class Level { Info, Warning, Error };

struct Line {
  Level level;
  std::string text;
};

void Info(const std::string& text);
void Warning(const std::string& text);
void Error(const std::string& text);

// Adds a file sink (created with its folder); false if the file cannot be opened.
bool OpenFile(const std::string& path);
void SetConsole(bool enabled);
// The lines written since start (or the last Clear), most recent last.
const std::vector<Line>& Recent();
void ClearRecent();
bool Contains(const std::string& fragment);

}  // namespace velto::log
