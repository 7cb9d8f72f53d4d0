#include "XlsAdapter/ole2/Ole2MiniFAT.h"

#include <algorithm>

#include "XlsAdapter/common/XlsErrors.h"

namespace tabulon {

TOle2MiniFAT::TOle2MiniFAT(const TOle2Header& header, const TOle2FAT& fat,
                           TSectorBuffer& buffer) {
  const uint32_t count = header.csectMiniFat();
  if (count > header.SectorCount()) FailRecordsInvalid();
  Reserve(static_cast<size_t>(count) * header.EntriesPerSector() + 16);
  TVisitedSectors visited(header.SectorCount());
  uint32_t sect = header.sectMiniFatStart();
  // A chain shorter than its count keeps the sectors it has: some writers
  // count a mini FAT sector they never wrote. A mini stream that needs a
  // missing entry still fails when it is read (a chain value outside the table).
  for (uint32_t i = 0; i < count && sect != kEndOfChain; ++i) {
    visited.Visit(sect);
    buffer.Load(sect);
    AppendSector(buffer);
    sect = fat.GetNextSector(sect);
  }
}

}  // namespace tabulon
