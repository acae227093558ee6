#pragma once
// AtomicFile: replaces a file's whole text so that a crash at any moment leaves either
// the old text or the new one, never a torn file: a temporary file of its own name in
// the same folder, flushed to disk, renamed over the old one, then the folder flushed.
// The folder is created when missing.
#include <string>

namespace velto {

class AtomicFile {
 public:
  // Empty on success, otherwise the reason (the old file is untouched then).
  static std::string Write(const std::string& path, const std::string& text);
  // Deletes the temporary files of writes to `path` that a crash cut short
  // ("<path>.tmp.*"). Only safe for the file's one writer, so the caller holds the data
  // folder's lock. Returns how many were removed.
  static int RemoveUnfinished(const std::string& path);
};

}  // namespace velto
