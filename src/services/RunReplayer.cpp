/*
 * Reads a recording, sets the clock, preferences and random seed from it, then substitutes its
 * input and frame times for the live ones. Tap walks two compressed lists with separate cursors:
 * input changes by frame number, and frame times by the frames left in the current run.
 */
#include "services/RunReplayer.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "core/GameManager.h"
#include "gameplay/LevelController.h"
#include "gameplay/MergeBall.h"
#include "gameplay/PlayerMovement.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace velto {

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
  timeLeft_ = recording_.times.empty() ? 0 : recording_.times.front().second;
}

void RunReplayer::Configure(AppConfig& config) const {
  if (!recording_.clockStart) return;
  config.clockStart = GameClock::Moment(std::chrono::milliseconds(*recording_.clockStart));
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
  // This also catches a recording of zero frames before the times are indexed. Live input and
  // frame time pass through unchanged here.
  if (finished()) {
    Application::Current().Quit();
    return frameSeconds;
  }
  // Entries exist only where the input changed, so state_ carries the last one forward: with
  // entries at frames 0 and 5, frames 1 to 4 repeat frame 0.
  if (nextChange_ < recording_.input.size() && recording_.input[nextChange_].frame == frame_)
    state_ = recording_.input[nextChange_++].state;
  input.Restore(state_);
  const double seconds = static_cast<double>(recording_.times[timeRun_].first) / 1e6;
  // With times [[16667, 2], [33333, 1]], frames 0 and 1 take the first value, the count reaches 0,
  // and frame 2 takes the second. The bound keeps the index on the last run once the list is used
  // up.
  if (--timeLeft_ == 0 && timeRun_ + 1 < recording_.times.size()) timeLeft_ = recording_.times[++timeRun_].second;
  if (++frame_ >= recording_.frames) Application::Current().Quit();
  return seconds;
}

std::string RunReplayer::StateHash() {
  auto* gm = GameManager::Instance();
  std::string state = gm->userData.ToJson();
  state += fmt::format("|coins {}", gm->TempMoney);
  if (gm->LevelController && gm->LevelController->playerMove) {
    const PlayerMovement& player = *gm->LevelController->playerMove;
    const Vec3 p = player.transform().position();
    // Hex floats write the exact value, so even a difference in the last bit of a coordinate
    // changes the digest.
    state += fmt::format("|ball {:a} {:a} {:a}", p.x, p.y, p.z);
    if (player.mergeBall) state += fmt::format("|letter {}", player.mergeBall->currText);
  }
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a: the same digest on every build
  for (const unsigned char c : state) hash = (hash ^ c) * 1099511628211ull;
  return fmt::format("{:016x}", hash);
}

}  // namespace velto
