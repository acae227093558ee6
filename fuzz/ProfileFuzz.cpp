// The stored profile: any text gives a profile or none, never a crash or undefined
// behaviour, and a profile it accepts reads back the same from its own text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/UserData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velto::fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velto::UserData;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (auto profile = UserData::FromJson(text)) {
    const std::string written = profile->ToJson();
    auto again = UserData::FromJson(written);
    velto::fuzz::Require(again.has_value(), "a profile reads back from the text it writes");
    velto::fuzz::Require(again->ToJson() == written, "a profile written twice gives the same text");
  }
  velto::fuzz::ForgetLog();
  return 0;
}
