#pragma once
// RunRecorder: records a session as it is played: the seed, the stored profile and the
// game clock's moment it starts from, then every frame's pointer, back key and frame
// time, and the state digests that let a replay check itself (see RunRecording). Frame
// times are rounded to whole microseconds before the frame uses them, so a replay feeds
// the game exactly what it saw.
// Files are written atomically: a failed write leaves no recording behind, never an
// empty or torn one among those kept.
#include <cstdint>
#include <string>

#include "platform/Application.h"
#include "pilot/RunRecording.h"

namespace velto {

class RunRecorder final : public FrameTap {
 public:
  // How many recordings the data folder keeps for bug reports.
  static constexpr int kKeptRuns = 10;

  // Copies from `store` only the entries the game keeps its profile in.
  RunRecorder(std::uint32_t seed, const PreferenceStore& store, GameClock::Moment clockStart);

  double Tap(Input& input, double frameSeconds) override;
  const RunRecording& recording() const { return recording_; }

  // Writes the recording; false, with a log line, when the file cannot be written. The
  // first save takes the digest of the state the session ended in.
  bool Save(const std::string& path);
  // Saves it into `folder` under a name of its time and keeps only the newest kKeptRuns
  // whole recordings there; empty or torn ones are removed.
  bool Keep(const std::string& folder);

 private:
  RunRecording recording_;
  Input::State last_;
};

}  // namespace velto
