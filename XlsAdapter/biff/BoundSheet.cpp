/*
 * Decodes a BOUNDSHEET record's visibility bits and its name, and keeps the workbook's list of
 * these records with names that never repeat.
 */
#include "XlsAdapter/biff/BoundSheet.h"

#include "XlsAdapter/biff/ExcelString.h"
#include "XlsAdapter/common/ExcelException.h"
#include "XlsAdapter/common/XlsMessages.h"
#include "platform/Printf.h"
#include "platform/TextEncoding.h"

namespace tabulon {

TXlsSheetVisible TBoundSheetRecord::SheetVisible() const {
  // Only the low two bits count. The value 3 becomes sv_Visible, and 0 to 2 are cast straight to
  // the enum.
  const int bits = OptionFlags() & 0x03;
  return bits == 3 ? sv_Visible : static_cast<TXlsSheetVisible>(bits);
}

std::u16string TBoundSheetRecord::SheetName() const {
  const TBaseRecord* record = this;
  // The sheet name is read from byte 6 onward.
  uint32_t ofs = 6;
  return TExcelString(1, record, ofs).GetValue();
}

void TBoundSheetList::Add(std::unique_ptr<TBoundSheetRecord> aRecord) {
  std::u16string name = aRecord->SheetName();
  // A duplicate fails before anything is stored, so the record list and the name set always stay
  // in step.
  if (FSheetNames.contains(name)) {
    throw EExcelException(Printf(XlsMessages::SheetNameExists, ToUtf8(name).c_str()));
  }
  FBoundSheets.Add(std::move(aRecord));
  FSheetNames.insert(std::move(name));
}

void TBoundSheetList::Clear() {
  FSheetNames.clear();
  FBoundSheets.Clear();
}

}  // namespace tabulon
