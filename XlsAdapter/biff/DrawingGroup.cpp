#include "XlsAdapter/biff/DrawingGroup.h"

#include "XlsAdapter/biff/RecordReader.h"

namespace tabulon {

void TDrawingGroup::LoadFromStream(TOle2File& DataStream, TRecordHeader& RecordHeader,
                                   std::unique_ptr<TBaseRecord> First) {
  // A second group finds the tree started, which the tree refuses.
  if (FTree == nullptr) FTree = std::make_unique<TEscherDrawingGroup>();
  FTree->LoadFromStream(std::move(First), [&] { return LoadRecord(DataStream, RecordHeader); });
}

void TDrawingGroup::Clear() {
  if (FTree != nullptr) FRetired.push_back(std::move(FTree));
}

}  // namespace tabulon
