#include "app/layout/ContactFiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

#include "platform/Printf.h"
#include "platform/TextEncoding.h"
#include "platform/UnicodeNormal.h"
#include "vcard/AtomicFile.h"
#include "vcard/Errors.h"

namespace tabulon {
namespace {

namespace fs = std::filesystem;

using TNoteKind = TContactFilesNote::TKind;

// Files of one contact each are put in place this many at a time: each
// batch costs one sync of the disk instead of two per file, and holds
// that many files open.
constexpr size_t kBatchFiles = 256;

enum class TEntryKind { Missing, Plain, Other };

// What `path` is, without following a link.
TEntryKind EntryKind(const std::string& path, struct stat* st = nullptr) {
  struct stat found{};
  if (lstat(path.c_str(), &found) != 0) return errno == ENOENT ? TEntryKind::Missing : TEntryKind::Other;
  if (st != nullptr) *st = found;
  return S_ISREG(found.st_mode) ? TEntryKind::Plain : TEntryKind::Other;
}

std::string Join(const std::string& folder, std::string_view name) {
  return (fs::path(folder) / fs::path(std::string(name))).string();
}

// Makes `folder` when missing (not its parents); EvFileError when it can't
// be made or is not a folder.
void MakeFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0777) == 0) return;
  const int error = errno;
  struct stat st{};
  if (error == EEXIST && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
  if (error == EEXIST) {
    throw EvFileError(Printf("Cannot create folder \"%s\". It is a file, not a folder.", folder.c_str()));
  }
  throw EvFileError(Printf("Cannot create folder \"%s\". %s", folder.c_str(), std::strerror(error)));
}

// The names in `folder`, links and subfolders included, none followed.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  std::vector<std::string> names;
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  if (error) {
    throw EvFileError(Printf("Cannot read folder \"%s\". %s", folder.c_str(), error.message().c_str()));
  }
  return names;
}

// The number of a split file: three digits while they fit.
std::string FileNumber(int64_t number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits;
}

}  // namespace

std::optional<TFileLayout> FileLayoutFromName(std::string_view name) {
  if (name == "single") return TFileLayout::Single;
  if (name == "per-contact") return TFileLayout::PerContact;
  if (name == "split") return TFileLayout::Split;
  return std::nullopt;
}

struct TContactFiles::TState {
  TFileLayout Layout = TFileLayout::Single;
  int64_t PerFile = 0;
  std::string Path;      // Single: the file
  std::string Folder;    // PerContact, Split
  std::string Stem;      // Split: the files' stem
  std::string ListPath;  // the list of files written

  TWrittenList Earlier;  // the earlier export's files that are still ours
  TUniqueFileNames Names;
  std::vector<TWrittenFile> Written;
  // The key of each name written (CaseFoldedNfcUtf8) and the name.
  std::unordered_map<std::string, std::string> WrittenKeys;
  std::vector<TContactFilesNote> Notes;

  // PerContact: the files written but not yet in place, synced together.
  TAtomicFileBatch Batch;
  std::vector<std::pair<std::string, std::u16string>> Pending;  // name, UID
  std::unique_ptr<TAtomicFile> Current;  // Single, Split: the file being written
  std::string CurrentPath;
  int64_t InCurrent = 0;                 // contacts in it
  TContactFilesCheck* Check = nullptr;
  int64_t ReadBackAt = 0;                // what the check was given of Current
  int64_t FileCount = 0;                 // Split: files begun
  bool Finished = false;

  void Note(TNoteKind kind, std::string message) { Notes.push_back({kind, std::move(message)}); }
  void Begin();
  std::string NextName(std::string_view stem);
  void Record(const std::string& name, std::u16string_view uid, int64_t contacts);
  void CommitSplitFile();
  void ReadBackCurrent();
  void CheckCurrent();
  void CommitBatch();
  std::vector<std::string> DeleteEarlier(std::vector<TWrittenFile>& kept);
  void SaveList(const std::vector<TWrittenFile>& files);
};

// Reads the earlier list and the folder: every name in the folder is taken
// but the plain files the earlier export wrote.
void TContactFiles::TState::Begin() {
  TWrittenList list = ReadWrittenList(ListPath);
  for (std::string& problem : list.Problems) Note(TNoteKind::ListProblem, std::move(problem));
  std::unordered_set<std::string> ours;
  for (TWrittenFile& file : list.Files) {
    const TEntryKind kind = EntryKind(Join(Folder, file.Name));
    if (kind == TEntryKind::Other) {
      Note(TNoteKind::ListProblem,
           Printf("\"%s\" is no longer a plain file; it is left alone.", Join(Folder, file.Name).c_str()));
      continue;
    }
    ours.insert(file.Name);
    Earlier.Files.push_back(std::move(file));
  }
  // In NFC: a folder of macOS may give back in NFD the name written in NFC.
  // Not ignoring case: on Linux "anna.vcf" beside our "Anna.vcf" is another's.
  for (const std::string& name : FolderNames(Folder)) {
    if (ours.count(NfcUtf8(FromUtf8(name))) == 0) Names.Take(name);
  }
}

