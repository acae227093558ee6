#pragma once
// A local HTTP server for the remote-configuration tests (tests/support/config_server.py),
// listening on 127.0.0.1. It serves the files of a folder under /doc/ and a few
// misbehaving paths; it ends when this object closes its standard input.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace velto::test {

class LocalConfigServer {
 public:
  explicit LocalConfigServer(std::string folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    int toServer[2], fromServer[2];
    if (::pipe(toServer) != 0 || ::pipe(fromServer) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toServer[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromServer[1], 1);
    posix_spawn_file_actions_addclose(&actions, toServer[1]);
    posix_spawn_file_actions_addclose(&actions, fromServer[0]);
    const std::string script = std::string(VELTO_SOURCE_DIR) + "/tests/support/config_server.py";
    char* argv[] = {const_cast<char*>("/usr/bin/python3"), const_cast<char*>(script.c_str()),
                    const_cast<char*>(folder_.c_str()), nullptr};
    const bool spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(toServer[0]);
    ::close(fromServer[1]);
    input_ = toServer[1];
    if (!spawned) {
      pid_ = -1;
      ::close(fromServer[0]);
      return;
    }
    FILE* out = ::fdopen(fromServer[0], "r");
    if (out && std::fscanf(out, "%d", &port_) != 1) port_ = 0;
    if (out) std::fclose(out);
  }
  ~LocalConfigServer() {
    if (input_ >= 0) ::close(input_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  LocalConfigServer(const LocalConfigServer&) = delete;
  LocalConfigServer& operator=(const LocalConfigServer&) = delete;

  bool running() const { return port_ > 0; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Puts a document under /doc/NAME and gives its address.
  std::string Serve(const std::string& name, const std::string& text) const {
    std::ofstream(folder_ + "/" + name) << text;
    return Url("/doc/" + name);
  }

 private:
  std::string folder_;
  pid_t pid_ = -1;
  int input_ = -1;
  int port_ = 0;
};

}  // namespace velto::test
