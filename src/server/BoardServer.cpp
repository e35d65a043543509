#include "server/BoardServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "boardapi/BoardRules.h"
#include "server/Tokens.h"
#include "server/WebPage.h"

namespace zaz::server {

using nlohmann::json;

namespace {

std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

void Answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(Dump(body), "application/json");
}

void Refuse(httplib::Response& res, int status, const std::string& why) { Answer(res, status, {{"error", why}}); }

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The bearer token of a request, when it has the right shape.
std::optional<std::string> Bearer(const httplib::Request& req) {
  const std::string h = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  if (h.size() != prefix.size() + boardapi::kTokenLength || h.compare(0, prefix.size(), prefix) != 0)
    return std::nullopt;
  std::string token = Lower(h.substr(prefix.size()));
  if (!boardapi::IsHexKey(token, boardapi::kTokenLength)) return std::nullopt;
  return token;
}

// The JSON object of a request's body, or none.
std::optional<json> BodyObject(const httplib::Request& req) {
  json j = json::parse(req.body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

std::optional<std::string> NameField(const json& body) {
  auto it = body.find("name");
  if (it == body.end() || !it->is_string()) return std::nullopt;
  return boardapi::ValidName(it->get<std::string>());
}

}  // namespace

BoardServer::BoardServer(ServerConfig config, std::unique_ptr<BoardStore> store)
    : config_(std::move(config)),
      store_(std::move(store)),
      http_(std::make_unique<httplib::Server>()),
      perAddress_(config_.addressRate, config_.addressBurst),
      registrations_(config_.registerRate, config_.registerBurst),
      uploads_(config_.uploadRate, config_.uploadBurst) {
  for (auto& b : config_.boards) b = Lower(b);
  const int threads = std::max(4, config_.threads);
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  http_->set_keep_alive_max_count(1000000);
  http_->set_tcp_nodelay(true);
  http_->set_read_timeout(config_.readTimeoutSeconds, 0);
  http_->set_write_timeout(5, 0);
  http_->set_payload_max_length(config_.maxBodyBytes);
  Routes();
}

BoardServer::~BoardServer() = default;

void BoardServer::LogLine(const std::string& line) {
  std::lock_guard lock(logMutex_);
  std::cerr << "zaz-board: " << line << std::endl;
}

namespace {

// The HTTP library listens with a backlog of 5, so a burst of new connections
// (a load balancer's pool, a benchmark's 64) waits a second for SYN retries.
// Linux lets a listening socket be given a longer queue by listening again.
void WidenBacklog(int port) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int fd = -1;
    try {
      fd = std::stoi(entry.path().filename().string());
    } catch (...) {
      continue;
    }
    int listening = 0;
    socklen_t len = sizeof listening;
    sockaddr_storage addr{};
    socklen_t addrLen = sizeof addr;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening) continue;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &addrLen) != 0) continue;
    const int bound = addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                                 : ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    if (bound == port) listen(fd, 1024);
  }
}

}  // namespace

int BoardServer::Bind() {
  const int port = config_.port == 0 ? http_->bind_to_any_port(config_.host)
                                     : (http_->bind_to_port(config_.host, config_.port) ? config_.port : -1);
  if (port > 0) WidenBacklog(port);
  return port;
}

bool BoardServer::Run() { return http_->listen_after_bind(); }

void BoardServer::Stop() { http_->stop(); }

std::vector<BoardEntry> BoardServer::Top100(const std::string& board) {
  if (config_.topCacheMs <= 0) return store_->Top(board, boardapi::kTopLimit);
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
    top = store_->Top(board, boardapi::kTopLimit);
  } catch (...) {
    std::lock_guard lock(topMutex_);
    if (auto it = topCache_.find(board); it != topCache_.end()) it->second.refreshing = false;
    throw;
  }
  std::lock_guard lock(topMutex_);
  topCache_[board] = {now, top, {}, false};
  return top;
}

std::string BoardServer::Top100Json(const std::string& board) {
  auto render = [](const std::vector<BoardEntry>& top) {
    json entries = json::array();
    for (const auto& e : top) entries.push_back(ToJson(e));
    return Dump(json{{"entries", std::move(entries)}});
  };
  const std::vector<BoardEntry> top = Top100(board);
  if (config_.topCacheMs <= 0) return render(top);
  std::lock_guard lock(topMutex_);
  auto it = topCache_.find(board);
  if (it == topCache_.end() || it->second.entries != top) return render(top);
  if (it->second.json.empty()) it->second.json = render(top);
  return it->second.json;
}

void BoardServer::DropTop(const std::string& board) {
  std::lock_guard lock(topMutex_);
  topCache_.erase(board);
}

