// Token buckets by key (a player id, an address): each key may make `burst` requests at
// once and `perSecond` more every second. Thread-safe; keys idle for a minute are dropped.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace skyserver {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}
  // nullopt: allowed. Otherwise the whole seconds after which a request would be allowed
  // (at least 1), as Retry-After gives it.
  std::optional<int> take(const std::string& key, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  double perSecond_, burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  Clock::time_point lastSweep_{};
};

}  // namespace skyserver
