#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#include "platform/Log.h"
#include "platform/web/WebPage.h"

namespace velto {

namespace fs = std::filesystem;

namespace {

using SystemCalls = AtomicFile::SystemCalls;

std::mutex callsMutex;
std::shared_ptr<const SystemCalls> overriddenCalls;

// Held for a whole write, so a test's override can end while a worker thread writes.
std::shared_ptr<const SystemCalls> CurrentCalls() {
  static const auto real = std::make_shared<const SystemCalls>(AtomicFile::RealSystemCalls());
  std::lock_guard lock(callsMutex);
  return overriddenCalls ? overriddenCalls : real;
}

std::string Failure(const char* step, int error) { return std::string(step) + " (" + std::strerror(error) + ")"; }

// Continues after a short write until every byte is written or the disk refuses.
std::string WriteAll(const SystemCalls& sys, int fd, const std::string& data) {
  std::size_t written = 0;
  while (written < data.size()) {
    const ssize_t n = sys.write(fd, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failure("cannot write the temporary file", errno);
    // A regular file takes no bytes at all only when the disk is full; retrying would spin.
    if (n == 0) return Failure("cannot write the temporary file", ENOSPC);
    written += static_cast<std::size_t>(n);
  }
  return "";
}

// Writes, flushes and closes the temporary file: the reason of the first step that failed.
std::string FillTemporary(const SystemCalls& sys, int fd, const std::string& text) {
  std::string failure = WriteAll(sys, fd, text);
  if (failure.empty() && sys.fsync(fd) != 0) failure = Failure("cannot flush the temporary file to disk", errno);
  // Some file systems report a write's error only at close; the descriptor is gone either way.
  if (sys.close(fd) != 0 && failure.empty()) failure = Failure("cannot close the temporary file", errno);
  return failure;
}

// Makes the rename itself durable.
void SyncFolder(const fs::path& target) {
  if (!target.has_parent_path()) return;
  const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

}  // namespace

AtomicFile::SystemCalls AtomicFile::RealSystemCalls() {
  return {.write = [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
          .fsync = [](int fd) { return ::fsync(fd); },
          .close = [](int fd) { return ::close(fd); },
          .rename = [](const char* from, const char* to) { return std::rename(from, to); }};
}

AtomicFile::SystemCallsOverride::SystemCallsOverride(SystemCalls calls) {
  std::lock_guard lock(callsMutex);
  overriddenCalls = std::make_shared<const SystemCalls>(std::move(calls));
}

AtomicFile::SystemCallsOverride::~SystemCallsOverride() {
  std::lock_guard lock(callsMutex);
  overriddenCalls.reset();
}

std::string AtomicFile::Write(const std::string& path, const std::string& text) {
  const std::shared_ptr<const SystemCalls> sys = CurrentCalls();
  const fs::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // A name of its own, so a second writer can never truncate or publish this one's file.
  std::string temp = path + ".tmp.XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Failure("cannot create a temporary file", errno);
  std::string failure = FillTemporary(*sys, fd, text);
  if (failure.empty() && sys->rename(temp.c_str(), path.c_str()) != 0)
    failure = Failure("cannot put the new file in place", errno);
  if (!failure.empty()) {
    ::unlink(temp.c_str());
    return failure;
  }
  SyncFolder(target);
  web::KeepWrittenFiles();
  return "";
}

int AtomicFile::RemoveUnfinished(const std::string& path) {
  const fs::path target(path);
  const std::string prefix = target.filename().string() + ".tmp.";
  std::error_code ec;
  int removed = 0;
  for (const auto& entry : fs::directory_iterator(target.parent_path().empty() ? "." : target.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && entry.is_regular_file(ec) && fs::remove(entry.path(), ec)) ++removed;
  }
  if (removed > 0)
    log::Info("Removed " + std::to_string(removed) + " unfinished write(s) left by an earlier crash next to " + path);
  return removed;
}

}  // namespace velto
