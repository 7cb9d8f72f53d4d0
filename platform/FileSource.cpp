/*
 * Opens a regular file read-only and serves it as a byte source with a position of its own,
 * reading through pread so that the descriptor's shared offset is never used. The constructor
 * records the size once, from fstat, and Read stops there even if the file grows later.
 * ReadFileBytes sizes its buffer from that size and keeps only what was actually read.
 */
#include "platform/FileSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Printf.h"

namespace tabulon {
namespace {

[[noreturn]] void FailOpen(const std::string& path, const char* reason) {
  throw EFileError(Printf("Cannot open file \"%s\". %s", path.c_str(), reason));
}

}  // namespace

TFileSource::TFileSource(const std::string& path) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
  // writer. The file type is checked before anything is read.
  FHandle = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (FHandle < 0) FailOpen(path, std::strerror(errno));
  struct stat info {};
  const bool statted = fstat(FHandle, &info) == 0;
  // errno is saved here because the close below may overwrite it before the reason is reported.
  const int statError = errno;
  if (!statted || !S_ISREG(info.st_mode)) {
    ::close(FHandle);
    if (!statted) FailOpen(path, std::strerror(statError));
    FailOpen(path, S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "Not a regular file");
  }
  FSize = static_cast<int64_t>(info.st_size);
}

TFileSource::~TFileSource() { ::close(FHandle); }

// A negative position becomes 0; a position past the end is kept, and Read then returns 0 bytes.
void TFileSource::Seek(int64_t position) { FPosition = std::max<int64_t>(position, 0); }

size_t TFileSource::Read(void* buffer, size_t count) {
  size_t done = 0;
  while (done < count && FPosition < FSize) {
    const ssize_t n = ::pread(FHandle, static_cast<char*>(buffer) + done, count - done,
                              static_cast<off_t>(FPosition));
    // A read interrupted by a signal is retried at the same position.
    if (n < 0 && errno == EINTR) continue;
    // On an error, or at end of file when the file has shrunk since it was opened, the bytes read
    // so far are returned.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
    FPosition += n;
  }
  return done;
}

std::string ReadFileBytes(const std::string& path) {
  TFileSource source(path);
  std::string bytes(static_cast<size_t>(source.Size()), '\0');
  // If the file shrank after opening, the string is cut to what was read.
  bytes.resize(source.Read(bytes.data(), bytes.size()));
  return bytes;
}

}  // namespace tabulon
