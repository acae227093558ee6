// Network reachability in the browser: the page's own view (navigator.onLine, which its
// online and offline events keep current), read each frame on the main loop; no worker.
// Under node, where there is no navigator, the network counts as reachable.
#include <emscripten.h>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/services/NetworkReachability.h"

namespace velto {

namespace {

EM_JS(int, velto_navigator_online, (), {
  return (typeof navigator === 'undefined' || navigator.onLine === undefined || navigator.onLine) ? 1 : 0;
});

}  // namespace

Reachability NetworkReachability::ProbeSystem() {
  return velto_navigator_online() ? Reachability::ViaLocalArea : Reachability::NotReachable;
}

NetworkReachability::~NetworkReachability() = default;

void NetworkReachability::OnEnable() { reading_.store(static_cast<int>(ProbeSystem())); }

void NetworkReachability::OnDisable() {}

void NetworkReachability::Update() {
  const auto reading = ProbeSystem();
  Reachability& known = Application::Current().device().reachability;
  if (known != reading) log::Info(reading == Reachability::NotReachable ? "Network: not reachable" : "Network: reachable");
  known = reading;
  reading_.store(static_cast<int>(reading));
}

}  // namespace velto
