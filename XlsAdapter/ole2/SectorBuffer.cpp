/*
 * Keeps one sector of the compound file, read from the byte source when asked for and reused while
 * the same sector is asked for again; ReadMem copies slices of it within bounds the caller gives.
 */
#include "XlsAdapter/ole2/SectorBuffer.h"

#include <algorithm>
#include <cstring>

#include "XlsAdapter/common/XlsErrors.h"

namespace tabulon {

TSectorBuffer::TSectorBuffer(const TOle2Header& header, TByteSource& dataStream)
    : FHeader(header), FDataStream(dataStream), FData(header.SectorSize(), 0) {}

void TSectorBuffer::Load(uint32_t sectNo) {
  if (sectNo == FSectorId) return;
  // Cleared first, so a load that fails or throws leaves no sector marked as held.
  FSectorId = -1;
  if (sectNo >= FHeader.SectorCount()) FailRecordsInvalid();
  FDataStream.Seek(FHeader.SectToStPos(sectNo));
  const size_t got = FDataStream.Read(FData.data(), FData.size());
  // A short read at the end of the file leaves the rest of the sector as zeros, not the previous
  // sector's bytes.
  std::fill(FData.begin() + static_cast<std::ptrdiff_t>(got), FData.end(), 0);
  FSectorId = sectNo;
}

size_t TSectorBuffer::ReadMem(uint8_t* dest, uint32_t startPos, size_t count,
                              uint32_t endPos) const {
  if (startPos >= endPos || endPos > FData.size()) return 0;
  // Example: startPos 500, endPos 512 and count 100 copy 12 bytes.
  const size_t n = std::min<size_t>(count, endPos - startPos);
  std::memcpy(dest, FData.data() + startPos, n);
  return n;
}

}  // namespace tabulon
