#pragma once
// The two platform services the game talks to: the sign-in (a status and the
// player's display name) and the online leaderboard (own entry, upload, the
// list with ranks). Every answer comes later, on the main thread, through
// the scene's main-thread queue, and is dropped if its requester is gone by
// then.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/MainThreadQueue.h"
#include "engine/Object.h"

namespace zaz::services {

enum class SignInStatus { Success, Failure };

/// The game's one leaderboard, addressed by its public key.
struct Leaderboard {
  std::string publicKey;
};

struct LeaderboardEntry {
  std::string userName;
  int score = 0;
  int rank = 0;  ///< 1 for the best; 0 for a player with no score yet
};

using ErrorCallback = std::function<void(const std::string& message)>;

class SignInService {
 public:
  virtual ~SignInService() = default;
  virtual void Authenticate(ObjectHandle requester, std::function<void(SignInStatus)> onResult) = 0;
  /// The signed-in player's name as the sign-in gives it; may be empty. What
  /// goes to a board is its fair form (boardapi::CleanName).
  virtual std::string DisplayName() const = 0;
  /// Waits for the answers in flight to be queued. Headless runs call it each
  /// frame, so a script sees the network as instant and runs the same each time.
  virtual void Settle() {}
};

class LeaderboardService {
 public:
  virtual ~LeaderboardService() = default;
  /// The player's own entry; score 0 and rank 0 when it has none yet.
  virtual void GetPersonalEntry(const Leaderboard& board, ObjectHandle requester,
                                std::function<void(const LeaderboardEntry&)> onEntry, ErrorCallback onError) = 0;
  /// Keeps the higher of the stored and the given score.
  virtual void UploadEntry(const Leaderboard& board, const std::string& userName, int score, ObjectHandle requester,
                           std::function<void()> onDone, ErrorCallback onError) = 0;
  /// The game behind the score, its record, for a board that plays it again
  /// and keeps the score it finds; a board that trusts its player takes the
  /// number.
  virtual void UploadReplay(const Leaderboard& board, const std::string& userName, int score,
                            const std::string& /*record*/, ObjectHandle requester, std::function<void()> onDone,
                            ErrorCallback onError) {
    UploadEntry(board, userName, score, requester, std::move(onDone), std::move(onError));
  }
  /// The top of the board, best first (at most 100).
  virtual void GetEntries(const Leaderboard& board, ObjectHandle requester,
                          std::function<void(const std::vector<LeaderboardEntry>&)> onEntries,
                          ErrorCallback onError) = 0;
  /// As SignInService::Settle.
  virtual void Settle() {}
};

/// Hands `answer` to the main thread, where it runs only if the requester
/// still exists.
inline void Deliver(MainThreadQueue& queue, ObjectHandle requester, std::function<void()> answer) {
  queue.Post([requester, answer = std::move(answer)] {
    if (requester.Alive()) answer();
  });
}

}  // namespace zaz::services
