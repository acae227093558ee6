#pragma once
// A real full disk for tests: a forked child mounts a 64 KiB tmpfs in a mount namespace
// of its own (nothing outside the child sees it), lets `setup` write there while there is
// room, fills what is left, then runs `check`, whose findings come back to the test.
// Without the right to mount (no root, a locked-down container) the case is skipped.
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace velto::test {

struct FullDiskResult {
  std::string skipped;   // why no full disk could be made; empty when the check ran
  std::string findings;  // what `check` found wrong; empty when all held
};

namespace detail {

inline std::string MountSmallDisk(const std::string& dir) {
  if (::unshare(CLONE_NEWNS) != 0) return std::string("cannot make a mount namespace: ") + std::strerror(errno);
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("cannot make mounts private: ") + std::strerror(errno);
  if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
    return std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
  return "";
}

inline void FillDisk(const std::string& dir) {
  std::ofstream filler(dir + "/filler", std::ios::binary);
  const std::string block(1024, 'f');
  while (filler.write(block.data(), block.size()) && filler.flush()) {
  }
}

inline void Report(int fd, const std::string& text) {
  for (std::size_t sent = 0; sent < text.size();) {
    const ssize_t n = ::write(fd, text.data() + sent, text.size() - sent);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace detail

inline FullDiskResult OnFullDisk(const std::string& dir, const std::function<void(const std::string&)>& setup,
                                 const std::function<std::string(const std::string&)>& check) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {.skipped = "cannot make a pipe"};
  const pid_t child = ::fork();
  if (child < 0) return {.skipped = "cannot fork"};
  if (child == 0) {
    ::close(pipeFds[0]);
    const std::string problem = detail::MountSmallDisk(dir);
    if (!problem.empty()) {
      detail::Report(pipeFds[1], problem);
      ::_exit(77);
    }
    setup(dir);
    detail::FillDisk(dir);
    detail::Report(pipeFds[1], check(dir));
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string text;
  char chunk[512];
  for (ssize_t n; (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return {.skipped = text};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {.findings = "the check's process died: " + text};
  return {.findings = text};
}

}  // namespace velto::test
