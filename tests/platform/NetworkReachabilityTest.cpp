// Network reachability: the rule over the system tables, and the watcher that copies
// the worker's reading into the device without blocking a frame.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/NetworkReachability.h"
#include "support/HeadlessApp.h"

namespace velto::test {
namespace {

const char* kV4Header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// V4("") gives a table with a header and no routes, which is a different input from the wholly
// empty string in the "empty tables" case.
std::string V4(const std::string& rows) { return kV4Header + rows; }

// The all-zero destination with prefix length 00 makes this a default route, and the last column
// ties it to wlan0. It therefore counts only in cases whose interface list has wlan0.
const std::string kV6Default =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fe800000000000000000000000000001 "
    "00000400 00000001 00000000 00000003 wlan0\n";

struct RouteCase {
  const char* what;
  std::vector<NetworkInterface> interfaces;
  std::string v4;
  std::string v6;
  bool online;
};

TEST(NetworkReachabilityTest, OnlineNeedsAnUpNonLoopbackInterfaceWithADefaultRoute) {
  // The three flags are positional. Compared with eth, lo differs only in the last one and
  // ethNoCarrier only in the middle one, so each of those cases turns on a single flag.
  const NetworkInterface lo{"lo", true, true, true};
  const NetworkInterface eth{"eth0", true, true, false};
  const NetworkInterface ethDown{"eth0", false, false, false};
  const NetworkInterface ethNoCarrier{"eth0", true, false, false};
  const NetworkInterface wlan{"wlan0", true, true, false};
  const std::string defaultEth = "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
  const std::string subnetEth = "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
  const std::string defaultLo = "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
  // Differs from defaultEth only in the flags column, 0002 against 0003, so the case hangs on the
  // lowest bit alone.
  const std::string defaultEthDownRoute = "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n";
  const std::vector<RouteCase> cases = {
      {"default route on eth0", {lo, eth}, V4(defaultEth), "", true},
      {"only a local subnet", {lo, eth}, V4(subnetEth), "", false},
      {"only loopback", {lo}, V4(defaultLo), "", false},
      {"interface down", {lo, ethDown}, V4(defaultEth), "", false},
      {"no carrier", {lo, ethNoCarrier}, V4(defaultEth), "", false},
      {"route marked down", {lo, eth}, V4(defaultEthDownRoute), "", false},
      {"route on another interface", {lo, wlan}, V4(defaultEth), "", false},
      {"IPv6 default route", {lo, wlan}, V4(""), kV6Default, true},
      {"empty tables", {lo, eth}, "", "", false},
      {"garbage tables", {lo, eth}, "not a table\n\x01\x02", "%%%", false},
      {"no interfaces", {}, V4(defaultEth), kV6Default, false},
  };
  for (const auto& c : cases) EXPECT_EQ(NetworkReachability::RouteOut(c.interfaces, c.v4, c.v6), c.online) << c.what;
}

TEST(NetworkReachabilityTest, TheWatcherFillsTheDeviceFromItsWorker) {
  HeadlessApp app;
  app.app.device().reachability = Reachability::ViaCarrierData;  // a value no probe gives
  auto* watch = app.scene().CreateObject("Network").AddComponent<NetworkReachability>();
  // The worker reads on its own thread, so the test polls for the first reading. The deadline
  // turns a stuck worker into a failed assertion instead of an endless wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!watch->hasReading() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(watch->hasReading());
  // A reading in the watcher is not yet in the device; a frame has to run for it to be copied.
  app.app.RunFrames(1);
  // Comparing with a fresh probe keeps the test independent of whether the machine is online. The
  // value set at the start cannot match, so a watcher that never writes is caught.
  EXPECT_EQ(app.app.device().reachability, NetworkReachability::ProbeSystem());
  watch->gameObject().SetActive(false);  // stops and joins the worker
  // Stopping the worker must leave the last copied value in the device.
  EXPECT_EQ(app.app.device().reachability, NetworkReachability::ProbeSystem());
}

}  // namespace
}  // namespace velto::test
