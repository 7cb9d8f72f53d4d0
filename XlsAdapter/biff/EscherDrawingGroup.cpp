/*
 * Loads the workbook's drawing-group tree by feeding MSODRAWINGGROUP records to the root until it
 * is complete. Group records fill FRecordCache, while shapes register in FDwgCache.
 */
#include "XlsAdapter/biff/EscherDrawingGroup.h"

#include "XlsAdapter/biff/DrawingRecords.h"
#include "XlsAdapter/common/XlsErrors.h"

namespace tabulon {

void TEscherDrawingGroup::LoadFromStream(std::unique_ptr<TBaseRecord> First,
                                         const TNextRecord& NextRecord) {
  if (FRoot.Started()) FailRecordsInvalid();
  // The group cache is passed both to fill and to read, so an image store registered early is
  // visible to the records after it.
  const TEscherLoadCaches caches{&FDwgCache, &FRecordCache, &FRecordCache};
  std::unique_ptr<TBaseRecord> current = std::move(First);
  FRoot.Feed(*current, caches);
  while (!FRoot.Loaded()) {
    current = NextRecord();
    // Assigning current releases the previous record.
    if (dynamic_cast<const TDrawingGroupRecord*>(current.get()) == nullptr) FailRecordsInvalid();
    FRoot.Feed(*current, caches);
  }
}

}  // namespace tabulon
