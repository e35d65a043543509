#include "server/RedisStore.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace zaz::server {

namespace {

constexpr double kTwo32 = 4294967296.0;
// How long a write on a cluster waits for a replica to take it: on loopback
// or one rack a replica answers in a millisecond; past this it is lagging.
constexpr std::chrono::milliseconds kReplicaWait{500};

enum Script { kAddPlayer, kSubmit, kEntry, kScriptCount };

// KEYS: tokens, names, ids. ARGV: token hash, name. -1 when the hash is taken.
const char* kAddPlayerLua = R"lua(
if redis.call('HEXISTS', KEYS[1], ARGV[1]) == 1 then return -1 end
local id = redis.call('INCR', KEYS[3])
redis.call('HSET', KEYS[1], ARGV[1], id)
redis.call('HSET', KEYS[2], id, ARGV[2])
return id
)lua";

// KEYS: scores, names, arrivals. ARGV: player, name, score, record. The kept
// packed score (as text, exact) and the 0-based rank. The record of the
// kept score sits in the names hash beside the name, under "replay:ID": a
// key of its own, absent on a board that never took one, would hold every
// upload up while a cluster moves the board's slot (a script naming a key
// that the old owner does not have is sent to the new one, which waits for
// the rest). A score taken without its record drops the one it beat.
const char* kSubmitLua = R"lua(
redis.call('HSET', KEYS[2], ARGV[1], ARGV[2])
local arrival = redis.call('INCR', KEYS[3])
local packed = tonumber(ARGV[3]) * 4294967296 + (4294967295 - arrival)
redis.call('ZADD', KEYS[1], 'GT', packed, ARGV[1])
local kept = redis.call('ZSCORE', KEYS[1], ARGV[1])
if tonumber(kept) == packed then
  if ARGV[4] == '' then
    redis.call('HDEL', KEYS[2], 'replay:' .. ARGV[1])
  else
    redis.call('HSET', KEYS[2], 'replay:' .. ARGV[1], ARGV[4])
  end
end
return {kept, redis.call('ZREVRANK', KEYS[1], ARGV[1])}
)lua";

// KEYS: scores, names. ARGV: player. {name} or {name, packed, rank}; {} when unknown.
const char* kEntryLua = R"lua(
local name = redis.call('HGET', KEYS[2], ARGV[1])
if not name then return {} end
local packed = redis.call('ZSCORE', KEYS[1], ARGV[1])
if not packed then return {name} end
return {name, packed, redis.call('ZREVRANK', KEYS[1], ARGV[1])}
)lua";

// Indexed by Script, so the order here must follow the enum. The constructor fills scriptSha_ in
// this same order.
const char* kScripts[kScriptCount] = {kAddPlayerLua, kSubmitLua, kEntryLua};

// Board "main" and part "scores" give "zaz:{main}:scores".
std::string Key(const std::string& board, const char* part) { return "zaz:{" + board + "}:" + part; }

// Where a player's best game's record sits in the names hash.
std::string ReplayField(const std::string& player) { return "replay:" + player; }

std::string Text(const redisReply* r) {
  // A nil or any other reply type reads as an empty string, so callers that must tell them apart
  // check the type first.
  if (!r || (r->type != REDIS_REPLY_STRING && r->type != REDIS_REPLY_STATUS)) return {};
  return std::string(r->str, r->len);
}

// The cluster sent us elsewhere: MOVED (for good) or ASK (this once).
struct Redirect : StoreError {
  Redirect(const std::string& what, bool a, std::string n) : StoreError(what), ask(a), node(std::move(n)) {}
  bool ask;
  std::string node;
};
// The cluster cannot serve the slot right now (a failover, a migration).
struct Unsettled : StoreError {
  using StoreError::StoreError;
};
// Redis answered, and no: trying again changes nothing.
struct Refused : StoreError {
  using StoreError::StoreError;
};

std::pair<std::string, int> HostPort(const std::string& node) {
  const auto colon = node.rfind(':');
  return {node.substr(0, colon), std::atoi(node.c_str() + colon + 1)};
}

}  // namespace

