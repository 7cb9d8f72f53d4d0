// Replacing a file without ever leaving it half written: the bytes go to a
// new file beside the target, which takes the target's place only once
// everything is on disk.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// Given what a file holds, piece by piece, in order.
using TPieceReader = std::function<void(std::string_view piece)>;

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
  // Reads back from the new file what was appended, from byte `offset` of
  // the content to its end, and moves `offset` there: a writer can check
  // what the disk holds before Commit puts it in the target's place. For
  // a device, pipe or socket, the bytes that will be written to it.
  // EvFileError when the file can't be written or read.
  void ReadBack(int64_t& offset, const TPieceReader& piece);
  // Puts every byte on disk and the file in the target's place; EvFileError
  // when writing failed, the old file kept. Once only.
  void Commit();

 private:
  friend class TAtomicFileBatch;
  // Commit in steps, for a batch: the bytes written (not yet synced), the
  // file synced, the file in the target's place (the folder not synced).
  // Each raises EvFileError as Commit does.
  void Flush();
  void Sync(bool synced);
  void Place();
  std::string Folder() const;

  struct TState;
  std::unique_ptr<TState> FState;
};

// Many small files replaced together (an export of one file per contact):
// syncing each file and its folder on its own would cost two waits for the
// disk per file. Here the files are written, one sync of the file system
// puts them all on disk, then each takes its target's place and each folder
// is synced once. Every file is still either its old content or its whole
// new content; a failure before Commit ends leaves the files not yet
// placed as they were.
class TAtomicFileBatch {
 public:
  TAtomicFileBatch();
  // Without Commit: the files not placed keep their old content, and no
  // temporary file is left.
  ~TAtomicFileBatch();
  TAtomicFileBatch(const TAtomicFileBatch&) = delete;
  TAtomicFileBatch& operator=(const TAtomicFileBatch&) = delete;

  // The new content of `fileName`, written to its temporary file now;
  // EvFileError as TAtomicFile raises it. The file is the batch's; it may
  // be read back until Commit.
  TAtomicFile& Add(const std::string& fileName, std::string_view bytes);
  size_t Count() const { return FFiles.size(); }
  // Places every file added; EvFileError when one could not be written:
  // that one and those after it keep their old content. Then the batch is
  // empty, ready for more.
  void Commit();
  // How many files the last Commit placed (all of them, unless it failed).
  size_t Placed() const { return FPlaced; }

 private:
  std::vector<std::unique_ptr<TAtomicFile>> FFiles;
  size_t FPlaced = 0;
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
