/*
 * Picks the sign-in and leaderboard the game runs with and gathers what that choice needs. A
 * server name is read from the settings file or given in the options, reduced to a plain scheme
 * and host, and then turned into an online session that sign-in and board share. Without a name,
 * or with a refused one, the embedded board and a local sign-in are built instead. An optional
 * wrapper puts the embedded board behind the online one, so scores go to both and a failed list
 * request is answered locally.
 */
#include "services/ServiceSetup.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "services/LocalBoard.h"
#include "services/OnlineBoard.h"

namespace zaz::services {

// A missing folder, file or key is normal and gives an empty string silently; only a file that
// exists but is malformed, or a value of the wrong type, is logged. The result is the raw text,
// which MakeGameServices still passes through CleanServerAddress.
std::string SettingsBoardServer(const std::string& filesFolder, Log& log) {
  if (filesFolder.empty()) return {};
  const std::string path = filesFolder + kSettingsFileName;
  std::ifstream in(path);
  if (!in) return {};
  // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested just
  // below.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log.Write("réglages illisibles, ignorés : " + path);
    return {};
  }
  auto it = j.find("boardServer");
  if (it == j.end()) return {};
  if (!it->is_string()) {
    log.Write("réglages : boardServer doit être un texte, ignoré");
    return {};
  }
  return it->get<std::string>();
}

std::string CleanServerAddress(const std::string& address) {
  std::string a = address;
  while (!a.empty() && a.back() == '/') a.pop_back();
  std::string rest;
  if (a.rfind("http://", 0) == 0)
    rest = a.substr(7);
  else if (a.rfind("https://", 0) == 0)
    rest = a.substr(8);
  else
    return {};
  if (rest.empty() || rest.size() > 255) return {};
  // Leaving out '/', '?', '#' and '@' is what rules out paths, queries and credentials. The colon
  // and brackets allow a port and an IPv6 host such as [::1]:8080.
  for (char c : rest) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == ':' || c == '[' || c == ']';
    if (!ok) return {};
  }
  return a;
}

namespace {

// Plain concatenation, so the folder must already end with its separator.
std::string LocalBoardPath(const std::string& filesFolder) {
  return filesFolder.empty() ? std::string() : filesFolder + LocalBoard::kFileName;
}

// The online board with the embedded one behind it: the list from the
// server, or, when the server cannot give it (down, unreachable, refusing
// this page, too slow, answering nonsense), the embedded board's list, which
// holds every score this player sent.
class BoardWithLocalFallback : public LeaderboardService {
 public:
  BoardWithLocalFallback(std::shared_ptr<LeaderboardService> online, std::shared_ptr<LeaderboardService> local,
                         Log& log)
      : online_(std::move(online)), local_(std::move(local)), log_(log) {}

  void GetPersonalEntry(const Leaderboard& board, ObjectHandle requester,
                        std::function<void(const LeaderboardEntry&)> onEntry, ErrorCallback onError) override {
    online_->GetPersonalEntry(board, requester, std::move(onEntry), std::move(onError));
  }
  void UploadEntry(const Leaderboard& board, const std::string& userName, int score, ObjectHandle requester,
                   std::function<void()> onDone, ErrorCallback onError) override {
    // The local copy gets empty callbacks, so the caller hears one result, the server's, and the
    // score is kept here even when the upload fails.
    local_->UploadEntry(board, userName, score, requester, {}, {});
    online_->UploadEntry(board, userName, score, requester, std::move(onDone), std::move(onError));
  }
  void UploadReplay(const Leaderboard& board, const std::string& userName, int score, const std::string& record,
                    ObjectHandle requester, std::function<void()> onDone, ErrorCallback onError) override {
    // The embedded board receives the score alone; the replay record goes only to the server.
    local_->UploadEntry(board, userName, score, requester, {}, {});
    online_->UploadReplay(board, userName, score, record, requester, std::move(onDone), std::move(onError));
  }
  void GetEntries(const Leaderboard& board, ObjectHandle requester,
                  std::function<void(const std::vector<LeaderboardEntry>&)> onEntries, ErrorCallback onError) override {
    // The error handler may run after this call has returned, so it holds the local board and the
    // callbacks itself instead of going through `this`. The log is held by reference and must
    // outlive the request. The caller's onError is reached only through the local board.
    auto local = local_;
    Log& log = log_;
    online_->GetEntries(board, requester, onEntries,
                        [local, &log, board, requester, onEntries, onError](const std::string&) {
                          log.Warning("classement en ligne indisponible : le classement de cet appareil est montre");
                          local->GetEntries(board, requester, onEntries, onError);
                        });
  }
  void Settle() override { online_->Settle(); }

 private:
  std::shared_ptr<LeaderboardService> online_;
  std::shared_ptr<LeaderboardService> local_;
  Log& log_;
};

}  // namespace

GameServices MakeGameServices(const ServiceOptions& options, MainThreadQueue& queue, Log& log) {
  GameServices out;
  if (!options.boardServer.empty()) {
    const std::string server = CleanServerAddress(options.boardServer);
    if (server.empty()) {
      log.Write("adresse du serveur de classement refusée : " + options.boardServer + " (classement local)");
    } else {
      OnlineConfig config{server, options.boardKey,
                          options.filesFolder.empty() ? std::string() : options.filesFolder + kTokenFileName,
                          options.displayName, options.timeouts};
      // One session serves both sign-in and board, so they work from the same configuration and
      // token file.
      auto session = std::make_shared<OnlineSession>(queue, log, std::move(config));
      out.signIn = std::make_shared<OnlineSignIn>(session);
      out.leaderboard = std::make_shared<OnlineBoard>(session);
      if (options.localFallback)
        out.leaderboard = std::make_shared<BoardWithLocalFallback>(
            out.leaderboard, std::make_shared<LocalBoard>(queue, log, LocalBoardPath(options.filesFolder)), log);
      out.online = true;
      return out;
    }
  }
  out.signIn = std::make_shared<LocalSignIn>(queue, options.displayName);
  out.leaderboard = std::make_shared<LocalBoard>(queue, log, LocalBoardPath(options.filesFolder));
  return out;
}

}  // namespace zaz::services
