/*
 * Parses addresses and prefix blocks, reduces an address to its block's key, and picks the client
 * out of a forwarded header. Everything rests on one 16-byte form in which IPv4 sits in the last
 * four bytes, so a single bit comparison serves both families. ClientAddress uses that comparison
 * to step over proxies from the right.
 */
#include "server/Addresses.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace zaz::server {

namespace {

// Any address as 16 bytes, IPv4 mapped into IPv6.
std::optional<std::array<uint8_t, 16>> Bytes(const std::string& text, bool* wasV4 = nullptr) {
  std::array<uint8_t, 16> out{};
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    out[10] = out[11] = 0xff;
    // inet_pton writes network byte order, so the four bytes copy straight in, highest first.
    std::memcpy(out.data() + 12, &v4, 4);
    if (wasV4) *wasV4 = true;
    return out;
  }
  if (inet_pton(AF_INET6, text.c_str(), out.data()) == 1) {
    // IPv6 text that spells a mapped IPv4 address still reports false here, so its prefix is
    // counted out of 128.
    if (wasV4) *wasV4 = false;
    return out;
  }
  return std::nullopt;
}

bool IsMappedV4(const std::array<uint8_t, 16>& b) {
  return std::all_of(b.begin(), b.begin() + 10, [](uint8_t x) { return x == 0; }) && b[10] == 0xff && b[11] == 0xff;
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::optional<AddressBlock> AddressBlock::Parse(const std::string& text) {
  const auto slash = text.find('/');
  bool v4 = false;
  auto bytes = Bytes(text.substr(0, slash), &v4);
  if (!bytes) return std::nullopt;
  int prefix = v4 ? 32 : 128;
  if (slash != std::string::npos) {
    const std::string p = text.substr(slash + 1);
    // Digits only and at most three of them, so std::stoi below can neither throw nor see a sign.
    if (p.empty() || p.size() > 3 || p.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    prefix = std::stoi(p);
    if (prefix > (v4 ? 32 : 128)) return std::nullopt;
  }
  AddressBlock b;
  b.bytes_ = *bytes;
  // The mapped form puts 96 fixed bits ahead of an IPv4 address: /24 is stored as 120, and /0 as
  // 96, which still matches IPv4 only.
  b.prefix_ = v4 ? prefix + 96 : prefix;
  return b;
}

bool AddressBlock::Contains(const std::string& address) const {
  auto bytes = Bytes(address);
  if (!bytes) return false;
  // Bits are compared from the highest down; a stored prefix of 0 accepts whatever parses.
  for (int bit = 0; bit < prefix_; ++bit) {
    const int i = bit / 8, mask = 0x80 >> (bit % 8);
    if (((*bytes)[static_cast<size_t>(i)] & mask) != (bytes_[static_cast<size_t>(i)] & mask)) return false;
  }
  return true;
}

std::string BlockOf(const std::string& address, int v4Bits, int v6Bits) {
  auto bytes = Bytes(address);
  if (!bytes) return address;
  const bool v4 = IsMappedV4(*bytes);
  // Bits from `keep` on are cleared: with v4Bits 24, keep is 120 and only the last byte goes to
  // zero.
  const int keep = v4 ? 96 + v4Bits : v6Bits;
  for (int bit = keep; bit < 128; ++bit)
    (*bytes)[static_cast<size_t>(bit / 8)] &= static_cast<uint8_t>(~(0x80 >> (bit % 8)));
  char text[INET6_ADDRSTRLEN] = {};
  if (v4) {
    inet_ntop(AF_INET, bytes->data() + 12, text, sizeof text);
    // A full-length IPv4 key carries no suffix, so it equals the plain address.
    return v4Bits >= 32 ? std::string(text) : std::string(text) + "/" + std::to_string(v4Bits);
  }
  inet_ntop(AF_INET6, bytes->data(), text, sizeof text);
  return std::string(text) + "/" + std::to_string(v6Bits);
}

std::string ClientAddress(const std::string& peer, const std::string& forwardedFor,
                          const std::vector<AddressBlock>& trusted) {
  auto isTrusted = [&](const std::string& a) {
    return std::any_of(trusted.begin(), trusted.end(), [&](const AddressBlock& b) { return b.Contains(a); });
  };
  if (forwardedFor.empty() || !isTrusted(peer)) return peer;
  // Each proxy appends the address it saw; the right-most one not ours is the
  // first any of our proxies met, whatever the client wrote before it.
  std::string client = peer;
  size_t end = forwardedFor.size();
  while (end > 0) {
    // The search starts just left of `end`, which excludes the comma already consumed. For "A, B"
    // with B in `trusted`, the first pass takes B and the second returns A.
    const size_t comma = forwardedFor.rfind(',', end - 1);
    const size_t start = comma == std::string::npos ? 0 : comma + 1;
    const std::string hop = Trim(forwardedFor.substr(start, end - start));
    if (!Bytes(hop)) return client;  // garbage: the last hop we could trust
    client = hop;
    // When every hop matches `trusted`, the left-most one is returned.
    if (!isTrusted(hop) || comma == std::string::npos) return client;
    end = comma;
  }
  return client;
}

}  // namespace zaz::server
