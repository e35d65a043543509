// The queue of records waiting to be played again: bounded, and when full it
// lets a player it has not served yet in before one it served lately.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

#include "server/VerifyQueue.h"

namespace {

using zaz::server::Verdict;
using zaz::server::VerifyQueue;

// Holds every record being played until opened.
class Gate {
 public:
  // Announces the arrival, then blocks until the gate opens. Arrivals and the opening share one
  // condition variable, so notify_all is needed: notify_one might wake a waiter whose condition
  // has not changed. Once open, the gate stays open and later records pass straight through.
  void Enter() {
    std::unique_lock lock(mutex_);
    ++entered_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  // Gives up after 30 seconds, so a queue that never starts a record fails the test instead of
  // hanging it.
  bool WaitEntered(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return entered_ >= n; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int entered_ = 0;
  bool open_ = false;
};

// The verdicts handed back, by record.
class Verdicts {
 public:
  // The callback keeps its own copy of the record's name but only a pointer to this object, which
  // must therefore outlive the queue that calls it.
  zaz::server::VerdictFunction For(const std::string& record) {
    return [this, record](const Verdict& v) {
      std::lock_guard lock(mutex_);
      got_[record] = v;
      changed_.notify_all();
    };
  }
  // Empty after 30 seconds without a verdict. A verdict is not removed when read.
  std::optional<Verdict> WaitFor(const std::string& record) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::seconds(30), [&] { return got_.count(record) > 0; })) return std::nullopt;
    return got_[record];
  }
  size_t Count() {
    std::lock_guard lock(mutex_);
    return got_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, Verdict> got_;
};

TEST(VerifyQueueTest, AFullQueueRefusesTheClientServedLatestAndLetsANewOneIn) {
  Gate gate;
  Verdicts verdicts;
  Verdicts refusedAnyway;
  {
    // One worker and room for two records, the one being played included. The queue lives in an
    // inner block so that it is gone before the gate and the verdicts its threads use.
    VerifyQueue queue(
        [&](const std::string& record) {
          gate.Enter();
          // The score is the record's length, 7 for "flood 1" and 8 for "honest 1", which ties a
          // verdict to its record.
          return Verdict{true, "", static_cast<int64_t>(record.size()), 0};
        },
        1, 2);
    ASSERT_TRUE(queue.Submit("flood 1", "flooder", verdicts.For("flood 1")));
    // Without this wait, "flood 1" might still be waiting and its client not yet served when the
    // next records arrive.
    ASSERT_TRUE(gate.WaitEntered(1)) << "the first record is being played";
    ASSERT_TRUE(queue.Submit("flood 2", "flooder", verdicts.For("flood 2")));
    EXPECT_FALSE(queue.Submit("flood 3", "flooder", refusedAnyway.For("flood 3")))
        << "full, and its client was served just now";
    ASSERT_TRUE(queue.Submit("honest 1", "honest", verdicts.For("honest 1")))
        << "a player not served yet takes the waiting record's place";
    const auto displaced = verdicts.WaitFor("flood 2");
    ASSERT_TRUE(displaced);
    EXPECT_FALSE(displaced->ok);
    // The gate is still closed, so this verdict cannot come from playing the record.
    EXPECT_EQ(displaced->unplayed, Verdict::Unplayed::displaced);
    EXPECT_FALSE(queue.Submit("other 1", "other", refusedAnyway.For("other 1")))
        << "two players not served yet: the first keeps its place";
    // "flood 1" in play and "honest 1" waiting: the newcomer replaced a record and did not add
    // one.
    EXPECT_EQ(queue.inSystem(), 2);

    gate.Open();
    for (const char* record : {"flood 1", "honest 1"}) {
      const auto v = verdicts.WaitFor(record);
      ASSERT_TRUE(v) << record;
      EXPECT_TRUE(v->ok) << record;
      EXPECT_EQ(v->score, static_cast<int64_t>(std::string(record).size())) << record;
    }
  }
  // The queue is gone, its workers joined: a refused record never got a verdict.
  EXPECT_EQ(refusedAnyway.Count(), 0);
}

}  // namespace
