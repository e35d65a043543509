#pragma once
// zaz-board's routes: a small versioned JSON API over one BoardStore, and
// the public page of the top 100, on the event-driven HTTP layer.
//
//   GET  /v1/health                  {"status":"ok","store":"sqlite"}
//   POST /v1/boards/KEY/players      {"name":N}            -> 201 {"token":T,"name":N}
//   GET  /v1/boards/KEY/me           Bearer T               -> {"entry":E or null}
//   POST /v1/boards/KEY/replays      Bearer T {"name":N,"replay":B64} -> {"entry":E,"verified":S}
//   POST /v1/boards/KEY/scores       Bearer T {"name":N,"score":S} -> {"entry":E}
//                                    (only with bareScores: a board that trusts its clients)
//   GET  /v1/boards/KEY/top?limit=L  (1..100, default 100)  -> {"entries":[E...]}
//   GET  /v1/boards/KEY/replays/N    the record of entry N's best game (application/octet-stream)
//   GET  /                           the default board's top 100 as HTML
//   GET  /game/...                   the game's page (--web DIR), see StaticSite.h
//
// A browser page on another origin may call the API when its origin is
// allowed (--allow-origin): the answers carry Access-Control-Allow-Origin,
// and a preflight (OPTIONS) is answered for the methods and headers used.
//
// E is {"name","score","rank"}, and in a top list "replay": N when the
// board keeps the entry's record. Errors are {"error": text} with 400 (bad
// input), 401 (no or unknown token), 403 (a score without its replay), 404
// (unknown board), 409 (another player's game), 413 (body or record too
// large), 422 (a record that does
// not play to what it claims), 429 (rate limit, or the verification queue
// full) or 503 (store unavailable; with Retry-After when a write was made
// but no replica took it in time: sending it again is safe).
//
// A replay is played again headless with the game's own code; the board
// keeps the score it computed, never the client's number. Nothing is stored
// for a refused record.

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/BoardStore.h"
#include "server/HttpServer.h"
#include "server/LogBook.h"
#include "server/RateLimiter.h"
#include "server/StaticSite.h"
#include "server/VerifyQueue.h"

namespace zaz::server {

struct ServerConfig {
  std::string host = "127.0.0.1";
  int port = 8080;                           ///< 0: any free port
  std::vector<std::string> boards;           ///< the boards served; the first is the page's
  std::vector<AddressBlock> trustedProxies;  ///< peers whose X-Forwarded-For is believed
  HttpLimits http;
  double addressRate = 20, addressBurst = 60;    ///< every request, per client block; 0: off
  double registerRate = 0.2, registerBurst = 5;  ///< new players, per client block
  double registerPerDay = 100;                   ///< new players a day, per wider block; 0: off
  /// New players a day in all, whatever their addresses (0: off): bounds
  /// what sign-ups from many address blocks add, at the price of honest
  /// sign-ups once it is spent, so it is the operator's choice.
  double registerBudget = 0;
  double uploadRate = 1, uploadBurst = 5;  ///< uploads, per token
  int logIntervalSeconds = 10;             ///< refusals: one line per cause this often
  /// How long an instance reuses a board's top list it read (0: never). An
  /// upload through this instance drops its copy at once.
  int topCacheMs = 250;
  /// Origins whose pages may call the API ("*": any); none: same origin only.
  std::vector<std::string> allowedOrigins;
  /// The game's page, served under /game/; empty: none.
  std::string webFolder;
  /// Plays a record again (the program links the game for it); none: the
  /// board takes no replays.
  VerifyFunction verify;
  int verifyWorkers = 2;
  /// Records being played or waiting, at most (their requests wait without
  /// holding an HTTP thread).
  int verifyCapacity = 4;
  size_t maxReplayBytes = 3000;
  /// Takes bare scores as before (a board among friends, old clients).
  bool bareScores = false;
};

class BoardServer {
 public:
  /// Who claimed a name's look first (player -1: a claim older than that).
  struct Holder {
    int64_t player;
    std::string name;
  };
  BoardServer(ServerConfig config, std::unique_ptr<BoardStore> store);
  ~BoardServer();
  /// Binds the address; the port bound (the chosen one for port 0), or -1.
  int Bind();
  /// Serves until Stop (blocks).
  bool Run();
  void Stop();

 private:
  HttpResponse Route(const HttpRequest& req);
  HttpResponse Dispatch(const HttpRequest& req);
  HttpResponse Health();
  HttpResponse Register(const std::string& board, const HttpRequest& req);
  HttpResponse Me(const std::string& board, const HttpRequest& req);
  HttpResponse Upload(const std::string& board, const HttpRequest& req);
  HttpResponse UploadReplay(const std::string& board, const HttpRequest& req);
  HttpResponse TopList(const std::string& board, const HttpRequest& req);
  HttpResponse ReplayOf(const std::string& board, const std::string& id);
  HttpResponse Page();
  /// Whether the name, or one that reads the same, is held by another
  /// player than `player` (a `newcomer` holds none yet). Claims it when free.
  bool NameTaken(const std::string& board, const std::string& name, int64_t player, bool newcomer);
  std::optional<Holder> KnownHolder(const std::string& key);
  /// What an answer's finish needs of its request, kept past it.
  struct Asked {
    std::string method, path, client, origin;
  };
  /// The cross-origin headers and the failure's log line of an answer.
  void Finish(const Asked& asked, HttpResponse& res);
  /// The work's answer, or the 503 a store that failed it gets.
  template <class Work>
  HttpResponse Guarded(const std::string& client, Work&& work);
  /// A played record's answer: stored when it holds, on the queue's worker.
  HttpResponse Settle(const std::string& board, int64_t player, const std::string& name, const std::string& client,
                      const std::string& record, const Verdict& verdict);
  /// The cross-origin headers an allowed Origin gets, and the preflight's answer.
  void AllowOrigin(const std::string& origin, HttpResponse& res) const;
  HttpResponse Preflight(const HttpRequest& req) const;
  /// The board a request's key names, if served here.
  std::optional<std::string> Board(const std::string& key) const;

  /// The board's top 100, from this instance's short-lived copy when fresh.
  std::vector<BoardEntry> Top100(const std::string& board);
  /// The answer to a top-100 request, kept with the list it was made from.
  std::string Top100Json(const std::string& board);
  void DropTop(const std::string& board);

  struct CachedTop {
    std::chrono::steady_clock::time_point readAt;
    std::vector<BoardEntry> entries;
    std::string json;  ///< made on first use
    bool refreshing = false;
  };
  std::unique_ptr<VerifyQueue> verifier_;
  // Which player each verified game went to: a game copied under another
  // player's name is refused. Kept by this instance for its life.
  std::mutex gamesMutex_;
  std::map<std::pair<std::string, uint64_t>, int64_t> gameOwners_;
  std::mutex topMutex_;
  std::map<std::string, CachedTop> topCache_;
  std::mutex claimsMutex_;
  std::unordered_map<std::string, Holder> claims_;  ///< board and skeleton -> who holds it

  ServerConfig config_;
  std::unique_ptr<BoardStore> store_;
  LogBook log_;
  RateLimiter perAddress_, registrations_, dailyRegistrations_, registrationBudget_, uploads_;
  std::unique_ptr<StaticSite> site_;
  std::unique_ptr<HttpServer> http_;
};

}  // namespace zaz::server
