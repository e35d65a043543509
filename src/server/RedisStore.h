#pragma once
// Boards in Redis sorted sets, for any number of stateless server instances.
// Every key of a board carries the board in a hash tag, zaz:{KEY}:..., so a
// whole board sits on one Redis Cluster slot and its scripts may touch all of
// its keys. A score is stored as score * 2^32 + (2^32 - 1 - arrival), so that
// ZADD GT keeps the higher score and, among equals, the earlier arrival.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/BoardStore.h"

struct redisContext;
struct redisReply;

namespace zaz::server {

class RedisStore : public BoardStore {
 public:
  RedisStore(std::string host, int port);
  ~RedisStore() override;
  std::string Kind() const override { return "redis"; }

  int64_t AddPlayer(const std::string& board, const std::string& name, const std::string& tokenHash) override;
  std::optional<int64_t> FindPlayer(const std::string& board, const std::string& tokenHash) override;
  BoardEntry Submit(const std::string& board, int64_t player, const std::string& name, int64_t score) override;
  std::optional<BoardEntry> Entry(const std::string& board, int64_t player) override;
  std::vector<BoardEntry> Top(const std::string& board, int limit) override;
  std::string ProbeWrite(const std::string& board) override;

  /// The stored value of a score reached at a given arrival, and back.
  static double Packed(int64_t score, int64_t arrival);
  static int64_t Unpacked(double packed);

 private:
  class Lease;
  struct Reply;
  Reply RunScript(redisContext* c, int script, const std::vector<std::string>& keys,
                  const std::vector<std::string>& args);
  redisContext* Connect();
  /// Runs an operation on a pooled connection, once more on a fresh one
  /// when the pooled one turns out broken.
  template <class Operation>
  auto WithConnection(Operation&& operation);

  std::string host_;
  int port_;
  std::vector<std::string> scriptSha_;
  std::mutex mutex_;
  std::vector<redisContext*> idle_;
};

}  // namespace zaz::server
