#include "server/RedisStore.h"

#include <hiredis/hiredis.h>

#include <cmath>
#include <cstdlib>

namespace zaz::server {

namespace {

constexpr double kTwo32 = 4294967296.0;

enum Script { kAddPlayer, kSubmit, kEntry, kScriptCount };

// KEYS: tokens, names, ids. ARGV: token hash, name. -1 when the hash is taken.
const char* kAddPlayerLua = R"lua(
if redis.call('HEXISTS', KEYS[1], ARGV[1]) == 1 then return -1 end
local id = redis.call('INCR', KEYS[3])
redis.call('HSET', KEYS[1], ARGV[1], id)
redis.call('HSET', KEYS[2], id, ARGV[2])
return id
)lua";

// KEYS: scores, names, arrivals. ARGV: player, name, score. The kept packed
// score (as text, exact) and the 0-based rank.
const char* kSubmitLua = R"lua(
redis.call('HSET', KEYS[2], ARGV[1], ARGV[2])
local arrival = redis.call('INCR', KEYS[3])
local packed = tonumber(ARGV[3]) * 4294967296 + (4294967295 - arrival)
redis.call('ZADD', KEYS[1], 'GT', packed, ARGV[1])
return {redis.call('ZSCORE', KEYS[1], ARGV[1]), redis.call('ZREVRANK', KEYS[1], ARGV[1])}
)lua";

// KEYS: scores, names. ARGV: player. {name} or {name, packed, rank}; {} when unknown.
const char* kEntryLua = R"lua(
local name = redis.call('HGET', KEYS[2], ARGV[1])
if not name then return {} end
local packed = redis.call('ZSCORE', KEYS[1], ARGV[1])
if not packed then return {name} end
return {name, packed, redis.call('ZREVRANK', KEYS[1], ARGV[1])}
)lua";

const char* kScripts[kScriptCount] = {kAddPlayerLua, kSubmitLua, kEntryLua};

std::string Key(const std::string& board, const char* part) { return "zaz:{" + board + "}:" + part; }

std::string Text(const redisReply* r) {
  if (!r || (r->type != REDIS_REPLY_STRING && r->type != REDIS_REPLY_STATUS)) return {};
  return std::string(r->str, r->len);
}

}  // namespace

struct RedisStore::Reply {
  redisReply* r = nullptr;
  explicit Reply(void* p) : r(static_cast<redisReply*>(p)) {}
  Reply(Reply&& o) noexcept : r(o.r) { o.r = nullptr; }
  Reply& operator=(Reply&& o) noexcept {
    std::swap(r, o.r);
    return *this;
  }
  ~Reply() {
    if (r) freeReplyObject(r);
  }
  redisReply* operator->() const { return r; }
};

class RedisStore::Lease {
 public:
  explicit Lease(RedisStore& s) : store_(s) {
    {
      std::lock_guard lock(s.mutex_);
      if (!s.idle_.empty()) {
        c_ = s.idle_.back();
        s.idle_.pop_back();
        reused_ = true;
      }
    }
    if (!c_) c_ = s.Connect();
  }
  ~Lease() {
    if (!c_) return;
    // A connection that failed is dropped; the next lease dials again.
    if (c_->err) {
      redisFree(c_);
      return;
    }
    std::lock_guard lock(store_.mutex_);
    store_.idle_.push_back(c_);
  }
  redisContext* get() const { return c_; }
  /// A pooled connection that broke (Redis restarted since it was opened).
  bool brokeWhilePooled() const { return reused_ && c_->err; }
  void Redial() {
    redisFree(c_);
    c_ = nullptr;
    reused_ = false;
    c_ = store_.Connect();
  }

 private:
  RedisStore& store_;
  redisContext* c_ = nullptr;
  bool reused_ = false;
};

template <class Operation>
auto RedisStore::WithConnection(Operation&& operation) {
  Lease c(*this);
  try {
    return operation(c.get());
  } catch (const StoreError&) {
    if (!c.brokeWhilePooled()) throw;
  }
  // Every pooled connection dies with a Redis restart: one try on a fresh one
  // instead of one failed request per connection in the pool.
  c.Redial();
  return operation(c.get());
}

RedisStore::RedisStore(std::string host, int port) : host_(std::move(host)), port_(port) {
  Lease first(*this);
  for (const char* body : kScripts) {
    Reply r(redisCommand(first.get(), "SCRIPT LOAD %s", body));
    if (!r.r || r->type != REDIS_REPLY_STRING) throw StoreError("redis: cannot load a script");
    scriptSha_.push_back(Text(r.r));
  }
}

RedisStore::~RedisStore() {
  for (redisContext* c : idle_) redisFree(c);
}

redisContext* RedisStore::Connect() {
  const timeval timeout{2, 0};
  redisContext* c = redisConnectWithTimeout(host_.c_str(), port_, timeout);
  if (!c || c->err) {
    const std::string why = c ? c->errstr : "out of memory";
    if (c) redisFree(c);
    throw StoreError("redis " + host_ + ":" + std::to_string(port_) + ": " + why);
  }
  redisSetTimeout(c, timeout);
  return c;
}