// Owns one hiredis reply and frees it once. The pointer is null when the connection failed, so r
// must be tested before using the arrow.
struct RedisStore::Reply {
  redisReply* r = nullptr;
  explicit Reply(void* p) : r(static_cast<redisReply*>(p)) {}
  Reply(Reply&& o) noexcept : r(o.r) { o.r = nullptr; }
  Reply& operator=(Reply&& o) noexcept {
    // The swap hands the old reply to the moved-from object, whose destructor frees it. RunScript
    // relies on this when it replaces a NOSCRIPT error.
    std::swap(r, o.r);
    return *this;
  }
  ~Reply() {
    if (r) freeReplyObject(r);
  }
  redisReply* operator->() const { return r; }
};

namespace {

// Throws for a reply that is no answer: a broken connection, a redirection,
// an unsettled cluster, or any other error.
void Check(const RedisStore::Reply& r, const redisContext* c) {
  if (!r.r) throw StoreError(std::string("redis: ") + c->errstr);
  if (r->type != REDIS_REPLY_ERROR) return;
  const std::string e(r->str, r->len);
  for (const char* verb : {"MOVED ", "ASK "}) {
    if (e.rfind(verb, 0) != 0) continue;
    const auto space = e.find(' ', std::char_traits<char>::length(verb));
    throw Redirect("redis: " + e, verb[0] == 'A', space == std::string::npos ? "" : e.substr(space + 1));
  }
  for (const char* verb : {"CLUSTERDOWN", "TRYAGAIN", "LOADING", "READONLY", "MASTERDOWN"})
    if (e.rfind(verb, 0) == 0) throw Unsettled("redis: " + e);
  throw StoreError("redis: " + e);
}

}  // namespace

class RedisStore::Lease {
 public:
  Lease(RedisStore& s, std::string node) : store_(s), node_(std::move(node)) {
    {
      std::lock_guard lock(s.mutex_);
      auto& idle = s.idle_[node_];
      if (!idle.empty()) {
        c_ = idle.back();
        idle.pop_back();
        reused_ = true;
      }
    }
    if (!c_) c_ = s.Connect(node_);
  }
  ~Lease() {
    if (!c_) return;
    // A connection that failed is dropped; the next lease dials again.
    if (c_->err) {
      redisFree(c_);
      return;
    }
    std::lock_guard lock(store_.mutex_);
    store_.idle_[node_].push_back(c_);
  }
  redisContext* get() const { return c_; }
  bool reused() const { return reused_; }
  bool broken() const { return c_->err != 0; }

 private:
  RedisStore& store_;
  std::string node_;
  redisContext* c_ = nullptr;
  bool reused_ = false;
};

template <class Operation>
auto RedisStore::WithConnection(const std::string& board, Operation&& operation) {
  const int slot = cluster_ ? SlotOf(board) : 0;
  const auto giveUp = std::chrono::steady_clock::now() + failoverWait_;
  std::string node = cluster_ ? OwnerOf(slot) : seed_;
  bool asking = false;
  for (int attempt = 0;; ++attempt) {
    bool freshFailed = false;
    try {
      Lease c(*this, node);
      try {
        if (asking) Reply asked(redisCommand(c.get(), "ASKING"));
        return operation(c.get());
      } catch (const Redirect&) {
        throw;
      } catch (const Unsettled&) {
        throw;
      } catch (const StoreNotYetSafe&) {
        throw;
      } catch (const StoreError& e) {
        if (!c.broken()) throw Refused(e.what());
        freshFailed = !c.reused();
      }
    } catch (const Refused&) {
      throw;
    } catch (const StoreNotYetSafe&) {
      throw;
    } catch (const Redirect& r) {
      if (r.node.empty()) throw;
      // A few redirections are a slot on the move; more are nodes that do not
      // agree yet (a migration half announced): then wait like a failover.
      if (attempt < 3) {
        if (!r.ask) {
          std::lock_guard lock(mutex_);
          moved_[slot] = r.node;
        }
        node = r.node;
        asking = r.ask;
        continue;
      }
      if (std::chrono::steady_clock::now() >= giveUp) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(50 * (attempt + 1), 250)));
      RefreshSlots();
      node = r.ask ? r.node : OwnerOf(slot);
      asking = r.ask;
      continue;
    } catch (const Unsettled&) {
      if (!cluster_ || std::chrono::steady_clock::now() >= giveUp) throw;
    } catch (const StoreError&) {
      // Nobody listening at the node: on a cluster, a failover may be on.
      if (!cluster_ || std::chrono::steady_clock::now() >= giveUp) throw;
    }
    // A broken pooled connection: Redis restarted, and took the whole pool
    // with it. One more try on a fresh connection instead of one failed
    // request per pooled connection.
    DropIdle(node);
    if (!cluster_) {
      if (freshFailed || attempt > 0) throw StoreError("redis " + node + ": connection lost");
      continue;
    }
    // The cluster is healing: read the map again, a little later each time.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(50 * (attempt + 1), 250)));
    RefreshSlots();
    node = OwnerOf(slot);
    asking = false;
  }
}

