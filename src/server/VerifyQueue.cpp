#include "server/VerifyQueue.h"

#include <algorithm>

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
  for (Job& job : waiting_) job.verdict.set_value({false, "the board is stopping", 0});
}

std::optional<std::future<Verdict>> VerifyQueue::Submit(std::string record) {
  std::future<Verdict> verdict;
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || running_ + static_cast<int>(waiting_.size()) >= capacity_) return std::nullopt;
    waiting_.push_back({std::move(record), {}});
    verdict = waiting_.back().verdict.get_future();
  }
  ready_.notify_one();
  return verdict;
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
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
    job.verdict.set_value(std::move(v));
  }
}

}  // namespace zaz::server
