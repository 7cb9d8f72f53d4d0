// A worksheet's drawing: the OfficeArt tree of its MSODRAWING records with
// the objects (OBJ, TXO) of its shapes, and the sheet's pictures read from
// it; and the objects met outside the tree (a chart's OBJ record with the
// chart's substream).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "XlsAdapter/biff/DrawingRecords.h"
#include "XlsAdapter/common/DrawingTypes.h"
#include "XlsAdapter/biff/EscherClientObjects.h"
#include "XlsAdapter/biff/EscherDrawing.h"
#include "XlsAdapter/biff/RecordHeader.h"
#include "XlsAdapter/ole2/Ole2File.h"

namespace tabulon {

class TSST;
class TWorkbookGlobals;

class TDrawing {
 public:
  // `aWorkbookGlobals` is the workbook's globals, not owned: the drawing's
  // pictures refer to the image store of their drawing group, and charts
  // drawn on the sheet are made with them.
  explicit TDrawing(const TWorkbookGlobals* aWorkbookGlobals)
      : FWorkbookGlobals(aWorkbookGlobals) {}

  // Loads the tree from the sheet's first MSODRAWING record `First` and the
  // records of the drawing that follow it (EscherDrawing.h). A second
  // drawing on one sheet fails with "Error reading Excel records. File
  // invalid".
  void LoadFromStream(TOle2File& DataStream, TRecordHeader& RecordHeader,
                      std::unique_ptr<TBaseRecord> First, TSST& SST);
  // Keeps an OBJ record met outside the tree, with what belongs to it: a
  // chart object is followed by the chart's substream, which must start
  // with a BOF record (else "Error reading Excel records. File invalid").
  void LoadLooseObject(TOle2File& DataStream, TRecordHeader& RecordHeader,
                       std::unique_ptr<TObjRecord> aObj, TSST& SST);
  void Clear();

  // The pictures (EscherDrawing.h); none on a sheet without a drawing, for
  // which the picture operations fail with "Index out of range".
  int32_t DrawingCount() const { return FTree != nullptr ? FTree->DrawingCount() : 0; }
  int32_t GetDrawingRow(int32_t index) const { return PictureTree().GetDrawingRow(index); }
  TClientAnchor GetAnchor(int32_t index) const { return PictureTree().GetAnchor(index); }
  TXlsImgTypes GetDrawingFromStream(int32_t index, std::vector<uint8_t>& stream) const {
    return PictureTree().GetDrawingFromStream(index, stream);
  }
  const std::u16string& GetDrawingName(int32_t index) const {
    return PictureTree().GetDrawingName(index);
  }

  // The client-data record whose OBJ record has that object id, or none.
  const TEscherClientDataRecord* FindObjId(uint16_t id) const;
  // The text of the text box of the shape whose OBJ record has that object
  // id (a note's box), or none.
  const std::u16string* FindText(uint16_t id) const;

  // The tree; none when the sheet has no drawing.
  const TEscherDrawing* Tree() const { return FTree.get(); }
  // The objects met outside the tree, in order.
  const std::vector<std::unique_ptr<TMsObj>>& LooseObjects() const { return FLooseObjects; }

 private:
  // The tree, for a picture operation: without a tree no picture number is
  // in range.
  const TEscherDrawing& PictureTree() const;

  const TWorkbookGlobals* FWorkbookGlobals;
  std::unique_ptr<TEscherDrawing> FTree;
  std::vector<std::unique_ptr<TMsObj>> FLooseObjects;
};

}  // namespace tabulon
