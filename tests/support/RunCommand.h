#pragma once
// Runs a shell command and gives its exit status and everything it wrote (both streams),
// for tests that start the game itself as a second process.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <utility>

namespace velto::test {

inline std::pair<int, std::string> RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {-1, ""};
  char chunk[512];
  while (std::fgets(chunk, sizeof chunk, pipe)) output += chunk;
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace velto::test
