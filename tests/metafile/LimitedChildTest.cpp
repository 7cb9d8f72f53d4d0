// The child runner: output taken from a child that behaves; nothing from
// one that crashes, hangs, burns CPU, floods, eats memory, stops reading or
// fails; limits and descriptors as the child sees them. The child is
// FakeMetafileChild, told what to do by the first line of its input.
#include "app/metafile/LimitedChild.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

namespace tabulon {
namespace {

using namespace std::chrono_literals;

const std::string kFake = std::string(TABULON_BIN_DIR) + "/tabulon-metafile-fake-child";
constexpr char kSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>";

std::vector<uint8_t> Input(const std::string& mode, size_t extra = 0) {
  std::vector<uint8_t> input(mode.begin(), mode.end());
  input.push_back('\n');
  for (size_t i = 0; i < extra; ++i) input.push_back(static_cast<uint8_t>('a' + i % 26));
  return input;
}

std::optional<std::string> RunFake(const std::string& mode, const TChildLimits& limits = {},
                               size_t extra = 0) {
  return RunLimitedChild(kFake, {"wmf"}, Input(mode, extra), limits);
}

TEST(LimitedChild, TakesTheOutputOfAChildThatExitsWell) {
  EXPECT_EQ(RunFake("svg"), kSvg);
  EXPECT_EQ(RunFake("svg", {}, 5 << 20), kSvg);
}

TEST(LimitedChild, WritesAndReadsAtOnce) {
  // The child writes back while it reads: 8 MiB through pipes of some 64
  // KiB stall unless the caller reads while it writes. It also writes 1
  // MiB to its standard error, which nobody reads.
  const std::vector<uint8_t> input = Input("echo", 8 << 20);
  const std::optional<std::string> output = RunLimitedChild(kFake, {}, input, {.Timeout = 20s});
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(*output, std::string(input.begin() + 5, input.end()));
}

struct TFailureCase {
  const char* Mode;
  TChildLimits Limits;
  size_t Extra = 0;
};

class ChildFailure : public ::testing::TestWithParam<TFailureCase> {};

TEST_P(ChildFailure, GivesNothing) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunFake(GetParam().Mode, GetParam().Limits, GetParam().Extra), std::nullopt);
  // Killed at its limit: the call does not wait for a child that would run
  // for minutes (generous bound, not a speed check).
  EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ChildFailure,
    ::testing::Values(
        TFailureCase{"crash", {}}, TFailureCase{"abort", {}},
        TFailureCase{"hang", {.Timeout = 300ms}},
        // Killed by its CPU limit long before the wall clock runs out.
        TFailureCase{"spin", {.Timeout = 60s, .CpuSeconds = 1}},
        TFailureCase{"flood", {.MaxOutput = 1 << 20}},
        TFailureCase{"eat", {.AddressSpace = size_t{512} << 20}},
        // Stops reading 4 MiB of input: no SIGPIPE in the caller.
        TFailureCase{"noread", {}, 4 << 20},
        TFailureCase{"fail", {}}, TFailureCase{"unknown", {}}),
    [](const auto& instance) { return std::string(instance.param.Mode); });

TEST(LimitedChild, GivesNothingWhenTheProgramCannotStart) {
  EXPECT_EQ(RunLimitedChild("/nonexistent/program", {}, Input("svg"), {}), std::nullopt);
  EXPECT_EQ(RunLimitedChild(TABULON_BIN_DIR, {}, Input("svg"), {}), std::nullopt);
}

TEST(LimitedChild, TakesExactlyMaxOutput) {
  const std::string svg = kSvg;
  EXPECT_EQ(RunFake("svg", {.MaxOutput = svg.size()}), svg);
  EXPECT_EQ(RunFake("svg", {.MaxOutput = svg.size() - 1}), std::nullopt);
}

TEST(LimitedChild, SetsTheLimitsInTheChildAndLeavesItNothingOfTheCallers) {
  // A descriptor the caller left open across exec must not reach the child.
  const int leaked = open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 0);
  const std::optional<std::string> report =
      RunFake("limits", {.CpuSeconds = 3, .AddressSpace = size_t{700} << 20});
  close(leaked);
  ASSERT_TRUE(report.has_value());
  std::istringstream lines(*report);
  std::string cpu, addressSpace, core, fileSize, descriptors, standardError;
  std::getline(lines, cpu);
  std::getline(lines, addressSpace);
  std::getline(lines, core);
  std::getline(lines, fileSize);
  std::getline(lines, descriptors);
  std::getline(lines, standardError);
  EXPECT_EQ(cpu, "3");
  EXPECT_EQ(addressSpace, std::to_string(size_t{700} << 20));
  EXPECT_EQ(core, "0");
  EXPECT_EQ(fileSize, "0");
  EXPECT_EQ(descriptors, "0");
  EXPECT_EQ(standardError, "/dev/null");
}

}  // namespace
}  // namespace tabulon
