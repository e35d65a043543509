/*
 * Refills a key's bucket by the time passed since its last request, then takes one token if there
 * is one; a refused request costs nothing.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace zaz::server {

namespace {
constexpr size_t kMaxBuckets = 100000;  // past this, full buckets are forgotten
}

bool RateLimiter::Allow(const std::string& key, Clock::time_point now) {
  if (rate_ <= 0) return true;
  std::lock_guard lock(mutex_);
  if (buckets_.size() >= kMaxBuckets) ForgetIdle(now);
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh) {
    const double seconds = std::chrono::duration<double>(now - b.last).count();
    // At rate 0.2 and burst 5, a bucket left with 1 token holds 3 after 10 seconds.
    b.tokens = std::min(burst_, b.tokens + seconds * rate_);
    b.last = now;
  }
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

void RateLimiter::ForgetIdle(Clock::time_point now) {
  // A bucket idle this long is full again, just as a new one would be, so dropping it changes no
  // answer.
  const double refill = burst_ / rate_;
  for (auto it = buckets_.begin(); it != buckets_.end();)
    it = std::chrono::duration<double>(now - it->second.last).count() >= refill ? buckets_.erase(it) : std::next(it);
}

}  // namespace zaz::server
