// A byte source over a file opened for reading only. Other readers and
// writers may keep the file open meanwhile (nothing is locked).
#pragma once

#include <stdexcept>
#include <string>

#include "platform/ByteSource.h"

namespace tabulon {

// The file could not be opened or read; what() names the file and the cause.
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TFileSource : public TByteSource {
 public:
  // Opens a regular file. Fails with EFileError: "Cannot open file
  // "<path>". <reason>", the reason being the system's ("No such file or
  // directory", "Is a directory") or "Not a regular file" for a device, a
  // pipe or a socket. Opening never waits: a FIFO without a writer is
  // refused at once.
  explicit TFileSource(const std::string& path);
  ~TFileSource() override;
  TFileSource(const TFileSource&) = delete;
  TFileSource& operator=(const TFileSource&) = delete;

  int64_t Size() const override { return FSize; }
  int64_t Position() const override { return FPosition; }
  void Seek(int64_t position) override;
  size_t Read(void* buffer, size_t count) override;

 private:
  int FHandle = -1;
  int64_t FSize = 0;
  int64_t FPosition = 0;
};

// The whole content of a regular file, opened as TFileSource opens it (so a
// directory or a FIFO is refused at once with EFileError).
std::string ReadFileBytes(const std::string& path);

}  // namespace tabulon
