#include "XlsAdapter/biff/EscherRecord.h"

#include <algorithm>

#include "XlsAdapter/biff/EscherErrors.h"
#include "platform/LittleEndian.h"

namespace tabulon {

TEscherRecordHeader TEscherRecordHeader::Decode(const uint8_t* bytes) {
  return {GetU16(bytes), GetU16(bytes + 2), GetU32(bytes + 4)};
}

TEscherRecord::TEscherRecord(const TEscherRecordHeader& aHeader, TEscherContainerRecord* aParent,
                             const TEscherLoadCaches& aCaches)
    : FParent(aParent),
      FCaches(aCaches),
      FPre(aHeader.Pre),
      FId(aHeader.Id),
      FTotalDataSize(aHeader.Length),
      FDepth(aParent != nullptr ? aParent->Depth() + 1 : 0) {}

bool TEscherRecord::WaitingClientData(uint16_t& /*ClientType*/) const { return false; }

void TEscherRecord::AssignClientData(std::unique_ptr<TEscherClientObject> /*aObject*/) {
  FailEscher(EscherMessages::LoadError);
}

void TEscherDataRecord::Load(TEscherCursor& aCursor) {
  // Grows with the bytes actually read: the length in the header alone
  // never sizes an allocation.
  const size_t n = std::min<size_t>(aCursor.Left(), TotalDataSize() - LoadedDataSize());
  if (n == 0) return;
  aCursor.Append(FData, n);
  AddLoaded(static_cast<uint32_t>(n));
}

uint16_t TEscherDataRecord::WordAt(size_t ofs) const {
  return ofs + 2 <= FData.size() ? GetU16(FData.data() + ofs) : 0;
}

uint32_t TEscherDataRecord::CardinalAt(size_t ofs) const {
  return ofs + 4 <= FData.size() ? GetU32(FData.data() + ofs) : 0;
}

const TEscherRecord& TEscherContainerRecord::LastRecord() const {
  if (FContainedRecords.empty()) FailEscher(EscherMessages::LoadError);
  return *FContainedRecords.back();
}

bool TEscherHeaderBuffer::Fill(TEscherCursor& aCursor) {
  const size_t n = std::min(aCursor.Left(), TEscherRecordHeader::kSize - FFill);
  aCursor.Read(FBytes + FFill, n);
  FFill += n;
  if (FFill < TEscherRecordHeader::kSize) return false;
  FFill = 0;
  return true;
}

void TEscherContainerRecord::AddChild(const TEscherRecordHeader& aHeader) {
  // A child must fit in what is left of its container: checked before its
  // data is read, so that a length from the file never makes a record
  // read past its container.
  const uint64_t room = uint64_t{TotalDataSize()} - LoadedDataSize();
  if (TEscherRecordHeader::kSize + uint64_t{aHeader.Length} > room) {
    FailEscher(EscherMessages::LogicalError);
  }
  FContainedRecords.push_back(CreateEscherRecord(aHeader, this, Caches()));
  FContainedRecords.back()->Registered();
}

void TEscherContainerRecord::Load(TEscherCursor& aCursor) {
  while (!Loaded() && aCursor.Left() > 0) {
    if (FContainedRecords.empty() || FContainedRecords.back()->Loaded()) {
      if (!FNextHeader.Fill(aCursor)) return;
      AddChild(FNextHeader.Header());
    }
    TEscherRecord& last = *FContainedRecords.back();
    last.Load(aCursor);
    // Not complete: the cursor is used up, or a descendant waits for its
    // client data.
    if (!last.Loaded()) return;
    AddLoaded(static_cast<uint32_t>(last.TotalSizeNoSplit()));
    last.AfterCreate();
    uint16_t clientType;
    if (last.WaitingClientData(clientType)) return;
  }
}

bool TEscherContainerRecord::WaitingClientData(uint16_t& ClientType) const {
  return !FContainedRecords.empty() && FContainedRecords.back()->WaitingClientData(ClientType);
}

void TEscherContainerRecord::AssignClientData(std::unique_ptr<TEscherClientObject> aObject) {
  if (FContainedRecords.empty()) FailEscher(EscherMessages::LoadError);
  FContainedRecords.back()->AssignClientData(std::move(aObject));
}

}  // namespace tabulon
