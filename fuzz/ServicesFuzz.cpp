// services.json: any text gives settings inside their ranges, every setting it could not
// take named in a problem line; never a crash or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "services/ServiceSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velto::fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velto::fuzz::Require;
  const auto s = velto::ServiceSettings::Parse(std::string(reinterpret_cast<const char*>(data), size));
  Require(s.ads.fillRate >= 0.0 && s.ads.fillRate <= 1.0, "the fill rate is 0..1");
  Require(s.ads.loadDelaySeconds >= 0.0 && s.ads.loadDelaySeconds <= 3600.0, "the load delay is 0..3600 s");
  Require(s.ads.videoSeconds >= 0.5 && s.ads.videoSeconds <= 600.0, "a video lasts 0.5..600 s");
  Require(s.remoteConfig.timeoutSeconds >= 0.5 && s.remoteConfig.timeoutSeconds <= 120.0, "the time-out is 0.5..120 s");
  for (const auto& problem : s.problems) Require(problem.size() < 400, "a problem line stays short");
  velto::fuzz::ForgetLog();
  return 0;
}
