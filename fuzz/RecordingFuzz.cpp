// Recordings: any text is refused with a reason or gives a recording that keeps its own
// rules (frame times cover the frames, input changes in order inside them) and reads
// back the same from the text it writes; never a crash or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "pilot/RunRecording.h"

namespace {

using velto::RunRecording;
using velto::fuzz::Require;

void CheckRecording(const RunRecording& r) {
  long timed = 0;
  for (const auto& [micros, count] : r.times) {
    Require(micros > 0 && count > 0, "a run of frame times is positive");
    timed += count;
  }
  Require(timed == r.frames, "the frame times cover the frames");
  long previous = -1;
  for (const auto& change : r.input) {
    Require(change.frame > previous && change.frame < r.frames, "input changes are in order inside the frames");
    previous = change.frame;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velto::fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [recording, problem] = RunRecording::Parse(std::string(reinterpret_cast<const char*>(data), size));
  Require(recording.has_value() == problem.empty(), "a refusal always says why");
  if (recording) {
    CheckRecording(*recording);
    const std::string written = recording->ToJson();
    const auto [again, why] = RunRecording::Parse(written);
    Require(again && again->ToJson() == written, "a recording reads back the same from the text it writes");
  }
  velto::fuzz::ForgetLog();
  return 0;
}
