// The workbook's drawing group: the OfficeArt tree of its MSODRAWINGGROUP
// records, with the image store that the pictures of every sheet's drawing
// refer to.
#pragma once

#include <memory>
#include <vector>

#include "XlsAdapter/biff/EscherDrawingGroup.h"
#include "XlsAdapter/biff/RecordHeader.h"
#include "XlsAdapter/ole2/Ole2File.h"

namespace tabulon {

class TDrawingGroup {
 public:
  // Loads the tree from the MSODRAWINGGROUP record `First` and, while the
  // tree is incomplete, the MSODRAWINGGROUP records that follow it in the
  // stream. A second drawing group in one workbook fails with "Error
  // reading Excel records. File invalid", as do the tree's own failures
  // (EscherDrawingGroup.h).
  void LoadFromStream(TOle2File& DataStream, TRecordHeader& RecordHeader,
                      std::unique_ptr<TBaseRecord> First);
  // Drops the tree from the globals. A tree that sheets may already point
  // into is kept alive with the workbook (see FRetired).
  void Clear();

  // The tree; none when the workbook has no drawing group.
  const TEscherDrawingGroup* Tree() const { return FTree.get(); }
  // The image store and drawing-group record that sheet drawings use; none
  // when the workbook has no drawing group.
  const TEscherDwgGroupCache* RecordCache() const {
    return FTree != nullptr ? &FTree->RecordCache() : nullptr;
  }

 private:
  std::unique_ptr<TEscherDrawingGroup> FTree;
  // The trees of earlier globals substreams. A workbook stream may hold a
  // second globals substream after some of its sheets, whose pictures
  // point at image records of the first one's store: those records must
  // live as long as the sheets do.
  std::vector<std::unique_ptr<TEscherDrawingGroup>> FRetired;
};

}  // namespace tabulon
