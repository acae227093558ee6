/*
 * Packs each frame's time and input into a RunRecording and writes it out as JSON. The game must
 * run on the frame time that Tap returns, since that is the value stored. Keep names a file, goes
 * through Save and prunes the folder only once the save has succeeded.
 */
#include "services/RunRecorder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "platform/Log.h"

namespace velto {

namespace fs = std::filesystem;

RunRecorder::RunRecorder(std::uint32_t seed, const PreferenceStore& startProfile, GameClock::Moment clockStart) {
  recording_.seed = seed;
  recording_.profile = startProfile.values();
  recording_.clockStart =
      std::chrono::duration_cast<std::chrono::milliseconds>(clockStart.time_since_epoch()).count();
}

double RunRecorder::Tap(Input& input, double frameSeconds) {
  // For example, 0.0166667 s becomes 16667 and the frame gets 0.016667 back; a frame time of 0 is
  // raised to 1 microsecond.
  const long micros = std::max(1L, std::lround(frameSeconds * 1e6));
  if (!recording_.times.empty() && recording_.times.back().first == micros)
    ++recording_.times.back().second;
  else
    recording_.times.emplace_back(micros, 1);
  const Input::State state = input.state();
  // The first frame is stored even if its state equals the default last_, so a recording with
  // frames has an entry for frame 0.
  if (recording_.frames == 0 || !(state == last_)) recording_.input.push_back({recording_.frames, state});
  last_ = state;
  ++recording_.frames;
  return static_cast<double>(micros) / 1e6;
}

bool RunRecorder::Save(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << recording_.ToJson();
  // Closing flushes the buffer, so a write that fails only at that point still shows in the stream
  // state tested next.
  out.close();
  if (!out) {
    log::Warning("The recording could not be written to " + path);
    return false;
  }
  log::Info("Run recorded to " + path);
  return true;
}

bool RunRecorder::Keep(const std::string& folder) const {
  std::error_code error;
  fs::create_directories(folder, error);
  const auto now = std::chrono::system_clock::now();
  const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // Names sort by time, so the oldest are the first ones; a second run in the same
  // millisecond gets a letter after the stamp.
  const std::string stem = fmt::format("run-{:%Y%m%d-%H%M%S}-{:03}", fmt::gmtime(std::chrono::system_clock::to_time_t(now)),
                                       stamp % 1000);
  fs::path path = fs::path(folder) / (stem + ".json");
  for (char extra = 'a'; fs::exists(path, error) && extra <= 'z'; ++extra)
    path = fs::path(folder) / (stem + extra + ".json");
  if (!Save(path.string())) return false;
  std::vector<fs::path> runs;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().filename().string().rfind("run-", 0) == 0 && entry.path().extension() == ".json")
      runs.push_back(entry.path());
  std::sort(runs.begin(), runs.end());
  // Adding on the left avoids an unsigned wrap when there are fewer files than the limit: with 12
  // files indexes 0 and 1 are removed, with 3 none are.
  for (std::size_t i = 0; i + kKeptRuns < runs.size(); ++i) fs::remove(runs[i], error);
  return true;
}

}  // namespace velto
