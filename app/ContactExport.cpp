#include "app/ContactExport.h"

#include "app/ContactUid.h"
#include "app/RowContact.h"
#include "vcard/Contact.h"

namespace tabulon {

bool AnyRowHasContactData(const TCellGrid& grid, const TFieldPairs& pairs) {
  for (int32_t r = 2; r < grid.RowCount(); ++r) {
    if (RowHasContactData(grid, r, pairs)) return true;
  }
  return false;
}

void WriteRowContacts(TCellGrid& grid, const TFieldPairs& pairs, const TvCardVersion* version,
                      TvCardFileWriter& out, const TExportProgress& progress) {
  const int32_t rowCount = grid.RowCount();
  const int total = rowCount > 2 ? rowCount - 2 : 0;
  TContactUids uids(pairs, total);
  TCellGridUpdate update(grid);
  for (int32_t r = 2; r < rowCount; ++r) {
    grid.SelectRows(r, 1);
    const int32_t row = grid.GetSelectedRow(0);
    if (RowHasContactData(grid, row, pairs)) {
      // A contact of its own for each row: nothing of one row can reach
      // the next, and its few small blocks are freed while still hot.
      TvContact contact;
      if (version != nullptr) contact.SetvCardVersion(*version);
      uids.Start(grid, row);
      FillContactFromRow(grid, row, pairs, contact);
      contact.SetID(uids.Finish(contact.vCardVersion()));
      out.Write(contact);
    }
    if (progress) progress(r - 1, total);
  }
}

}  // namespace tabulon
