#pragma once
// RunRecording: one recorded session of play and its file form, small enough to attach
// to a bug report:
//   {"format": "velto-recording", "version": 2, "game": "0.1.0", "seed": 1234,
//    "profile": {"_data": {"t": "s", "v": "{...}"}, "SaveSkinBought0": {"t": "i", "v": 1}},
//    "clock": 1772422200000, "frames": 3600,
//    "times": [[16667, 3600]],
//    "input": [[0, 3, 270.0, 600.0], [1, 2, 270.0, 600.0]],
//    "digests": ["5f0e6c2a9b1d4e73", ...], "final": "0c9a51e2f48b7d36"}
// "profile" holds the preference entries the game keeps its profile in, as they were when
// the session started, in the store's own form (nothing else of the store: a replay reads
// nothing else); "clock" the game clock's moment at the start in milliseconds since 1970;
// "times" the frame times in microseconds, run-length coded as [time, count]; "input"
// the pointer and back key of every frame whose input differs from the frame before, as
// [frame, flags, x, y] with flags 1 pressed, 2 held, 4 released, 8 back; "digests" the
// game's state digest (StateDigest) after every kDigestEvery frames that come before the
// last one, and "final" the digest of the state the session ended in.
// Rules: reading is a pure function. Text that is not this form, another format
// version or a recording of another game version is refused with the reason, since
// it would not play back the same.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Input.h"
#include "platform/Prefs.h"

namespace velto {

struct RunRecording {
  static constexpr int kFormatVersion = 2;
  static constexpr const char* kGameVersion = VELTO_VERSION;
  // Frames between two state digests: a divergence is found within a second of play.
  static constexpr long kDigestEvery = 60;

  struct InputChange {
    long frame = 0;
    Input::State state;
  };

  std::uint32_t seed = 0;
  std::map<std::string, PreferenceStore::Value> profile;
  std::int64_t clockStart = 0;  // ms since 1970
  long frames = 0;
  std::vector<std::pair<long, long>> times;  // [microseconds, frames]
  std::vector<InputChange> input;
  std::vector<std::string> digests;  // after frames kDigestEvery, 2 × kDigestEvery, …
  std::string finalDigest;

  // True when the state after `frame` frames has a digest in `digests`.
  static bool IsDigestFrame(long frame) { return frame > 0 && frame % kDigestEvery == 0; }
  // How many of them a recording of `frames` frames holds.
  static long DigestCount(long frames) { return frames > 0 ? (frames - 1) / kDigestEvery : 0; }

  std::string ToJson() const;
  // The recording, or the reason it is refused.
  static std::pair<std::optional<RunRecording>, std::string> Parse(const std::string& text);
  // True for a whole recording file of any version; false for one a failed or cut-short
  // write left empty or torn, which is no use to anyone.
  static bool IsWholeFile(std::string_view text);
};

}  // namespace velto
