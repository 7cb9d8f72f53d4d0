/*
 * Loads a sheet's OfficeArt tree by feeding MSODRAWING records to the tree root. Whenever a
 * client-data or client-text-box record is complete, it reads the OBJ or TXO record that follows
 * and hands that object to the container, then goes on with any drawing data the object carries.
 * After loading, the shapes are sorted, the solver's rules are pointed at them, and objects are
 * indexed by id. The picture queries then read the Blip cache, the parent links and the drawing
 * group's image store.
 */
#include "XlsAdapter/biff/EscherDrawing.h"

#include "XlsAdapter/biff/DrawingPictures.h"
#include "XlsAdapter/biff/DrawingRecords.h"
#include "XlsAdapter/biff/EscherErrors.h"
#include "XlsAdapter/biff/EscherOptRecord.h"
#include "XlsAdapter/biff/EscherShapeRecords.h"
#include "XlsAdapter/common/XlsErrors.h"

namespace tabulon {

namespace {

bool IsObjectOf(uint16_t aClientType, const TBaseRecord* aRecord) {
  // Any client type other than client data is a client text box here, which needs a TXO record.
  if (aClientType == EscherId::ClientData) return dynamic_cast<const TObjRecord*>(aRecord) != nullptr;
  return dynamic_cast<const TTXORecord*>(aRecord) != nullptr;
}

// The shape container that holds the anchor of `aTop`, a child of the
// patriarch: the shape itself, or for a group the group's own shape (the
// first shape container in it).
const TEscherSpContainerRecord* AnchorShapeOf(const TEscherRecord& aTop) {
  if (const auto* shape = dynamic_cast<const TEscherSpContainerRecord*>(&aTop)) return shape;
  const auto* group = dynamic_cast<const TEscherSpgrContainerRecord*>(&aTop);
  if (group == nullptr) return nullptr;
  for (size_t i = 0; i < group->Count(); ++i) {
    if (const auto* shape = dynamic_cast<const TEscherSpContainerRecord*>(&group->Child(i))) {
      return shape;
    }
  }
  return nullptr;
}

}  // namespace

void TEscherDrawing::LoadFromStream(std::unique_ptr<TBaseRecord> First,
                                    TEscherRecordSource& Source) {
  // A drawing loads only once; a second call fails instead of mixing two trees.
  if (FRoot.Started()) FailRecordsInvalid();
  // The sheet's records register with this drawing's cache and only read the group cache, never
  // filling it.
  const TEscherLoadCaches caches{&FRecordCache, nullptr, FGroup};
  std::unique_ptr<TBaseRecord> current = std::move(First);
  // Feed returns the bytes of the record left unread, which are checked when a client record
  // starts waiting.
  size_t left = FRoot.Feed(*current, caches);
  while (true) {
    uint16_t clientType = 0;
    const bool waiting =
        FRoot.Container() != nullptr && FRoot.Container()->WaitingClientData(clientType);
    // Loading stops only when the tree is complete and no client record still waits for its
    // object.
    if (FRoot.Loaded() && !waiting) break;
    if (!waiting) {
      current = Source.NextRecord();
      // Between pieces of the drawing, only MSODRAWING records may come.
      if (dynamic_cast<const TDrawingRecord*>(current.get()) == nullptr) FailRecordsInvalid();
      left = FRoot.Feed(*current, caches);
      continue;
    }
    // The object's record must come right at the end of an MSODRAWING
    // record.
    if (left != 0) FailRecordsInvalid();
    // The fed record has no bytes left, so it is released before the object's records are read.
    current.reset();
    left = LoadClientObject(clientType, Source, caches);
  }
  AfterLoad();
}

size_t TEscherDrawing::LoadClientObject(uint16_t aClientType, TEscherRecordSource& Source,
                                        const TEscherLoadCaches& aCaches) {
  std::unique_ptr<TBaseRecord> record = Source.NextRecord();
  if (!IsObjectOf(aClientType, record.get())) {
    FailEscher(EscherMessages::UnsupportedDrawingRecord);
  }
  std::unique_ptr<TEscherClientObject> object = Source.LoadClientObject(std::move(record));
  // A source that returns no object fails as a logic error rather than as a bad file.
  if (object == nullptr) FailEscher(EscherMessages::LogicalError);
  // The pointer is taken before the object moves into the container, which then owns the data it
  // points into.
  const TBaseRecord* remaining = object->RemainingData();  // owned by the object
  FRoot.MutableContainer()->AssignClientData(std::move(object));
  // Carried data goes through the same Feed, and its unread bytes are checked if another client
  // record waits; with no carried data, 0 is returned.
  return remaining != nullptr ? FRoot.Feed(*remaining, aCaches) : 0;
}

void TEscherDrawing::AfterLoad() {
  // The shapes must be sorted before FixPointers, which relies on the shape cache's lookup by id.
  FRecordCache.Shape.Sort();
  if (FRecordCache.Solver != nullptr) FRecordCache.Solver->FixPointers(FRecordCache.Shape);
  // Objects are assigned only as loading proceeds, so the index is built at the end.
  FRecordCache.Obj.MakeIndex();
}

const TEscherOPTRecord& TEscherDrawing::Picture(int32_t index) const {
  // The bounds are checked on the signed index, so a negative index fails too.
  if (index < 0 || index >= DrawingCount()) FailEscher(EscherMessages::IndexOutOfRange);
  return *FRecordCache.Blip[static_cast<size_t>(index)];
}

TClientAnchor TEscherDrawing::GetAnchor(int32_t index) const {
  const TEscherRecord* top = &Picture(index);
  const TEscherRecord* patriarch = FRecordCache.Patriarch;
  if (patriarch == nullptr) return {};
  while (top->Parent() != nullptr && top->Parent() != patriarch) top = top->Parent();
  if (top->Parent() != patriarch) return {};
  const TEscherSpContainerRecord* shape = AnchorShapeOf(*top);
  if (shape == nullptr || shape->ClientAnchor() == nullptr) return {};
  return shape->ClientAnchor()->Anchor();
}

TXlsImgTypes TEscherDrawing::GetDrawingFromStream(int32_t index,
                                                  std::vector<uint8_t>& stream) const {
  const TEscherOPTRecord& picture = Picture(index);
  // A picture with two or more image references, or none, fails instead of choosing one.
  if (picture.BlipPtr().size() != 1) FailEscher(EscherMessages::ProcessingError);
  return ReadBlipImage(*picture.BlipPtr().front(), stream);
}

const std::u16string& TEscherDrawing::GetDrawingName(int32_t index) const {
  return Picture(index).ShapeName();
}

const TEscherClientDataRecord* TEscherDrawing::FindObjId(uint16_t id) const {
  return FRecordCache.Obj.FindObjId(id);
}

const TEscherClientTextBoxRecord* TEscherDrawing::FindTextBox(uint16_t id) const {
  const TEscherClientDataRecord* data = FindObjId(id);
  if (data == nullptr) return nullptr;
  // The client-data record's parent is its shape container, and the text box is looked for among
  // its siblings.
  const TEscherContainerRecord& shape = *data->Parent();
  for (size_t i = 0; i < shape.Count(); ++i) {
    if (const auto* box = dynamic_cast<const TEscherClientTextBoxRecord*>(&shape.Child(i))) return box;
  }
  return nullptr;
}

}  // namespace tabulon
