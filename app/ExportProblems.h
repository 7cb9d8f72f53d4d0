// What an export finds wrong in its rows before an address book does, and
// the report that tells the user: `convert --report` writes it as JSON,
// the window lists it before anything is written.
//
// Each row that gives a contact is checked where the export encodes it
// (TRowChecker, one per encoding thread); what needs the rows before it
// (the same contact, e-mail or phone twice) is found on the writing
// thread, in row order (TDuplicateFinder).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/ExportSettings.h"
#include "app/FieldPairs.h"
#include "app/RowProblem.h"
#include "gridio/CellGrid.h"
#include "phones/PhoneChecker.h"
#include "platform/NameUuid.h"
#include "vcard/Contact.h"

namespace tabulon {

// What an export found, when it was asked.
struct TExportFindings {
  // Every problem, in row order; in a row, those of the row as a whole
  // first, then by column.
  std::vector<TRowProblem> Problems;
  int32_t Written = 0;  // contacts written (0 when the export wrote nothing)
  int32_t Skipped = 0;  // data rows skipped as empty
  int32_t Contacts = 0; // contacts the rows give, written or not
};

// How many distinct rows have a problem.
int32_t RowsWithProblems(const std::vector<TRowProblem>& problems);

// "3 contacts written, 2 rows skipped as empty, 1 row with problems."
std::u16string FindingsSummary(const TExportFindings& findings);

// "Row 12, column 4 (Work Email): not an e-mail address"; a problem of the
// row as a whole names the row alone.
std::u16string ProblemLine(const TRowProblem& problem);

// The problems as the lines of a message: the first `shown`, then how
// many more there are.
std::u16string ProblemLines(const std::vector<TRowProblem>& problems, size_t shown = 10);

// The report as JSON, UTF-8:
//   {"problems": [
//   {"row": 12, "column": 4, "field": "Work Email", "text": "...", "problem": "..."}
//   ], "written": 3, "skipped": 0}
// one problem a line, rows and columns as the grid numbers them.
std::string ProblemReportJson(const TExportFindings& findings);
// Writes it to `fileName` atomically (the old report stays whole until the
// new one is); EvFileError when it can't.
void WriteProblemReport(const std::string& fileName, const TExportFindings& findings);

// Whether the text is an e-mail address: a local part and a domain of at
// least two labels around one "@", no space, nothing a mail program would
// refuse (RFC 5322's dot-atom, with letters beyond ASCII allowed as
// RFC 6531 allows them).
bool IsEmailAddress(std::u16string_view text);

// A value in a row that another row may hold too: a normalised e-mail
// address or phone number, by a 64-bit hash of it (a key per value of a
// sheet of contacts costs no allocation; two values sharing 64 bits, about
// one sheet in 10^10, would be said to be the same), with where it came
// from.
struct TDuplicateKey {
  int32_t Row = 0;
  int32_t Column = 0;
  std::u16string_view Field;  // the catalogue's label
  bool Email = false;         // else a phone
  uint64_t Hash = 0;          // of the e-mail in lower case; of a phone's "+" and digits
};

// Checks the rows of one export, on one thread (its phone checker is not
// safe to share).
class TRowChecker {
 public:
  // EPhoneRegionError when the settings' phone region names no region.
  TRowChecker(const TFieldPairs& pairs, const TExportSettings& settings);

  // The checker the row's phones are written through, so that each
  // distinct number is parsed once for the writing and the checking.
  TPhoneChecker& Phones() { return FPhones; }

  // The problems of the row's cells and of its contact (as filled through
  // Phones()), appended to `problems`, which may already hold the row's
  // date and photo problems; the row's problems are then put in column
  // order. The row's e-mails and phones are appended to `keys`.
  void Check(const TCellGrid& grid, int32_t row, const TvContact& contact, std::vector<TRowProblem>& problems,
             std::vector<TDuplicateKey>& keys);

 private:
  void CheckPhones(const TCellGrid& grid, int32_t row, const TFieldPair& entry, std::vector<TRowProblem>& problems,
                   std::vector<TDuplicateKey>& keys);
  void CheckEmails(const TCellGrid& grid, int32_t row, const TFieldPair& entry, std::vector<TRowProblem>& problems,
                   std::vector<TDuplicateKey>& keys);
  void CheckCharacters(const TCellGrid& grid, int32_t row, const TFieldPair& entry,
                       std::vector<TRowProblem>& problems);

  // The pairs whose cells are checked, in pair order.
  std::vector<const TFieldPair*> FEntries;
  TExportTarget FTarget;
  TPhoneChecker FPhones;
};

// Finds, in row order, the rows that repeat an earlier one: the same UID
// (the same name, organisation, e-mail and first phone), else the same
// e-mail address or phone number.
class TDuplicateFinder {
 public:
  // The row's plain UID and its keys; a problem for each that an earlier
  // row had. The grid gives the cells' texts.
  void Add(const TCellGrid& grid, int32_t row, const TUuid& uid, std::span<const TDuplicateKey> keys,
           std::vector<TRowProblem>& problems);

 private:
  // The first row of each key met, in a table of open addressing: one
  // probe for most rows, no node per key as a map would take.
  class TFirstRows {
   public:
    // The row that had `key` first; `row`, now recorded, when none did.
    int32_t FirstOf(uint64_t key, int32_t row);

   private:
    void Grow();
    std::vector<uint64_t> FKeys;  // 0: free
    std::vector<int32_t> FRows;
    size_t FUsed = 0;
  };
  TFirstRows FUids;
  TFirstRows FEmails;
  TFirstRows FPhones;
};

// The problems an export of these rows would find, found in a pass of
// their own on the calling thread, with nothing encoded or written: for an
// export that must decide before its first file is placed (a file per
// contact, a strict export or a view that asks first). Written stays 0.
// EPhoneRegionError for a region that is none.
TExportFindings FindExportProblems(const TCellGrid& grid, const TFieldPairs& pairs, const TExportSettings& settings);

}  // namespace tabulon
