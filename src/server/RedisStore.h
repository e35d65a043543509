#pragma once
// Boards in Redis sorted sets, for any number of stateless server instances.
// Every key of a board carries the board in a hash tag, zaz:{KEY}:..., so a
// whole board sits on one Redis Cluster slot and its scripts may touch all of
// its keys. A score is stored as score * 2^32 + (2^32 - 1 - arrival), so that
// ZADD GT keeps the higher score and, among equals, the earlier arrival.
//
// One Redis or a Redis Cluster, found out at start: with a cluster the store
// keeps the slot map (CLUSTER SLOTS), sends a board's commands to its slot's
// master, follows MOVED and ASK, and when a master dies reads the map again
// until its promoted replica answers.

#include <chrono>
#include <map>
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
  /// `failoverWait`: how long a request waits for a cluster to heal.
  RedisStore(std::string host, int port, std::chrono::milliseconds failoverWait = std::chrono::milliseconds(4000));
  ~RedisStore() override;
  std::string Kind() const override { return cluster_ ? "redis-cluster" : "redis"; }

  int64_t AddPlayer(const std::string& board, const std::string& name, const std::string& tokenHash) override;
  std::optional<int64_t> FindPlayer(const std::string& board, const std::string& tokenHash) override;
  BoardEntry Submit(const std::string& board, int64_t player, const std::string& name, int64_t score,
                    const std::string& replay) override;
  std::optional<std::string> Replay(const std::string& board, int64_t player) override;
  std::optional<BoardEntry> Entry(const std::string& board, int64_t player) override;
  std::vector<BoardEntry> Top(const std::string& board, int limit) override;
  std::string ClaimName(const std::string& board, const std::string& holder, const std::string& skeleton) override;
  std::string ProbeWrite(const std::string& board) override;

  /// The stored value of a score reached at a given arrival, and back.
  static double Packed(int64_t score, int64_t arrival);
  static int64_t Unpacked(double packed);
  /// The cluster slot of a board's keys.
  static int SlotOf(const std::string& board);

  struct Reply;

 private:
  class Lease;
  struct SlotRange {
    int first, last;
    std::string node;  ///< host:port of the master
  };
  Reply RunScript(redisContext* c, int script, const std::vector<std::string>& keys,
                  const std::vector<std::string>& args);
  redisContext* Connect(const std::string& node);
  /// Runs an operation against the board's node: again on a fresh connection
  /// when a pooled one broke, after MOVED or ASK, and (on a cluster) with the
  /// map read again while a failover lasts.
  template <class Operation>
  auto WithConnection(const std::string& board, Operation&& operation);
  /// After a write on a cluster: returns once a replica has it (so a
  /// promoted replica has it too) or the master has no replica at all;
  /// otherwise throws StoreNotYetSafe when `required`.
  void Replicated(redisContext* c, bool required = true);
  static int ConnectedReplicas(redisContext* c);
  std::string OwnerOf(int slot);
  /// Closes a node's pooled connections (after one of them broke, the rest
  /// have too).
  void DropIdle(const std::string& node);
  /// Reads the slot map from any node that answers; false when none does.
  bool RefreshSlots();
  static std::vector<SlotRange> ParseSlots(const redisReply* r, const std::string& askedNode);

  std::string seed_;
  std::chrono::milliseconds failoverWait_;
  bool cluster_ = false;
  std::vector<std::string> scriptSha_;
  std::mutex mutex_;
  std::map<std::string, std::vector<redisContext*>> idle_;  ///< by node
  std::vector<SlotRange> slots_;
  std::vector<std::string> nodes_;                                       ///< every node of the last map, replicas too
  std::map<int, std::string> moved_;                                     ///< slots that moved since the map was read
  std::map<std::string, std::chrono::steady_clock::time_point> lonely_;  ///< masters seen with no replica, until
};

}  // namespace zaz::server
