// A stand-in for tabulon-metafile-svg that misbehaves on request, for the
// tests of the child runner. The first line of its input names what it
// does:
//   svg     reads the rest, writes a small SVG, exits 0
//   echo    writes back what it reads while it reads (and noise to
//           standard error), exits 0
//   crash   dies of SIGSEGV          abort   dies of SIGABRT
//   hang    sleeps for ten minutes   spin    burns CPU time for ever
//   flood   writes for ever          eat     fills 2 GiB of memory
//   noread  writes a small SVG and exits 0 without reading the rest
//   fail    reads the rest, writes a small SVG, exits 3
//   limits  reads the rest and writes, one per line: its CPU time, address
//           space, core and file size limits (soft), the number of its
//           descriptors above 2, and where its standard error goes
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>";

void WriteAll(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(STDOUT_FILENO, data, size);
    if (n <= 0) std::exit(4);
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void Write(const std::string& text) { WriteAll(text.data(), text.size()); }

std::string ReadLine() {
  std::string line;
  char c;
  while (line.size() < 16 && read(STDIN_FILENO, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

void ReadRest() {
  char buffer[65536];
  while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
  }
}

std::string Limit(int resource) {
  rlimit limit{};
  getrlimit(resource, &limit);
  return limit.rlim_cur == RLIM_INFINITY ? "unlimited" : std::to_string(limit.rlim_cur);
}

int DescriptorsAbove2() {
  int count = 0;
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return -1;
  const int own = dirfd(fds);
  while (const dirent* entry = readdir(fds)) {
    const int fd = std::atoi(entry->d_name);
    if (entry->d_name[0] != '.' && fd > 2 && fd != own) ++count;
  }
  closedir(fds);
  return count;
}

std::string StandardErrorTarget() {
  char target[256] = {};
  const ssize_t n = readlink("/proc/self/fd/2", target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : "?";
}

}  // namespace

int main() {
  const std::string mode = ReadLine();
  if (mode == "svg") {
    ReadRest();
    Write(kSvg);
  } else if (mode == "echo") {
    const std::string noise(1 << 20, 'x');
    if (write(STDERR_FILENO, noise.data(), noise.size()) < 0) return 5;
    char buffer[4096];
    for (ssize_t n; (n = read(STDIN_FILENO, buffer, sizeof buffer)) > 0;)
      WriteAll(buffer, static_cast<size_t>(n));
  } else if (mode == "crash") {
    raise(SIGSEGV);
  } else if (mode == "abort") {
    std::abort();
  } else if (mode == "hang") {
    sleep(600);
  } else if (mode == "spin") {
    volatile unsigned long turns = 0;
    for (;;) turns = turns + 1;
  } else if (mode == "flood") {
    const std::string block(65536, 'x');
    for (;;) Write(block);
  } else if (mode == "eat") {
    const size_t size = size_t{2} << 30;
    char* memory = static_cast<char*>(std::malloc(size));
    if (memory == nullptr) return 1;
    std::memset(memory, 1, size);
    Write(kSvg);
  } else if (mode == "noread") {
    Write(kSvg);
  } else if (mode == "fail") {
    ReadRest();
    Write(kSvg);
    return 3;
  } else if (mode == "limits") {
    ReadRest();
    Write(Limit(RLIMIT_CPU) + "\n" + Limit(RLIMIT_AS) + "\n" + Limit(RLIMIT_CORE) + "\n" +
          Limit(RLIMIT_FSIZE) + "\n" + std::to_string(DescriptorsAbove2()) + "\n" +
          StandardErrorTarget() + "\n");
  } else {
    return 2;
  }
  return 0;
}
