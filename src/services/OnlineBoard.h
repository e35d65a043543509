#pragma once
// The online leaderboard and sign-in over our board server (zaz-board). The
// requests go through the platform's transport (HttpTransport.h), one
// exchange at a time; answers come back through the main-thread queue. The player's token is made by the server at
// sign-in (or at the first upload) and kept in a 0600 file in the files folder.

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "services/GameServices.h"
#include "services/HttpTransport.h"

namespace zaz::services {

struct OnlineConfig {
  std::string server;     ///< http://host:port or https://host, no trailing slash
  std::string boardKey;   ///< the board the sign-in registers on
  std::string tokenPath;  ///< empty: the token lives for this run only
  std::string displayName;
  HttpTimeouts timeouts;
};

/// What the sign-in and the board share: the transport, the token, the log.
class OnlineSession {
 public:
  OnlineSession(MainThreadQueue& queue, Log& log, OnlineConfig config);
  MainThreadQueue& queue;
  Log& log;
  const OnlineConfig config;

  /// One exchange with the server (its requests in turn): it runs where the
  /// transport answers once the exchanges before it have ended, and calls
  /// `done` once when it has, on every path.
  using Done = std::function<void()>;
  void Run(std::function<void(Done)> exchange);
  void Settle() { transport_->WaitIdle(); }
  /// Hands an answer to the main thread, unless the session is closing (a
  /// request aborted by the close is not an answer).
  void Answer(ObjectHandle requester, std::function<void()> answer) {
    if (!transport_->stopping()) Deliver(queue, requester, std::move(answer));
  }

  // Within an exchange only ---------------------------------------------
  std::string BoardUrl(const std::string& key) const { return config.server + "/v1/boards/" + key; }
  /// The token for that board, read from the file the first time.
  std::optional<std::string> Token(const std::string& boardUrl);
  /// Registers `name` on the board and keeps the new token; `then` is told
  /// whether it did, and why not.
  void Register(const std::string& boardUrl, const std::string& name,
                std::function<void(bool ok, const std::string& why)> then);
  void Forget() { cached_.reset(); }
  void Request(HttpRequest request, std::function<void(HttpResponse)> then) {
    transport_->Send(std::move(request), std::move(then));
  }
  /// A failure as the developer's log line and the message given to the game.
  std::string Problem(const std::string& what, const std::string& url, const HttpResponse& r);

 private:
  void Next();

  struct Cached {
    std::string boardUrl;
    std::optional<std::string> token;
  };
  std::optional<Cached> cached_;
  std::deque<std::function<void(Done)>> waiting_;
  bool busy_ = false;                         // an exchange has not called done yet
  bool stepping_ = false;                     // Next is starting exchanges
  std::unique_ptr<HttpTransport> transport_;  // last: its requests end before the rest goes
};

class OnlineSignIn : public SignInService {
 public:
  explicit OnlineSignIn(std::shared_ptr<OnlineSession> session) : session_(std::move(session)) {}
  void Authenticate(ObjectHandle requester, std::function<void(SignInStatus)> onResult) override;
  std::string DisplayName() const override { return session_->config.displayName; }
  void Settle() override { session_->Settle(); }

 private:
  std::shared_ptr<OnlineSession> session_;
};

class OnlineBoard : public LeaderboardService {
 public:
  explicit OnlineBoard(std::shared_ptr<OnlineSession> session) : session_(std::move(session)) {}
  void GetPersonalEntry(const Leaderboard& board, ObjectHandle requester,
                        std::function<void(const LeaderboardEntry&)> onEntry, ErrorCallback onError) override;
  void UploadReplay(const Leaderboard& board, const std::string& userName, int score, const std::string& record,
                    ObjectHandle requester, std::function<void()> onDone, ErrorCallback onError) override;
  void UploadEntry(const Leaderboard& board, const std::string& userName, int score, ObjectHandle requester,
                   std::function<void()> onDone, ErrorCallback onError) override;
  void GetEntries(const Leaderboard& board, ObjectHandle requester,
                  std::function<void(const std::vector<LeaderboardEntry>&)> onEntries, ErrorCallback onError) override;
  void Settle() override { session_->Settle(); }

 private:
  std::shared_ptr<OnlineSession> session_;
};

}  // namespace zaz::services
