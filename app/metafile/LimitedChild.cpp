#include "app/metafile/LimitedChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>

namespace tabulon {

namespace {

using TClock = std::chrono::steady_clock;

constexpr size_t kChunk = 64 * 1024;
constexpr int kExecFailed = 127;

// A file descriptor, closed when it goes.
class TFd {
 public:
  explicit TFd(int fd = -1) : FFd(fd) {}
  ~TFd() { Close(); }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;

  int Get() const { return FFd; }
  bool Open() const { return FFd >= 0; }
  void Close() {
    if (FFd >= 0) close(FFd);
    FFd = -1;
  }

 private:
  int FFd;
};

// The limits as setrlimit takes them, made before the fork.
struct TRlimits {
  rlimit Cpu;
  rlimit AddressSpace;
  rlimit Zero{0, 0};
};

// The child between fork and exec. The caller may have other threads, so
// only async-signal-safe calls are made here, and nothing is allocated.
[[noreturn]] void StartChild(const char* program, char* const* argv, int in, int out, int err,
                             const TRlimits& limits) {
  // A blocked or ignored signal would outlive exec: SIGXCPU must end the
  // child at its CPU limit, SIGPIPE end it when the caller stops reading.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGXCPU, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  if (setrlimit(RLIMIT_CPU, &limits.Cpu) != 0 ||
      setrlimit(RLIMIT_AS, &limits.AddressSpace) != 0 ||
      setrlimit(RLIMIT_CORE, &limits.Zero) != 0 ||  // no core dump
      setrlimit(RLIMIT_FSIZE, &limits.Zero) != 0)   // no file written
    _exit(kExecFailed);
  if (dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
    _exit(kExecFailed);
  // Descriptors the caller opened without close-on-exec stay behind.
  close_range(3, ~0U, 0);
  execv(program, argv);
  _exit(kExecFailed);
}

// A started child: killed and reaped when it goes, unless it was reaped.
class TChild {
 public:
  explicit TChild(pid_t pid) : FPid(pid) {}
  ~TChild() {
    if (FPid <= 0) return;
    kill(FPid, SIGKILL);
    Reap();
  }
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;

  // Its wait status once it has exited; killed at `deadline`. None when
  // it was killed or cannot be waited for.
  std::optional<int> Wait(TClock::time_point deadline);

 private:
  int Reap() {
    int status = 0;
    while (waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
    }
    FPid = 0;
    return status;
  }

  pid_t FPid;
};

std::optional<int> TChild::Wait(TClock::time_point deadline) {
  // A child that has closed its output exits at once as a rule: look
  // often at first, then less.
  auto pause = std::chrono::microseconds(100);
  for (;;) {
    int status = 0;
    const pid_t reaped = waitpid(FPid, &status, WNOHANG);
    if (reaped == FPid) {
      FPid = 0;
      return status;
    }
    if (reaped < 0 && errno != EINTR) {  // not ours to wait for
      FPid = 0;
      return std::nullopt;
    }
    if (TClock::now() >= deadline) return std::nullopt;  // killed on leaving
    const timespec sleep{0, static_cast<long>(pause.count() * 1000)};
    nanosleep(&sleep, nullptr);
    pause = std::min(pause * 2, std::chrono::microseconds(5000));
  }
}

// Milliseconds left until `deadline`, rounded up, for poll.
int MillisecondsLeft(TClock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

bool Retry(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

// Feeds `input` to the child and collects its output until it closes its
// standard output. Tells whether all went well: every byte of input taken
// (when the child wants no more, `in` is closed), output within `maxOutput`,
// no time out.
bool Exchange(TFd& in, TFd& out, std::span<const uint8_t> input, size_t maxOutput,
              TClock::time_point deadline, std::string& output) {
  size_t written = 0;
  bool inputTaken = input.empty();
  if (inputTaken) in.Close();
  char buffer[kChunk];
  while (out.Open()) {
    const int wait = MillisecondsLeft(deadline);
    if (wait == 0) return false;
    pollfd fds[2] = {{out.Get(), POLLIN, 0}, {in.Get(), POLLOUT, 0}};
    const int ready = poll(fds, in.Open() ? 2 : 1, wait);
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) continue;
    if (in.Open() && fds[1].revents != 0) {
      const size_t piece = std::min(kChunk, input.size() - written);
      // A socket, not a pipe, so that a child that stopped reading gives
      // EPIPE here instead of SIGPIPE to the whole caller.
      const ssize_t sent = send(in.Get(), input.data() + written, piece, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent > 0) {
        written += static_cast<size_t>(sent);
        if (written == input.size()) {
          inputTaken = true;
          in.Close();  // end of input
        }
      } else if (sent < 0 && !Retry(errno)) {
        in.Close();
      }
    }
    if (fds[0].revents != 0) {
      const ssize_t got = read(out.Get(), buffer, sizeof buffer);
      if (got > 0) {
        if (output.size() + static_cast<size_t>(got) > maxOutput) return false;
        output.append(buffer, static_cast<size_t>(got));
      } else if (got == 0) {
        out.Close();
      } else if (!Retry(errno)) {
        return false;
      }
    }
  }
  return inputTaken;
}

}  // namespace

std::optional<std::string> RunLimitedChild(const std::string& program,
                                           const std::vector<std::string>& args,
                                           std::span<const uint8_t> input,
                                           const TChildLimits& limits) {
  const TClock::time_point deadline = TClock::now() + limits.Timeout;
  int sockets[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return std::nullopt;
  TFd in(sockets[0]);
  TFd childIn(sockets[1]);
  int pipes[2];
  if (pipe2(pipes, O_CLOEXEC) != 0) return std::nullopt;
  TFd out(pipes[0]);
  TFd childOut(pipes[1]);
  TFd devNull(open("/dev/null", O_WRONLY | O_CLOEXEC));
  if (!devNull.Open()) return std::nullopt;

  // Everything the child needs is made before the fork.
  std::vector<std::string> strings{program};
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const rlim_t cpu = std::max(limits.CpuSeconds, 1u);
  const TRlimits rlimits{{cpu, cpu + 1}, {limits.AddressSpace, limits.AddressSpace}};

  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) StartChild(program.c_str(), argv.data(), childIn.Get(), childOut.Get(), devNull.Get(), rlimits);
  TChild child(pid);
  childIn.Close();
  childOut.Close();
  devNull.Close();
  if (fcntl(in.Get(), F_SETFL, O_NONBLOCK) != 0 || fcntl(out.Get(), F_SETFL, O_NONBLOCK) != 0)
    return std::nullopt;

  std::string output;
  if (!Exchange(in, out, input, limits.MaxOutput, deadline, output)) return std::nullopt;
  const std::optional<int> status = child.Wait(deadline);
  if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::nullopt;
  return output;
}

}  // namespace tabulon
