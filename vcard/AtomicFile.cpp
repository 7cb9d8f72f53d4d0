#include "vcard/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Printf.h"
#include "vcard/Errors.h"

namespace tabulon {
// Not anonymous: TAtomicFile::TState holds these classes, and a member of a
// class with linkage should not have a type without it.
namespace atomic_file_parts {

namespace fs = std::filesystem;

[[noreturn]] void ThrowCreateError(const std::string& fileName, int error) {
  throw EvFileError(Printf("Cannot create file \"%s\". %s", fileName.c_str(), std::strerror(error)));
}

[[noreturn]] void ThrowWriteError(const std::string& fileName, int error) {
  throw EvFileError(Printf("Error writing file \"%s\". %s", fileName.c_str(), std::strerror(error)));
}

[[noreturn]] void ThrowReadBackError(const std::string& fileName, int error) {
  throw EvFileError(Printf("Cannot read back file \"%s\". %s", fileName.c_str(), std::strerror(error)));
}

// The path that `fileName` ends at once every symbolic link along its last
// component is followed (the final target need not exist yet).
fs::path FollowLinks(const std::string& fileName) {
  constexpr int kMaxLinks = 40;  // as the kernel allows
  fs::path path(fileName);
  for (int hops = 0;; ++hops) {
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (hops == kMaxLinks) ThrowCreateError(fileName, ELOOP);
    std::error_code error;
    const fs::path target = fs::read_symlink(path, error);
    if (error) ThrowCreateError(fileName, error.value());
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
}

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// The name of the temporary file: hidden, beside the target, named after
// it unless that name would pass the usual 255-byte limit of a name.
std::string TempName(const fs::path& target) {
  constexpr size_t kMaxNameBytes = 255;
  constexpr std::string_view kSuffix = ".XXXXXX";
  std::string name = "." + target.filename().string();
  if (name.size() + kSuffix.size() > kMaxNameBytes) name = ".vcard-save";
  return (target.parent_path() / (name + std::string(kSuffix))).string();
}

// The temporary file, removed unless Keep() was called.
class TempFile {
 public:
  explicit TempFile(const fs::path& target) : FPath(TempName(target)) {
    FFd = mkstemp(FPath.data());
    FCreated = FFd >= 0;
  }
  ~TempFile() {
    if (FFd >= 0) close(FFd);
    // A failed mkstemp leaves in FPath a name that may be another's file.
    if (FCreated && !FKept) unlink(FPath.c_str());
  }
  bool Opened() const { return FFd >= 0; }
  int Fd() const { return FFd; }
  const std::string& Path() const { return FPath; }
  // Closes the file; false with errno set when the close reports an error.
  bool Close() {
    const int fd = FFd;
    FFd = -1;
    return close(fd) == 0;
  }
  void Keep() { FKept = true; }

 private:
  std::string FPath;
  int FFd = -1;
  bool FCreated = false;
  bool FKept = false;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Gathers the pieces into blocks of a fixed size, each written to the file
// as it fills; a write error is kept and reported once the content is made.
class TFileBlocks final : public TByteSink {
 public:
  explicit TFileBlocks(int fd) : FFd(fd) { FBlock.reserve(kBlockSize); }
  void Append(std::string_view bytes) override {
    if (FBlock.size() + bytes.size() > kBlockSize) Flush();
    if (bytes.size() >= kBlockSize) {
      Write(bytes);
    } else {
      FBlock.append(bytes);
    }
  }
  // False with errno set when a write failed.
  bool Finish() {
    Flush();
    if (FError != 0) errno = FError;
    return FError == 0;
  }

 private:
  static constexpr size_t kBlockSize = size_t{256} << 10;
  // The system is asked to start writing the file to disk every few
  // megabytes, while the rest is still being made: the fsync at the end
  // then waits for the last few only.
  static constexpr off_t kWritebackSize = off_t{4} << 20;
  void Flush() {
    Write(FBlock);
    FBlock.clear();
  }
  void Write(std::string_view bytes) {
    if (FError == 0 && !WriteAll(FFd, bytes)) FError = errno;
    FWritten += static_cast<off_t>(bytes.size());
    if (FWritten - FWrittenBack >= kWritebackSize) {
      // Only a hint: a system that can't take it syncs it all at the end.
      sync_file_range(FFd, FWrittenBack, FWritten - FWrittenBack, SYNC_FILE_RANGE_WRITE);
      FWrittenBack = FWritten;
    }
  }

  int FFd;
  int FError = 0;
  std::string FBlock;
  off_t FWritten = 0;
  off_t FWrittenBack = 0;  // what the system was asked to write back
};

// The whole content, for a target that is written in place.
class TStringSink final : public TByteSink {
 public:
  void Append(std::string_view bytes) override { FBytes.append(bytes); }
  const std::string& Bytes() const { return FBytes; }

 private:
  std::string FBytes;
};

// Makes the rename itself durable; a folder that can't be synced changes
// nothing about the save.
fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

void SyncFolderItself(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

void SyncFolder(const fs::path& target) { SyncFolderItself(FolderOf(target)); }

// A device, pipe or socket has no content to keep and must stay what it is
// (renaming a file over /dev/null would replace the device): the bytes are
// written to it as to any stream.
void WriteInPlace(const std::string& fileName, std::string_view bytes) {
  const int fd = open(fileName.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) ThrowCreateError(fileName, errno);
  const bool written = WriteAll(fd, bytes);
  const int error = errno;
  if (close(fd) != 0 && written) ThrowWriteError(fileName, errno);
  if (!written) ThrowWriteError(fileName, error);
}

}  // namespace atomic_file_parts

using namespace atomic_file_parts;

struct TAtomicFile::TState {
  std::string FileName;
  // A device, pipe or socket: the whole content, written at Commit.
  bool InPlace = false;
  TStringSink Whole;
  // A file: the temporary file and the blocks written to it.
  fs::path Target;
  std::unique_ptr<TempFile> Temp;
  std::unique_ptr<TFileBlocks> Blocks;
  std::string ReadBuffer;  // ReadBack's
  bool Committed = false;
};

TAtomicFile::TAtomicFile(const std::string& fileName) : FState(std::make_unique<TState>()) {
  TState& s = *FState;
  s.FileName = fileName;
  if (fileName.empty()) ThrowCreateError(fileName, ENOENT);
  // Through every link, as the system follows them (/dev/stdout included).
  struct stat found{};
  if (stat(fileName.c_str(), &found) == 0 && !S_ISREG(found.st_mode) && !S_ISDIR(found.st_mode)) {
    s.InPlace = true;
    return;
  }
  s.Target = FollowLinks(fileName);

  struct stat old{};
  const bool exists = stat(s.Target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) ThrowCreateError(fileName, EISDIR);
  // Replacing a file one may not write would bypass its protection.
  if (exists && access(s.Target.c_str(), W_OK) != 0) ThrowCreateError(fileName, errno);

  s.Temp = std::make_unique<TempFile>(s.Target);
  if (!s.Temp->Opened()) ThrowCreateError(fileName, errno);

  if (exists) {
    // Keeping the owner needs privileges; without them the file becomes
    // ours. Before the mode: a change of owner clears set-id bits.
    const int ignored = fchown(s.Temp->Fd(), old.st_uid, old.st_gid);
    (void)ignored;
  }
  const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (fchmod(s.Temp->Fd(), mode) != 0) ThrowCreateError(fileName, errno);
  s.Blocks = std::make_unique<TFileBlocks>(s.Temp->Fd());
}

TAtomicFile::~TAtomicFile() = default;

void TAtomicFile::Append(std::string_view bytes) {
  if (FState->InPlace) {
    FState->Whole.Append(bytes);
  } else {
    FState->Blocks->Append(bytes);
  }
}

void TAtomicFile::ReadBack(int64_t& offset, const TPieceReader& piece) {
  TState& s = *FState;
  if (s.InPlace) {
    const std::string& whole = s.Whole.Bytes();
    if (offset < 0 || static_cast<uint64_t>(offset) > whole.size()) offset = static_cast<int64_t>(whole.size());
    piece(std::string_view(whole).substr(static_cast<size_t>(offset)));
    offset = static_cast<int64_t>(whole.size());
    return;
  }
  Flush();
  // Bounded by what the file holds now: a file that grows under us can't
  // keep the loop going.
  struct stat st{};
  if (fstat(s.Temp->Fd(), &st) != 0) ThrowReadBackError(s.FileName, errno);
  // Kept from call to call: a file read back chunk after chunk costs one
  // buffer, not one allocation (and page faults) per chunk.
  constexpr int64_t kPiece = int64_t{256} << 10;
  std::string& buffer = s.ReadBuffer;
  const auto size = static_cast<size_t>(std::clamp<int64_t>(st.st_size - offset, 0, kPiece));
  if (buffer.size() < size) buffer.resize(size);
  while (offset < st.st_size) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(st.st_size - offset, static_cast<int64_t>(buffer.size())));
    const ssize_t got = pread(s.Temp->Fd(), buffer.data(), want, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowReadBackError(s.FileName, errno);
    if (got == 0) break;  // cut short under us: what is there is checked
    offset += got;
    piece(std::string_view(buffer.data(), static_cast<size_t>(got)));
  }
}

void TAtomicFile::Commit() {
  TState& s = *FState;
  if (s.Committed) return;
  Flush();
  Sync(false);
  Place();
  if (!s.InPlace) SyncFolder(s.Target);
}

void TAtomicFile::Flush() {
  TState& s = *FState;
  if (!s.InPlace && !s.Blocks->Finish()) {
    s.Committed = true;
    ThrowWriteError(s.FileName, errno);
  }
}

void TAtomicFile::Sync(bool synced) {
  TState& s = *FState;
  if (s.InPlace) return;
  if ((!synced && fsync(s.Temp->Fd()) != 0) || !s.Temp->Close()) {
    s.Committed = true;
    ThrowWriteError(s.FileName, errno);
  }
}

void TAtomicFile::Place() {
  TState& s = *FState;
  s.Committed = true;
  if (s.InPlace) {
    WriteInPlace(s.FileName, s.Whole.Bytes());
    return;
  }
  if (rename(s.Temp->Path().c_str(), s.Target.c_str()) != 0) ThrowCreateError(s.FileName, errno);
  s.Temp->Keep();
}

std::string TAtomicFile::Folder() const {
  const TState& s = *FState;
  if (s.InPlace) return {};
  return FolderOf(s.Target).string();
}

TAtomicFileBatch::TAtomicFileBatch() = default;
TAtomicFileBatch::~TAtomicFileBatch() = default;

TAtomicFile& TAtomicFileBatch::Add(const std::string& fileName, std::string_view bytes) {
  auto file = std::make_unique<TAtomicFile>(fileName);
  file->Append(bytes);
  file->Flush();
  FFiles.push_back(std::move(file));
  return *FFiles.back();
}

void TAtomicFileBatch::Commit() {
  FPlaced = 0;
  // One sync of the file system the files are on puts them all on disk;
  // where it fails, each file is synced on its own.
  bool synced = false;
  for (const auto& file : FFiles) {
    if (!file->FState->InPlace) {
      synced = syncfs(file->FState->Temp->Fd()) == 0;
      break;
    }
  }
  for (const auto& file : FFiles) file->Sync(synced);
  std::vector<std::string> folders;
  for (const auto& file : FFiles) {
    file->Place();
    ++FPlaced;
    std::string folder = file->Folder();
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(std::move(folder));
    }
  }
  for (const std::string& folder : folders) SyncFolderItself(folder);
  FFiles.clear();
}

void SaveFileAtomically(const std::string& fileName, std::string_view bytes) {
  SaveFileAtomically(fileName, [bytes](TByteSink& sink) { sink.Append(bytes); });
}

void SaveFileAtomically(const std::string& fileName, const TFileContent& content) {
  TAtomicFile file(fileName);
  content(file);
  file.Commit();
}

}  // namespace tabulon
