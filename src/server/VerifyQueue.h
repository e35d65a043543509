#pragma once
// Uploaded game records waiting to be played again, and the workers that
// play them: a bounded queue of its own, so a flood of uploads is refused at
// the door (the caller answers 429) instead of piling up or taking the
// threads that answer everyone else. The game itself is not known here: the
// program hands in the function that plays a record.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zaz::server {

struct Verdict {
  bool ok = false;
  std::string refusal;  ///< why the record was not believed
  int64_t score = 0;    ///< the score the record proves
  uint64_t game = 0;    ///< names the game (its seed): one game, one player
};

using VerifyFunction = std::function<Verdict(const std::string& record)>;

class VerifyQueue {
 public:
  /// `capacity` counts the records being played and those waiting.
  VerifyQueue(VerifyFunction verify, int workers, int capacity);
  VerifyQueue(const VerifyQueue&) = delete;
  VerifyQueue& operator=(const VerifyQueue&) = delete;
  ~VerifyQueue();
  /// The verdict to come, or nothing when the queue is full.
  std::optional<std::future<Verdict>> Submit(std::string record);
  int inSystem() const;

 private:
  void Work();

  VerifyFunction verify_;
  int capacity_;
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  struct Job {
    std::string record;
    std::promise<Verdict> verdict;
  };
  std::deque<Job> waiting_;
  int running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace zaz::server
