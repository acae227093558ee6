#pragma once
// AtomicFile: replaces a file's whole text so that a crash at any moment leaves either
// the old text or the new one, never a torn file: a temporary file of its own name in
// the same folder, flushed to disk, renamed over the old one, then the folder flushed.
// The folder is created when missing.
// Errors: the temporary file is published only when every byte was written, flushed and
// closed without an error; otherwise it is deleted, the old file stays as it was and the
// reason names the step that failed and the system's error ("No space left on device").
// A write that comes up short is continued until all is written or the disk refuses.
#include <cstddef>
#include <functional>
#include <string>

#include <sys/types.h>

namespace velto {

class AtomicFile {
 public:
  // Empty on success, otherwise the reason (the old file is untouched then).
  static std::string Write(const std::string& path, const std::string& text);
  // Deletes the temporary files of writes to `path` that a crash cut short
  // ("<path>.tmp.*"). Only safe for the file's one writer, so the caller holds the data
  // folder's lock. Returns how many were removed.
  static int RemoveUnfinished(const std::string& path);

  // The system calls that can fail on a full or failing disk. The game always uses the
  // real ones; tests swap in their own through SystemCallsOverride to make them fail or
  // come up short, which a real disk does too rarely to test.
  struct SystemCalls {
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
  };
  static SystemCalls RealSystemCalls();

  // Every write, on any thread, uses `calls` while this lives. One at a time.
  class SystemCallsOverride {
   public:
    explicit SystemCallsOverride(SystemCalls calls);
    ~SystemCallsOverride();
    SystemCallsOverride(const SystemCallsOverride&) = delete;
    SystemCallsOverride& operator=(const SystemCallsOverride&) = delete;
  };
};

}  // namespace velto
