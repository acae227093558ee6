#pragma once
// OutsideServices: puts the implementations of the outside services (rewarded videos,
// the store's review flow, the social SDK, remote configuration, push messages) into the
// scene and wires them to the ads manager and the remote-config component, then applies
// the command line's service flags.
// Rules: the network watch starts only when asked (the game does; tests set the device's
// reachability themselves), and --offline forces the device offline without it.
#include <optional>
#include <string>

#include "platform/Template.h"
#include "services/ServiceSettings.h"

namespace velto {

class AdsManager;
class Application;
class Scene;

struct ServiceFlags {
  std::optional<double> adsFill;
  std::optional<double> adsDelay;
  std::optional<std::string> remoteConfig;
  bool offline = false;
  bool watchNetwork = false;
};

class OutsideServices {
 public:
  static constexpr const char* kObjectName = "[SERVICES]Outside Services";

  static void Install(Scene& scene, AdsManager& ads, const ServiceSettings& settings, TemplatePtr videoView);
  static void ApplyFlags(Application& app, const ServiceFlags& flags);
};

}  // namespace velto
