/*
 * Plays a recording back through the same per-frame hook that made it and judges the outcome. The
 * order is Load, construct, Configure, Prepare, one Tap per frame, then Verdict. The positions in
 * the input and time lists only move forward along with the frame counter. Tap indexes those lists
 * directly, relying on the checks RunRecording::Parse has made.
 */
#include "pilot/RunReplayer.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/Random.h"
#include "pilot/StateDigest.h"

namespace velto {

std::string ReplayVerdict::Describe() const {
  switch (outcome) {
    case Outcome::kMatched:
      return fmt::format("matched the recording: {} frames, final state {}", frames, replayed);
    case Outcome::kDiverged:
      return fmt::format("diverged from the recording at frame {} of {}: state {}, recorded {}", frame, frames, replayed,
                         recorded);
    case Outcome::kStoppedEarly:
      break;
  }
  // The claim about matching digests holds because Verdict reports an earlier divergence before it
  // considers an early stop.
  return fmt::format("stopped at frame {} of {}, before the recording's end; the digests up to there matched", frame,
                     frames);
}

std::optional<RunRecording> RunReplayer::Load(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    log::Error("Cannot replay " + path + ": there is no such file");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto [recording, problem] = RunRecording::Parse(text.str());
  if (!recording) log::Error("Cannot replay " + path + ": " + problem);
  return recording;
}

RunReplayer::RunReplayer(RunRecording recording) : recording_(std::move(recording)) {
  // A recording of no frames has no times. It counts as finished at once, so Tap never reaches the
  // empty list.
  timeLeft_ = recording_.times.empty() ? 0 : recording_.times.front().second;
}

void RunReplayer::Configure(AppConfig& config) const {
  config.clockStart = GameClock::Moment(std::chrono::milliseconds(recording_.clockStart));
  config.clockOffset = std::chrono::seconds(0);  // the recorded moment has any offset in it
}

void RunReplayer::Prepare(Application& app) const {
  PreferenceStore& prefs = app.prefs();
  for (const auto& [key, value] : recording_.profile) {
    if (const int* i = std::get_if<int>(&value))
      prefs.SetInt(key, *i);
    else if (const float* f = std::get_if<float>(&value))
      prefs.SetFloat(key, *f);
    else
      prefs.SetString(key, std::get<std::string>(value));
  }
  Random::Seed(recording_.seed);
}

double RunReplayer::Tap(Input& input, double frameSeconds) {
  // Covers a Tap that arrives after the last recorded frame: the input is left alone and the real
  // frame time passes through.
  if (finished()) {
    Application::Current().Quit();
    return frameSeconds;
  }
  // Compared before this frame's input is applied, the same point at which the recorder took it.
  // Frame 60 uses index 0, frame 120 index 1.
  if (RunRecording::IsDigestFrame(frame_)) Check(recording_.digests[frame_ / RunRecording::kDigestEvery - 1]);
  if (nextChange_ < recording_.input.size() && recording_.input[nextChange_].frame == frame_)
    state_ = recording_.input[nextChange_++].state;
  // Restored on every frame, changed or not, so live input never replaces the recorded one.
  input.Restore(state_);
  const double seconds = static_cast<double>(recording_.times[timeRun_].first) / 1e6;
  // With times [[16667, 2], [20000, 1]], the second Tap brings timeLeft_ to 0 and moves on to the
  // 20000 run. On the last run the position stays put, which keeps the index in range.
  if (--timeLeft_ == 0 && timeRun_ + 1 < recording_.times.size()) timeLeft_ = recording_.times[++timeRun_].second;
  if (++frame_ >= recording_.frames) Application::Current().Quit();
  return seconds;
}

void RunReplayer::Check(const std::string& recorded) {
  // Once play has diverged later digests say nothing new, so the first difference is kept.
  if (divergence_) return;
  const std::string replayed = StateDigest();
  if (replayed == recorded) return;
  divergence_ = ReplayVerdict{ReplayVerdict::Outcome::kDiverged, frame_, recording_.frames, recorded, replayed};
  log::Warning("The replay " + divergence_->Describe() + "; it plays on to the end");
}

ReplayVerdict RunReplayer::Verdict() const {
  if (divergence_) return *divergence_;
  if (!finished()) return {ReplayVerdict::Outcome::kStoppedEarly, frame_, recording_.frames, "", StateDigest()};
  const std::string replayed = StateDigest();
  // A difference found only here is reported at the last frame, though it may have begun at any
  // point after the last periodic digest.
  const auto outcome = replayed == recording_.finalDigest ? ReplayVerdict::Outcome::kMatched : ReplayVerdict::Outcome::kDiverged;
  return {outcome, frame_, recording_.frames, recording_.finalDigest, replayed};
}

}  // namespace velto
