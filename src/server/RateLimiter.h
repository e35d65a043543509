#pragma once
// Token buckets by key (an address, a token's hash): `rate` requests a second
// on average, bursts of `burst`. Per server instance; thread-safe.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zaz::server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  /// rate 0: no limit.
  RateLimiter(double rate, double burst) : rate_(rate), burst_(burst < 1 ? 1 : burst) {}
  bool Allow(const std::string& key, Clock::time_point now = Clock::now());
  bool enabled() const { return rate_ > 0; }

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  void ForgetIdle(Clock::time_point now);

  double rate_;
  double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace zaz::server
