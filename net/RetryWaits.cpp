#include "net/RetryWaits.h"

#include <algorithm>

namespace tabulon::net {

std::chrono::milliseconds BackoffWait(const TRetryOptions& options, int failures, double unit) {
  const long long longest = std::max<long long>(0, options.LongestWait.count());
  long long wait = std::clamp<long long>(options.FirstWait.count(), 0, longest);
  // Doubling stops at the bound, so no count of failures can overflow it.
  for (int i = 1; i < failures && wait < longest; ++i) wait = std::min(longest, wait * 2);
  const double factor = 0.5 + 0.5 * std::clamp(unit, 0.0, 1.0);
  return std::chrono::milliseconds(static_cast<long long>(static_cast<double>(wait) * factor));
}

std::chrono::milliseconds RetryAfterWait(const TRetryOptions& options, long long seconds) {
  const long long cap = std::max<long long>(0, options.RetryAfterCap.count());
  if (seconds <= 0) return std::chrono::milliseconds(0);
  // Compared in seconds first: a hostile value times 1000 would overflow.
  if (seconds >= cap / 1000 + 1) return std::chrono::milliseconds(cap);
  return std::chrono::milliseconds(std::min(cap, seconds * 1000));
}

}  // namespace tabulon::net