void BoardServer::Routes() {
  httplib::Server& s = *http_;

  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (!perAddress_.Allow(req.remote_addr)) {
      res.set_header("Retry-After", "1");
      Refuse(res, 429, "too many requests");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    switch (res.status) {
      case 400:
        return Refuse(res, 400, "bad request");
      case 404:
        return Refuse(res, 404, "not found");
      case 413:
        return Refuse(res, 413, "body too large");
      case 414:
        return Refuse(res, 414, "address too long");
      default:
        return Refuse(res, res.status, "error");
    }
  });
  s.set_exception_handler([this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    std::string why = "unknown";
    try {
      std::rethrow_exception(ep);
    } catch (const StoreError& e) {
      LogLine("store: " + std::string(e.what()) + " (" + req.method + " " + req.path + ")");
      Refuse(res, 503, "store unavailable");
      return;
    } catch (const std::exception& e) {
      why = e.what();
    } catch (...) {
    }
    LogLine("internal error: " + why + " (" + req.method + " " + req.path + ")");
    Refuse(res, 500, "internal error");
  });
  // Failures only, and never a body or a header: they may hold a token.
  s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    if (res.status >= 400)
      LogLine(req.method + " " + req.path + " " + std::to_string(res.status) + " from " + req.remote_addr);
  });

  auto board = [this](const httplib::Request& req, httplib::Response& res) -> std::optional<std::string> {
    std::string key = Lower(req.matches[1].str());
    if (!boardapi::IsHexKey(key) ||
        std::find(config_.boards.begin(), config_.boards.end(), key) == config_.boards.end()) {
      Refuse(res, 404, "no such board");
      return std::nullopt;
    }
    return key;
  };
  // The player behind the request's token, or a 401 answered.
  auto player = [this](const std::string& key, const httplib::Request& req, httplib::Response& res,
                       std::string& tokenHash) -> std::optional<int64_t> {
    auto token = Bearer(req);
    if (!token) {
      res.set_header("WWW-Authenticate", "Bearer");
      Refuse(res, 401, "missing or malformed token");
      return std::nullopt;
    }
    tokenHash = HashToken(*token);
    auto id = store_->FindPlayer(key, tokenHash);
    if (!id) {
      res.set_header("WWW-Authenticate", "Bearer");
      Refuse(res, 401, "unknown token");
    }
    return id;
  };

  s.Get("/v1/health", [this](const httplib::Request&, httplib::Response& res) {
    // A store that answers reads but takes no write (a full disk, a replica,
    // a cluster node that does not own the board) is not healthy.
    const std::string probed = config_.boards.empty() ? std::string(boardapi::kBoardKeyLength, '0') : config_.boards[0];
    const std::string why = store_->ProbeWrite(probed);
    if (why.empty())
      Answer(res, 200, {{"status", "ok"}, {"store", store_->Kind()}});
    else
      Answer(res, 503, {{"status", "store unavailable"}, {"store", store_->Kind()}, {"reason", why}});
  });

  s.Post(R"(/v1/boards/([^/]+)/players)", [=, this](const httplib::Request& req, httplib::Response& res) {
    auto key = board(req, res);
    if (!key) return;
    auto body = BodyObject(req);
    if (!body) return Refuse(res, 400, "body must be a JSON object");
    auto name = NameField(*body);
    if (!name) return Refuse(res, 400, "bad name");
    if (!registrations_.Allow(req.remote_addr)) {
      res.set_header("Retry-After", "5");
      return Refuse(res, 429, "too many new players");
    }
    const std::string token = NewToken();
    store_->AddPlayer(*key, *name, HashToken(token));
    Answer(res, 201, {{"token", token}, {"name", *name}});
  });

  s.Get(R"(/v1/boards/([^/]+)/me)", [=, this](const httplib::Request& req, httplib::Response& res) {
    auto key = board(req, res);
    if (!key) return;
    std::string hash;
    auto id = player(*key, req, res, hash);
    if (!id) return;
    // Before a first score there is no entry to show, only a name.
    auto entry = store_->Entry(*key, *id);
    Answer(res, 200, {{"entry", entry && entry->rank > 0 ? ToJson(*entry) : json(nullptr)}});
  });

  s.Post(R"(/v1/boards/([^/]+)/scores)", [=, this](const httplib::Request& req, httplib::Response& res) {
    auto key = board(req, res);
    if (!key) return;
    std::string hash;
    auto id = player(*key, req, res, hash);
    if (!id) return;
    auto body = BodyObject(req);
    if (!body) return Refuse(res, 400, "body must be a JSON object");
    auto name = NameField(*body);
    if (!name) return Refuse(res, 400, "bad name");
    auto score = body->find("score");
    if (score == body->end() || !score->is_number_integer()) return Refuse(res, 400, "score must be a whole number");
    // Out-of-range values (negative, huge, past 64 bits) all land here.
    const bool inRange = score->is_number_unsigned()
                             ? score->get<uint64_t>() <= static_cast<uint64_t>(boardapi::kMaxScore)
                             : boardapi::ValidScore(score->get<int64_t>());
    if (!inRange) return Refuse(res, 400, "score out of range");
    if (!uploads_.Allow(hash)) {
      res.set_header("Retry-After", "1");
      return Refuse(res, 429, "too many uploads");
    }
    const BoardEntry kept = store_->Submit(*key, *id, *name, score->get<int64_t>());
    DropTop(*key);
    Answer(res, 200, {{"entry", ToJson(kept)}});
  });

  s.Get(R"(/v1/boards/([^/]+)/top)", [=, this](const httplib::Request& req, httplib::Response& res) {
    auto key = board(req, res);
    if (!key) return;
    int limit = boardapi::kTopLimit;
    if (req.has_param("limit")) {
      const std::string v = req.get_param_value("limit");
      if (v.empty() || v.size() > 3 || v.find_first_not_of("0123456789") != std::string::npos)
        return Refuse(res, 400, "limit must be 1 to 100");
      limit = std::stoi(v);
      if (limit < 1 || limit > boardapi::kTopLimit) return Refuse(res, 400, "limit must be 1 to 100");
    }
    if (limit == boardapi::kTopLimit) {
      res.set_content(Top100Json(*key), "application/json");
      return;
    }
    json entries = json::array();
    const std::vector<BoardEntry> top = Top100(*key);
    for (size_t i = 0; i < top.size() && i < static_cast<size_t>(limit); ++i) entries.push_back(ToJson(top[i]));
    Answer(res, 200, {{"entries", std::move(entries)}});
  });

  s.Get("/", [this](const httplib::Request&, httplib::Response& res) {
    std::vector<BoardEntry> top;
    if (!config_.boards.empty()) top = Top100(config_.boards.front());
    res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_content(TopPage(top), "text/html; charset=utf-8");
  });
}

}  // namespace zaz::server
