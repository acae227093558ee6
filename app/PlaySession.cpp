/*
 * Settles where a run's profile and input come from and what it leaves on disk. Prepare edits the
 * configuration before the application is built from it, Begin hooks a recorder or a replayer into
 * the application's frames, and End turns the outcome into the exit code. This object owns that
 * recorder or replayer while the application gets a raw pointer, so it must outlive the frames.
 */
#include "app/PlaySession.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <variant>

#include "platform/Log.h"
#include "platform/Random.h"

namespace velto {

PlaySession::PlaySession(std::string recordPath, std::string replayPath)
    : recordPath_(std::move(recordPath)), replayPath_(std::move(replayPath)) {}

bool PlaySession::Prepare(AppConfig& config) {
  if (profileInMemory_ && !config.dataDir.empty()) {
    storedProfile_ = (std::filesystem::path(config.dataDir) / "prefs.json").string();
    log::Info("Playing on a copy of the profile in " + config.dataDir + " held in memory; nothing there is written");
    config.dataDir.clear();
  }
  // Copied after the step above, so a profile held in memory leaves this empty and End keeps no
  // recording.
  dataDir_ = config.dataDir;
  if (replayPath_.empty()) return true;
  std::optional<RunRecording> recording = RunReplayer::Load(replayPath_);
  if (!recording) return false;
  replayer_ = std::make_unique<RunReplayer>(std::move(*recording));
  replayer_->Configure(config);
  config.dataDir.clear();  // the recorded profile lives in memory only
  return true;
}

void PlaySession::CopyStoredProfile(PreferenceStore& into) const {
  std::ifstream in(storedProfile_, std::ios::binary);
  if (!in) return;  // no stored profile yet: a new player's
  const PreferenceStore::Parsed stored = PreferenceStore::Parse(std::string(std::istreambuf_iterator<char>(in), {}));
  if (!stored.readable) log::Warning("The profile " + storedProfile_ + " cannot be read; playing on a new one");
  for (const auto& [key, value] : stored.values) {
    if (const int* whole = std::get_if<int>(&value)) into.SetInt(key, *whole);
    else if (const float* number = std::get_if<float>(&value)) into.SetFloat(key, *number);
    else into.SetString(key, std::get<std::string>(value));
  }
}

void PlaySession::Begin(Application& app) {
  // Comes before the recorder is made, which takes these preferences as the run's starting
  // profile.
  if (!storedProfile_.empty()) CopyStoredProfile(app.prefs());
  if (replayer_) {
    replayer_->Prepare(app);
    app.SetFrameTap(replayer_.get());
    log::Info("Replaying " + replayPath_);
    return;
  }
  // Tests whether a seed was given, not its value, so a seed of 0 is used as it is.
  const std::uint32_t seed = seed_ ? *seed_ : std::random_device{}();
  Random::Seed(seed);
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
    // Replaces the run's own exit code, even a failing one.
    return kReplayMismatch;
  }
  if (!recorder_) return exitCode;
  if (!dataDir_.empty()) recorder_->Keep((std::filesystem::path(dataDir_) / "recordings").string());
  // A recording asked for by name that cannot be saved makes the run end with 1, whatever exitCode
  // was.
  if (!recordPath_.empty() && !recorder_->Save(recordPath_)) return 1;
  return exitCode;
}

}  // namespace velto
