#include "server/BoardServer.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "boardapi/Base64.h"
#include "boardapi/BoardRules.h"
#include "server/Tokens.h"
#include "server/WebPage.h"

namespace zaz::server {

using nlohmann::json;

namespace {

const char* const kNameTaken = "name too close to another on the board";

// Compact output. Invalid UTF-8 is replaced, where the default error handler would make dump
// throw.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

HttpResponse Answer(int status, const json& body) { return {status, "application/json", Dump(body), {}}; }

HttpResponse Refuse(int status, const std::string& why) { return Answer(status, {{"error", why}}); }

HttpResponse WithHeader(HttpResponse r, std::string name, std::string value) {
  r.headers.emplace_back(std::move(name), std::move(value));
  return r;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The bearer token of a request, when it has the right shape.
std::optional<std::string> Bearer(const HttpRequest& req) {
  const std::string& h = req.Header("authorization");
  const std::string prefix = "Bearer ";
  if (h.size() != prefix.size() + boardapi::kTokenLength || h.compare(0, prefix.size(), prefix) != 0)
    return std::nullopt;
  std::string token = Lower(h.substr(prefix.size()));
  if (!boardapi::IsHexKey(token, boardapi::kTokenLength)) return std::nullopt;
  return token;
}

// The JSON object of a request's body, or none.
std::optional<json> BodyObject(const HttpRequest& req) {
  json j = json::parse(req.body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

std::optional<std::string> NameField(const json& body) {
  auto it = body.find("name");
  // The type is tested first because get would throw on a number or null.
  if (it == body.end() || !it->is_string()) return std::nullopt;
  return boardapi::ValidName(it->get<std::string>());
}

// The wider block a day's registrations are counted on: an IPv4 /24, an
// IPv6 /48 (what one site is usually given).
std::string WideBlockOf(const std::string& address) { return BlockOf(address, 24, 48); }

}  // namespace

BoardServer::BoardServer(ServerConfig config, std::unique_ptr<BoardStore> store)
    : config_(std::move(config)),
      store_(std::move(store)),
      log_(std::cerr, std::chrono::seconds(std::max(1, config_.logIntervalSeconds))),
      perAddress_(config_.addressRate, config_.addressBurst),
      registrations_(config_.registerRate, config_.registerBurst),
      dailyRegistrations_(config_.registerPerDay / 86400.0, config_.registerPerDay),
      registrationBudget_(config_.registerBudget / 86400.0, config_.registerBudget),
      uploads_(config_.uploadRate, config_.uploadBurst) {
  for (auto& b : config_.boards) b = Lower(b);
  if (!config_.webFolder.empty()) site_ = std::make_unique<StaticSite>(config_.webFolder);
  if (config_.verify)
    verifier_ = std::make_unique<VerifyQueue>(config_.verify, config_.verifyWorkers, config_.verifyCapacity);
  http_ = std::make_unique<HttpServer>(
      config_.http, config_.trustedProxies, [this](const HttpRequest& req) { return Route(req); }, log_);
}

BoardServer::~BoardServer() {
  // The queue first: a verdict still coming stores and answers through the
  // members below, which must outlive it.
  verifier_.reset();
}

int BoardServer::Bind() {
  if (site_ && !site_->problem().empty()) {
    std::cerr << "zaz-board: cannot serve the game's page: " << site_->problem() << "\n";
    return -1;
  }
  return http_->Bind(config_.host, config_.port);
}

bool BoardServer::Run() { return http_->Run(); }

void BoardServer::Stop() { http_->Stop(); }

std::optional<std::string> BoardServer::Board(const std::string& rawKey) const {
  std::string key = Lower(rawKey);
  if (!boardapi::IsHexKey(key) || std::find(config_.boards.begin(), config_.boards.end(), key) == config_.boards.end())
    return std::nullopt;
  return key;
}

template <class Work>
HttpResponse BoardServer::Guarded(const std::string& client, Work&& work) {
  try {
    return work();
  } catch (const StoreNotYetSafe& e) {
    // Written, but not yet where a failover keeps it: not confirmed. The
    // same upload again is harmless (a best kept is kept once).
    log_.Note("write not yet safe", client, e.what());
    return WithHeader(Refuse(503, "not yet stored safely, send it again"), "Retry-After", "1");
  } catch (const StoreError& e) {
    log_.Note("store unavailable", client, e.what());
    return Refuse(503, "store unavailable");
  }
}

HttpResponse BoardServer::Dispatch(const HttpRequest& req) {
  HttpResponse res;
  const bool get = req.method == "GET", post = req.method == "POST";
  const std::string boards = "/v1/boards/";
  const std::string game = "/game/";
  if (req.method == "OPTIONS" && req.path.rfind("/v1/", 0) == 0) {
    res = Preflight(req);
  } else if (get && req.path == "/v1/health") {
    res = Health();
  } else if (get && req.path == "/") {
    res = Page();
  } else if (get && site_ && req.path == "/game") {
    res = WithHeader(Refuse(301, "moved"), "Location", game);
  } else if (get && site_ && req.path.rfind(game, 0) == 0) {
    auto file = site_->Answer(req.path.substr(game.size()), req);
    res = file ? std::move(*file) : Refuse(404, "not found");
  } else if ((get || post) && req.path.rfind(boards, 0) == 0) {
    const std::string rest = req.path.substr(boards.size());
    const size_t slash = rest.find('/');
    const std::string action = slash == std::string::npos ? "" : rest.substr(slash + 1);
    const auto board = Board(rest.substr(0, slash == std::string::npos ? rest.size() : slash));
    if (!board)
      res = Refuse(404, "no such board");
    else if (post && action == "players")
      res = Register(*board, req);
    else if (get && action == "me")
      res = Me(*board, req);
    else if (post && action == "scores")
      res = Upload(*board, req);
    else if (post && action == "replays")
      res = UploadReplay(*board, req);
    else if (get && action == "top")
      res = TopList(*board, req);
    else if (get && action.rfind("replays/", 0) == 0)
      res = ReplayOf(*board, action.substr(std::char_traits<char>::length("replays/")));
    else
      res = Refuse(404, "not found");
  } else {
    res = Refuse(404, "not found");
  }
  return res;
}

HttpResponse BoardServer::Route(const HttpRequest& req) {
  const std::string client = BlockOf(req.client);
  HttpResponse res;
  // The game's files come from memory: a page's first visit asks for a
  // hundred of them at once, which is no reason to refuse its API calls.
  const bool gameFile = site_ && (req.path == "/game" || req.path.rfind("/game/", 0) == 0);
  if (!gameFile && !perAddress_.Allow(client)) {
    res = WithHeader(Refuse(429, "too many requests"), "Retry-After", "1");
  } else {
    res = Guarded(req.client, [&] { return Dispatch(req); });
  }
  Asked asked{req.method, req.path, req.client, req.Header("origin")};
  if (res.later) {
    // An answer that comes later is finished when it comes.
    res.later = [this, asked = std::move(asked), later = std::move(res.later)](const SendLater& send) {
      later([this, asked, send](HttpResponse late) {
        Finish(asked, late);
        send(std::move(late));
      });
    };
    return res;
  }
  Finish(asked, res);
  return res;
}

void BoardServer::Finish(const Asked& asked, HttpResponse& res) {
  if (asked.path.rfind("/v1/", 0) == 0) AllowOrigin(asked.origin, res);
  // Failures only, and never a body or a header: they may hold a token. The
  // path is the client's text: escaped, and a sample only.
  if (res.status >= 400)
    log_.Note(asked.method.substr(0, 8) + " " + std::to_string(res.status), asked.client, asked.path);
}

void BoardServer::AllowOrigin(const std::string& origin, HttpResponse& res) const {
  if (origin.empty()) return;
  const auto& allowed = config_.allowedOrigins;
  const bool any = std::find(allowed.begin(), allowed.end(), "*") != allowed.end();
  if (!any && std::find(allowed.begin(), allowed.end(), origin) == allowed.end()) return;
  res.headers.emplace_back("Access-Control-Allow-Origin", origin);
  res.headers.emplace_back("Vary", "Origin");
}

// The browser asks before a cross-origin POST or a request with a token:
// the answer names what the API takes; the origin check is AllowOrigin's.
HttpResponse BoardServer::Preflight(const HttpRequest&) const {
  HttpResponse res;
  res.status = 204;
  res.contentType = "text/plain";
  res.headers = {{"Access-Control-Allow-Methods", "GET, POST"},
                 {"Access-Control-Allow-Headers", "Authorization, Content-Type"},
                 {"Access-Control-Max-Age", "600"}};
  return res;
}

HttpResponse BoardServer::Health() {
  // A store that answers reads but takes no write (a full disk, a replica,
  // a cluster node that does not own the board) is not healthy.
  const std::string probed = config_.boards.empty() ? std::string(boardapi::kBoardKeyLength, '0') : config_.boards[0];
  const std::string why = store_->ProbeWrite(probed);
  if (why.empty()) return Answer(200, {{"status", "ok"}, {"store", store_->Kind()}});
  return Answer(503, {{"status", "store unavailable"}, {"store", store_->Kind()}, {"reason", why}});
}

HttpResponse BoardServer::Register(const std::string& board, const HttpRequest& req) {
  auto body = BodyObject(req);
  if (!body) return Refuse(400, "body must be a JSON object");
  auto name = NameField(*body);
  if (!name) return Refuse(400, "bad name");
  if (!registrations_.Allow(BlockOf(req.client)))
    return WithHeader(Refuse(429, "too many new players"), "Retry-After", "5");
  if (!dailyRegistrations_.Allow(WideBlockOf(req.client)))
    return WithHeader(Refuse(429, "too many new players today"), "Retry-After", "3600");
  if (!registrationBudget_.Allow("")) {
    // Sign-ups from everywhere at once: the operator should know.
    log_.Note("the day's budget of new players is spent", req.client);
    return WithHeader(Refuse(429, "too many new players today"), "Retry-After", "3600");
  }
  // A name known to be held is refused before a player is made for it; a
  // new one is claimed for the new player once it exists.
  if (KnownHolder(board + '\n' + boardapi::NameSkeleton(*name))) return Refuse(409, kNameTaken);
  const std::string token = NewToken();
  const int64_t id = store_->AddPlayer(board, *name, HashToken(token));
  if (NameTaken(board, *name, id, true)) return Refuse(409, kNameTaken);
  return Answer(201, {{"token", token}, {"name", *name}});
}

namespace {
// The player behind the request's token, or the 401 to answer.
std::optional<int64_t> PlayerOf(BoardStore& store, const std::string& board, const HttpRequest& req,
                                std::string& tokenHash, HttpResponse& refusal) {
  auto token = Bearer(req);
  if (!token) {
    refusal = WithHeader(Refuse(401, "missing or malformed token"), "WWW-Authenticate", "Bearer");
    return std::nullopt;
  }
  tokenHash = HashToken(*token);
  auto id = store.FindPlayer(board, tokenHash);
  if (!id) refusal = WithHeader(Refuse(401, "unknown token"), "WWW-Authenticate", "Bearer");
  return id;
}

// What a score's and a record's uploads both begin with: the token's
// player, the body (a JSON object) and the name in it.
struct Post {
  int64_t player = 0;
  std::string tokenHash;
  json body;
  std::string name;
};

std::optional<Post> ReadPost(BoardStore& store, const std::string& board, const HttpRequest& req,
                             HttpResponse& refusal) {
  Post post;
  auto id = PlayerOf(store, board, req, post.tokenHash, refusal);
  if (!id) return std::nullopt;
  auto body = BodyObject(req);
  if (!body) {
    refusal = Refuse(400, "body must be a JSON object");
    return std::nullopt;
  }
  auto name = NameField(*body);
  if (!name) {
    refusal = Refuse(400, "bad name");
    return std::nullopt;
  }
  post.player = *id;
  post.body = std::move(*body);
  post.name = std::move(*name);
  return post;
}
}  // namespace

namespace {
// A claim names who holds a skeleton: "PLAYER\nNAME" (a name never holds a
// line break). Claims kept before holders were named hold the name alone.
std::string HolderText(int64_t player, const std::string& name) { return std::to_string(player) + '\n' + name; }

BoardServer::Holder ParseHolder(const std::string& text) {
  const size_t nl = text.find('\n');
  if (nl == std::string::npos) return {-1, text};
  return {std::strtoll(text.c_str(), nullptr, 10), text.substr(nl + 1)};
}
}  // namespace

std::optional<BoardServer::Holder> BoardServer::KnownHolder(const std::string& key) {
  std::lock_guard lock(claimsMutex_);
  if (auto it = claims_.find(key); it != claims_.end()) return it->second;
  return std::nullopt;
}

bool BoardServer::NameTaken(const std::string& board, const std::string& name, int64_t player, bool newcomer) {
  // A different name that reads the same is someone passing for another, and
  // the very same name is another player's too: only its holder may carry it.
  // A skeleton's holder never changes once claimed, so this instance keeps
  // what it learnt and asks the store only about skeletons new to it.
  const std::string key = board + '\n' + boardapi::NameSkeleton(name);
  std::optional<Holder> holder = KnownHolder(key);
  if (!holder) {
    holder = ParseHolder(store_->ClaimName(board, HolderText(player, name), key.substr(board.size() + 1)));
    std::lock_guard lock(claimsMutex_);
    if (claims_.size() >= 200000) claims_.clear();  // bounded: forgetting costs one store read
    claims_.emplace(key, *holder);
  }
  if (holder->player == player) return false;  // its own name or its look (a newcomer's: just claimed)
  if (holder->name != name || newcomer) return true;
  // A claim older than its holder's number, or one a failover lost and
  // another player made again: a player keeps the name it already carries.
  const auto entry = store_->Entry(board, player);
  return !entry || entry->name != name;
}

HttpResponse BoardServer::Me(const std::string& board, const HttpRequest& req) {
  std::string hash;
  HttpResponse refusal;
  auto id = PlayerOf(*store_, board, req, hash, refusal);
  if (!id) return refusal;
  // Before a first score there is no entry to show, only a name.
  auto entry = store_->Entry(board, *id);
  return Answer(200, {{"entry", entry && entry->rank > 0 ? ToJson(*entry) : json(nullptr)}});
}

HttpResponse BoardServer::Upload(const std::string& board, const HttpRequest& req) {
  if (!config_.bareScores) return Refuse(403, "a score is taken only with its replay (POST replays)");
  HttpResponse refusal;
  auto post = ReadPost(*store_, board, req, refusal);
  if (!post) return refusal;
  auto score = post->body.find("score");
  if (score == post->body.end() || !score->is_number_integer()) return Refuse(400, "score must be a whole number");
  // Out-of-range values (negative, huge, past 64 bits) all land here.
  const bool inRange = score->is_number_unsigned()
                           ? score->get<uint64_t>() <= static_cast<uint64_t>(boardapi::kMaxScore)
                           : boardapi::ValidScore(score->get<int64_t>());
  if (!inRange) return Refuse(400, "score out of range");
  if (!uploads_.Allow(post->tokenHash)) return WithHeader(Refuse(429, "too many uploads"), "Retry-After", "1");
  if (NameTaken(board, post->name, post->player, false)) return Refuse(409, kNameTaken);
  const BoardEntry kept = store_->Submit(board, post->player, post->name, score->get<int64_t>(), {});
  DropTop(board);
  return Answer(200, {{"entry", ToJson(kept)}});
}

HttpResponse BoardServer::UploadReplay(const std::string& board, const HttpRequest& req) {
  if (!verifier_) return Refuse(404, "this board takes no replays");
  HttpResponse refusal;
  auto post = ReadPost(*store_, board, req, refusal);
  if (!post) return refusal;
  auto text = post->body.find("replay");
  if (text == post->body.end() || !text->is_string()) return Refuse(400, "replay must be base64 text");
  auto record = boardapi::FromBase64(text->get<std::string>());
  if (!record) return Refuse(400, "replay must be base64 text");
  if (record->size() > config_.maxReplayBytes) return Refuse(413, "replay too large");
  if (!uploads_.Allow(post->tokenHash)) return WithHeader(Refuse(429, "too many uploads"), "Retry-After", "1");
  if (NameTaken(board, post->name, post->player, false)) return Refuse(409, kNameTaken);
  // Played on the queue's worker, and stored there: the event loop that
  // read the request goes on serving its other connections meanwhile.
  HttpResponse res;
  res.later = [this, board, player = post->player, name = post->name, client = req.client, hash = post->tokenHash,
               record = std::make_shared<const std::string>(std::move(*record))](const SendLater& send) {
    // A copy to play: the record itself is kept with the score it proves.
    const bool queued =
        verifier_->Submit(*record, hash, [this, board, player, name, client, record, send](const Verdict& v) {
          HttpResponse answer;
          try {
            answer = Guarded(client, [&] { return Settle(board, player, name, client, *record, v); });
          } catch (const std::exception& e) {
            // On the queue's worker, where the HTTP layer's own catch is not.
            log_.Note("internal error", client, e.what());
            answer = Refuse(500, "internal error");
          }
          send(std::move(answer));
        });
    if (!queued) send(WithHeader(Refuse(429, "too many replays being verified"), "Retry-After", "2"));
  };
  return res;
}

HttpResponse BoardServer::Settle(const std::string& board, int64_t player, const std::string& name,
                                 const std::string& client, const std::string& record, const Verdict& verdict) {
  if (verdict.unplayed == Verdict::Unplayed::stopping)
    return WithHeader(Refuse(503, "the board is stopping"), "Retry-After", "5");
  if (verdict.unplayed == Verdict::Unplayed::displaced)
    return WithHeader(Refuse(429, "too many replays being verified"), "Retry-After", "2");
  if (!verdict.ok) {
    log_.Note("replay refused", client, verdict.refusal);
    return Refuse(422, "replay refused: " + verdict.refusal);
  }
  if (!boardapi::ValidScore(verdict.score)) return Refuse(422, "replay refused: score out of range");
  {
    std::lock_guard lock(gamesMutex_);
    const auto [owner, fresh] = gameOwners_.try_emplace({board, verdict.game}, player);
    if (!fresh && owner->second != player) {
      log_.Note("replay refused", client, "another player's game");
      return Refuse(409, "replay refused: this game is another player's");
    }
  }
  // The record goes with the score it proved, for anyone to watch.
  const BoardEntry kept = store_->Submit(board, player, name, verdict.score, record);
  DropTop(board);
  return Answer(200, {{"entry", ToJson(kept)}, {"verified", verdict.score}});
}

HttpResponse BoardServer::ReplayOf(const std::string& board, const std::string& id) {
  // A player's number, and nothing else: 1 to 18 digits, no sign, no zero first.
  if (id.empty() || id.size() > 18 || id[0] == '0' || id.find_first_not_of("0123456789") != std::string::npos)
    return Refuse(400, "an entry's replay is named by its number");
  const int64_t player = std::stoll(id);
  const std::optional<std::string> record = store_->Replay(board, player);
  if (!record) return Refuse(404, "no replay kept for this entry");
  // Only what this board would have taken goes out.
  if (record->size() > config_.maxReplayBytes) {
    log_.Note("replay too large to serve", "store", id);
    return Refuse(404, "no replay kept for this entry");
  }
  // The file's name is made of the board's key and the number read above.
  return {200,
          "application/octet-stream",
          *record,
          {{"Content-Disposition",
            "attachment; filename=\"zaz-" + board.substr(0, 8) + "-" + std::to_string(player) + ".zazreplay\""},
           {"X-Content-Type-Options", "nosniff"},
           {"Cache-Control", "no-cache"}}};
}

HttpResponse BoardServer::TopList(const std::string& board, const HttpRequest& req) {
  int limit = boardapi::kTopLimit;
  std::string v;
  if (req.Param("limit", v)) {
    if (v.empty() || v.size() > 3 || v.find_first_not_of("0123456789") != std::string::npos)
      return Refuse(400, "limit must be 1 to 100");
    limit = std::stoi(v);
    if (limit < 1 || limit > boardapi::kTopLimit) return Refuse(400, "limit must be 1 to 100");
  }
  if (limit == boardapi::kTopLimit) return {200, "application/json", Top100Json(board), {}};
  json entries = json::array();
  const std::vector<BoardEntry> top = Top100(board);
  for (size_t i = 0; i < top.size() && i < static_cast<size_t>(limit); ++i) entries.push_back(ToJson(top[i]));
  return Answer(200, {{"entries", std::move(entries)}});
}

HttpResponse BoardServer::Page() {
  std::vector<BoardEntry> top;
  if (!config_.boards.empty()) top = Top100(config_.boards.front());
  return {200,
          "text/html; charset=utf-8",
          TopPage(top, config_.boards.empty() ? std::string() : config_.boards.front()),
          {{"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'"},
           {"X-Content-Type-Options", "nosniff"}}};
}

// Returns the board's top entries, from the cache when it is enabled. With topCacheMs at 1000 and
// a copy read at 0 ms, a request at 1200 marks it as refreshing and reads the store, while one at
// 1210 still gets the old copy.
std::vector<BoardEntry> BoardServer::Top100(const std::string& board) {
  if (config_.topCacheMs <= 0) return store_->Top(board, boardapi::kTopLimit);
  // Taken before the store is read, so a slow read counts towards the copy's age.
  const auto now = std::chrono::steady_clock::now();
  {
    // A stale copy keeps serving while one request reads the store, so a
    // copy running out never sends every waiting request to the store at once.
    std::lock_guard lock(topMutex_);
    auto it = topCache_.find(board);
    if (it != topCache_.end()) {
      const bool fresh = now - it->second.readAt < std::chrono::milliseconds(config_.topCacheMs);
      if (fresh || it->second.refreshing) return it->second.entries;
      it->second.refreshing = true;
    }
  }
  std::vector<BoardEntry> top;
  try {
    // Read without holding topMutex_, so other requests can be served meanwhile.
    top = store_->Top(board, boardapi::kTopLimit);
  } catch (...) {
    std::lock_guard lock(topMutex_);
    // Without this reset the old copy would look as if it were being refreshed and no later
    // request would read the store for it. The board is looked up again because DropTop may have
    // erased it.
    if (auto it = topCache_.find(board); it != topCache_.end()) it->second.refreshing = false;
    throw;
  }
  std::lock_guard lock(topMutex_);
  // Replaces the whole record, which ends the refresh and empties the rendered text so that
  // Top100Json builds it anew.
  topCache_[board] = {now, top, {}, false};
  return top;
}

std::string BoardServer::Top100Json(const std::string& board) {
  auto render = [](const std::vector<BoardEntry>& top) {
    json entries = json::array();
    for (const auto& e : top) entries.push_back(ToJson(e));
    return Dump(json{{"entries", std::move(entries)}});
  };
  // Called before the lock below, because Top100 takes topMutex_ itself.
  const std::vector<BoardEntry> top = Top100(board);
  if (config_.topCacheMs <= 0) return render(top);
  std::lock_guard lock(topMutex_);
  auto it = topCache_.find(board);
  // Another request may have replaced or dropped the copy since Top100 returned. The text is
  // stored only beside the very entries it shows; otherwise it is rendered for this reply alone.
  if (it == topCache_.end() || it->second.entries != top) return render(top);
  if (it->second.json.empty()) it->second.json = render(top);
  return it->second.json;
}

void BoardServer::DropTop(const std::string& board) {
  std::lock_guard lock(topMutex_);
  // Removes the entries, their rendered text and any refresh mark together.
  topCache_.erase(board);
}

}  // namespace zaz::server
