#pragma once
// Work handed over from other threads (service answers). Post from any thread;
// the scene runs the queue on the main thread at the start of each frame.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace zaz {

class MainThreadQueue {
 public:
  void Post(std::function<void()> work) {
    {
      std::lock_guard lock(mutex_);
      pending_.push_back(std::move(work));
    }
    posted_.notify_one();
  }
  /// Blocks until work is waiting: for a program with no frames to run the
  /// queue at (the services' tests wait for an answer this way).
  void WaitForWork() {
    std::unique_lock lock(mutex_);
    posted_.wait(lock, [this] { return !pending_.empty(); });
  }
  /// Runs everything posted so far; work posted while running waits a frame.
  void Drain() {
    // The two lists trade places and keep their room; a nested Drain starts
    // a list of its own.
    std::vector<std::function<void()>> batch;
    batch.swap(spare_);
    {
      std::lock_guard lock(mutex_);
      batch.swap(pending_);
    }
    for (auto& w : batch) w();
    batch.clear();
    spare_.swap(batch);
  }
  size_t size() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> spare_;  ///< the main thread's only
};

}  // namespace zaz
