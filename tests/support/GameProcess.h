#pragma once
// The game executable as a child process whose output the test reads as it comes, so a
// test can wait for a line, then signal or kill the game mid-run. The child gets no core
// file (a test that crashes it on purpose must not fill the disk).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace velto::test {

class GameProcess {
 public:
  // `extraEnv` entries ("NAME=value") are added to this process's environment.
  explicit GameProcess(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> argv = {VELTO_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    std::vector<char*> argvPtrs = Pointers(argv), envPtrs = Pointers(env);
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls between fork and exec.
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::dup2(fds[1], STDOUT_FILENO);
      ::dup2(fds[1], STDERR_FILENO);
      ::execve(argvPtrs[0], argvPtrs.data(), envPtrs.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~GameProcess() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    if (out_ >= 0) ::close(out_);
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // Reads output until a line holding `fragment` has arrived; false when the output ends
  // or `seconds` pass first.
  bool WaitForLine(const std::string& fragment, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (CompleteLines().find(fragment) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
    }
    return true;
  }
  void Signal(int signal) { ::kill(pid_, signal); }
  // Reads the rest of the output and waits for the end; the wait status.
  int Wait() {
    while (ReadSome(-1)) {
    }
    if (!reaped_) {
      ::waitpid(pid_, &status_, 0);
      reaped_ = true;
    }
    return status_;
  }
  // Everything read so far.
  const std::string& output() const { return output_; }
  // The output up to its last line break: lines the game has finished writing.
  std::string CompleteLines() const { return output_.substr(0, output_.rfind('\n') + 1); }

 private:
  static std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& t : texts) pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
  }
  // False at the end of the output or when nothing came within `timeoutMs`.
  bool ReadSome(int timeoutMs) {
    if (out_ < 0) return false;
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    char chunk[4096];
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n <= 0) return false;
    output_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = 0;
  bool reaped_ = false;
  std::string output_;
};

}  // namespace velto::test
