/*
 * Registration hooks enter each shape-tree record into the drawing cache shared through
 * TEscherLoadCaches, and link shape and anchor records to their shape container as they are
 * appended. Client records report when they wait for their object from the sheet stream and keep
 * it once it is given. Once loading is done, the solver container resolves each rule's shape ids
 * against the shape cache.
 */
#include "XlsAdapter/biff/EscherShapeRecords.h"

#include "XlsAdapter/biff/EscherErrors.h"

namespace tabulon {

namespace {
// Null when the parent is not a shape container, so a record outside one is only added to the
// cache.
TEscherSpContainerRecord* ShapeContainerOf(TEscherContainerRecord* aParent) {
  return dynamic_cast<TEscherSpContainerRecord*>(aParent);
}
}  // namespace

void TEscherSpgrContainerRecord::Registered() {
  // Only the first group container registered becomes the patriarch; later nested groups leave it
  // unchanged.
  if (DwgCache().Patriarch == nullptr) DwgCache().Patriarch = this;
}

void TEscherSolverContainerRecord::Registered() {
  if (DwgCache().Solver != nullptr) FailEscher(EscherMessages::DuplicatedSolver);
  DwgCache().Solver = this;
}

void TEscherSolverContainerRecord::FixPointers(const TEscherShapeCache& aShapes) {
  for (size_t i = 0; i < Count(); ++i) {
    // Children that are not rules are skipped.
    auto* rule = dynamic_cast<TEscherRuleRecord*>(&MutableChild(i));
    if (rule != nullptr) rule->FixPointers(aShapes);
  }
}

void TEscherDgRecord::Registered() {
  if (DwgCache().Dg != nullptr) FailEscher(EscherMessages::DuplicatedDg);
  DwgCache().Dg = this;
}

void TEscherSPRecord::Registered() {
  DwgCache().Shape.Add(this);
  if (auto* shape = ShapeContainerOf(MutableParent())) shape->SetSP(this);
}

void TEscherClientAnchorRecord::Registered() {
  DwgCache().Anchor.Add(this);
  if (auto* shape = ShapeContainerOf(MutableParent())) shape->SetClientAnchor(this);
}

TClientAnchor TEscherClientAnchorRecord::Anchor() const {
  return {WordAt(0), WordAt(2), WordAt(4), WordAt(6), WordAt(8),
          WordAt(10), WordAt(12), WordAt(14), WordAt(16)};
}

bool TEscherClientRecord::WaitingClientData(uint16_t& ClientType) const {
  // Waits only once the whole record has been read, and stops waiting as soon as an object has
  // been assigned.
  if (!DwgCache().IsSheetDrawing || !Loaded() || FClientData != nullptr) return false;
  ClientType = Id();
  return true;
}

void TEscherClientRecord::AssignClientData(std::unique_ptr<TEscherClientObject> aObject) {
  FClientData = std::move(aObject);
}

void TEscherClientDataRecord::Registered() { DwgCache().Obj.Add(this); }

void TEscherClientDataRecord::AssignClientData(std::unique_ptr<TEscherClientObject> aObject) {
  // A null object, or one without an id, leaves MaxObjId unchanged.
  const std::optional<uint16_t> id = aObject != nullptr ? aObject->ObjId() : std::nullopt;
  if (id && *id > DwgCache().MaxObjId) DwgCache().MaxObjId = *id;
  TEscherClientRecord::AssignClientData(std::move(aObject));
}

std::optional<uint16_t> TEscherClientDataRecord::ObjId() const {
  return ClientData() != nullptr ? ClientData()->ObjId() : std::nullopt;
}

void TEscherRuleRecord::FixPointers(const TEscherShapeCache& aShapes) {
  FShapes.clear();
  for (const size_t ofs : ShapeIdOffsets()) {
    // An offset past the data gives a null entry rather than none, so each entry still matches its
    // offset; Find may also give null.
    FShapes.push_back(ofs + 4 <= Data().size() ? aShapes.Find(CardinalAt(ofs)) : nullptr);
  }
}

}  // namespace tabulon
