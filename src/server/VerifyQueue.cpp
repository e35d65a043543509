#include "server/VerifyQueue.h"

#include <algorithm>
#include <optional>

namespace zaz::server {

VerifyQueue::VerifyQueue(VerifyFunction verify, int workers, int capacity)
    : verify_(std::move(verify)), capacity_(std::max(1, capacity)) {
  for (int i = 0; i < std::max(1, workers); ++i) workers_.emplace_back([this] { Work(); });
}

VerifyQueue::~VerifyQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread& t : workers_) t.join();
  // Records never played are answered, so no caller waits for ever.
  for (Job& job : waiting_) job.done({false, "the board is stopping", 0, 0, Verdict::Unplayed::stopping});
}

bool VerifyQueue::Submit(std::string record, const std::string& client, VerdictFunction done) {
  std::optional<Job> displaced;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    const auto known = takenAt_.find(client);
    const uint64_t lastTaken = known == takenAt_.end() ? 0 : known->second;
    if (running_ + static_cast<int>(waiting_.size()) >= capacity_) {
      // Full: the waiting record whose client was served latest gives its
      // place to one whose client was served earlier, or never.
      auto latest = std::max_element(waiting_.begin(), waiting_.end(),
                                     [](const Job& a, const Job& b) { return a.lastTaken < b.lastTaken; });
      if (latest == waiting_.end() || latest->lastTaken <= lastTaken) return false;
      displaced = std::move(*latest);
      waiting_.erase(latest);
    }
    if (takenAt_.size() >= 100000) takenAt_.clear();  // bounded: forgetting only lowers a client's turn
    takenAt_[client] = ++taken_;
    waiting_.push_back({std::move(record), std::move(done), lastTaken});
  }
  ready_.notify_one();
  if (displaced)
    displaced->done({false, "displaced by a player served less lately", 0, 0, Verdict::Unplayed::displaced});
  return true;
}

int VerifyQueue::inSystem() const {
  std::lock_guard lock(mutex_);
  return running_ + static_cast<int>(waiting_.size());
}

void VerifyQueue::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      job = std::move(waiting_.front());
      waiting_.pop_front();
      ++running_;
    }
    Verdict v;
    try {
      v = verify_(job.record);
    } catch (const std::exception& e) {
      v = {false, std::string("the record could not be played: ") + e.what(), 0};
    }
    // The slot is given back once the verdict is handled (the caller's
    // store write included), so the queue bounds that work too.
    try {
      job.done(v);
    } catch (...) {
      // The caller's to handle; a worker must outlive any one record.
    }
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
  }
}

}  // namespace zaz::server
