#pragma once
// ServiceSettings: the deployment's settings of the outside services, read from
// assets/config/services.json:
//   { "ad_app_key": "...",
//     "ads": { "fill_rate": 0..1, "load_delay_seconds": >= 0, "video_seconds": > 0 },
//     "adjust_tokens": { "APP_LAUNCH": "abc123", ... },
//     "remote_config": { "address": "https://... or a file path, empty for none",
//                        "timeout_seconds": 0.5..120 } }
// Error policy: a missing or unreadable file, a member of the wrong type or a number out
// of range keeps that setting's default and adds a line to `problems` (the caller logs
// them); nothing else is affected. Parse is a pure function of the text.
#include <array>
#include <string>
#include <vector>

#include "platform/services/HttpRemoteConfig.h"
#include "platform/services/LocalAdMediation.h"

namespace velto {

class AdsManager;

struct ServiceSettings {
  static constexpr int kAdjustEventCount = 9;

  std::string adAppKey;
  std::array<std::string, kAdjustEventCount> adjustTokens;
  LocalAdSettings ads;
  RemoteConfigSettings remoteConfig;
  std::vector<std::string> problems;

  static ServiceSettings Parse(const std::string& text);
  // Reads the file; problems name it.
  static ServiceSettings Load(const std::string& path);
  // The names of the attribution events, in ADJUST_EVENT order.
  static const std::array<const char*, kAdjustEventCount>& AdjustEventNames();

  // Keys and tokens into the ads manager.
  void ApplyTo(AdsManager& manager) const;
};

}  // namespace velto
