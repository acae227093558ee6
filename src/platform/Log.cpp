#include "platform/Log.h"

// Wasm raises no signals: a trap stops the program with the browser's or node's own trace.
#ifndef __EMSCRIPTEN__
#include <execinfo.h>
#endif
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace velto::log {

namespace {

// The open log file, for the fatal-signal handler, which may take no lock; -1 without one.
std::atomic<int> g_fileFd{-1};

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The log file. Each line goes to the system with write(2) as it is logged, so nothing
// waits in a buffer: a kill -9 or a crash loses no line. Lines are few (never one per
// frame), so a call per line costs nothing that shows. It rotates as FileRotation says.
class LineFileSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  LineFileSink(std::string path, FileRotation rotation) : path_(std::move(path)), rotation_(rotation) { Open(); }
  ~LineFileSink() override { Close(); }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    if (rotation_.maxBytes > 0 && size_ > 0 && size_ + line.size() > rotation_.maxBytes) Rotate();
    if (fd_ >= 0 && WriteAll(fd_, line.data(), line.size())) size_ += line.size();
  }
  void flush_() override {}

 private:
  void Open() {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + path_);
    struct stat info {};
    size_ = ::fstat(fd_, &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
    g_fileFd = fd_;
  }
  void Close() {
    g_fileFd = -1;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // "velto.log" becomes "velto.1.log", older ones move up, the oldest is dropped.
  void Rotate() {
    Close();
    using Names = spdlog::sinks::rotating_file_sink_mt;
    std::error_code ec;
    for (std::size_t i = rotation_.keptFiles; i > 0; --i)
      std::filesystem::rename(Names::calc_filename(path_, i - 1), Names::calc_filename(path_, i), ec);
    if (rotation_.keptFiles == 0) std::filesystem::remove(path_, ec);
    try {
      Open();
    } catch (const std::system_error&) {
      // The folder went away mid-session: the console and the in-memory tail go on.
    }
  }

  std::string path_;
  FileRotation rotation_;
  int fd_ = -1;
  std::size_t size_ = 0;
};

#ifndef __EMSCRIPTEN__
// ---- the last words of a dying process: only async-signal-safe calls below ----------

struct FatalSignal {
  int number;
  const char* name;
  const char* meaning;
};
constexpr FatalSignal kFatalSignals[] = {{SIGSEGV, "SIGSEGV", "invalid memory access"},
                                         {SIGABRT, "SIGABRT", "aborted"},
                                         {SIGBUS, "SIGBUS", "bus error"},
                                         {SIGFPE, "SIGFPE", "arithmetic error"},
                                         {SIGILL, "SIGILL", "illegal instruction"}};
constexpr int kBacktraceFrames = 64;
// Seconds east of UTC when the handler was installed: local time needs no lock then.
long g_utcOffset = 0;

void Append(char*& out, const char* text) {
  while (*text) *out++ = *text++;
}
void AppendDigits(char*& out, long long value, int width) {
  for (int i = width - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
  out += width;
}
// The file's time stamp, "2026-12-25 14:37:01.647", by arithmetic alone.
void AppendTimeStamp(char*& out) {
  using namespace std::chrono;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const sys_seconds local{seconds{now.tv_sec + g_utcOffset}};
  const sys_days day = floor<days>(local);
  const year_month_day date{day};
  const hh_mm_ss time{local - day};
  AppendDigits(out, static_cast<int>(date.year()), 4);
  Append(out, "-");
  AppendDigits(out, static_cast<unsigned>(date.month()), 2);
  Append(out, "-");
  AppendDigits(out, static_cast<unsigned>(date.day()), 2);
  Append(out, " ");
  AppendDigits(out, time.hours().count(), 2);
  Append(out, ":");
  AppendDigits(out, time.minutes().count(), 2);
  Append(out, ":");
  AppendDigits(out, time.seconds().count(), 2);
  Append(out, ".");
  AppendDigits(out, now.tv_nsec / 1000000, 3);
}

void OnFatalSignal(int number) {
  const FatalSignal* which = std::find_if(std::begin(kFatalSignals), std::end(kFatalSignals),
                                          [number](const FatalSignal& s) { return s.number == number; });
  char line[256];
  char* out = line;
  Append(out, "[");
  AppendTimeStamp(out);
  Append(out, "] [critical] Velto stopped by signal ");
  Append(out, which->name);
  Append(out, " (");
  Append(out, which->meaning);
  Append(out, "); backtrace:\n");
  void* frames[kBacktraceFrames];
  const int count = ::backtrace(frames, kBacktraceFrames);
  for (const int fd : {g_fileFd.load(), static_cast<int>(STDERR_FILENO)}) {
    if (fd < 0) continue;
    WriteAll(fd, line, static_cast<std::size_t>(out - line));
    ::backtrace_symbols_fd(frames, count, fd);
  }
  // The handler was reset to the default on entry: the signal, pending until this
  // returns, ends the process as it would have without the handler.
  ::raise(number);
}
#endif

// Worker threads (network checks, fetches) log too, so every use of the state is locked.
struct State {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console;
  std::shared_ptr<spdlog::sinks::sink> file;
  std::vector<Line> recent;
  spdlog::level::level_enum printed = spdlog::level::info;
  bool consoleOn = true;
  State() {
    console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    logger = std::make_shared<spdlog::logger>("velto", console);
    logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    // The logger passes every line on; each sink drops what is below the printed level.
    logger->set_level(spdlog::level::debug);
    ApplyLevels();
  }
  void ApplyLevels() {
    console->set_level(consoleOn ? printed : spdlog::level::off);
    if (file) file->set_level(printed);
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
    case Level::Debug: s.logger->debug(text); break;
    case Level::Info: s.logger->info(text); break;
    case Level::Warning: s.logger->warn(text); break;
    case Level::Error: s.logger->error(text); break;
  }
}
}  // namespace

void Debug(const std::string& text) { Write(Level::Debug, text); }
void Info(const std::string& text) { Write(Level::Info, text); }
void Warning(const std::string& text) { Write(Level::Warning, text); }
void Error(const std::string& text) { Write(Level::Error, text); }

bool OpenFile(const std::string& path, FileRotation rotation) {
  CloseFile();
  try {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    auto sink = std::make_shared<LineFileSink>(path, rotation);
    sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    const std::lock_guard lock(S().mutex);
    S().logger->sinks().push_back(sink);
    S().file = sink;
    S().ApplyLevels();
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

void CatchFatalSignals() {
#ifndef __EMSCRIPTEN__
  static char alternateStack[64 * 1024];  // a stack overflow leaves no room on the thread's own
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  ::sigaltstack(&stack, nullptr);
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::localtime_r(&now, &parts);
  g_utcOffset = parts.tm_gmtoff;
  void* warmUp[1];
  ::backtrace(warmUp, 1);  // the first call loads the unwinder, which allocates; not in the handler
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (const FatalSignal& s : kFatalSignals) ::sigaction(s.number, &action, nullptr);
#endif
}

void SetConsole(bool enabled) {
  const std::lock_guard lock(S().mutex);
  S().consoleOn = enabled;
  S().ApplyLevels();
}

void SetVerbose(bool verbose) {
  const std::lock_guard lock(S().mutex);
  S().printed = verbose ? spdlog::level::debug : spdlog::level::info;
  S().ApplyLevels();
}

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
