// A worksheet's drawing as an OfficeArt tree: the drawing container of its
// MSODRAWING records, whose shapes' client-data and client-text-box records
// are each followed in the sheet by the OBJ or TXO record of their object,
// and the sheet's pictures read from it. Read-only once loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "XlsAdapter/biff/BaseRecord.h"
#include "XlsAdapter/common/DrawingTypes.h"
#include "XlsAdapter/biff/EscherCache.h"
#include "XlsAdapter/biff/EscherClientData.h"
#include "XlsAdapter/biff/EscherTreeRoot.h"

namespace tabulon {

class TEscherClientDataRecord;
class TEscherClientTextBoxRecord;
class TEscherOPTRecord;

// The sheet's record stream as its drawing reads it.
class TEscherRecordSource {
 public:
  virtual ~TEscherRecordSource() = default;
  // The next record of the stream (the record reader's LoadRecord).
  virtual std::unique_ptr<TBaseRecord> NextRecord() = 0;
  // The object of an OBJ record (a TObjRecord) or a TXO record (a
  // TTXORecord) just given by NextRecord; it may read the records that
  // belong to it (an embedded chart's substream, a picture's IMDATA).
  virtual std::unique_ptr<TEscherClientObject> LoadClientObject(
      std::unique_ptr<TBaseRecord> aRecord) = 0;
};

class TEscherDrawing {
 public:
  // `aGroup` is the workbook's drawing group cache (not owned; none when
  // the workbook has no drawing group), whose image store the pictures
  // refer to.
  explicit TEscherDrawing(const TEscherDwgGroupCache* aGroup) : FGroup(aGroup) {}

  // Loads the tree from the sheet's first MSODRAWING record `First` and
  // the records that follow it in `Source`: further MSODRAWING records,
  // and after each complete client-data (client-text-box) record the OBJ
  // (TXO) record of its object. Then sorts the shapes, points the solver's
  // rules at them and indexes the objects by id. Fails with "Error reading
  // Excel records. File invalid" for a second load, a record other than
  // MSODRAWING where the drawing goes on, or data left in the MSODRAWING
  // record before an OBJ or TXO record; with "The file has an usupported
  // drawing record" when a client record is followed by a record of the
  // wrong kind; and with the messages of the records (EscherErrors.h).
  void LoadFromStream(std::unique_ptr<TBaseRecord> First, TEscherRecordSource& Source);

  // The pictures: the shapes whose properties reference a stored image, in
  // load order.
  int32_t DrawingCount() const { return static_cast<int32_t>(FRecordCache.Blip.Count()); }
  // The anchor of picture `index`: that of the top-level shape that holds
  // it (for a picture inside a group, the group's), all zero when there is
  // none. Fails with "Index out of range" for an index outside 0 to
  // DrawingCount() - 1, as the other picture operations do.
  TClientAnchor GetAnchor(int32_t index) const;
  // The first row the picture covers (0-based): its anchor's Row1.
  int32_t GetDrawingRow(int32_t index) const { return GetAnchor(index).Row1; }
  // Appends the picture's image bytes to `stream` and returns their kind.
  // Fails with "Error processing Escher record" when the shape references
  // more than one image or its image cannot be read.
  TXlsImgTypes GetDrawingFromStream(int32_t index, std::vector<uint8_t>& stream) const;
  // The picture's shape name.
  const std::u16string& GetDrawingName(int32_t index) const;
  // The client-data record whose OBJ record has that object id, or none.
  const TEscherClientDataRecord* FindObjId(uint16_t id) const;
  // The client text box of the shape whose OBJ record has that object id
  // (a note's box: its object is the TXO with the note's text), or none.
  const TEscherClientTextBoxRecord* FindTextBox(uint16_t id) const;

  // The drawing container; none before a load.
  const TEscherContainerRecord* DgContainer() const { return FRoot.Container(); }
  const TEscherDwgCache& RecordCache() const { return FRecordCache; }

 private:
  const TEscherOPTRecord& Picture(int32_t index) const;
  // Hands the next object to the waiting client record, and goes on with
  // the drawing data the object carries, if any. Returns the bytes of that
  // data left unread.
  size_t LoadClientObject(uint16_t aClientType, TEscherRecordSource& Source,
                          const TEscherLoadCaches& aCaches);
  void AfterLoad();

  const TEscherDwgGroupCache* FGroup;
  // Declared before the tree: the tree is released first.
  TEscherDwgCache FRecordCache{true};
  TEscherTreeRoot FRoot;
};

}  // namespace tabulon