double RedisStore::Packed(int64_t score, int64_t arrival) {
  return static_cast<double>(score) * kTwo32 + (kTwo32 - 1 - static_cast<double>(arrival));
}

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
    r = call("EVAL", kScripts[script]);  // the server was flushed or restarted
  if (!r.r) throw StoreError(std::string("redis: ") + c->errstr);
  if (r->type == REDIS_REPLY_ERROR) throw StoreError("redis: " + std::string(r->str, r->len));
  return r;
}

int64_t RedisStore::AddPlayer(const std::string& board, const std::string& name, const std::string& tokenHash) {
  return WithConnection([&](redisContext* c) {
    Reply r =
        RunScript(c, kAddPlayer, {Key(board, "tokens"), Key(board, "names"), Key(board, "ids")}, {tokenHash, name});
    if (r->type != REDIS_REPLY_INTEGER || r->integer < 0) throw StoreError("redis: token already taken");
    return r->integer;
  });
}

std::optional<int64_t> RedisStore::FindPlayer(const std::string& board, const std::string& tokenHash) {
  return WithConnection([&](redisContext* c) -> std::optional<int64_t> {
    const std::string key = Key(board, "tokens");
    const char* argv[] = {"HGET", key.c_str(), tokenHash.c_str()};
    const size_t lens[] = {4, key.size(), tokenHash.size()};
    Reply r(redisCommandArgv(c, 3, argv, lens));
    if (!r.r) throw StoreError(std::string("redis: ") + c->errstr);
    if (r->type == REDIS_REPLY_NIL) return std::nullopt;
    if (r->type != REDIS_REPLY_STRING) throw StoreError("redis: unexpected answer");
    return std::strtoll(Text(r.r).c_str(), nullptr, 10);
  });
}

BoardEntry RedisStore::Submit(const std::string& board, int64_t player, const std::string& name, int64_t score) {
  return WithConnection([&](redisContext* c) {
    Reply r = RunScript(c, kSubmit, {Key(board, "scores"), Key(board, "names"), Key(board, "arrivals")},
                        {std::to_string(player), name, std::to_string(score)});
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 2 || r->element[1]->type != REDIS_REPLY_INTEGER)
      throw StoreError("redis: unexpected answer");
    return BoardEntry{name, Unpacked(std::strtod(Text(r->element[0]).c_str(), nullptr)), r->element[1]->integer + 1};
  });
}

std::optional<BoardEntry> RedisStore::Entry(const std::string& board, int64_t player) {
  return WithConnection([&](redisContext* c) -> std::optional<BoardEntry> {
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
  return WithConnection([&](redisContext* c) {
    const std::string scores = Key(board, "scores"), names = Key(board, "names"), stop = std::to_string(limit - 1);
    const char* range[] = {"ZREVRANGE", scores.c_str(), "0", stop.c_str(), "WITHSCORES"};
    const size_t rangeLens[] = {9, scores.size(), 1, stop.size(), 10};
    Reply top(redisCommandArgv(c, 5, range, rangeLens));
    if (!top.r) throw StoreError(std::string("redis: ") + c->errstr);
    if (top->type != REDIS_REPLY_ARRAY || top->elements % 2 != 0) throw StoreError("redis: unexpected answer");
    std::vector<BoardEntry> out;
    if (top->elements == 0) return out;
    std::vector<const char*> argv{"HMGET", names.c_str()};
    std::vector<size_t> lens{5, names.size()};
    for (size_t i = 0; i < top->elements; i += 2) {
      argv.push_back(top->element[i]->str);
      lens.push_back(top->element[i]->len);
    }
    Reply got(redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lens.data()));
    if (!got.r) throw StoreError(std::string("redis: ") + c->errstr);
    if (got->type != REDIS_REPLY_ARRAY || got->elements != top->elements / 2)
      throw StoreError("redis: unexpected answer");
    out.reserve(got->elements);
    for (size_t i = 0; i < got->elements; ++i)
      out.push_back({Text(got->element[i]), Unpacked(std::strtod(Text(top->element[2 * i + 1]).c_str(), nullptr)),
                     static_cast<int64_t>(i) + 1});
    return out;
  });
}

std::string RedisStore::ProbeWrite(const std::string& board) {
  try {
    return WithConnection([&](redisContext* c) -> std::string {
      const std::string key = Key(board, "health");
      const char* argv[] = {"INCR", key.c_str()};
      const size_t lens[] = {4, key.size()};
      Reply r(redisCommandArgv(c, 2, argv, lens));
      if (!r.r) throw StoreError(std::string("redis: ") + c->errstr);
      if (r->type == REDIS_REPLY_ERROR) return "redis: " + std::string(r->str, r->len);
      return {};
    });
  } catch (const StoreError& e) {
    return e.what();
  }
}

}  // namespace zaz::server