void RedisStore::DropIdle(const std::string& node) {
  std::vector<redisContext*> dead;
  {
    std::lock_guard lock(mutex_);
    dead.swap(idle_[node]);
  }
  for (redisContext* c : dead) redisFree(c);
}

RedisStore::RedisStore(std::string host, int port, std::chrono::milliseconds failoverWait)
    : seed_(host + ":" + std::to_string(port)), failoverWait_(failoverWait) {
  {
    Lease first(*this, seed_);
    for (const char* body : kScripts) {
      Reply r(redisCommand(first.get(), "SCRIPT LOAD %s", body));
      if (!r.r || r->type != REDIS_REPLY_STRING) throw StoreError("redis: cannot load a script");
      scriptSha_.push_back(Text(r.r));
    }
    Reply slots(redisCommand(first.get(), "CLUSTER SLOTS"));
    if (!slots.r) throw StoreError(std::string("redis: ") + first.get()->errstr);
    // A Redis without cluster support answers an error; then it is the store.
    cluster_ = slots->type == REDIS_REPLY_ARRAY;
  }
  if (cluster_ && !RefreshSlots()) throw StoreError("redis cluster " + seed_ + ": no slot map");
}

RedisStore::~RedisStore() {
  for (auto& [node, idle] : idle_)
    for (redisContext* c : idle) redisFree(c);
}

redisContext* RedisStore::Connect(const std::string& node) {
  const timeval timeout{2, 0};
  const auto [host, port] = HostPort(node);
  redisContext* c = redisConnectWithTimeout(host.c_str(), port, timeval{0, 500000});
  if (!c || c->err) {
    const std::string why = c ? c->errstr : "out of memory";
    if (c) redisFree(c);
    throw StoreError("redis " + node + ": " + why);
  }
  redisSetTimeout(c, timeout);
  return c;
}

