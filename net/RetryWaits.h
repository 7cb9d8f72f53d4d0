// How long to wait before trying a request again: growing waits with
// jitter, so that many clients cut off together do not come back together,
// and the server's own Retry-After when it gives one, both bounded.
#pragma once

#include <chrono>

namespace tabulon::net {

struct TRetryOptions {
  int MaxAttempts = 5;  // tries of one request in all, the first included
  std::chrono::milliseconds FirstWait{500};
  std::chrono::milliseconds LongestWait{30'000};
  // A Retry-After longer than this is waited only this long.
  std::chrono::milliseconds RetryAfterCap{120'000};
};

// The wait after the `failures`-th failed try (1 for the first): FirstWait
// doubled for each further failure, at most LongestWait, then scaled by
// a factor between 1/2 and 1 taken from `unit` (in [0, 1)).
std::chrono::milliseconds BackoffWait(const TRetryOptions& options, int failures, double unit);

// The wait a Retry-After of `seconds` asks for, at most RetryAfterCap; a
// negative value asks for none.
std::chrono::milliseconds RetryAfterWait(const TRetryOptions& options, long long seconds);

}  // namespace tabulon::net
