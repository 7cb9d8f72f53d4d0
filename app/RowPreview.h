// One grid row's contact before anything is written: its vCard text and
// the name an address book lists it by, made as the export makes it (the
// same filling, UID, version and revision line), so that what the user
// sees is what the file will hold. The window shows the selected row's;
// `xls2vcf preview` prints one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/ContactUid.h"
#include "app/ExportSettings.h"
#include "app/FieldPairs.h"
#include "gridio/CellGrid.h"
#include "platform/NameUuid.h"
#include "vcard/Card.h"
#include "vcard/Types.h"

namespace tabulon {

struct TRowPreview {
  int32_t Row = 0;  // as the grid numbers it (from 1)
  // The contact's vCard text as the file holds it, from "BEGIN:VCARD" to
  // "END:VCARD" and its CR LF.
  std::string Bytes;
  // The FN line as written, its folded parts joined again.
  std::u16string FnLine;
  // What an address book titles the contact by: FN as our reader reads it
  // back (quoted-printable and escapes undone).
  std::u16string Title;
  // What the row leaves out (a date or a photo that could not be read), a
  // line each.
  std::vector<std::u16string> Reports;
};

// Why row `row` has no contact to show, for the user; empty when it has
// one: a row above or below the data rows (naming the data rows), a data
// row with nothing in its paired cells, or no pairs at all.
std::u16string RowPreviewRefusal(const TCellGrid& grid, const TFieldPairs& pairs, int32_t row);

// Makes previews of the rows of one grid under one set of pairs. A row's
// UID depends on the rows before it (a row repeating an earlier one's name
// gets a UID of its own), so the UIDs of the rows above the one shown are
// worked out once and kept: selecting another row costs one contact. Call
// Forget when the grid's cells change; a change of pairs, header row or
// UID column is noticed.
class TRowPreviewer {
 public:
  // `card` gives the PRODID, as the export's writer does; it outlives the
  // previewer.
  explicit TRowPreviewer(const TvCard& card) : FCard(card) {}
  TRowPreviewer(const TRowPreviewer&) = delete;
  TRowPreviewer& operator=(const TRowPreviewer&) = delete;

  // The contact of `row` in `version` (none: the contact's default, as the
  // export has it). The row must pass RowPreviewRefusal (std::out_of_range
  // otherwise).
  TRowPreview Preview(const TCellGrid& grid, const TFieldPairs& pairs, int32_t row, const TvCardVersion* version,
                      const TExportSettings& settings);

  // The rows' UIDs worked out so far are dropped.
  void Forget();

 private:
  // Drops what was kept when it was kept for other pairs or another grid.
  void Follow(const TCellGrid& grid, const TFieldPairs& pairs, const TExportSettings& settings);
  // The UUID the export gives `row`, the UIDs of the rows before it worked
  // out as far as needed.
  TUuid RowUuid(const TCellGrid& grid, const TFieldPairs& pairs, int32_t row);

  const TvCard& FCard;
  // What the kept UIDs were worked out for.
  const TCellGrid* FGrid = nullptr;
  std::vector<TFieldPair> FPairs;
  int32_t FHeaderRow = 0;
  int32_t FUidColumn = 0;
  // The UUID of each data row from the first, as far as worked out (a row
  // without a contact holds none), and the state of the export's UIDs
  // after them: 16 bytes a row above the one shown, at most 16 MB for the
  // last of a sheet's 1,048,576 rows, a small part of what the grid holds.
  std::vector<TUuid> FUuids;
  std::optional<TContactUids> FUids;
};

// The text for a window: the vCard text in UTF-16 with its line ends as
// LF, the folded lines of a long value (a photo) past the first
// `keptLines` shown as one line saying how many were left out.
std::u16string PreviewTextForView(const std::string& bytes, int keptLines = 4);

}  // namespace tabulon
