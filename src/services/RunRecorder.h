#pragma once
// RunRecorder: records a session as it is played: the seed, the profile and the game
// clock's moment it starts from, then every frame's pointer, back key and frame time (see RunRecording). Frame
// times are rounded to whole microseconds before the frame uses them, so a replay feeds
// the game exactly what it saw.
#include <cstdint>
#include <string>

#include "platform/Application.h"
#include "services/RunRecording.h"

namespace velto {

class RunRecorder final : public FrameTap {
 public:
  // How many recordings the data folder keeps for bug reports.
  static constexpr int kKeptRuns = 10;

  RunRecorder(std::uint32_t seed, const PreferenceStore& startProfile, GameClock::Moment clockStart);

  double Tap(Input& input, double frameSeconds) override;
  const RunRecording& recording() const { return recording_; }

  // Writes the recording; false, with a log line, when the file cannot be written.
  bool Save(const std::string& path) const;
  // Saves it into `folder` under a name of its time and removes all but the newest kKeptRuns.
  bool Keep(const std::string& folder) const;

 private:
  RunRecording recording_;
  Input::State last_;
};

}  // namespace velto
