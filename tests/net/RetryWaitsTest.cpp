#include "net/RetryWaits.h"

#include <gtest/gtest.h>

#include <climits>

namespace tabulon::net {
namespace {

using std::chrono::milliseconds;

TEST(BackoffWait, DoublesUpToTheLongestWaitThenJitterTakesUpToHalf) {
  TRetryOptions options;
  options.FirstWait = milliseconds(100);
  options.LongestWait = milliseconds(1000);
  struct TCase {
    int Failures;
    double Unit;
    long long Expected;
  } cases[] = {
      {1, 0.999999, 99},  {1, 0.0, 50},       {2, 0.999999, 199}, {3, 0.999999, 399},
      {4, 0.999999, 799}, {5, 0.999999, 999}, {5, 0.0, 500},
      // A hostile or careless count of failures stays at the bound.
      {INT_MAX, 0.0, 500}, {0, 0.0, 50}, {-3, 0.999999, 99},
      // The unit is clamped to [0, 1].
      {1, -5.0, 50}, {1, 7.0, 100},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(BackoffWait(options, c.Failures, c.Unit).count(), c.Expected)
        << "failures " << c.Failures << ", unit " << c.Unit;
  }
}

TEST(BackoffWait, AFirstWaitAboveTheLongestIsBounded) {
  TRetryOptions options;
  options.FirstWait = milliseconds(5000);
  options.LongestWait = milliseconds(1000);
  EXPECT_EQ(BackoffWait(options, 1, 0.999999).count(), 999);
}

TEST(RetryAfterWait, HonoursTheServerUpToTheCap) {
  TRetryOptions options;
  options.RetryAfterCap = milliseconds(120'000);
  struct TCase {
    long long Seconds;
    long long Expected;
  } cases[] = {
      {0, 0}, {-5, 0}, {1, 1000}, {119, 119'000}, {120, 120'000}, {121, 120'000},
      // A hostile value must not overflow into a short or negative wait.
      {LLONG_MAX, 120'000}, {LLONG_MAX / 1000 + 1, 120'000},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(RetryAfterWait(options, c.Seconds).count(), c.Expected) << c.Seconds << " s";
  }
}

}  // namespace
}  // namespace tabulon::net
