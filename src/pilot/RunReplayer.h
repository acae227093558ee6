#pragma once
// RunReplayer: plays a recorded session back and checks it against the recording. Its
// configuration starts the game clock at the recorded moment, so the daily rewards see
// the same days. Before the game scene is set up it puts the recorded profile into the
// (in-memory) preference store and seeds the random source; then it feeds every frame
// its recorded input and frame time and quits the application after the last one.
// Every kDigestEvery frames, and once more after the last frame, the game's state digest
// is compared with the recorded one. The first that differs is the frame the replay
// diverged at: it is logged at once, the replay plays on, and the verdict names it.
#include <optional>
#include <string>

#include "platform/Application.h"
#include "pilot/RunRecording.h"

namespace velto {

struct ReplayVerdict {
  enum class Outcome { kMatched, kDiverged, kStoppedEarly };
  Outcome outcome = Outcome::kMatched;
  long frame = 0;  // frames played when it diverged or stopped; all of them when it matched
  long frames = 0;  // the recording's
  std::string recorded, replayed;  // the digests at `frame` (the recorded one unknown when stopped early)

  bool matched() const { return outcome == Outcome::kMatched; }
  // One line for the log, after "Replay of FILE ".
  std::string Describe() const;
};

class RunReplayer final : public FrameTap {
 public:
  // The recording in the file, or nothing with the reason in the log.
  static std::optional<RunRecording> Load(const std::string& path);

  explicit RunReplayer(RunRecording recording);

  // The application's settings for the replay: the game clock at the recorded moment.
  void Configure(AppConfig& config) const;
  // Call on a fresh application before the game scene is set up.
  void Prepare(Application& app) const;
  double Tap(Input& input, double frameSeconds) override;
  bool finished() const { return frame_ >= recording_.frames; }

  // Call after the application ran: the final state is checked here.
  ReplayVerdict Verdict() const;

 private:
  void Check(const std::string& recorded);

  RunRecording recording_;
  long frame_ = 0;
  std::size_t nextChange_ = 0;
  std::size_t timeRun_ = 0;
  long timeLeft_ = 0;
  Input::State state_;
  std::optional<ReplayVerdict> divergence_;
};

}  // namespace velto
