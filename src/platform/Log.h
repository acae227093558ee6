#pragma once
// The platform log (spdlog): console, an optional file in the data directory, and an
// in-memory tail that tests and tools read. The file rotates: when it would pass its
// size it becomes "<name>.1<ext>" (older ones move up) and only a few are kept, so a
// long-lived install never fills the disk with its log. Every line reaches the file as
// it is logged (no buffer), so a killed or crashed game keeps its log to the last line.
// Worker threads log too: every entry point is safe from any thread.
// Levels: info and above say in plain words what the game did and are printed and
// written by default; debug lines (the services' own fixed texts, for developers) are
// printed and written only once SetVerbose(true). The in-memory tail keeps every level,
// so tests and tools read debug lines whatever is printed.
#include <cstddef>
#include <string>
#include <vector>

namespace velto::log {

enum class Level { Debug, Info, Warning, Error };

struct Line {
  Level level;
  std::string text;
};

// Size of one file and how many older files are kept beside it.
struct FileRotation {
  std::size_t maxBytes = 1024 * 1024;
  std::size_t keptFiles = 3;
};

void Debug(const std::string& text);
void Info(const std::string& text);
void Warning(const std::string& text);
void Error(const std::string& text);

// Writes the log to this file too (created with its folder), instead of any file opened
// before; false if the file cannot be opened.
bool OpenFile(const std::string& path, FileRotation rotation = {});
// Stops writing to the file (console and the in-memory tail go on).
void CloseFile();
// From now on SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL write a last line naming the
// signal and a backtrace to the log file and the console, then end the process with that
// same signal. For the game's main(): call once, from the main thread.
void CatchFatalSignals();
void SetConsole(bool enabled);
// Debug lines reach the console and the file too (the game's --verbose).
void SetVerbose(bool verbose);
// A copy of the lines written since start (or the last Clear), most recent last. Safe to
// call while other threads log.
std::vector<Line> Recent();
void ClearRecent();
bool Contains(const std::string& fragment);

}  // namespace velto::log
