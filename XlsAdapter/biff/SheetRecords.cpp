/*
 * Derives the zoom of SCL, the text of a header or footer record and the DIMENSIONS fields from
 * the stored bytes.
 */
#include "XlsAdapter/biff/SheetRecords.h"

#include "XlsAdapter/biff/ExcelString.h"
#include "platform/Rounding.h"

namespace tabulon {

int32_t TSCLRecord::Zoom() const {
  // A zero denominator yields 100 instead of dividing; otherwise the numerator is scaled by 100
  // first, so 3 over 4 gives 75.
  const uint32_t denominator = GetWord(2);
  if (denominator == 0) return 100;
  // At most 65,535 x 100: an int32_t holds it.
  return static_cast<int32_t>(RoundHalfEven(int64_t{GetWord(0)} * 100, denominator));
}

std::u16string TPageHeaderFooterRecord::Text() const {
  if (DataSize() == 0) return {};
  const TBaseRecord* record = this;
  uint32_t ofs = 0;
  return TExcelString(2, record, ofs).GetValue();
}

TDimensionsRec TDimensionsRecord::Dimensions() const {
  return {GetCardinal(0), GetCardinal(4), GetWord(8), GetWord(10), GetWord(12)};
}

}  // namespace tabulon
