// zaz-board on a real Redis Cluster (three masters, three replicas on
// loopback): requests through a node that does not own the board, the
// board's slot migrated under uploads, its master killed and its replica
// promoted; and a lone Redis killed under uploads. No confirmed best is lost:
// a write no replica took is answered 503, to be sent again.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "Processes.h"
#include "server/RedisStore.h"

namespace {

using nlohmann::json;
const std::string kKey = ZAZ_LEADERBOARD_KEY;

struct Player {
  std::string name, token;
  int confirmed = -1;  ///< the best score the server confirmed
};

// Players uploading rising scores through one server until told to stop,
// remembering which answers confirmed what.
class Uploads {
 public:
  Uploads(int port, std::vector<Player>& players) : port_(port), players_(players) {}
  ~Uploads() { Stop(); }
  struct Answer {
    int status = 0;
    std::string body;
    bool retryAfter = false;
  };
  Answer Post(const std::string& path, const std::string& body, const std::string& token = {}) {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(15, 0);
    httplib::Headers h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    auto r = c.Post(path.c_str(), h, body, "application/json");
    if (!r) return {0, httplib::to_string(r.error())};
    return {r->status, r->body, r->has_header("Retry-After")};
  }
  /// Uploads in a thread until `stop`, or `limit` uploads; counts answers.
  void Start(int limit = 20000) {
    stop_ = false;
    thread_ = std::thread([this, limit] {
      for (int i = 0; i < limit && !stop_; ++i) {
        Player& p = players_[static_cast<size_t>(i) % players_.size()];
        const int score = next_++;
        const Answer a =
            Post("/v1/boards/" + kKey + "/scores", json{{"name", p.name}, {"score", score}}.dump(), p.token);
        std::lock_guard lock(mutex_);
        ++statuses_[a.status];
        if (a.status >= 200 && a.status < 300) {
          p.confirmed = std::max(p.confirmed, score);
          ++confirmed_;
        } else if (a.status >= 500 || a.status == 0) {
          // Once the store answers again, nothing more may fail.
          if (confirmed_ > 0) ++failedAfterServed_;
          if (a.status == 503 && !a.retryAfter) ++withoutRetryAfter_;
          if (a.status == 503) toSendAgain_.emplace_back(&p, score);
        }
        changed_.notify_all();
      }
    });
  }
  /// Blocks until `n` more uploads are confirmed (or a minute passed).
  bool WaitForConfirmed(int n) {
    std::unique_lock lock(mutex_);
    const int target = confirmed_ + n;
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return confirmed_ >= target; });
  }
  /// Blocks until `n` more uploads are answered `status`.
  bool WaitForStatus(int status, int n) {
    std::unique_lock lock(mutex_);
    const int target = statuses_[status] + n;
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return statuses_[status] >= target; });
  }
  std::map<int, int> Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return statuses_;
  }
  /// Failed uploads after the first confirmed one.
  int FailedAfterServed() {
    std::lock_guard lock(mutex_);
    return failedAfterServed_;
  }
  /// Sends again each upload answered 503 (as Retry-After asks); how many
  /// of them were confirmed this time.
  int SendAgain() {
    std::vector<std::pair<Player*, int>> again;
    {
      std::lock_guard lock(mutex_);
      again.swap(toSendAgain_);
    }
    int confirmed = 0;
    for (auto [p, score] : again)
      if (Post("/v1/boards/" + kKey + "/scores", json{{"name", p->name}, {"score", score}}.dump(), p->token).status ==
          200) {
        p->confirmed = std::max(p->confirmed, score);
        ++confirmed;
      }
    return confirmed;
  }
  int RefusedWithoutRetryAfter() {
    std::lock_guard lock(mutex_);
    return withoutRetryAfter_;
  }

 private:
  int port_;
  std::vector<Player>& players_;
  std::atomic<bool> stop_{false};
  int next_ = 1;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int confirmed_ = 0, failedAfterServed_ = 0, withoutRetryAfter_ = 0;
  std::map<int, int> statuses_;
  std::vector<std::pair<Player*, int>> toSendAgain_;
};

