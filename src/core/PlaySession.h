#pragma once
// PlaySession: how one start of the game is played. Normally it is recorded: the seed
// and the starting profile, then every frame's input, kept among the data folder's last
// ten runs (recordings/) and, with --record FILE, written there too. With --replay FILE
// the recording is played back instead, on a profile in memory only, so the player's
// own progress is never touched, and checked against it: the verdict goes to the log, and
// a replay that did not match its recording ends the process with kReplayMismatch.
#include <memory>
#include <optional>
#include <string>

#include "platform/Application.h"
#include "services/RunRecorder.h"
#include "services/RunReplayer.h"

namespace velto {

class PlaySession {
 public:
  // The exit code of a replay that diverged from its recording or stopped before its end.
  static constexpr int kReplayMismatch = 3;

  PlaySession(std::string recordPath, std::string replayPath);

  // Reads the recording to replay and adjusts the configuration for it; false (with the
  // reason logged) when it cannot be played.
  bool Prepare(AppConfig& config);
  // Before the game scene is set up: seeds the random source and starts recording, or
  // restores the recorded profile and starts the replay.
  void Begin(Application& app);
  // After the application ran: keeps the recording, or reports the replay's verdict; the
  // exit code of the process.
  int End(int exitCode);

 private:
  std::string recordPath_, replayPath_, dataDir_;
  std::unique_ptr<RunRecorder> recorder_;
  std::unique_ptr<RunReplayer> replayer_;
};

}  // namespace velto
