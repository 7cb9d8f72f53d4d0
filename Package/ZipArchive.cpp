// TZipArchive over libzip. libzip reads the central directory, checks it
// against the local headers (ZIP_CHECKCONS) and inflates through zlib; what
// it does not do for us is decide what a hostile archive may cost, so the
// checks here are ours: the entry count against the file's size, names
// that could point outside a package, duplicate names, encrypted entries,
// and a budget enforced on the bytes actually inflated (the size an entry
// declares is never trusted to size anything).
#include "Package/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "Package/PackageError.h"

namespace tabulon {

namespace {

// The smallest central directory record: a directory claiming more entries
// than the file could hold at that size is lying.
constexpr uint64_t kMinDirectoryRecord = 46;
// Bytes handed to a sink at a time: large enough that inflating is not
// dominated by calls, small enough to stay in cache.
constexpr size_t kChunk = 64 * 1024;

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

// Why a name cannot be a part of a package, empty when it can: a part
// never climbs out of the package, never starts at the root of a disk,
// and is '/'-separated (a backslash is how Windows tools smuggle a
// folder past a check for '/').
std::string NameFault(std::string_view name) {
  if (name.empty()) return "has no name";
  if (name.find('\0') != std::string_view::npos) return "has a name holding a NUL character";
  if (name.find('\\') != std::string_view::npos) return "has a name holding a backslash";
  if (name.front() == '/') return "has an absolute path";
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    return "has a path starting with a drive letter";
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return "has a path leading out of the package (\"..\")";
    start = end + 1;
  }
  return {};
}

std::string OpenFailure(const std::string& path, int code) {
  const std::string file = Quoted(std::filesystem::path(path).filename().string());
  switch (code) {
    case ZIP_ER_OPEN:
      return "The file " + file + " cannot be opened.";
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
      return "The file " + file + " cannot be read.";
    case ZIP_ER_NOZIP:
      return "The file " + file +
             " is not a complete ZIP archive: the directory at its end is missing (the file may be cut short).";
    case ZIP_ER_INCONS:
      return "The file " + file +
             " is a damaged ZIP archive: its directory does not agree with its entries (the file may be cut short).";
    case ZIP_ER_EXISTS:
      return "The file " + file + " is a damaged ZIP archive: it holds two entries of the same name.";
    case ZIP_ER_MULTIDISK:
      return "The file " + file + " is one part of a ZIP archive split over several files.";
    case ZIP_ER_MEMORY:
      return "The file " + file + " holds a ZIP directory too large to read.";
    default: {
      zip_error_t error;
      zip_error_init_with_code(&error, code);
      std::string message = "The file " + file + " is a damaged ZIP archive (" + zip_error_strerror(&error) + ").";
      zip_error_fini(&error);
      return message;
    }
  }
}

struct TZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct TZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

class TLibZipArchive final : public TZipArchive {
 public:
  explicit TLibZipArchive(const std::string& path) {
    std::error_code error;
    FFileSize = std::filesystem::file_size(path, error);
    if (error) throw EPackageError(OpenFailure(path, ZIP_ER_OPEN));
    // From here on the file exists, so libzip's "no such file" means a
    // directory record pointing at a ZIP64 field that is not there.
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) throw EPackageError(OpenFailure(path, code));
    FArchive.reset(archive);
    ReadDirectory(path);
  }

  const std::vector<TZipEntry>& Entries() const override { return FEntries; }

  const TZipEntry* Find(std::string_view name, bool ignoreCase) const override {
    const auto exact = FByName.find(std::string(name));
    if (exact != FByName.end()) return &FEntries[exact->second];
    if (!ignoreCase) return nullptr;
    const auto folded = FByFoldedName.find(LowerAscii(name));
    if (folded == FByFoldedName.end()) return nullptr;
    // Two entries differing only in case leave an OPC name ambiguous: the
    // package is not one a conforming writer makes, and guessing would let
    // a hidden part stand in for the real one.
    if (folded->second == kAmbiguous)
      throw EPackageError("The package holds several entries named " + Quoted(name) +
                          " (differing only in case); none of them is read.");
    return &FEntries[folded->second];
  }

  std::string Read(std::string_view name, uint64_t budget) const override {
    std::string bytes;
    const TZipEntry& entry = Readable(name);
    // Reserve what the entry declares only up to the budget and a modest
    // bound: the declaration may lie, and growth past it costs little.
    bytes.reserve(static_cast<size_t>(std::min<uint64_t>({entry.Size, budget, uint64_t{64} << 20})));
    Stream(name, budget, [&](std::string_view chunk) { bytes.append(chunk); });
    return bytes;
  }

