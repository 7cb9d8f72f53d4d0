/*
 * Checks the header's signature and sector geometry, then works out the sector size and how many
 * sectors the source holds after the header. The other classes use that count to bound every chain
 * and table size. The remaining fixed fields are read on demand from the stored 76 bytes.
 */
#include "XlsAdapter/ole2/Ole2Header.h"

#include <algorithm>

#include "XlsAdapter/common/XlsErrors.h"
#include "platform/LittleEndian.h"

namespace tabulon {

TOle2Header::TOle2Header(TByteSource& stream) {
  FStartOfs = stream.Position();
  if (stream.Size() - FStartOfs < static_cast<int64_t>(DataSize)) FailFileInvalid();
  stream.Read(FData.data(), DataSize);
  if (!std::equal(FileSignature.begin(), FileSignature.end(), FData.begin())) FailFileInvalid();

  FSectorShift = GetU16(&FData[30]);
  if (FSectorShift != 9 && FSectorShift != 12) FailFileInvalid();
  if (uMiniSectorShift() != 6) FailFileInvalid();
  FMiniSectorCutoff = FulMiniSectorCutoff();
  if (FMiniSectorCutoff != 4096) FailFileInvalid();
  FSectorSize = 1u << FSectorShift;

  const int64_t afterHeader = stream.Size() - FStartOfs - FSectorSize;
  // Rounds up so that a partial last sector still counts. Example: with 512-byte sectors and 1812
  // bytes from the start, 1300 bytes follow the header, giving 3 sectors. The count is capped at
  // kEndOfChain.
  const int64_t sectors = afterHeader <= 0 ? 0 : (afterHeader + FSectorSize - 1) / FSectorSize;
  FSectorCount = static_cast<uint32_t>(std::min<int64_t>(sectors, kEndOfChain));
}

uint16_t TOle2Header::uMiniSectorShift() const { return GetU16(&FData[32]); }
uint32_t TOle2Header::csectFat() const { return GetU32(&FData[44]); }
uint32_t TOle2Header::sectDirStart() const { return GetU32(&FData[48]); }
uint32_t TOle2Header::FulMiniSectorCutoff() const { return GetU32(&FData[56]); }
uint32_t TOle2Header::sectMiniFatStart() const { return GetU32(&FData[60]); }
uint32_t TOle2Header::csectMiniFat() const { return GetU32(&FData[64]); }
uint32_t TOle2Header::sectDifStart() const { return GetU32(&FData[68]); }
uint32_t TOle2Header::csectDif() const { return GetU32(&FData[72]); }

int64_t TOle2Header::SectToStPos(uint32_t sect) const {
  return FStartOfs + (static_cast<int64_t>(sect) + 1) * FSectorSize;
}

}  // namespace tabulon
