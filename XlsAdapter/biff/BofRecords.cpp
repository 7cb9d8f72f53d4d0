/*
 * Accepts a BOF record only when its first word is kBiff8. Any other version fails at
 * construction.
 */
#include "XlsAdapter/biff/BofRecords.h"

#include "XlsAdapter/common/ExcelException.h"
#include "XlsAdapter/common/XlsMessages.h"

namespace tabulon {

TBOFRecord::TBOFRecord(uint16_t aId, std::vector<uint8_t> aData)
    : TBaseRecord(aId, std::move(aData)) {
  RequireSize(4);
  if (GetWord(0) != kBiff8) throw EExcelException(XlsMessages::InvalidExcelVersion);
}

}  // namespace tabulon
