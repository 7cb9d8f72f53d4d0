/*
 * Implements the record plumbing that every BIFF record shares: minimum-size checks for
 * constructors, little-endian field reads that are checked against the stored data, and the
 * one-link CONTINUE attachment.
 */
#include "XlsAdapter/biff/BaseRecord.h"

#include "XlsAdapter/common/ExcelException.h"
#include "XlsAdapter/common/XlsErrors.h"
#include "XlsAdapter/common/XlsMessages.h"
#include "platform/LittleEndian.h"

namespace tabulon {

TBaseRecord::TBaseRecord(uint16_t aId, std::vector<uint8_t> aData)
    : FData(std::move(aData)), FId(aId) {}

TBaseRecord::~TBaseRecord() {
  // The chain is unlinked one node at a time. Each assignment takes the next link before the
  // previous one is freed, so a long chain never nests destructor calls.
  std::unique_ptr<TContinueRecord> link = std::move(FContinue);
  while (link) link = std::move(link->FContinue);
}

void TBaseRecord::AddContinue(std::unique_ptr<TContinueRecord> aContinue) {
  if (FContinue) throw EExcelException(XlsMessages::MoreThanOneContinue);
  FContinue = std::move(aContinue);
}

void TBaseRecord::RequireSize(size_t minSize) const {
  if (FData.size() < minSize) FailInvalidRecord(FId);
}

void TBaseRecord::CheckField(size_t ofs, size_t width) const {
  // The offset is tested before the subtraction, so a huge offset cannot wrap `ofs + width`. For
  // example, size 6, ofs 5 and width 2 leave 1 byte, which is fewer than 2, so the read fails.
  if (ofs > FData.size() || FData.size() - ofs < width) FailErrorReadingRecord();
}

uint8_t TBaseRecord::GetByte(size_t ofs) const {
  CheckField(ofs, 1);
  return FData[ofs];
}

uint16_t TBaseRecord::GetWord(size_t ofs) const {
  CheckField(ofs, 2);
  return GetU16(&FData[ofs]);
}

uint32_t TBaseRecord::GetCardinal(size_t ofs) const {
  CheckField(ofs, 4);
  return GetU32(&FData[ofs]);
}

double TBaseRecord::GetDouble(size_t ofs) const {
  CheckField(ofs, 8);
  return GetF64(&FData[ofs]);
}

TBaseRowColRecord::TBaseRowColRecord(uint16_t aId, std::vector<uint8_t> aData)
    : TBaseRecord(aId, std::move(aData)) {
  RequireSize(4);
}

std::optional<uint16_t> TNoteRecord::ObjId() const {
  // A short note gives no id instead of failing the way GetWord would.
  if (DataSize() < 8) return std::nullopt;
  return GetWord(6);
}

}  // namespace tabulon