std::vector<Player> Register(Uploads& u, int count, int first = 0) {
  std::vector<Player> players;
  for (int i = first; i < first + count; ++i) {
    Player p{"Joueur " + std::to_string(i), {}};
    const auto a = u.Post("/v1/boards/" + kKey + "/players", json{{"name", p.name}}.dump());
    EXPECT_EQ(a.status, 201) << a.body;
    p.token = json::parse(a.body, nullptr, false).value("token", "");
    players.push_back(p);
  }
  return players;
}

// Every confirmed best is on the board, as the best of its player.
void ExpectEveryConfirmedBest(int port, const std::vector<Player>& players) {
  httplib::Client c("127.0.0.1", port);
  for (const Player& p : players) {
    auto r = c.Get(("/v1/boards/" + kKey + "/me").c_str(), {{"Authorization", "Bearer " + p.token}});
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    const json entry = json::parse(r->body, nullptr, false).value("entry", json());
    if (p.confirmed < 0) continue;
    ASSERT_TRUE(entry.is_object()) << p.name << ": " << r->body;
    EXPECT_GE(entry.value("score", -1), p.confirmed) << p.name << " lost a confirmed best";
  }
}

// The end of a server's log, for a failure's message.
std::string LogTail(const std::string& path) {
  std::ifstream in(path);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return all.size() > 3000 ? all.substr(all.size() - 3000) : all;
}

std::string NodeLogs(const std::string& folder, const std::vector<int>& ports) {
  std::string all;
  for (int port : ports) {
    const std::string tail = LogTail(folder + "/node-" + std::to_string(port) + "/redis.log");
    all += "--- node " + std::to_string(port) + "\n" + tail.substr(tail.size() > 1200 ? tail.size() - 1200 : 0);
  }
  return all;
}

int Count5xx(const std::map<int, int>& statuses) {
  int n = 0;
  for (auto [status, count] : statuses) n += (status >= 500 || status == 0) ? count : 0;
  return n;
}

const std::vector<std::string> kNoLimits{"--rate",        "0", "--register-rate", "0", "--register-per-day", "0",
                                         "--upload-rate", "0"};

