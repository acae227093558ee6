#pragma once
// DataDirLock: one running game per data folder. It holds an advisory lock (flock) on
// the folder itself, through a descriptor open for as long as it lives: no file in the
// folder stands for the lock, so deleting or replacing one cannot let a second game in.
// The system drops the lock when the process ends, so a crash never leaves the folder
// locked. Two games writing one profile could publish each other's half-finished saves;
// the second one is refused instead.
#include <stdexcept>
#include <string>

namespace velto {

// Thrown when another running game holds the folder; the message says so for players.
class DataDirInUse : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DataDirLock {
 public:
  // An empty folder takes no lock. A folder that cannot be made or opened is used
  // unlocked, with a warning.
  explicit DataDirLock(const std::string& folder);
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace velto