std::string TContactFiles::TState::NextName(std::string_view stem) {
  bool collided = false;
  std::string name = Names.Next(stem, kCardFileExtension, &collided);
  if (collided) {
    Note(TNoteKind::NameTaken,
         Printf("\"%s\" is a file this program did not write, so it is left alone: the contact is "
                "written to \"%s\".",
                Join(Folder, std::string(stem) + std::string(kCardFileExtension)).c_str(),
                Join(Folder, name).c_str()));
  }
  return name;
}

void TContactFiles::TState::Record(const std::string& name, std::u16string_view uid, int64_t contacts) {
  TWrittenFile file;
  file.Name = name;
  file.Uid = ToUtf8(uid);
  file.Contacts = contacts;
  WrittenKeys.emplace(CaseFoldedNfcUtf8(name), name);
  Written.push_back(std::move(file));
}

void TContactFiles::TState::ReadBackCurrent() {
  if (Check == nullptr || !Current) return;
  Current->ReadBack(ReadBackAt, [this](std::string_view bytes) { Check->Read(CurrentPath, bytes); });
}

void TContactFiles::TState::CheckCurrent() {
  if (Check == nullptr || !Current) return;
  ReadBackCurrent();
  Check->FileEnd(CurrentPath, InCurrent);
}

void TContactFiles::TState::CommitSplitFile() {
  if (!Current) return;
  CheckCurrent();
  Current->Commit();
  Current.reset();
  Written.back().Contacts = InCurrent;
}

void TContactFiles::TState::CommitBatch() {
  try {
    Batch.Commit();
  } catch (...) {
    // Those placed are written, and listed as such if the export stops here.
    for (size_t i = 0; i < Batch.Placed(); ++i) Record(Pending[i].first, Pending[i].second, 0);
    Pending.clear();
    throw;
  }
  for (const auto& [name, uid] : Pending) Record(name, uid, 0);
  Pending.clear();
}

// Deletes the earlier export's files that this one did not write; those
// that could not be deleted go to `kept`, to be tried again next time.
std::vector<std::string> TContactFiles::TState::DeleteEarlier(std::vector<TWrittenFile>& kept) {
  std::vector<std::string> deleted;
  for (TWrittenFile& file : Earlier.Files) {
    const std::string path = Join(Folder, file.Name);
    struct stat old{};
    const TEntryKind kind = EntryKind(path, &old);
    if (kind == TEntryKind::Missing) continue;
    const auto same = WrittenKeys.find(CaseFoldedNfcUtf8(file.Name));
    if (same != WrittenKeys.end()) {
      if (same->second == file.Name) continue;  // replaced
      // Another case of a name written now: where the system ignores case
      // that is the file just written, which must stay.
      struct stat now{};
      if (EntryKind(Join(Folder, same->second), &now) == TEntryKind::Plain && now.st_dev == old.st_dev &&
          now.st_ino == old.st_ino) {
        continue;
      }
    }
    if (kind != TEntryKind::Plain) {
      Note(TNoteKind::NotDeleted,
           Printf("\"%s\" is no longer a plain file; it is left alone.", path.c_str()));
      continue;
    }
    if (unlink(path.c_str()) != 0) {
      Note(TNoteKind::NotDeleted, Printf("Cannot delete file \"%s\". %s", path.c_str(), std::strerror(errno)));
      kept.push_back(std::move(file));
      continue;
    }
    deleted.push_back(path);
  }
  return deleted;
}

void TContactFiles::TState::SaveList(const std::vector<TWrittenFile>& files) {
  // A link or folder in the list's place is not ours to replace.
  if (EntryKind(ListPath) == TEntryKind::Other) {
    Note(TNoteKind::ListNotSaved,
         Printf("\"%s\" is not a plain file, so the list of the files written is not saved there: "
                "the next export will not replace or delete them.",
                ListPath.c_str()));
    return;
  }
  SaveFileAtomically(ListPath, WrittenListJson(files));
}

