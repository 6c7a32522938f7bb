/*
 * Refills each key's bucket by the time since its last call, takes one token when there is one,
 * and otherwise works out the wait.
 */
#include "server/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace skyserver {

std::optional<int> RateLimiter::take(const std::string& key, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (now - lastSweep_ > std::chrono::minutes(1)) {
    std::erase_if(buckets_,
                  [&](const auto& kv) { return now - kv.second.last > std::chrono::minutes(1); });
    lastSweep_ = now;
  }
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh) {
    const double seconds = std::chrono::duration<double>(now - b.last).count();
    b.tokens = std::min(burst_, b.tokens + seconds * perSecond_);
    b.last = now;
  }
  if (b.tokens >= 1) {
    b.tokens -= 1;
    return std::nullopt;
  }
  // With 0.25 tokens left at 20 a second, 0.75 / 20 = 0.0375 s rounds up to 1.
  return std::max(1, static_cast<int>(std::ceil((1 - b.tokens) / perSecond_)));
}

}  // namespace skyserver
