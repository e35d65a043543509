#include "server/BoardStore.h"
#include "server/RedisStore.h"
#include "server/SqliteStore.h"

namespace zaz::server {

std::unique_ptr<BoardStore> OpenStore(const std::string& spec) {
  if (spec.rfind("sqlite:", 0) == 0) return std::make_unique<SqliteStore>(spec.substr(7));
  if (spec.rfind("redis://", 0) == 0) {
    const std::string rest = spec.substr(8);
    const auto colon = rest.rfind(':');
    const std::string host = colon == std::string::npos ? rest : rest.substr(0, colon);
    int port = 6379;
    if (colon != std::string::npos) {
      try {
        port = std::stoi(rest.substr(colon + 1));
      } catch (...) {
        throw StoreError("bad redis port in " + spec);
      }
    }
    if (host.empty() || port <= 0 || port > 65535) throw StoreError("bad redis address " + spec);
    return std::make_unique<RedisStore>(host, port);
  }
  throw StoreError("unknown store " + spec + " (sqlite:PATH or redis://HOST:PORT)");
}

}  // namespace zaz::server
