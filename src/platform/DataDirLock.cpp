/*
 * Takes a non-blocking exclusive lock on the folder and holds it through the open descriptor; a
 * lock held elsewhere throws, while other failures leave a warning and no lock.
 */
#include "platform/DataDirLock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/Log.h"

namespace velto {

DataDirLock::DataDirLock(const std::string& folder) {
  if (folder.empty()) return;
  std::error_code ec;
  // An error here is not reported by itself: if the folder is still missing, the open below fails
  // and logs why.
  std::filesystem::create_directories(folder, ec);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    log::Warning("The data folder " + folder + " cannot be locked (" + std::strerror(errno) +
                 "); a second game on it would not be noticed");
    return;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
      throw DataDirInUse("Velto is already running with the data folder " + folder +
                         "; close that game first, or start this one with another --data-dir");
    log::Warning("The data folder " + folder + " cannot be locked (" + std::strerror(error) + ")");
    return;
  }
  fd_ = fd;
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace velto
