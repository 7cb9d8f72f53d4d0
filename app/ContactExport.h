// The export's one pass over the grid: each data row with data becomes a
// contact that is built, encoded into the file's bytes and dropped before
// the next, so the export's memory does not grow with the sheet (it holds
// the bytes of at most 2,048 rows not yet written). Two threads share the
// encoding, and the calling thread writes what they made in row order; the
// grid's cells are only read while they run. The window's Export
// and `xls2vcf convert` both go through it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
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

// Whether some data row (the grid rows after the pairs' header row, up to
// RowCount - 1) would give a contact.
bool AnyRowHasContactData(const TCellGrid& grid, const TFieldPairs& pairs);

// Writes the contact of each data row with data to `out`, in row order,
// in `version` (none: the contact's default), each with its UID. Each row
// is made the grid's selected row in turn, on the calling thread, which is
// also where `progress` is told; the grid's watchers hear of the selection
// once, at the end, with the last data row selected. `reports`, when
// given, receives what the file leaves out, as RowReports gives it (read in
// the same pass as the contacts, not in one of its own).
void WriteRowContacts(TCellGrid& grid, const TFieldPairs& pairs, const TvCardVersion* version,
                      TvCardFileWriter& out, const TExportProgress& progress,
                      std::vector<std::u16string>* reports = nullptr);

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

}  // namespace tabulon