TEST(RedisClusterTest, AnyNodeServesASlotMovesUnderLoadAndAFailoverLosesNoConfirmedBest) {
  TempDir dir;
  RedisCluster cluster(dir.str());
  ASSERT_TRUE(cluster.ready()) << cluster.problem();
  const int slot = zaz::server::RedisStore::SlotOf(kKey);
  const int any = cluster.ports()[0];
  ASSERT_EQ(std::to_string(slot), RedisCluster::Ask(any, {"CLUSTER", "KEYSLOT", "zaz:{" + kKey + "}:scores"}));
  const int owner = cluster.OwnerOf(slot, any);
  const std::vector<int> masters = cluster.Masters(any);
  ASSERT_EQ(masters.size(), 3u);
  int stranger = -1, target = -1;
  for (int m : masters)
    if (m != owner) (stranger < 0 ? stranger : target) = m;

  // Pointed at a master that does not own the board: it follows MOVED.
  std::vector<std::string> args = kNoLimits;
  BoardServerProcess server(dir.str(), "redis://127.0.0.1:" + std::to_string(stranger), args);
  ASSERT_TRUE(server.ready()) << server.logPath();
  std::vector<Player> players;
  {
    Uploads setup(server.port(), players);
    players = Register(setup, 20);
  }
  Uploads uploads(server.port(), players);
  httplib::Client probe("127.0.0.1", server.port());
  auto health = probe.Get("/v1/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200) << health->body;

  // The board's slot moves from its master to another while uploads go on.
  uploads.Start();
  ASSERT_TRUE(uploads.WaitForConfirmed(50));
  const std::string ownerId = RedisCluster::Ask(owner, {"CLUSTER", "MYID"});
  const std::string targetId = RedisCluster::Ask(target, {"CLUSTER", "MYID"});
  const std::string s = std::to_string(slot);
  ASSERT_EQ(RedisCluster::Ask(target, {"CLUSTER", "SETSLOT", s, "IMPORTING", ownerId}), "OK");
  ASSERT_EQ(RedisCluster::Ask(owner, {"CLUSTER", "SETSLOT", s, "MIGRATING", targetId}), "OK");
  ASSERT_TRUE(uploads.WaitForConfirmed(20)) << "uploads go on while the slot is migrating";
  for (int round = 0; round < 100; ++round) {
    const std::string keys = RedisCluster::Ask(owner, {"CLUSTER", "GETKEYSINSLOT", s, "100"});
    if (keys.empty()) break;
    for (size_t at = 0, nl; (nl = keys.find('\n', at)) != std::string::npos; at = nl + 1)
      RedisCluster::Ask(owner, {"MIGRATE", "127.0.0.1", std::to_string(target), keys.substr(at, nl - at), "0", "5000"});
  }
  // The old owner is told first: until the new one hears it too, the two
  // send a request to each other, which the server rides out.
  for (int m : {owner, target, stranger}) RedisCluster::Ask(m, {"CLUSTER", "SETSLOT", s, "NODE", targetId});
  ASSERT_TRUE(uploads.WaitForConfirmed(50)) << "uploads go on once the slot has moved";
  auto statuses = uploads.Stop();
  EXPECT_EQ(Count5xx(statuses), 0) << "a migration costs no request:\n" << LogTail(server.logPath());
  EXPECT_EQ(cluster.OwnerOf(slot, any), target);
  ExpectEveryConfirmedBest(server.port(), players);

  // The new owner's replica lags (frozen): a write it has not taken is not
  // confirmed, the client is told to send it again.
  std::vector<Player> late;
  {
    Uploads setup(server.port(), late);
    late = Register(setup, 20, 20);
  }
  Uploads failover(server.port(), players);
  failover.Start();
  ASSERT_TRUE(failover.WaitForConfirmed(50));
  const int replica = RedisCluster::ReplicaOf(target);
  ASSERT_GT(replica, 0);
  cluster.Freeze(replica, true);
  const bool refused = failover.WaitForStatus(503, 3);
  cluster.Freeze(replica, false);
  ASSERT_TRUE(refused) << "writes no replica took were confirmed:\n" << LogTail(server.logPath());
  EXPECT_EQ(failover.RefusedWithoutRetryAfter(), 0);
  ASSERT_TRUE(failover.WaitForConfirmed(20)) << "uploads confirmed again once the replica caught up";
  // What was refused, sent again: each confirmed, and a best already kept
  // stays as it was.
  const int refusedCount = failover.Stop()[503];
  EXPECT_EQ(failover.SendAgain(), refusedCount);
  ExpectEveryConfirmedBest(server.port(), players);
  failover.Start();
  ASSERT_TRUE(failover.WaitForConfirmed(20));

  // The new owner dies; its replica takes over. The players uploading at the
  // kill upload no more, so a best confirmed just before it and lost would show.
  cluster.Kill(target);
  failover.Stop();
  Uploads after(server.port(), late);
  after.Start();
  ASSERT_TRUE(after.WaitForConfirmed(100)) << "uploads came back after the failover:\n"
                                           << LogTail(server.logPath()) << "\nthe cluster:\n"
                                           << RedisCluster::Ask(any == target ? stranger : any, {"CLUSTER", "NODES"})
                                           << NodeLogs(dir.str(), cluster.ports());
  statuses = after.Stop();
  const int promoted = cluster.OwnerOf(slot, any);
  EXPECT_NE(promoted, target);
  // Requests wait in the server while the cluster heals; once it serves
  // again, nothing fails (scripts/bench-failover.py measures the window).
  EXPECT_EQ(after.FailedAfterServed(), 0) << LogTail(server.logPath());
  ExpectEveryConfirmedBest(server.port(), players);
  ExpectEveryConfirmedBest(server.port(), late);
  health = probe.Get("/v1/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200) << health->body;
}

TEST(RedisKillTest, AKillNineUnderUploadsLosesNoConfirmedBestWithTheAppendOnlyFile) {
  TempDir dir;
  RedisServer redis(dir.str(), true);
  ASSERT_TRUE(redis.ready()) << redis.problem();
  BoardServerProcess server(dir.str(), redis.address(), kNoLimits);
  ASSERT_TRUE(server.ready());
  std::vector<Player> players;
  {
    Uploads setup(server.port(), players);
    players = Register(setup, 50);
  }
  Uploads uploads(server.port(), players);
  uploads.Start();
  ASSERT_TRUE(uploads.WaitForConfirmed(300));
  ASSERT_TRUE(redis.KillAndRestart());
  ASSERT_TRUE(uploads.WaitForConfirmed(50)) << "uploads come back with Redis";
  uploads.Stop();
  ExpectEveryConfirmedBest(server.port(), players);
}

}  // namespace
