/*
 * Builds the FAT from the DIFAT: first the 109 slots in the header, then the chain of DIFAT
 * sectors. Each slot names a FAT sector whose entries are appended in order. A free slot leaves a
 * gap of one sector's worth of entries, which is filled with free entries only when a later FAT
 * sector is appended. FindSector remembers its last walk, so a forward read along the same chain
 * resumes from there.
 */
#include "XlsAdapter/ole2/Ole2FAT.h"

#include <algorithm>
#include <array>
#include <vector>

#include "XlsAdapter/common/XlsErrors.h"
#include "platform/LittleEndian.h"

namespace tabulon {

TOle2FAT::TOle2FAT(const TOle2Header& header, TSectorBuffer& buffer, TByteSource& dataStream)
    : FHeader(header), FBuffer(buffer) {
  const uint32_t sectorCount = header.SectorCount();
  Reserve(static_cast<size_t>(std::min(header.csectFat(), sectorCount)) *
                       header.EntriesPerSector() +
                   TOle2Header::DifatSlotCount + 16);

  std::array<uint8_t, TOle2Header::DifatSlotCount * 4> area{};
  dataStream.Seek(header.StartOfs() + TOle2Header::DataSize);
  dataStream.Read(area.data(), area.size());
  ProcessDifatBlock(area);

  // More DIFAT sectors than the file holds cannot be right, and this check also bounds the loop
  // below.
  if (header.csectDif() > sectorCount) FailRecordsInvalid();
  TVisitedSectors visited(sectorCount);
  std::vector<uint8_t> difat(header.SectorSize());
  uint32_t sect = header.sectDifStart();
  for (uint32_t i = 0; i < header.csectDif(); ++i) {
    if (sect == kEndOfChain) FailRecordsInvalid();
    visited.Visit(sect);
    buffer.Load(sect);
    // Processing loads FAT sectors into the same buffer: keep a copy.
    difat = buffer.Data();
    ProcessDifatBlock(std::span<const uint8_t>(difat).first(difat.size() - 4));
    // The last four bytes of a DIFAT sector link to the next DIFAT sector rather than naming a FAT
    // sector.
    sect = GetU32(&difat[difat.size() - 4]);
  }
}

void TOle2FAT::ProcessDifatBlock(std::span<const uint8_t> slots) {
  for (size_t i = 0; i + 4 <= slots.size(); i += 4) {
    const uint32_t slot = GetU32(&slots[i]);
    // End-of-chain stops only this block; the DIFAT sectors that follow are still read.
    if (slot == kEndOfChain) return;
    if (slot == kFreeSector) {
      FPendingFree += FHeader.EntriesPerSector();
    } else {
      AppendFatSector(slot);
    }
  }
}

void TOle2FAT::AppendFatSector(uint32_t sect) {
  // A FAT sector describes sectors from index Count() + FPendingFree
  // on; one that describes only sectors beyond the file, or more FAT
  // sectors than the file has, cannot be right.
  if (++FFatSectors > FHeader.SectorCount()) FailRecordsInvalid();
  const uint64_t firstIndex = Count() + FPendingFree;
  if (firstIndex >= FHeader.SectorCount()) FailRecordsInvalid();
  PadWithFree(firstIndex);
  FPendingFree = 0;
  FBuffer.Load(sect);
  AppendSector(FBuffer);
}

uint32_t TOle2FAT::FindSector(uint32_t startSect, uint32_t sectOfs) {
  uint32_t sect;
  // Example: after offset 10 of a chain, a request for offset 12 walks 2 steps from the cached
  // sector. A smaller offset, or a different chain, walks again from the start.
  if (startSect == FLastFindSectorStart && sectOfs >= FLastFindSectorOfs) {
    sect = Walk(static_cast<uint32_t>(FLastFindSectorRes), sectOfs - FLastFindSectorOfs);
  } else {
    sect = Walk(startSect, sectOfs);
  }
  FLastFindSectorStart = startSect;
  FLastFindSectorOfs = sectOfs;
  FLastFindSectorRes = sect;
  return sect;
}

}  // namespace tabulon