int RedisStore::SlotOf(const std::string& board) {
  // CRC16 (XMODEM) of the hash tag's content, as every cluster node computes it.
  uint16_t crc = 0;
  for (unsigned char byte : board) {
    crc ^= static_cast<uint16_t>(byte << 8);
    for (int i = 0; i < 8; ++i) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc & 16383;
}

std::vector<RedisStore::SlotRange> RedisStore::ParseSlots(const redisReply* r, const std::string& askedNode) {
  std::vector<SlotRange> out;
  if (!r || r->type != REDIS_REPLY_ARRAY) return out;
  for (size_t i = 0; i < r->elements; ++i) {
    const redisReply* range = r->element[i];
    if (range->type != REDIS_REPLY_ARRAY || range->elements < 3) continue;
    const redisReply* master = range->element[2];
    if (range->element[0]->type != REDIS_REPLY_INTEGER || range->element[1]->type != REDIS_REPLY_INTEGER ||
        master->type != REDIS_REPLY_ARRAY || master->elements < 2 || master->element[1]->type != REDIS_REPLY_INTEGER)
      continue;
    std::string host = Text(master->element[0]);
    // A node that does not know its own address answers an empty one: it is
    // the node we asked.
    if (host.empty()) host = HostPort(askedNode).first;
    out.push_back({static_cast<int>(range->element[0]->integer), static_cast<int>(range->element[1]->integer),
                   host + ":" + std::to_string(master->element[1]->integer)});
    for (size_t j = 3; j < range->elements; ++j) {
      const redisReply* replica = range->element[j];
      if (replica->type == REDIS_REPLY_ARRAY && replica->elements >= 2 &&
          replica->element[1]->type == REDIS_REPLY_INTEGER) {
        std::string replicaHost = Text(replica->element[0]);
        if (replicaHost.empty()) replicaHost = HostPort(askedNode).first;
        out.push_back({-1, -1, replicaHost + ":" + std::to_string(replica->element[1]->integer)});
      }
    }
  }
  return out;
}

bool RedisStore::RefreshSlots() {
  std::vector<std::string> candidates;
  {
    std::lock_guard lock(mutex_);
    candidates = nodes_;
  }
  if (std::find(candidates.begin(), candidates.end(), seed_) == candidates.end()) candidates.push_back(seed_);
  for (const std::string& node : candidates) {
    try {
      Lease c(*this, node);
      Reply r(redisCommand(c.get(), "CLUSTER SLOTS"));
      if (!r.r) continue;
      std::vector<SlotRange> all = ParseSlots(r.r, node);
      if (all.empty()) continue;
      std::vector<SlotRange> masters;
      std::vector<std::string> nodes;
      for (const SlotRange& s : all) {
        if (s.first >= 0) masters.push_back(s);
        if (std::find(nodes.begin(), nodes.end(), s.node) == nodes.end()) nodes.push_back(s.node);
      }
      std::lock_guard lock(mutex_);
      slots_ = std::move(masters);
      nodes_ = std::move(nodes);
      moved_.clear();
      return true;
    } catch (const StoreError&) {
    }
  }
  return false;
}

std::string RedisStore::OwnerOf(int slot) {
  std::lock_guard lock(mutex_);
  if (auto it = moved_.find(slot); it != moved_.end()) return it->second;
  for (const SlotRange& s : slots_)
    if (slot >= s.first && slot <= s.last) return s.node;
  return seed_;
}

void RedisStore::Replicated(redisContext* c, bool required) {
  if (!cluster_) return;
  const std::string node = std::string(c->tcp.host ? c->tcp.host : "") + ":" + std::to_string(c->tcp.port);
  const auto now = std::chrono::steady_clock::now();
  bool lonely = false;
  {
    std::lock_guard lock(mutex_);
    if (auto it = lonely_.find(node); it != lonely_.end() && now < it->second) lonely = true;
  }
  // A master known to have no replica is asked whether that is still so
  // rather than made to wait for one that is not there.
  if (lonely && ConnectedReplicas(c) == 0) return;
  Reply r(redisCommand(c, "WAIT 1 %d", static_cast<int>(kReplicaWait.count())));
  // A connection lost here is a master gone: the caller's retry writes again.
  if (!r.r) throw StoreError(std::string("redis: ") + c->errstr);
  if (r->type == REDIS_REPLY_INTEGER && r->integer >= 1) {
    std::lock_guard lock(mutex_);
    lonely_.erase(node);
    return;
  }
  // A master with no replica at all cannot be replaced by one: the write is
  // as safe as its append-only file, and waiting would change nothing.
  if (ConnectedReplicas(c) == 0) {
    std::lock_guard lock(mutex_);
    lonely_[node] = now + std::chrono::seconds(1);
    return;
  }
  // A replica is there but did not take the write in time: were the master
  // to die now, the promoted replica would not have it.
  if (required) throw StoreNotYetSafe("redis " + node + ": no replica took the write in time");
}

int RedisStore::ConnectedReplicas(redisContext* c) {
  // ROLE on a master: {"master", offset, {{host, port, offset}...}}.
  Reply r(redisCommand(c, "ROLE"));
  if (!r.r) throw StoreError(std::string("redis: ") + c->errstr);
  if (r->type != REDIS_REPLY_ARRAY || r->elements < 3 || r->element[2]->type != REDIS_REPLY_ARRAY) return 0;
  return static_cast<int>(r->element[2]->elements);
}

double RedisStore::Packed(int64_t score, int64_t arrival) {
  // Score 3 at arrival 1 gives 3 * 2^32 + 4294967294, and at arrival 2 one less, so the earlier
  // one sorts higher. A double holds whole numbers exactly up to 2^53, which keeps this exact for
  // scores from 0 to below 2^21 and arrivals below 2^32. kSubmitLua computes the same formula and
  // must change with it.
  return static_cast<double>(score) * kTwo32 + (kTwo32 - 1 - static_cast<double>(arrival));
}

// The arrival part is less than one whole 2^32, so floor removes it: the value for score 3 at
// arrival 1 divides to just under 4 and yields 3.
int64_t RedisStore::Unpacked(double packed) { return static_cast<int64_t>(std::floor(packed / kTwo32)); }

RedisStore::Reply RedisStore::RunScript(redisContext* c, int script, const std::vector<std::string>& keys,
                                        const std::vector<std::string>& args) {
  // Arguments go as separate binary-safe strings: nothing a player sends is
  // ever read as part of a command.
  auto call = [&](const char* verb, const std::string& body) {
    std::vector<const char*> argv{verb, body.c_str()};
    std::vector<size_t> lens{std::char_traits<char>::length(verb), body.size()};
    const std::string count = std::to_string(keys.size());
    argv.push_back(count.c_str());
    lens.push_back(count.size());
    for (const auto* list : {&keys, &args})
      for (const std::string& s : *list) {
        argv.push_back(s.data());
        lens.push_back(s.size());
      }
    return Reply(redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lens.data()));
  };
  Reply r = call("EVALSHA", scriptSha_[static_cast<size_t>(script)]);
  if (r.r && r->type == REDIS_REPLY_ERROR && std::string(r->str, r->len).rfind("NOSCRIPT", 0) == 0)
    r = call("EVAL", kScripts[script]);  // the server was flushed or restarted, or is another node
  Check(r, c);
  return r;
}

