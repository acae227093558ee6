#pragma once
// NetworkReachability: whether this machine can reach the network, as the device's
// reachability. The machine counts as online when a non-loopback interface is up and
// running and carries a default route (IPv4 or IPv6). Rules:
//  - The probe reads the system tables on a worker thread, at most once a second; the
//    main thread only copies the latest answer into Device::reachability in Update, so a
//    frame never waits for the system.
//  - Before the first probe has finished the device keeps the value it had.
//  - RouteOut is the pure rule over the tables' texts, for tests.
//  - In the browser the page's navigator.onLine is read each frame instead (no worker).
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Component.h"
#include "platform/Device.h"

namespace velto {

struct NetworkInterface {
  std::string name;
  bool up = false;        // administratively up
  bool running = false;   // carrier present
  bool loopback = false;
};

class NetworkReachability final : public Component {
 public:
  static constexpr double kProbeIntervalSeconds = 1.0;

  // True when an interface that is up, running and not loopback carries a default route
  // in the IPv4 table (/proc/net/route text) or the IPv6 table (/proc/net/ipv6_route).
  static bool RouteOut(const std::vector<NetworkInterface>& interfaces, const std::string& ipv4Routes,
                       const std::string& ipv6Routes);
  // Reads the interfaces and the route tables of this machine (blocking; worker only).
  static Reachability ProbeSystem();

  ~NetworkReachability() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  bool hasReading() const { return reading_.load() >= 0; }

 private:
  void Worker();
  void StopWorker();

  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::atomic<int> reading_{-1};  // -1 before the first probe, else a Reachability
};

}  // namespace velto
