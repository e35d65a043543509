#pragma once
// Client addresses as the rate limits and connection caps see them: an IPv4
// address counts alone, an IPv6 address by its /64 (a host is handed a whole
// /64, so rotating within it would be free). Behind a proxy we run, the
// client's address comes from X-Forwarded-For, but only when the peer is one
// of the proxies we trust.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zaz::server {

/// ADDR/PREFIX (or one address), IPv4 or IPv6.
class AddressBlock {
 public:
  static std::optional<AddressBlock> Parse(const std::string& text);
  bool Contains(const std::string& address) const;

 private:
  std::array<uint8_t, 16> bytes_{};
  int prefix_ = 128;
};

/// The key of an address's block: by default the address for IPv4 (an
/// IPv4-mapped IPv6 address is IPv4), the /64 for IPv6; the text itself when
/// it is no address.
std::string BlockOf(const std::string& address, int v4Bits = 32, int v6Bits = 64);

/// The client behind `peer`: the right-most address of `forwardedFor` that is
/// not a trusted proxy, when `peer` is trusted; otherwise `peer`.
std::string ClientAddress(const std::string& peer, const std::string& forwardedFor,
                          const std::vector<AddressBlock>& trusted);

}  // namespace zaz::server
