// The OfficeArt ([MS-ODRAW]) records that drawings are made of. Each starts
// with an 8-byte header: a u16 whose bits 0-3 are the version and bits 4-15
// the instance, the u16 record type, and the u32 data length. A record of
// version 0xF is a container whose data is a sequence of child records;
// any other is an atom whose data is plain bytes.
//
// A tree is loaded from the pieces it is stored in (the data of BIFF records
// and their CONTINUE chains): a record may begin in one piece and end in a
// later one, its header included. Once loaded, a tree is never changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "XlsAdapter/biff/EscherCache.h"
#include "XlsAdapter/biff/EscherClientData.h"
#include "XlsAdapter/biff/EscherCursor.h"

namespace tabulon {

class TEscherContainerRecord;

struct TEscherRecordHeader {
  static constexpr size_t kSize = 8;
  uint16_t Pre = 0;
  uint16_t Id = 0;
  uint32_t Length = 0;

  static TEscherRecordHeader Decode(const uint8_t* bytes);
  uint16_t Version() const { return Pre & 0x000F; }
  uint16_t Instance() const { return Pre >> 4; }
  bool IsContainer() const { return Version() == 0x000F; }
};

// A header gathered from the pieces it may be split between.
class TEscherHeaderBuffer {
 public:
  // Reads what the cursor holds of the header; true once it is complete,
  // and the buffer then starts over for the next one.
  bool Fill(TEscherCursor& aCursor);
  TEscherRecordHeader Header() const { return TEscherRecordHeader::Decode(FBytes); }

 private:
  uint8_t FBytes[TEscherRecordHeader::kSize] = {};
  size_t FFill = 0;
};

namespace EscherId {
inline constexpr uint16_t BStoreContainer = 0xF001;
inline constexpr uint16_t SpgrContainer = 0xF003;
inline constexpr uint16_t SpContainer = 0xF004;
inline constexpr uint16_t SolverContainer = 0xF005;
inline constexpr uint16_t Dgg = 0xF006;
inline constexpr uint16_t BSE = 0xF007;
inline constexpr uint16_t Dg = 0xF008;
inline constexpr uint16_t Sp = 0xF00A;
inline constexpr uint16_t Opt = 0xF00B;
inline constexpr uint16_t ClientTextBox = 0xF00D;
inline constexpr uint16_t ClientAnchor = 0xF010;
inline constexpr uint16_t ClientData = 0xF011;
inline constexpr uint16_t ConnectorRule = 0xF012;
inline constexpr uint16_t AlignRule = 0xF013;
inline constexpr uint16_t ArcRule = 0xF014;
inline constexpr uint16_t CalloutRule = 0xF017;
inline constexpr uint16_t SplitMenuColors = 0xF11E;
}  // namespace EscherId

class TEscherRecord {
 public:
  TEscherRecord(const TEscherRecordHeader& aHeader, TEscherContainerRecord* aParent,
                const TEscherLoadCaches& aCaches);
  virtual ~TEscherRecord() = default;
  TEscherRecord(const TEscherRecord&) = delete;
  TEscherRecord& operator=(const TEscherRecord&) = delete;

  uint16_t Pre() const { return FPre; }
  uint16_t Id() const { return FId; }
  uint16_t Instance() const { return FPre >> 4; }
  uint32_t TotalDataSize() const { return FTotalDataSize; }
  uint32_t LoadedDataSize() const { return FLoadedDataSize; }
  bool Loaded() const { return FLoadedDataSize == FTotalDataSize; }
  // The record with its header.
  uint64_t TotalSizeNoSplit() const { return TEscherRecordHeader::kSize + uint64_t{FTotalDataSize}; }
  // The container that holds the record; none for a root.
  const TEscherContainerRecord* Parent() const { return FParent; }
  // 0 for a root, 1 for its children, and so on.
  int Depth() const { return FDepth; }

  // Loading. `Load` reads as much of the record's data as the cursor has;
  // a container stops early when a child waits for its client data.
  virtual void Load(TEscherCursor& aCursor) = 0;
  // Called once the record has been appended to its parent.
  virtual void Registered() {}
  // Called once the record is complete.
  virtual void AfterCreate() {}
  // Whether the record (for a container: its last child) is a complete
  // client-data or client-text-box record of a sheet's drawing that has no
  // object yet; `ClientType` is then its record type.
  virtual bool WaitingClientData(uint16_t& ClientType) const;
  // Hands the object of the waiting record to it.
  virtual void AssignClientData(std::unique_ptr<TEscherClientObject> aObject);

 protected:
  TEscherDwgCache& DwgCache() const { return *FCaches.Dwg; }
  const TEscherDwgGroupCache* DwgGroupCache() const { return FCaches.Group; }
  TEscherDwgGroupCache* DwgGroupCacheToFill() const { return FCaches.GroupToFill; }
  const TEscherLoadCaches& Caches() const { return FCaches; }
  TEscherContainerRecord* MutableParent() const { return FParent; }
  void AddLoaded(uint32_t count) { FLoadedDataSize += count; }

 private:
  TEscherContainerRecord* FParent;
  TEscherLoadCaches FCaches;
  uint16_t FPre;
  uint16_t FId;
  uint32_t FTotalDataSize;
  uint32_t FLoadedDataSize = 0;
  int FDepth;
};

// An atom: its data bytes, kept as read.
class TEscherDataRecord : public TEscherRecord {
 public:
  using TEscherRecord::TEscherRecord;
  const std::vector<uint8_t>& Data() const { return FData; }
  void Load(TEscherCursor& aCursor) override;

 protected:
  // Little-endian fields of the data, 0 where the data is too short.
  uint16_t WordAt(size_t ofs) const;
  uint32_t CardinalAt(size_t ofs) const;

 private:
  std::vector<uint8_t> FData;
};

// A container: its children in file order.
class TEscherContainerRecord : public TEscherRecord {
 public:
  // Containers nested deeper than this are held as atoms, their data
  // unread: real drawings nest a few levels, and the limit bounds the
  // recursion of loading and of releasing a tree.
  static constexpr int kMaxDepth = 50;

  using TEscherRecord::TEscherRecord;
  size_t Count() const { return FContainedRecords.size(); }
  const TEscherRecord& Child(size_t index) const { return *FContainedRecords[index]; }
  // The last child; fails with "Error loading Escher record" when there is
  // none.
  const TEscherRecord& LastRecord() const;

  void Load(TEscherCursor& aCursor) override;
  bool WaitingClientData(uint16_t& ClientType) const override;
  void AssignClientData(std::unique_ptr<TEscherClientObject> aObject) override;

 protected:
  TEscherRecord& MutableChild(size_t index) { return *FContainedRecords[index]; }

 private:
  void AddChild(const TEscherRecordHeader& aHeader);

  std::vector<std::unique_ptr<TEscherRecord>> FContainedRecords;
  TEscherHeaderBuffer FNextHeader;
};

// Makes the record of the class that the header's type names, with
// `aParent` as parent (none for a root).
std::unique_ptr<TEscherRecord> CreateEscherRecord(const TEscherRecordHeader& aHeader,
                                                  TEscherContainerRecord* aParent,
                                                  const TEscherLoadCaches& aCaches);

}  // namespace tabulon
