#include "XlsAdapter/biff/EscherOptRecord.h"

#include "XlsAdapter/biff/EscherBStoreRecords.h"
#include "XlsAdapter/biff/EscherErrors.h"
#include "XlsAdapter/biff/EscherShapeRecords.h"
#include "platform/LittleEndian.h"

namespace tabulon {

namespace {
constexpr uint16_t kIdMask = 0x3FFF;
constexpr uint16_t kBlipFlag = 0x4000;
constexpr uint16_t kComplexFlag = 0x8000;
constexpr uint32_t kEntrySize = 6;
}  // namespace

void TEscherOPTRecord::Registered() {
  if (auto* shape = dynamic_cast<TEscherSpContainerRecord*>(MutableParent())) shape->SetOpt(this);
}

void TEscherOPTRecord::AfterCreate() {
  if (!DwgCache().IsSheetDrawing) return;
  const uint32_t n = Instance();
  // Where the next complex data starts; 64 bits, so that no sum of sizes
  // from the file wraps around.
  uint64_t complexOffset = uint64_t{kEntrySize} * n;
  for (uint32_t j = 0; j < n; ++j) {
    const uint32_t entry = kEntrySize * j;
    if (entry + kEntrySize > TotalDataSize()) FailEscher(EscherMessages::LoadError);
    const uint16_t opid = WordAt(entry);
    const uint32_t value = CardinalAt(entry + 2);
    const bool complex = (opid & kComplexFlag) != 0;
    if (!complex && (opid & kBlipFlag) != 0) AddBlip(value, entry + 2);
    // The name is complex data; a name property without it holds no text.
    if ((opid & kIdMask) == kShapeNameProperty && complex) ReadShapeName(complexOffset, value);
    if (complex) complexOffset += value;
  }
}

void TEscherOPTRecord::AddBlip(uint32_t aPosition, uint32_t aValueOffset) {
  // A reference that cannot be resolved (no image store in the workbook,
  // position 0 or beyond the store, an entry that is no BSE record) is
  // ignored: one bad reference must not make the workbook unreadable.
  const TEscherDwgGroupCache* group = DwgGroupCache();
  if (group == nullptr || group->BStore == nullptr) return;
  const TEscherBStoreRecord& store = *group->BStore;
  if (aPosition == 0 || aPosition > store.Count()) return;
  const auto* bse = dynamic_cast<const TEscherBSERecord*>(&store.Child(aPosition - 1));
  if (bse == nullptr) return;
  FBlipPtr.push_back(bse);
  FBlipPos.push_back(aValueOffset);
  if (FBlipPtr.size() == 1) DwgCache().Blip.Add(this);
}

void TEscherOPTRecord::ReadShapeName(uint64_t aOffset, uint32_t aLength) {
  // The stored name ends with a zero character, which is not part of it.
  // A name that does not lie wholly inside the record is left empty.
  if (aLength < 4) return;
  const uint64_t chars = aLength / 2 - 1;
  if (aOffset + chars * 2 > Data().size()) return;
  FShapeName.resize(static_cast<size_t>(chars));
  for (size_t i = 0; i < FShapeName.size(); ++i) {
    FShapeName[i] = GetU16(Data().data() + aOffset + 2 * i);
  }
}

}  // namespace tabulon
