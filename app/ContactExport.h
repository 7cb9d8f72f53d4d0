// The export's one pass over the grid: each data row with data becomes a
// contact that is built, encoded into the file's bytes and dropped before
// the next, so the export's memory does not grow with the sheet (it holds
// the bytes of at most 2,048 rows not yet written). Two threads share the
// encoding, and the calling thread writes what they made in row order; the
// grid's cells are only read while they run. The window's Export
// and `xls2vcf convert` both go through it: ExportContactFiles puts the
// contacts in one file, a file each or files of N (app/layout), and reads
// every file back before it takes its place (app/ReadBackCheck.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ExportProblems.h"
#include "app/ExportSettings.h"
#include "app/FieldPairs.h"
#include "gridio/CellGrid.h"
#include "vcard/CardFileWriter.h"
#include "vcard/Types.h"

namespace tabulon {

// Told during an export after each data row: rows done, rows in all.
using TExportProgress = std::function<void(int done, int total)>;

// Where an export hands its contacts, one at a time in row order, on the
// calling thread.
class TContactSink {
 public:
  // The contact of grid row `row`: its bytes as they go in a file (its
  // text and CR LF, UTF-8), its formatted name (FN before escaping) and
  // its UID as written.
  virtual void Add(int32_t row, std::string_view bytes, std::u16string_view formattedName,
                   std::u16string_view uid) = 0;
  // The contacts of a chunk of rows were all added.
  virtual void ChunkEnd() {}

 protected:
  ~TContactSink() = default;
};

// How the rows become contacts.
struct TRowExportOptions {
  // None: each contact's default.
  const TvCardVersion* Version = nullptr;
  // The grid column (from 1) of the rows' keys (ContactUid.h); 0: none.
  int32_t UidColumn = 0;
  TExportProgress Progress = {};
  // When given, receives what the contacts leave out, as RowReports gives
  // it (read in the same pass as the contacts, not in one of its own).
  std::vector<std::u16string>* Reports = nullptr;
  // The address book the contacts are made for (ExportTarget.h).
  TExportTarget Target = TExportTarget::Generic;
  // Each contact as a record of Outlook's CSV file, not a card: it then
  // has no UID (the sink is given an empty one).
  bool OutlookCsv = false;
  // The region of the sheet's national phone numbers (ExportSettings.h);
  // every phone is written as a TPhoneChecker of it writes it.
  std::string PhoneRegion = {};
  // When given, receives the rows' problems in row order (found in the
  // same pass: app/ExportProblems.h), how many contacts the rows gave and
  // how many data rows were skipped as empty; its Written is the caller's
  // to set once the files are in place.
  TExportFindings* Findings = nullptr;
};

// Whether some data row (the grid rows after the pairs' header row, up to
// RowCount - 1) would give a contact.
bool AnyRowHasContactData(const TCellGrid& grid, const TFieldPairs& pairs);

// Hands the contact of each data row with data to `out`, in row order,
// each with its UID; `card` gives the PRODID. Each row is made the grid's
// selected row in turn, on the calling thread, which is also where the
// progress is told; the grid's watchers hear of the selection once, at the
// end, with the last data row selected.
void WriteRowContacts(TCellGrid& grid, const TFieldPairs& pairs, const TvCard& card,
                      const TRowExportOptions& options, TContactSink& out);

// The rows' contacts written to `path` as `settings` lays them out (its
// Layout, ContactsPerFile and UidColumn): one file, a file per contact in
// the folder `path`, or files of ContactsPerFile contacts named after
// `path` (ContactFiles.h). Each file is read back with the vCard reader
// before it takes the place of the file of its name, and each contact's
// UID and formatted name, and their number, checked against what was
// meant: a difference is an EvFileError naming the contact, and that file
// keeps its old content. With one file, nothing is replaced then; with
// several, those put in place before were read back whole. `options`'
// UidColumn and Target are the settings'. For Outlook's CSV file (one file
// only: ExportTargetLayoutProblem refuses the others) the header comes
// first, and the file is not read back: it holds no vCards.
// `mayPlace`, when given, is asked once every contact is made and before
// one file takes its place (with several, files go in place as the export
// goes: ask before it); false leaves every old file as it was and returns
// no file.
TContactFilesResult ExportContactFiles(TCellGrid& grid, const TFieldPairs& pairs, const TvCard& card,
                                       const std::string& path, const TExportSettings& settings,
                                       TRowExportOptions options, const std::function<bool()>& mayPlace = {});

// WriteRowContacts into one file's writer, in `version` (none: the
// contact's default), without a key column, for `settings`' target (for
// Outlook's CSV file, its header first).
void WriteRowContacts(TCellGrid& grid, const TFieldPairs& pairs, const TvCardVersion* version,
                      TvCardFileWriter& out, const TExportProgress& progress,
                      std::vector<std::u16string>* reports = nullptr,
                      const TExportSettings& settings = TExportSettings());

// The same, each phone written as a TPhoneChecker of the settings' region
// writes it; `findings`, when given, receives the rows' problems in row
// order (found in the same pass: app/ExportProblems.h), how many contacts
// the rows gave and how many data rows were skipped as empty; its Written
// is the caller's to set once the file is committed. Nothing is committed
// here, so a caller may still drop the file when a problem was found.
// EPhoneRegionError, before anything is read, for a region that is none.
void WriteRowContacts(TCellGrid& grid, const TFieldPairs& pairs, const TvCardVersion* version,
                      TvCardFileWriter& out, const TExportProgress& progress, const TExportSettings& settings,
                      TExportFindings* findings);

// Where an export's contacts go when they go to no file (an upload): each
// contact's bytes, as WriteRowContacts would write them (its text and CR
// LF, UTF-8), one call per contact.
using TContactBytesSink = std::function<void(std::string_view bytes)>;

// WriteRowContacts with each contact's bytes handed to `sink`, in row
// order, on the calling thread, made for `settings`' target with its UID
// column; `card` gives the PRODID. Always vCards: Outlook's CSV is a file.
void HandRowContacts(TCellGrid& grid, const TFieldPairs& pairs, const TvCard& card,
                     const TExportSettings& settings, TRowExportOptions options, const TContactBytesSink& sink);


}  // namespace tabulon
