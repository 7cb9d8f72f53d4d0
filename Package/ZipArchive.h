// TZipArchive: a ZIP archive opened for reading the parts of an OOXML or
// OpenDocument package. Everything in the archive is hostile until checked:
// the central directory is read once and checked whole (entry count against
// the file's size, duplicate names, names with "..", absolute paths or
// backslashes, encrypted entries), and every read is bounded by a budget
// in bytes so that an entry whose declared size lies, or that inflates past
// what the file's size and the format make plausible (a zip bomb), fails
// with a message instead of taking the machine's memory.
//
// Reads are const and keep no state between calls, so that several parts
// may be streamed one after the other (or the sheet part on a thread of
// its own while the caller parses).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon {

struct TZipEntry {
  std::string Name;           // as stored, '/'-separated, no leading '/'
  uint64_t Size = 0;          // the size the archive declares, inflated
  uint64_t CompressedSize = 0;
  bool Encrypted = false;
  // Why the entry is never read ("is encrypted", "has an absolute path"),
  // empty when it may be: an entry is refused alone, so that a package
  // holding one odd entry still opens.
  std::string Fault;
};

class TZipArchive {
 public:
  // Opens the archive at `path`; fails with EPackageError saying what is
  // wrong (not a ZIP archive, truncated, a damaged or lying directory).
  static std::unique_ptr<TZipArchive> Open(const std::string& path);
  virtual ~TZipArchive();

  // The entries in the directory's order (the first one is an OpenDocument
  // package's "mimetype").
  virtual const std::vector<TZipEntry>& Entries() const = 0;
  // The entry of that exact name, null when there is none. OPC part names
  // compare without regard to ASCII case: `ignoreCase` asks for that.
  virtual const TZipEntry* Find(std::string_view name, bool ignoreCase = false) const = 0;

  // The entry's bytes, inflated. Fails when the entry is missing,
  // encrypted, damaged, or inflates past `budget` bytes.
  virtual std::string Read(std::string_view name, uint64_t budget) const = 0;
  // The entry's bytes, inflated, handed to `sink` in chunks as they come
  // (never all at once), with the same failures as Read.
  virtual void Stream(std::string_view name, uint64_t budget,
                      const std::function<void(std::string_view chunk)>& sink) const = 0;

  // The archive file's size in bytes, which budgets are tied to.
  virtual uint64_t FileSize() const = 0;
};

// True when the file at `path` begins as a ZIP archive does ("PK\3\4", or
// the "PK\5\6" of an empty one). Reads at most a few bytes.
bool LooksLikeZip(const std::string& path);

}  // namespace tabulon
