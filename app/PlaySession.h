#pragma once
// PlaySession: how one start of the game is played. Normally it is recorded: the seed
// and the starting profile, then every frame's input, kept among the data folder's last
// ten runs (recordings/) and, with --record FILE, written there too. With --replay FILE
// the recording is played back instead, on a profile in memory only, so the player's
// own progress is never touched, and checked against it: the verdict goes to the log, and
// a replay that did not match its recording ends the process with kReplayMismatch. Trying
// a stage file (--stage) plays on a copy of the stored profile held in memory: nothing in
// the data folder is written, and no recording is kept there.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Application.h"
#include "pilot/RunRecorder.h"
#include "pilot/RunReplayer.h"

namespace velto {

class PlaySession {
 public:
  // The exit code of a replay that diverged from its recording or stopped before its end.
  static constexpr int kReplayMismatch = 4;  // 1 to 3 are the start-up failures of main()

  PlaySession(std::string recordPath, std::string replayPath);

  // Before Prepare: play on a copy of the stored profile held in memory.
  void KeepProfileInMemory() { profileInMemory_ = true; }
  // Before Begin: seed the random source with `seed` instead of drawing one, so a tool
  // can play the same session again.
  void UseSeed(std::uint32_t seed) { seed_ = seed; }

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
  void CopyStoredProfile(PreferenceStore& into) const;

  std::string recordPath_, replayPath_, dataDir_;
  bool profileInMemory_ = false;
  std::optional<std::uint32_t> seed_;
  std::string storedProfile_;  // the file copied into memory, when the profile is kept there
  std::unique_ptr<RunRecorder> recorder_;
  std::unique_ptr<RunReplayer> replayer_;
};

}  // namespace velto
