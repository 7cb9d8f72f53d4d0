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
#include <string_view>
#include <vector>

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

// Where an export's contacts go when they go to no file (an upload): each
// contact's bytes, as WriteRowContacts would write them (its text and CR
// LF, UTF-8), one call per contact.
using TContactBytesSink = std::function<void(std::string_view bytes)>;

// WriteRowContacts with each contact handed to `sink`, in row order, on
// the calling thread; `card` gives the PRODID.
void HandRowContacts(TCellGrid& grid, const TFieldPairs& pairs, const TvCardVersion* version, const TvCard& card,
                     const TContactBytesSink& sink, const TExportProgress& progress,
                     std::vector<std::u16string>* reports = nullptr);

}  // namespace tabulon