int64_t RedisStore::AddPlayer(const std::string& board, const std::string& name, const std::string& tokenHash) {
  return WithConnection(board, [&](redisContext* c) {
    Reply r =
        RunScript(c, kAddPlayer, {Key(board, "tokens"), Key(board, "names"), Key(board, "ids")}, {tokenHash, name});
    if (r->type != REDIS_REPLY_INTEGER || r->integer < 0) throw StoreError("redis: token already taken");
    Replicated(c);
    return r->integer;
  });
}

std::optional<int64_t> RedisStore::FindPlayer(const std::string& board, const std::string& tokenHash) {
  return WithConnection(board, [&](redisContext* c) -> std::optional<int64_t> {
    const std::string key = Key(board, "tokens");
    const char* argv[] = {"HGET", key.c_str(), tokenHash.c_str()};
    const size_t lens[] = {4, key.size(), tokenHash.size()};
    Reply r(redisCommandArgv(c, 3, argv, lens));
    Check(r, c);
    if (r->type == REDIS_REPLY_NIL) return std::nullopt;
    if (r->type != REDIS_REPLY_STRING) throw StoreError("redis: unexpected answer");
    return std::strtoll(Text(r.r).c_str(), nullptr, 10);
  });
}

BoardEntry RedisStore::Submit(const std::string& board, int64_t player, const std::string& name, int64_t score,
                              const std::string& replay) {
  return WithConnection(board, [&](redisContext* c) {
    Reply r = RunScript(c, kSubmit, {Key(board, "scores"), Key(board, "names"), Key(board, "arrivals")},
                        {std::to_string(player), name, std::to_string(score), replay});
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 2 || r->element[1]->type != REDIS_REPLY_INTEGER)
      throw StoreError("redis: unexpected answer");
    Replicated(c);
    return BoardEntry{name, Unpacked(std::strtod(Text(r->element[0]).c_str(), nullptr)), r->element[1]->integer + 1};
  });
}

std::optional<BoardEntry> RedisStore::Entry(const std::string& board, int64_t player) {
  return WithConnection(board, [&](redisContext* c) -> std::optional<BoardEntry> {
    Reply r = RunScript(c, kEntry, {Key(board, "scores"), Key(board, "names")}, {std::to_string(player)});
    if (r->type != REDIS_REPLY_ARRAY) throw StoreError("redis: unexpected answer");
    if (r->elements == 0) return std::nullopt;
    BoardEntry e{Text(r->element[0]), 0, 0};
    if (r->elements == 3) {
      e.score = Unpacked(std::strtod(Text(r->element[1]).c_str(), nullptr));
      e.rank = r->element[2]->integer + 1;
    }
    return e;
  });
}

