/*
 * Turns the services JSON into a settings record in which a bad member costs only itself. Load
 * reads the file under a size cap and hands the text to Parse, which starts from a default record
 * and overwrites it member by member through the two readers. A refused value leaves its target
 * untouched and adds a line to the shared problems list. ApplyTo then copies the app key and the
 * tokens to the ads manager, while the ad and remote settings stay in the record for the caller.
 */
#include "services/ServiceSettings.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/BoundedJson.h"
#include "services/AdsManager.h"

namespace velto {

namespace {

using Json = nlohmann::json;

// A key, nine tokens, an address and a few numbers: well under 4 KiB.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

// Reads a number member of the `group` object into `out` when it is present, a number,
// and inside [low, high].
void ReadNumber(const Json& object, const std::string& group, const char* key, double low, double high, double& out,
                std::vector<std::string>& problems) {
  // A missing member is normal and adds no problem. The check must come first: operator[] on a
  // const JSON object requires the key to exist.
  if (!object.contains(key)) return;
  const Json& value = object[key];
  if (!value.is_number()) {
    problems.push_back(group + "." + key + " is not a number; keeping " + std::to_string(out));
    return;
  }
  const double v = value.get<double>();
  // Both ends are allowed: a fill_rate of 1 passes, while 1.01 is reported and the value already
  // in `out` stays.
  if (v < low || v > high) {
    problems.push_back(group + "." + key + " = " + fmt::format("{:g}", v) + " is out of range; keeping " +
                       std::to_string(out));
    return;
  }
  out = v;
}

void ReadText(const Json& object, const std::string& key, std::string& out, std::vector<std::string>& problems) {
  if (!object.contains(key)) return;
  if (object[key].is_string())
    out = object[key].get<std::string>();
  else
    problems.push_back(key + " is not a text; left empty");
}

}  // namespace

// The position in this list is the index into adjustTokens, which ApplyTo copies as a whole, so a
// reordered name would move its token to another event.
const std::array<const char*, ServiceSettings::kAdjustEventCount>& ServiceSettings::AdjustEventNames() {
  static const std::array<const char*, kAdjustEventCount> names = {
      "APP_LAUNCH", "COMPLETE_TUTORIAL", "COMPLETE_LEVEL", "MULTIPLY_REWARD", "MULTIPLY_CLICK",
      "UPGRADE",    "LEVEL_START",       "LEVEL_FAIL",     "REVIVE",
  };
  return names;
}

ServiceSettings ServiceSettings::Parse(const std::string& text) {
  ServiceSettings s;
  const BoundedJson parsed = ParseBoundedJson(text, {.maxBytes = kMaxSettingsBytes});
  const Json& doc = parsed.doc;
  // Text such as [1, 2] parses but has no members to look up, so it is refused here with its own
  // message.
  if (!parsed.ok() || !doc.is_object()) {
    s.problems.push_back((parsed.ok() ? std::string("not a JSON object") : "the text " + parsed.problem) +
                         "; every service keeps its defaults");
    return s;
  }
  ReadText(doc, "ad_app_key", s.adAppKey, s.problems);
  if (doc.contains("ads")) {
    const Json& ads = doc["ads"];
    if (ads.is_object()) {
      ReadNumber(ads, "ads", "fill_rate", 0.0, 1.0, s.ads.fillRate, s.problems);
      ReadNumber(ads, "ads", "load_delay_seconds", 0.0, 3600.0, s.ads.loadDelaySeconds, s.problems);
      ReadNumber(ads, "ads", "video_seconds", 0.5, 600.0, s.ads.videoSeconds, s.problems);
    } else {
      s.problems.push_back("ads is not an object; the ad settings keep their defaults");
    }
  }
  if (doc.contains("adjust_tokens")) {
    const Json& tokens = doc["adjust_tokens"];
    if (tokens.is_object()) {
      // Looks up just the known names: any other member is ignored without a problem line, and an
      // absent event leaves its token empty.
      for (int i = 0; i < kAdjustEventCount; ++i)
        ReadText(tokens, AdjustEventNames()[static_cast<std::size_t>(i)], s.adjustTokens[static_cast<std::size_t>(i)],
                 s.problems);
    } else {
      s.problems.push_back("adjust_tokens is not an object; attribution events carry no token");
    }
  }
  if (doc.contains("remote_config")) {
    const Json& remote = doc["remote_config"];
    if (remote.is_object()) {
      ReadText(remote, "address", s.remoteConfig.source, s.problems);
      ReadNumber(remote, "remote_config", "timeout_seconds", 0.5, 120.0, s.remoteConfig.timeoutSeconds, s.problems);
    } else {
      s.problems.push_back("remote_config is not an object; no remote configuration is fetched");
    }
  }
  return s;
}

ServiceSettings ServiceSettings::Load(const std::string& path) {
  const CappedFile file = ReadCappedFile(path, kMaxSettingsBytes);
  // A file that was found but has a problem is treated like a missing one; only the message
  // differs.
  if (!file.found || !file.problem.empty()) {
    ServiceSettings s;
    s.problems.push_back(path + " " + (file.found ? file.problem : "could not be read") +
                         "; every service keeps its defaults");
    return s;
  }
  ServiceSettings s = Parse(file.text);
  // Parse sees only text, so the path is put before each of its messages here.
  for (auto& p : s.problems) p = path + ": " + p;
  return s;
}

void ServiceSettings::ApplyTo(AdsManager& manager) const {
  manager.androidKey = adAppKey;
  // The tokens are copied by position, so a count that changes on one side must stop the build.
  // This checks the count, not the order.
  static_assert(kAdjustEventCount == AdsManager::kAdjustEventCount);
  manager.adjustTokens = adjustTokens;
}

}  // namespace velto
