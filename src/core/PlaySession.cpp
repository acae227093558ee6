/*
 * Holds either a replayer or a recorder, and End tells from the pointers which kind of run it was.
 * Prepare has to run first, since it makes the replayer Begin looks for. Begin then attaches one
 * of the two to the application's frames, so this object must outlive the run.
 */
#include "core/PlaySession.h"

#include <filesystem>
#include <random>

#include "platform/Log.h"
#include "platform/Random.h"

namespace velto {

PlaySession::PlaySession(std::string recordPath, std::string replayPath)
    : recordPath_(std::move(recordPath)), replayPath_(std::move(replayPath)) {}

bool PlaySession::Prepare(AppConfig& config) {
  dataDir_ = config.dataDir;
  if (replayPath_.empty()) return true;
  std::optional<RunRecording> recording = RunReplayer::Load(replayPath_);
  if (!recording) return false;
  replayer_ = std::make_unique<RunReplayer>(std::move(*recording));
  replayer_->Configure(config);
  config.dataDir.clear();  // the recorded profile lives in memory only
  return true;
}

void PlaySession::Begin(Application& app) {
  if (replayer_) {
    replayer_->Prepare(app);
    app.SetFrameTap(replayer_.get());
    log::Info("Replaying " + replayPath_);
    return;
  }
  const std::uint32_t seed = std::random_device{}();
  Random::Seed(seed);
  // The recorder gets the very seed just set, so the recording describes this run's random source.
  recorder_ = std::make_unique<RunRecorder>(seed, app.prefs(), app.gameClock().Now());
  app.SetFrameTap(recorder_.get());
}

int PlaySession::End(int exitCode) {
  if (replayer_) {
    const ReplayVerdict verdict = replayer_->Verdict();
    if (verdict.matched()) {
      log::Info("Replay of " + replayPath_ + " " + verdict.Describe());
      return exitCode;
    }
    log::Error("Replay of " + replayPath_ + " " + verdict.Describe());
    // A mismatch replaces exitCode, whatever it was.
    return kReplayMismatch;
  }
  if (!recorder_) return exitCode;
  if (!dataDir_.empty()) recorder_->Keep((std::filesystem::path(dataDir_) / "recordings").string());
  // Failing to write the requested file turns the exit code into 1; the result of Keep is not
  // looked at.
  if (!recordPath_.empty() && !recorder_->Save(recordPath_)) return 1;
  return exitCode;
}

}  // namespace velto