std::vector<BoardEntry> RedisStore::Top(const std::string& board, int limit) {
  // Two plain commands rather than a script: a script's hundred lookups cost
  // Redis more than the read itself. A rename landing in between shows late.
  return WithConnection(board, [&](redisContext* c) {
    const std::string scores = Key(board, "scores"), names = Key(board, "names"), stop = std::to_string(limit - 1);
    const char* range[] = {"ZREVRANGE", scores.c_str(), "0", stop.c_str(), "WITHSCORES"};
    const size_t rangeLens[] = {9, scores.size(), 1, stop.size(), 10};
    Reply top(redisCommandArgv(c, 5, range, rangeLens));
    Check(top, c);
    if (top->type != REDIS_REPLY_ARRAY || top->elements % 2 != 0) throw StoreError("redis: unexpected answer");
    std::vector<BoardEntry> out;
    if (top->elements == 0) return out;
    // The names, and which entries have a record (its length only: the
    // records stay in Redis), in one round trip.
    std::vector<const char*> argv{"HMGET", names.c_str()};
    std::vector<size_t> lens{5, names.size()};
    for (size_t i = 0; i < top->elements; i += 2) {
      argv.push_back(top->element[i]->str);
      lens.push_back(top->element[i]->len);
    }
    redisAppendCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lens.data());
    std::vector<std::string> fields;
    for (size_t i = 0; i < top->elements; i += 2) fields.push_back(ReplayField(Text(top->element[i])));
    for (const std::string& field : fields) {
      const char* length[] = {"HSTRLEN", names.c_str(), field.c_str()};
      const size_t lengthLens[] = {7, names.size(), field.size()};
      redisAppendCommandArgv(c, 3, length, lengthLens);
    }
    auto next = [c] {
      void* reply = nullptr;
      if (redisGetReply(c, &reply) != REDIS_OK) reply = nullptr;
      return Reply(reply);
    };
    Reply got = next();
    std::vector<Reply> lengths;
    for (size_t i = 0; i < fields.size(); ++i) lengths.push_back(next());
    Check(got, c);
    for (const Reply& length : lengths) Check(length, c);
    if (got->type != REDIS_REPLY_ARRAY || got->elements != top->elements / 2)
      throw StoreError("redis: unexpected answer");
    out.reserve(got->elements);
    for (size_t i = 0; i < got->elements; ++i) {
      const bool kept = lengths[i]->type == REDIS_REPLY_INTEGER && lengths[i]->integer > 0;
      out.push_back({Text(got->element[i]), Unpacked(std::strtod(Text(top->element[2 * i + 1]).c_str(), nullptr)),
                     static_cast<int64_t>(i) + 1,
                     kept ? std::strtoll(Text(top->element[2 * i]).c_str(), nullptr, 10) : 0});
    }
    return out;
  });
}

std::optional<std::string> RedisStore::Replay(const std::string& board, int64_t player) {
  return WithConnection(board, [&](redisContext* c) -> std::optional<std::string> {
    const std::string key = Key(board, "names"), field = ReplayField(std::to_string(player));
    const char* argv[] = {"HGET", key.c_str(), field.c_str()};
    const size_t lens[] = {4, key.size(), field.size()};
    Reply r(redisCommandArgv(c, 3, argv, lens));
    Check(r, c);
    if (r->type == REDIS_REPLY_NIL) return std::nullopt;
    if (r->type != REDIS_REPLY_STRING) throw StoreError("redis: unexpected answer");
    return std::string(r->str, r->len);
  });
}

std::string RedisStore::ClaimName(const std::string& board, const std::string& holder, const std::string& skeleton) {
  return WithConnection(board, [&](redisContext* c) {
    const std::string key = Key(board, "skeletons");
    const char* claim[] = {"HSETNX", key.c_str(), skeleton.c_str(), holder.c_str()};
    const size_t claimLens[] = {6, key.size(), skeleton.size(), holder.size()};
    Reply set(redisCommandArgv(c, 4, claim, claimLens));
    Check(set, c);
    if (set->type == REDIS_REPLY_INTEGER && set->integer == 1) {
      // Not a score: a claim that waits in vain is kept all the same, or the
      // client's retry would find its own claim held by another.
      Replicated(c, false);
      return holder;
    }
    const char* get[] = {"HGET", key.c_str(), skeleton.c_str()};
    const size_t getLens[] = {4, key.size(), skeleton.size()};
    Reply held(redisCommandArgv(c, 3, get, getLens));
    Check(held, c);
    return Text(held.r);
  });
}

std::string RedisStore::ProbeWrite(const std::string& board) {
  try {
    return WithConnection(board, [&](redisContext* c) -> std::string {
      const std::string key = Key(board, "health");
      const char* argv[] = {"INCR", key.c_str()};
      const size_t lens[] = {4, key.size()};
      Reply r(redisCommandArgv(c, 2, argv, lens));
      Check(r, c);
      return {};
    });
  } catch (const StoreError& e) {
    return e.what();
  }
}

}  // namespace zaz::server
