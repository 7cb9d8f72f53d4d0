// Runs a program as a child process that may crash, hang or run wild
// without harming the caller: it gets its input on standard input and
// gives its output on standard output, under limits set in the child
// before the program starts (CPU time, address space, no core dump, no
// file written, standard error discarded, no descriptor of the caller
// inherited). The caller writes and reads at once, so a child that writes
// before it has read all its input never stalls either side, and a child
// that stops reading never raises SIGPIPE in the caller. The caller must
// not set SIGCHLD to be ignored (the system would then reap the child and
// its exit status would be lost: every run would fail).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tabulon {

struct TChildLimits {
  // The whole run: starting the child, writing, reading, its exit. The
  // child is killed when it is up.
  std::chrono::milliseconds Timeout{3000};
  // CPU time of the child (at least 1 second); it is killed beyond it.
  unsigned CpuSeconds = 2;
  // Address space of the child; its allocations beyond it fail.
  size_t AddressSpace = size_t{1} << 30;
  // The most output taken; a child that writes more is killed.
  size_t MaxOutput = size_t{32} << 20;
};

// The output of `program` run with `args` (argv[1] on) and `input`, when
// it took all of its input, exited with status 0 and wrote at most
// MaxOutput bytes, all within the limits; none otherwise. A child that is
// still running when this returns has been killed and reaped. Throws only
// std::bad_alloc.
std::optional<std::string> RunLimitedChild(const std::string& program,
                                           const std::vector<std::string>& args,
                                           std::span<const uint8_t> input,
                                           const TChildLimits& limits);

}  // namespace tabulon
