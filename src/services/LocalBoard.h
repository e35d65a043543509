#pragma once
// The embedded leaderboard, used when no board server is set: the players of
// one machine in a SQLite file in the files folder, beside the save. Work is
// a few rows in a small file, so it runs at once and only the answer waits
// for the next frame. The sign-in answers with the system account's name.
// The file is opened at the first request, not when the scene is built: on a
// first launch the files folder is made only when the save is loaded. A
// request that fails closes it, so the next one opens it afresh.

#include <functional>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "services/GameServices.h"

struct sqlite3;

namespace zaz::services {

class LocalSignIn : public SignInService {
 public:
  LocalSignIn(MainThreadQueue& queue, std::string displayName) : queue_(queue), name_(std::move(displayName)) {}
  void Authenticate(ObjectHandle requester, std::function<void(SignInStatus)> onResult) override;
  std::string DisplayName() const override { return name_; }

 private:
  MainThreadQueue& queue_;
  std::string name_;
};

class LocalBoard : public LeaderboardService {
 public:
  /// `path` empty: a board in memory for this run only.
  LocalBoard(MainThreadQueue& queue, Log& log, const std::string& path);
  ~LocalBoard() override;

  void GetPersonalEntry(const Leaderboard& board, ObjectHandle requester,
                        std::function<void(const LeaderboardEntry&)> onEntry, ErrorCallback onError) override;
  void UploadEntry(const Leaderboard& board, const std::string& userName, int score, ObjectHandle requester,
                   std::function<void()> onDone, ErrorCallback onError) override;
  void GetEntries(const Leaderboard& board, ObjectHandle requester,
                  std::function<void(const std::vector<LeaderboardEntry>&)> onEntries, ErrorCallback onError) override;

  /// The file name of the board in the files folder.
  static constexpr const char* kFileName = "LeaderBoard.sqlite";

 private:
  bool Ready(ObjectHandle requester, const ErrorCallback& onError);
  void Fail(ObjectHandle requester, const ErrorCallback& onError, const std::string& why);
  /// A database error: as Fail, and the file is closed so that the next
  /// request opens it afresh.
  void Broken(ObjectHandle requester, const ErrorCallback& onError, const std::string& why);
  void Close();

  MainThreadQueue& queue_;
  Log& log_;
  const std::string path_;
  sqlite3* db_ = nullptr;
};

}  // namespace zaz::services
