/*
 * Keeps a chain table as a flat vector that subclasses fill through AppendSector and PadWithFree.
 * Every lookup is bounds-checked, and TVisitedSectors catches a chain that returns to a sector.
 */
#include "XlsAdapter/ole2/Ole2AllocationTable.h"

#include "XlsAdapter/common/XlsErrors.h"
#include "XlsAdapter/ole2/Ole2Header.h"
#include "platform/LittleEndian.h"

namespace tabulon {

uint32_t TOle2AllocationTable::GetNextSector(uint32_t sect) const {
  if (sect >= FEntries.size()) FailRecordsInvalid();
  return FEntries[sect];
}

uint32_t TOle2AllocationTable::Walk(uint32_t start, uint64_t steps) const {
  // Walking `steps` steps visits steps + 1 sectors, so a walk of at least as many steps as there
  // are entries must repeat one. A walk of zero steps returns `start` unchecked.
  if (steps >= FEntries.size() && steps > 0) FailRecordsInvalid();
  uint32_t sect = start;
  for (uint64_t i = 0; i < steps; ++i) sect = GetNextSector(sect);
  return sect;
}

void TOle2AllocationTable::AppendSector(const TSectorBuffer& buffer) {
  const std::vector<uint8_t>& data = buffer.Data();
  // A trailing piece shorter than 4 bytes adds no entry.
  for (size_t i = 0; i + 4 <= data.size(); i += 4) FEntries.push_back(GetU32(&data[i]));
}

void TOle2AllocationTable::PadWithFree(size_t count) {
  if (count > FEntries.size()) FEntries.resize(count, kFreeSector);
}

void TVisitedSectors::Visit(uint32_t sect) {
  if (sect >= FSeen.size() || FSeen[sect]) FailRecordsInvalid();
  FSeen[sect] = true;
}

}  // namespace tabulon
