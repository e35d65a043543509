/*
 * Turns a store address into an open store by its prefix, and throws StoreError for an unknown
 * prefix, an empty host or a port outside 1 to 65535.
 */
#include "server/BoardStore.h"
#include "server/RedisStore.h"
#include "server/SqliteStore.h"

namespace zaz::server {

std::unique_ptr<BoardStore> OpenStore(const std::string& address) {
  if (address.rfind("sqlite:", 0) == 0) return std::make_unique<SqliteStore>(address.substr(7));
  if (address.rfind("redis://", 0) == 0) {
    const std::string rest = address.substr(8);
    // The last colon splits host from port: "cache:7000" gives "cache" and 7000, while plain
    // "cache" is all host and keeps port 6379.
    const auto colon = rest.rfind(':');
    const std::string host = colon == std::string::npos ? rest : rest.substr(0, colon);
    int port = 6379;
    if (colon != std::string::npos) {
      try {
        port = std::stoi(rest.substr(colon + 1));
      } catch (...) {
        throw StoreError("bad redis port in " + address);
      }
    }
    if (host.empty() || port <= 0 || port > 65535) throw StoreError("bad redis address " + address);
    return std::make_unique<RedisStore>(host, port);
  }
  throw StoreError("unknown store " + address + " (sqlite:PATH or redis://HOST:PORT)");
}

}  // namespace zaz::server
