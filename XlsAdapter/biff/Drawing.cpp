/*
 * Holds a sheet's drawing: one OfficeArt tree, made on the first MSODRAWING and tied to the image
 * store of the workbook's drawing group, plus the OBJ records met outside it. Lookups return none
 * without a tree, while picture operations fail.
 */
#include "XlsAdapter/biff/Drawing.h"

#include "XlsAdapter/biff/EscherErrors.h"
#include "XlsAdapter/biff/EscherShapeRecords.h"
#include "XlsAdapter/biff/WorkbookGlobals.h"
#include "XlsAdapter/common/XlsErrors.h"

namespace tabulon {

void TDrawing::LoadFromStream(TOle2File& DataStream, TRecordHeader& RecordHeader,
                              std::unique_ptr<TBaseRecord> First, TSST& SST) {
  if (FTree != nullptr) FailRecordsInvalid();
  // Without globals, or with no drawing group in them, the tree is made with no image store.
  const TEscherDwgGroupCache* group =
      FWorkbookGlobals != nullptr ? FWorkbookGlobals->DrawingGroup().RecordCache() : nullptr;
  FTree = std::make_unique<TEscherDrawing>(group);
  TEscherStreamSource source(DataStream, RecordHeader, SST, FWorkbookGlobals);
  FTree->LoadFromStream(std::move(First), source);
}

void TDrawing::LoadLooseObject(TOle2File& DataStream, TRecordHeader& RecordHeader,
                               std::unique_ptr<TObjRecord> aObj, TSST& SST) {
  FLooseObjects.push_back(
      TMsObj::LoadFromStream(DataStream, RecordHeader, std::move(aObj), SST, FWorkbookGlobals));
}

void TDrawing::Clear() {
  FTree.reset();
  FLooseObjects.clear();
}

const TEscherDrawing& TDrawing::PictureTree() const {
  if (FTree == nullptr) FailEscher(EscherMessages::IndexOutOfRange);
  return *FTree;
}

const TEscherClientDataRecord* TDrawing::FindObjId(uint16_t id) const {
  return FTree != nullptr ? FTree->FindObjId(id) : nullptr;
}

const std::u16string* TDrawing::FindText(uint16_t id) const {
  const TEscherClientTextBoxRecord* box = FTree != nullptr ? FTree->FindTextBox(id) : nullptr;
  // A text box is found only when its client data is a TXO; any other client data gives none.
  const auto* text = box != nullptr ? dynamic_cast<const TTXO*>(box->ClientData()) : nullptr;
  return text != nullptr ? &text->Text() : nullptr;
}

}  // namespace tabulon
