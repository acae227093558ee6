// The remote-configuration document and its cache file: any text is refused with a
// reason or gives values that every typed read and the log's description can walk;
// never a crash, a stack overflow or undefined behaviour. The first byte picks the
// reader, so one corpus serves both.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/services/HttpRemoteConfig.h"

namespace {

using velto::HttpRemoteConfig;
using velto::RemoteValue;
using velto::fuzz::Require;

// What the game does with each value: a typed read, then the description a warning logs.
void ReadEveryValue(const nlohmann::json& values) {
  for (const auto& [key, value] : values.items()) {
    const RemoteValue remote(value, RemoteValue::Source::Remote);
    (void)remote.AsInteger();
    (void)remote.AsBool();
    (void)remote.AsText();
    Require(remote.Describe().size() <= 43, "a value's description stays short");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velto::fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const velto::RemoteConfigSettings settings{.source = "https://cfg.example/tuning.json"};
  if (data[0] % 2 == 0) {
    const HttpRemoteConfig::Outcome outcome = HttpRemoteConfig::ReadDocument(text, settings.maxDocumentBytes);
    const bool completed = outcome.task == velto::TaskOutcome::Completed;
    Require(completed == outcome.problem.empty(), "a refused document says why");
    if (completed) ReadEveryValue(outcome.values);
  } else {
    const HttpRemoteConfig::CachedValues cached = HttpRemoteConfig::ReadCache(text, settings);
    Require(!cached.damaged || !cached.problem.empty(), "a damaged cache says why");
    if (cached.problem.empty()) ReadEveryValue(cached.values);
  }
  velto::fuzz::ForgetLog();
  return 0;
}