  void Stream(std::string_view name, uint64_t budget,
              const std::function<void(std::string_view chunk)>& sink) const override {
    const TZipEntry& entry = Readable(name);
    // An entry that says it is larger than the budget is refused before a
    // byte is inflated; one that says less is held to what it says.
    if (entry.Size > budget) throw EPackageError(OverBudget(entry.Name, budget));
    const zip_uint64_t index = FIndex[static_cast<size_t>(&entry - FEntries.data())];
    std::unique_ptr<zip_file_t, TZipFileCloser> file;
    {
      std::lock_guard lock(FMutex);
      file.reset(zip_fopen_index(FArchive.get(), index, 0));
      if (!file) throw EPackageError(EntryFailure(entry.Name, zip_get_error(FArchive.get())));
    }
    std::vector<char> buffer(kChunk);
    uint64_t total = 0;
    for (;;) {
      zip_int64_t got = 0;
      {
        std::lock_guard lock(FMutex);
        got = zip_fread(file.get(), buffer.data(), buffer.size());
        if (got < 0) throw EPackageError(EntryFailure(entry.Name, zip_file_get_error(file.get())));
      }
      if (got == 0) break;
      total += static_cast<uint64_t>(got);
      if (total > budget) throw EPackageError(OverBudget(entry.Name, budget));
      if (total > entry.Size) throw EPackageError(SizeLies(entry.Name));
      sink(std::string_view(buffer.data(), static_cast<size_t>(got)));
    }
    if (total != entry.Size) throw EPackageError(SizeLies(entry.Name));
  }

  uint64_t FileSize() const override { return FFileSize; }

 private:
  static constexpr size_t kAmbiguous = static_cast<size_t>(-1);

  void ReadDirectory(const std::string& path) {
    const zip_int64_t count = zip_get_num_entries(FArchive.get(), 0);
    if (count < 0 || static_cast<uint64_t>(count) > FFileSize / kMinDirectoryRecord + 1)
      throw EPackageError(OpenFailure(path, ZIP_ER_INCONS));
    FEntries.reserve(static_cast<size_t>(count));
    FIndex.reserve(static_cast<size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
      zip_stat_t stat;
      zip_stat_init(&stat);
      if (zip_stat_index(FArchive.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
          !(stat.valid & ZIP_STAT_NAME))
        throw EPackageError(OpenFailure(path, ZIP_ER_INCONS));
      TZipEntry entry;
      entry.Name = stat.name;
      entry.Size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
      entry.CompressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
      entry.Encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
      entry.Fault = NameFault(entry.Name);
      if (entry.Fault.empty() && entry.Encrypted) entry.Fault = "is encrypted";
      const size_t position = FEntries.size();
      if (!FByName.emplace(entry.Name, position).second)
        throw EPackageError("The file " + Quoted(std::filesystem::path(path).filename().string()) +
                            " is a damaged ZIP archive: it holds two entries named " + Quoted(entry.Name) + ".");
      auto [folded, inserted] = FByFoldedName.emplace(LowerAscii(entry.Name), position);
      if (!inserted) folded->second = kAmbiguous;
      FEntries.push_back(std::move(entry));
      FIndex.push_back(static_cast<zip_uint64_t>(i));
    }
  }

  const TZipEntry& Readable(std::string_view name) const {
    const TZipEntry* entry = Find(name, false);
    if (!entry) throw EPackageError("The package has no entry named " + Quoted(name) + ".");
    if (!entry->Fault.empty())
      throw EPackageError("The entry " + Quoted(entry->Name) + " " + entry->Fault + "; it is not read.");
    return *entry;
  }

  static std::string OverBudget(const std::string& name, uint64_t budget) {
    char megabytes[32];
    std::snprintf(megabytes, sizeof megabytes, "%.1f MB", static_cast<double>(budget) / 1e6);
    return "The entry " + Quoted(name) + " inflates to more than " + megabytes +
           ", more than a file of this size plausibly holds; it is not read.";
  }

  static std::string SizeLies(const std::string& name) {
    return "The entry " + Quoted(name) + " is damaged: it inflates to a size other than its directory declares.";
  }

  static std::string EntryFailure(const std::string& name, zip_error_t* error) {
    const int code = zip_error_code_zip(error);
    switch (code) {
      case ZIP_ER_CRC:
        return "The entry " + Quoted(name) + " is damaged: its checksum does not match its bytes.";
      case ZIP_ER_COMPNOTSUPP:
        return "The entry " + Quoted(name) + " is compressed in a way that cannot be read here.";
      case ZIP_ER_ENCRNOTSUPP:
      case ZIP_ER_NOPASSWD:
      case ZIP_ER_WRONGPASSWD:
        return "The entry " + Quoted(name) + " is encrypted; it is not read.";
      case ZIP_ER_EOF:
      case ZIP_ER_READ:
      case ZIP_ER_SEEK:
        return "The entry " + Quoted(name) + " is cut short: the archive ends before its bytes do.";
      default:
        return "The entry " + Quoted(name) + " is damaged (" + zip_error_strerror(error) + ").";
    }
  }

  std::unique_ptr<zip_t, TZipCloser> FArchive;
  // libzip's archive is not safe for threads; reads of different entries
  // take turns at it chunk by chunk, so that a part may stream on a
  // thread of its own while another is read.
  mutable std::mutex FMutex;
  uint64_t FFileSize = 0;
  std::vector<TZipEntry> FEntries;
  std::vector<zip_uint64_t> FIndex;
  std::unordered_map<std::string, size_t> FByName;
  std::unordered_map<std::string, size_t> FByFoldedName;
};

}  // namespace

TZipArchive::~TZipArchive() = default;

std::unique_ptr<TZipArchive> TZipArchive::Open(const std::string& path) {
  return std::make_unique<TLibZipArchive>(path);
}

bool LooksLikeZip(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char magic[4] = {};
  if (!file.read(magic, sizeof magic)) return false;
  return magic[0] == 'P' && magic[1] == 'K' &&
         ((magic[2] == 3 && magic[3] == 4) || (magic[2] == 5 && magic[3] == 6));
}

}  // namespace tabulon