TContactFiles::TContactFiles(const std::string& path, TFileLayout layout, int64_t contactsPerFile)
    : FState(std::make_unique<TState>()) {
  TState& s = *FState;
  s.Layout = layout;
  switch (layout) {
    case TFileLayout::Single:
      s.Path = path;
      s.CurrentPath = path;
      s.Current = std::make_unique<TAtomicFile>(path);
      return;
    case TFileLayout::PerContact:
      s.Folder = path;
      MakeFolder(s.Folder);
      s.ListPath = Join(s.Folder, kWrittenListName);
      break;
    case TFileLayout::Split: {
      if (contactsPerFile < 1) {
        throw std::invalid_argument(
            Printf("Files of %lld contacts can't be written: a file holds at least 1 contact.",
                   static_cast<long long>(contactsPerFile)));
      }
      s.PerFile = contactsPerFile;
      struct stat st{};
      const fs::path named(path);
      if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        s.Folder = path;
        s.Stem = "contacts";
      } else {
        s.Folder = named.has_parent_path() ? named.parent_path().string() : std::string(".");
        s.Stem = SafeFileStem(FromUtf8(named.stem().string()), u"contacts");
      }
      s.ListPath = Join(s.Folder, SplitWrittenListName(s.Stem));
      break;
    }
  }
  s.Begin();
}

TContactFiles::~TContactFiles() {
  TState& s = *FState;
  if (s.Finished || s.Layout == TFileLayout::Single) return;
  s.Current.reset();  // the files being written are dropped
  if (s.Written.empty() || s.ListPath.empty()) return;  // the earlier list still holds
  try {
    std::vector<TWrittenFile> files = s.Written;
    for (const TWrittenFile& file : s.Earlier.Files) {
      if (s.WrittenKeys.count(CaseFoldedNfcUtf8(file.Name)) == 0) files.push_back(file);
    }
    s.SaveList(files);
  } catch (...) {
    // Already failing: the export's own error is the one to report.
  }
}

void TContactFiles::Add(std::string_view bytes, std::u16string_view formattedName, std::u16string_view uid) {
  TState& s = *FState;
  if (s.Finished) throw std::logic_error("TContactFiles::Add after Finish");
  switch (s.Layout) {
    case TFileLayout::Single:
      s.Current->Append(bytes);
      ++s.InCurrent;
      return;
    case TFileLayout::PerContact: {
      const std::string name = s.NextName(SafeFileStem(formattedName, uid));
      const std::string path = Join(s.Folder, name);
      // Taken names were left out, so only a file that appeared since can
      // be in the way; a link there is not followed.
      if (EntryKind(path) == TEntryKind::Other) {
        throw EvFileError(Printf("Cannot create file \"%s\". It is not a plain file.", path.c_str()));
      }
      TAtomicFile& file = s.Batch.Add(path, bytes);
      if (s.Check != nullptr) {
        int64_t at = 0;
        file.ReadBack(at, [&](std::string_view piece) { s.Check->Read(path, piece); });
        s.Check->FileEnd(path, 1);
      }
      s.Pending.emplace_back(name, uid);
      if (s.Batch.Count() == kBatchFiles) s.CommitBatch();
      return;
    }
    case TFileLayout::Split:
      if (!s.Current) {
        const std::string name = s.NextName(s.Stem + "-" + FileNumber(++s.FileCount));
        const std::string path = Join(s.Folder, name);
        if (EntryKind(path) == TEntryKind::Other) {
          throw EvFileError(Printf("Cannot create file \"%s\". It is not a plain file.", path.c_str()));
        }
        s.Current = std::make_unique<TAtomicFile>(path);
        s.CurrentPath = path;
        s.InCurrent = 0;
        s.ReadBackAt = 0;
        s.Record(name, {}, 0);
      }
      s.Current->Append(bytes);
      if (++s.InCurrent == s.PerFile) s.CommitSplitFile();
      return;
  }
}

void TContactFiles::SetCheck(TContactFilesCheck* check) { FState->Check = check; }

void TContactFiles::ReadBack() {
  if (!FState->Finished) FState->ReadBackCurrent();
}

TContactFilesResult TContactFiles::Finish() {
  TState& s = *FState;
  if (s.Finished) throw std::logic_error("TContactFiles::Finish twice");
  TContactFilesResult result;
  if (s.Layout == TFileLayout::Single) {
    s.CheckCurrent();
    s.Current->Commit();
    s.Finished = true;
    result.Files.push_back({s.Path, {}, 0});
    return result;
  }
  s.CommitSplitFile();
  s.CommitBatch();
  std::vector<TWrittenFile> listed = s.Written;
  result.Deleted = s.DeleteEarlier(listed);
  s.SaveList(listed);
  s.Finished = true;
  result.Folder = s.Folder;
  result.Files = std::move(s.Written);
  result.Notes = std::move(s.Notes);
  return result;
}

}  // namespace tabulon
