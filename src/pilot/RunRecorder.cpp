/*
 * Builds a recording in memory while the game runs and writes it out as a file. The constructor
 * copies the starting state, Tap appends one frame per call, Save turns the result into JSON, and
 * Keep saves under a time-based name and then thins out the folder. Tap has to run once for every
 * frame and in order, because frame numbers come from its own counter rather than from the caller.
 */
#include "pilot/RunRecorder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "core/GameManager.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "pilot/StateDigest.h"

namespace velto {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRunPrefix = "run-";

std::map<std::string, PreferenceStore::Value> StoredProfile(const PreferenceStore& store) {
  std::map<std::string, PreferenceStore::Value> profile;
  for (const std::string& key : GameManager::StoredKeys())
    if (const PreferenceStore::Value* value = store.Find(key)) profile.emplace(key, *value);
  return profile;
}

// Names sort by time, so the oldest come first; a second run in the same millisecond
// gets a letter after the stamp.
fs::path NewRunPath(const std::string& folder) {
  const auto now = std::chrono::system_clock::now();
  const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // UTC, so a change of local time cannot disturb the name order. A start at 1772422200045 ms
  // gives the stem "run-20260302-033000-045".
  const std::string stem = fmt::format("{}{:%Y%m%d-%H%M%S}-{:03}", kRunPrefix,
                                       fmt::gmtime(std::chrono::system_clock::to_time_t(now)), stamp % 1000);
  std::error_code error;
  fs::path path = fs::path(folder) / (stem + ".json");
  // The plain name still sorts before its lettered twins, since '.' comes before 'a'.
  for (char extra = 'a'; fs::exists(path, error) && extra <= 'z'; ++extra) path = fs::path(folder) / (stem + extra + ".json");
  return path;
}

bool IsRunFile(const fs::path& path) {
  return path.filename().string().rfind(kRunPrefix, 0) == 0 && path.extension() == ".json";
}

// The temporary file of a recording's write that a crash cut short.
bool IsUnfinishedRunFile(const fs::path& path) {
  const std::string name = path.filename().string();
  return name.rfind(kRunPrefix, 0) == 0 && name.find(".json.tmp.") != std::string::npos;
}

// Looks at the format name alone, so a recording of another version stays in the folder and counts
// towards kKeptRuns.
bool IsWholeRecording(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return in && RunRecording::IsWholeFile(text.str());
}

// The whole recordings in `folder`, oldest first. Files that failed or cut-short writes
// left empty, torn or unfinished are removed instead of counted, or they would push real
// recordings out. Only the folder's one writer may do this: the game holds its lock.
std::vector<fs::path> WholeRecordings(const std::string& folder) {
  std::error_code error;
  std::vector<fs::path> runs;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file(error) || !(IsRunFile(path) || IsUnfinishedRunFile(path))) continue;
    if (IsRunFile(path) && IsWholeRecording(path))
      runs.push_back(path);
    else if (fs::remove(path, error))
      log::Warning("Removed " + path.string() + ": it is not a whole recording");
  }
  // A directory is listed in no particular order, and Keep relies on the oldest standing first.
  std::sort(runs.begin(), runs.end());
  return runs;
}

}  // namespace

RunRecorder::RunRecorder(std::uint32_t seed, const PreferenceStore& store, GameClock::Moment clockStart) {
  recording_.seed = seed;
  recording_.profile = StoredProfile(store);
  recording_.clockStart = std::chrono::duration_cast<std::chrono::milliseconds>(clockStart.time_since_epoch()).count();
}

double RunRecorder::Tap(Input& input, double frameSeconds) {
  // Taken before this frame is added: with frames at 60 it describes the state after 60 frames. A
  // session of exactly 60 frames therefore has no entry here, only its final digest, which agrees
  // with DigestCount(60) = 0.
  if (RunRecording::IsDigestFrame(recording_.frames)) recording_.digests.push_back(StateDigest());
  // 0.0166667 s becomes 16667. A frame time of zero is raised to 1, because ReadTimes refuses
  // anything lower.
  const long micros = std::max(1L, std::lround(frameSeconds * 1e6));
  if (!recording_.times.empty() && recording_.times.back().first == micros)
    ++recording_.times.back().second;
  else
    recording_.times.emplace_back(micros, 1);
  const Input::State state = input.state();
  // Frame 0 is written whatever its input, so a replay has a state to start from.
  if (recording_.frames == 0 || !(state == last_)) recording_.input.push_back({recording_.frames, state});
  last_ = state;
  ++recording_.frames;
  // The game must run on the rounded value. RunReplayer::Tap does the same division, so both get
  // the identical double.
  return static_cast<double>(micros) / 1e6;
}

bool RunRecorder::Save(const std::string& path) {
  // A digest is never empty, so an empty string means that none has been taken yet.
  if (recording_.finalDigest.empty()) recording_.finalDigest = StateDigest();
  if (const std::string failure = AtomicFile::Write(path, recording_.ToJson()); !failure.empty()) {
    log::Warning("The recording could not be written to " + path + ": " + failure);
    return false;
  }
  log::Info("Run recorded to " + path);
  return true;
}

bool RunRecorder::Keep(const std::string& folder) {
  // Old recordings are touched only once the new one is written, so a failed save costs none of
  // them.
  if (!Save(NewRunPath(folder).string())) return false;
  const std::vector<fs::path> runs = WholeRecordings(folder);
  std::error_code error;
  // Adding on the left avoids the unsigned wrap that size() - kKeptRuns would give with fewer than
  // ten files. With 12 recordings, i stops after 0 and 1, the two oldest.
  for (std::size_t i = 0; i + kKeptRuns < runs.size(); ++i) fs::remove(runs[i], error);
  return true;
}

}  // namespace velto
