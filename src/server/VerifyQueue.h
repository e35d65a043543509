#pragma once
// Uploaded game records waiting to be played again, and the workers that
// play them: a bounded queue of its own, so a flood of uploads is refused at
// the door (the caller answers 429) instead of piling up or taking the
// threads that answer everyone else: a verdict is handed to a function on
// the worker, nobody waits for it. A full queue still takes a record from a
// client it played for less lately than for one that waits: that one is
// displaced (answered unplayed), so a flood of uploads from a few players
// does not shut out a player's one upload. The game itself is not known
// here: the program hands in the function that plays a record.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace zaz::server {

struct Verdict {
  bool ok = false;
  std::string refusal;  ///< why the record was not believed
  int64_t score = 0;    ///< the score the record proves
  uint64_t game = 0;    ///< names the game (its seed): one game, one player
  enum class Unplayed { no, stopping, displaced };
  Unplayed unplayed = Unplayed::no;  ///< why it was not played, if so
};

using VerifyFunction = std::function<Verdict(const std::string& record)>;
using VerdictFunction = std::function<void(const Verdict&)>;

class VerifyQueue {
 public:
  /// `capacity` counts the records being played and those waiting.
  VerifyQueue(VerifyFunction verify, int workers, int capacity);
  VerifyQueue(const VerifyQueue&) = delete;
  VerifyQueue& operator=(const VerifyQueue&) = delete;
  ~VerifyQueue();
  /// Queues the record of `client` (the player), false when the queue is
  /// full (see above): `done` gets its verdict on a worker, or an unplayed
  /// one when the record is displaced or the queue stops first.
  bool Submit(std::string record, const std::string& client, VerdictFunction done);
  int inSystem() const;

 private:
  void Work();

  VerifyFunction verify_;
  int capacity_;
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  struct Job {
    std::string record;
    VerdictFunction done;
    uint64_t lastTaken;  ///< when its client's record before it was taken (0: never)
  };
  std::deque<Job> waiting_;
  uint64_t taken_ = 0;                                 ///< records taken so far: the queue's own clock
  std::unordered_map<std::string, uint64_t> takenAt_;  ///< each client's last record taken
  int running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace zaz::server
