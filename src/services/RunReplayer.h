#pragma once
// RunReplayer: plays a recorded session back. Its configuration starts the game clock
// at the recorded moment, so the daily rewards see the same days. Before the game scene
// is set up it puts
// the recorded profile into the (in-memory) preference store and seeds the random
// source; then it feeds every frame its recorded input and frame time and quits the
// application after the last one, so the run comes out as it was played.
#include <optional>
#include <string>

#include "platform/Application.h"
#include "services/RunRecording.h"

namespace velto {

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

  // A digest of where a run ended: the ball's position and letter, the run's coins and
  // the stored profile. Equal digests mean the same outcome.
  static std::string StateHash();

 private:
  RunRecording recording_;
  Application* app_ = nullptr;
  long frame_ = 0;
  std::size_t nextChange_ = 0;
  std::size_t timeRun_ = 0;
  long timeLeft_ = 0;
  Input::State state_;
};

}  // namespace velto
