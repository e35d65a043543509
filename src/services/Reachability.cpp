/*
 * Judges from local state alone whether the machine looks connected: first the interface list,
 * then, if no interface qualifies, the kernel's route table. The two tests take their data as
 * arguments, while MachineInterfaces and InternetReachable fetch it from the system. A true result
 * does not promise that a given server answers.
 */
#include "services/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fstream>
#include <map>
#include <sstream>

namespace zaz::services {

bool AnyUsableInterface(const std::vector<InterfaceInfo>& interfaces) {
  for (const InterfaceInfo& i : interfaces)
    if (i.up && i.running && !i.loopback && i.hasAddress) return true;
  return false;
}

bool HasDefaultRoute(std::istream& routeTable) {
  std::string line;
  if (!std::getline(routeTable, line)) return false;  // the header
  constexpr unsigned long kRouteUp = 0x1;
  while (std::getline(routeTable, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags;
    if (!(fields >> iface >> destination >> gateway >> flags)) continue;
    unsigned long f = 0;
    try {
      f = std::stoul(flags, nullptr, 16);
    } catch (...) {
      continue;
    }
    // A row with eth0, destination 00000000 and flags 0003 counts, since hex 3 has bit 0x1 set.
    // With flags 0002, or on lo, it does not.
    if (destination == "00000000" && (f & kRouteUp) && iface != "lo") return true;
  }
  return false;
}

std::vector<InterfaceInfo> MachineInterfaces() {
  std::vector<InterfaceInfo> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  std::map<std::string, InterfaceInfo> byName;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    // getifaddrs lists an interface once per address, so entries are merged by name; otherwise its
    // flags and its address could sit in separate records.
    InterfaceInfo& i = byName[a->ifa_name];
    i.name = a->ifa_name;
    i.up = i.up || (a->ifa_flags & IFF_UP);
    i.running = i.running || (a->ifa_flags & IFF_RUNNING);
    i.loopback = i.loopback || (a->ifa_flags & IFF_LOOPBACK);
    if (a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6)) i.hasAddress = true;
  }
  freeifaddrs(list);
  for (auto& [name, info] : byName) out.push_back(info);
  return out;
}

bool InternetReachable() {
  if (AnyUsableInterface(MachineInterfaces())) return true;
  std::ifstream routes("/proc/net/route");
  return routes && HasDefaultRoute(routes);
}

}  // namespace zaz::services
