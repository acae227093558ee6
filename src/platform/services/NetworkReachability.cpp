/*
 * Judges from the interface list and the kernel's route tables whether the machine is online.
 * OnEnable starts a worker that probes, stores the result in the atomic reading_ and sleeps;
 * Update passes the latest result to the device. Stopping sets stop_ and signals wake_, which cuts
 * the sleep short.
 */
#include "platform/services/NetworkReachability.h"

#include <fstream>
#include <set>
#include <sstream>

#include <ifaddrs.h>
#include <net/if.h>

#include "platform/Application.h"
#include "platform/Log.h"

namespace velto {

namespace {

// Names are kept in a set because the system lists an interface once per address.
std::set<std::string> UsableInterfaces(const std::vector<NetworkInterface>& interfaces) {
  std::set<std::string> usable;
  for (const auto& i : interfaces)
    if (i.up && i.running && !i.loopback) usable.insert(i.name);
  return usable;
}

// /proc/net/route: a header line, then "Iface Destination Gateway Flags ..." in hex.
bool DefaultRouteV4(const std::set<std::string>& usable, const std::string& table) {
  std::istringstream lines(table);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags;
    if (!(fields >> iface >> destination >> gateway >> flags)) continue;
    constexpr unsigned kRouteUp = 0x1;
    unsigned flagBits = 0;
    std::istringstream(flags) >> std::hex >> flagBits;
    // Flags 0003 parse to 3, and 3 & 1 is not zero, so an eth0 row with the zero destination
    // counts if eth0 is usable.
    if (destination == "00000000" && (flagBits & kRouteUp) && usable.count(iface)) return true;
  }
  return false;
}

// /proc/net/ipv6_route: "dest destlen src srclen nexthop metric refcnt use flags iface".
bool DefaultRouteV6(const std::set<std::string>& usable, const std::string& table) {
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string dest, destLen, src, srcLen, nextHop, metric, refCount, use, flags, iface;
    if (!(fields >> dest >> destLen >> src >> srcLen >> nextHop >> metric >> refCount >> use >> flags >> iface))
      continue;
    // The prefix length must be zero too: a zero destination with a longer prefix covers only part
    // of the address space.
    if (dest == std::string(32, '0') && destLen == "00" && usable.count(iface)) return true;
  }
  return false;
}

// A file that cannot be opened gives empty text, which holds no route, so a system without the
// IPv6 table is judged by IPv4 alone.
std::string ReadAll(const char* path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<NetworkInterface> SystemInterfaces() {
  std::vector<NetworkInterface> out;
  ifaddrs* list = nullptr;
  // A failure gives an empty list, which RouteOut reads as offline.
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    out.push_back({a->ifa_name, (a->ifa_flags & IFF_UP) != 0, (a->ifa_flags & IFF_RUNNING) != 0,
                   (a->ifa_flags & IFF_LOOPBACK) != 0});
  }
  freeifaddrs(list);
  return out;
}

}  // namespace

bool NetworkReachability::RouteOut(const std::vector<NetworkInterface>& interfaces, const std::string& ipv4Routes,
                                   const std::string& ipv6Routes) {
  const auto usable = UsableInterfaces(interfaces);
  return !usable.empty() && (DefaultRouteV4(usable, ipv4Routes) || DefaultRouteV6(usable, ipv6Routes));
}

Reachability NetworkReachability::ProbeSystem() {
  const bool online = RouteOut(SystemInterfaces(), ReadAll("/proc/net/route"), ReadAll("/proc/net/ipv6_route"));
  return online ? Reachability::ViaLocalArea : Reachability::NotReachable;
}

NetworkReachability::~NetworkReachability() { StopWorker(); }

void NetworkReachability::OnEnable() {
  // Assigning to a thread that is still joinable would terminate the program. Past this check no
  // worker runs, so stop_ can be reset without the lock.
  if (worker_.joinable()) return;
  stop_ = false;
  worker_ = std::thread([this] { Worker(); });
}

void NetworkReachability::OnDisable() { StopWorker(); }

void NetworkReachability::StopWorker() {
  {
    // Set under the lock, so the worker cannot miss the change between testing stop_ and going to
    // sleep.
    std::lock_guard<std::mutex> guard(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void NetworkReachability::Worker() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    // The probe runs unlocked, so that StopWorker can set stop_ meanwhile; its join still waits
    // for that probe to finish.
    lock.unlock();
    reading_.store(static_cast<int>(ProbeSystem()));
    lock.lock();
    wake_.wait_for(lock, std::chrono::duration<double>(kProbeIntervalSeconds), [this] { return stop_; });
  }
}

void NetworkReachability::Update() {
  const int reading = reading_.load();
  if (reading < 0) return;
  Reachability& known = Application::Current().device().reachability;
  if (known != static_cast<Reachability>(reading))
    log::Info(reading == static_cast<int>(Reachability::NotReachable) ? "Network: not reachable" : "Network: reachable");
  known = static_cast<Reachability>(reading);
}

}  // namespace velto
