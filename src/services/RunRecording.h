#pragma once
// RunRecording: one recorded session of play and its file form, small enough to attach
// to a bug report:
//   {"format": "velto-recording", "version": 1, "game": "0.1.0", "seed": 1234,
//    "profile": {"_data": {"t": "s", "v": "{...}"}, "SaveSkinBought0": {"t": "i", "v": 1}},
//    "clock": 1772422200000, "frames": 3600,
//    "times": [[16667, 3600]],
//    "input": [[0, 3, 270.0, 600.0], [1, 2, 270.0, 600.0]]}
// "profile" is the preference store when the session started, in the store's own form;
// "clock" the game clock's moment at the start in milliseconds since 1970 (older
// recordings lack it and replay on the present day);
// "times" the frame times in microseconds, run-length coded as [time, count]; "input"
// the pointer and back key of every frame whose input differs from the frame before, as
// [frame, flags, x, y] with flags 1 pressed, 2 held, 4 released, 8 back.
// Rules: reading is a pure function. Text that is not this form, another format
// version or a recording of another game version is refused with the reason, since
// it would not play back the same.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Input.h"
#include "platform/Prefs.h"

namespace velto {

struct RunRecording {
  static constexpr int kFormatVersion = 1;
  static constexpr const char* kGameVersion = VELTO_VERSION;

  struct InputChange {
    long frame = 0;
    Input::State state;
  };

  std::uint32_t seed = 0;
  std::map<std::string, PreferenceStore::Value> profile;
  std::optional<std::int64_t> clockStart;  // ms since 1970
  long frames = 0;
  std::vector<std::pair<long, long>> times;  // [microseconds, frames]
  std::vector<InputChange> input;

  std::string ToJson() const;
  // The recording, or the reason it is refused.
  static std::pair<std::optional<RunRecording>, std::string> Parse(const std::string& text);
};

}  // namespace velto
