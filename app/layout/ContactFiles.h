// Where an export's cards go: one file, one file per contact in a folder,
// or files of at most N contacts. The writer takes each contact's bytes as
// they are made (it does not care how) and puts them in files, each
// written atomically (a new file beside the old one takes its place only
// once complete).
//
// In a folder of one file per contact, and for split files, the writer
// leaves a list of the files it wrote (WrittenFiles.h). The next export
// into the folder replaces the files of that list, deletes those it no
// longer writes, and never touches any other file: a contact whose name is
// taken by such a file gets the next free name, and a note says so.
//
//   TContactFiles files(folder, TFileLayout::PerContact);
//   for (...) files.Add(cardBytes, formattedName, uid);
//   const TContactFilesResult result = files.Finish();
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/layout/ContactFileNames.h"
#include "app/layout/WrittenFiles.h"

namespace tabulon {

class TAtomicFile;

enum class TFileLayout {
  Single,      // every contact in the one file named
  PerContact,  // one file per contact, in the folder named
  Split,       // files of at most N contacts, named after the file named
};

// The layout named "single", "per-contact" or "split"; none for another name.
std::optional<TFileLayout> FileLayoutFromName(std::string_view name);

struct TContactFilesNote {
  enum class TKind {
    NameTaken,    // a file not ours had the contact's name: another was used
    ListProblem,  // the list of an earlier export could not be used (all or some)
    NotDeleted,   // a file of an earlier export was not deleted
    ListNotSaved, // the list of this export could not be saved
  };
  TKind Kind;
  std::string Message;  // for the user, UTF-8
};

struct TContactFilesResult {
  std::string Folder;               // where the files are ("" for Single)
  std::vector<TWrittenFile> Files;  // the files written, in order (for
                                    // Single, the path named, once)
  std::vector<std::string> Deleted; // files of an earlier export deleted
  std::vector<TContactFilesNote> Notes;
};

// Looks at what each file of an export holds, as read back from the disk,
// before it takes the place of the file of its name: an exception from it
// keeps the old file and stops the export as a write error does.
class TContactFilesCheck {
 public:
  // The next bytes of the file being written to `path`, in order.
  virtual void Read(const std::string& path, std::string_view bytes) = 0;
  // Every byte of the file for `path` was given to Read; the export put
  // `contacts` contacts in it.
  virtual void FileEnd(const std::string& path, int64_t contacts) = 0;

 protected:
  ~TContactFilesCheck() = default;
};

class TContactFiles {
 public:
  // Begins an export to `path`:
  // - Single: `path` is the file, replaced at Finish;
  // - PerContact: `path` is the folder, made when missing (its parent must
  //   exist);
  // - Split: `path` is a file name whose folder gets "STEM-001.vcf",
  //   "STEM-002.vcf"... of `contactsPerFile` contacts each (STEM: the
  //   name without its extension, made safe as SafeFileStem makes it); a
  //   folder gets "contacts-001.vcf"... The numbers have three digits
  //   while they fit.
  // Throws EvFileError when the folder can't be made or read, and
  // std::invalid_argument for a split of fewer than 1 contact per file.
  TContactFiles(const std::string& path, TFileLayout layout, int64_t contactsPerFile = 0);
  // Without Finish (an export that failed): the files not yet in place are
  // dropped, those in place stay, nothing is deleted, and the list
  // names both the earlier export's files and this one's so the next
  // export still knows them as its own.
  ~TContactFiles();
  TContactFiles(const TContactFiles&) = delete;
  TContactFiles& operator=(const TContactFiles&) = delete;

  // One contact's bytes (UTF-8, as they go in the file), its formatted name
  // (which names its file, per contact) and its UID. EvFileError when a
  // file can't be written: the old file of that name stays as it was, and
  // so do those of the batch not yet in place.
  void Add(std::string_view bytes, std::u16string_view formattedName, std::u16string_view uid);

  // Has every file checked with `check` (which outlives the writer)
  // before it takes its place; none: no file is checked.
  void SetCheck(TContactFilesCheck* check);
  // Gives the check the bytes of the file being written (one file, or
  // files of N contacts) added since it was last given any, so that a long
  // file is read back while it is written, from the disk's cache, rather
  // than all at the end. A file of one contact is read back as it is
  // added.
  void ReadBack();

  // Completes the last file, deletes the earlier export's files this one
  // did not write, and saves the list last. Once only.
  TContactFilesResult Finish();

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

}  // namespace tabulon
