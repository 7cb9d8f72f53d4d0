// Replacing a file without ever leaving it half written: the bytes go to a
// new file beside the target, which takes the target's place only once
// everything is on disk.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tabulon {

// Where a file's content goes, piece by piece, in order.
class TByteSink {
 public:
  virtual void Append(std::string_view bytes) = 0;

 protected:
  ~TByteSink() = default;
};

// Produces a file's content into the sink it is given.
using TFileContent = std::function<void(TByteSink&)>;

// A file being replaced: the bytes appended go to a new file beside the
// target, which takes the target's place at Commit. Destroyed without a
// Commit (a failure on the way), it leaves the old file as it was and no
// temporary file behind. The rules on links, permission bits and devices
// are those of SaveFileAtomically below.
class TAtomicFile final : public TByteSink {
 public:
  // Creates the temporary file; EvFileError when it can't be created (a
  // missing folder, a folder one may not write, a target that is a folder
  // or a file one may not write).
  explicit TAtomicFile(const std::string& fileName);
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  void Append(std::string_view bytes) override;
  // Puts every byte on disk and the file in the target's place; EvFileError
  // when writing failed, the old file kept. Once only.
  void Commit();

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

// Writes `bytes` as the content of `fileName`. A symbolic link is followed
// (the file it points to is replaced, the link stays); a replaced file
// keeps its permission bits, a new one gets 0666 less the umask. Any
// failure raises EvFileError and leaves the old file as it was, with no
// temporary file left behind. A device, pipe or socket is written to as
// it is, never replaced.
void SaveFileAtomically(const std::string& fileName, std::string_view bytes);
// The same for content made while it is written (megabytes of contacts need
// not be held whole): a failure of `content`, an exception, leaves the old
// file as it was. A device, pipe or socket gets the content only once the
// whole of it was made, as it can't be taken back.
void SaveFileAtomically(const std::string& fileName, const TFileContent& content);

}  // namespace tabulon
