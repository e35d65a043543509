#pragma once
// Whether this machine can reach the internet, as far as it can tell without
// sending anything: a network interface that is up, running and not the
// loopback with an address on it, or a default route in the routing table.

#include <iosfwd>
#include <string>
#include <vector>

namespace zaz::services {

struct InterfaceInfo {
  std::string name;
  bool up = false;
  bool running = false;
  bool loopback = false;
  bool hasAddress = false;  ///< an IPv4 or IPv6 address
};

/// True when one interface is up, running, not loopback and has an address.
bool AnyUsableInterface(const std::vector<InterfaceInfo>& interfaces);
/// True when a routing table in /proc/net/route's text form holds a default
/// route (destination 0.0.0.0, flag up).
bool HasDefaultRoute(std::istream& routeTable);
/// The interfaces of this machine (empty when they cannot be read).
std::vector<InterfaceInfo> MachineInterfaces();
/// The machine's answer: a usable interface, else a default route.
bool InternetReachable();

}  // namespace zaz::services
