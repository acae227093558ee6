// The preference file: any text gives a set of values (none when unreadable), never a
// crash or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/Prefs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velto::fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parsed = velto::PreferenceStore::Parse(std::string(reinterpret_cast<const char*>(data), size));
  velto::fuzz::Require(parsed.readable || parsed.values.empty(), "an unreadable file gives no values");
  velto::fuzz::ForgetLog();
  return 0;
}
