// The workbook's drawing group as an OfficeArt tree: the drawing-group
// container of the MSODRAWINGGROUP records, with the image store that the
// pictures of every sheet's drawing refer to. Read-only once loaded.
#pragma once

#include <functional>
#include <memory>

#include "XlsAdapter/biff/BaseRecord.h"
#include "XlsAdapter/biff/EscherCache.h"
#include "XlsAdapter/biff/EscherTreeRoot.h"

namespace tabulon {

class TEscherDrawingGroup {
 public:
  // The record reader's next record of the stream.
  using TNextRecord = std::function<std::unique_ptr<TBaseRecord>()>;

  // Loads the tree from the MSODRAWINGGROUP record `First` (with its
  // CONTINUE chain) and, until the tree is complete, the records that
  // `NextRecord` gives, each of which must be an MSODRAWINGGROUP record. A
  // record is released as soon as it is read. Fails with "Error reading
  // Excel records. File invalid" when the group is loaded a second time or
  // another record comes before the tree is complete, and with the
  // messages of the records (EscherErrors.h).
  void LoadFromStream(std::unique_ptr<TBaseRecord> First, const TNextRecord& NextRecord);

  // The drawing-group container; none before a load.
  const TEscherContainerRecord* DggContainer() const { return FRoot.Container(); }
  // The image store and the drawing-group record, for sheet drawings.
  const TEscherDwgGroupCache& RecordCache() const { return FRecordCache; }

 private:
  // Declared before the tree: the tree is released first.
  TEscherDwgGroupCache FRecordCache;
  // Shapes and drawing records inside the group register here; it
  // collects no pictures.
  TEscherDwgCache FDwgCache{false};
  TEscherTreeRoot FRoot;
};

}  // namespace tabulon
