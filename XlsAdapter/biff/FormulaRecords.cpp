#include "XlsAdapter/biff/FormulaRecords.h"

#include <algorithm>
#include <span>

#include "XlsAdapter/biff/FormulaTokens.h"
#include "platform/LittleEndian.h"

namespace tabulon {
namespace {

// The most data a BIFF8 record holds ([MS-XLS] 2.1.4). A formula never grows
// beyond it: each formula takes its own copy of the shared tokens, so without
// this bound a small file of short formulas that all name one long SHRFMLA
// record would ask for that record's size once per formula.
constexpr size_t kMaxRecordData = 8224;

}  // namespace

namespace {

uint32_t KeyOf(const std::unique_ptr<TShrFmlaRecord>& record) { return record->Key(); }

}  // namespace

void TShrFmlaRecordList::Add(std::unique_ptr<TShrFmlaRecord> aRecord) {
  FItems.push_back(std::move(aRecord));
  FSorted = false;
}

void TShrFmlaRecordList::Sort() {
  std::ranges::stable_sort(FItems, {}, KeyOf);
  FSorted = true;
}

const TShrFmlaRecord* TShrFmlaRecordList::Find(uint32_t aKey) const {
  if (!FSorted) {
    const auto it = std::ranges::find(FItems, aKey, KeyOf);
    return it != FItems.end() ? it->get() : nullptr;
  }
  const auto it = std::ranges::lower_bound(FItems, aKey, {}, KeyOf);
  return it != FItems.end() && (*it)->Key() == aKey ? it->get() : nullptr;
}

TShrFmlaRecord::TShrFmlaRecord(uint16_t aId, std::vector<uint8_t> aData)
    : TBaseRecord(aId, std::move(aData)) {
  // Token array length at byte 8, tokens from byte 10.
  const std::span<const uint8_t> data(Data());
  FCanShare = data.size() >= 10 && GetU16(&data[8]) <= data.size() - 10 &&
              AreFormulaTokensKnown(data.subspan(10, GetU16(&data[8])));
}

TTableRecord::TTableRecord(uint16_t aId, std::vector<uint8_t> aData)
    : TBaseRecord(aId, std::move(aData)) {
  RequireSize(8);
  // Always recalculate, calculate on open: a saved copy recalculates the
  // table instead of trusting values this engine never computed.
  MutableData()[6] |= 0x03;
}

TFormulaRecord::TFormulaRecord(uint16_t aId, std::vector<uint8_t> aData)
    : TCellRecord(aId, std::move(aData)) {
  RequireSize(22);
  if (GetWord(12) == 0xFFFF) {
    const uint8_t code = GetByte(8);
    switch (GetByte(6)) {
      case 0: FFormulaValue = std::u16string(); break;
      case 1: FFormulaValue = code == 1; break;
      case 2:
        if (auto text = CellErrorText(code)) FFormulaValue = *text;
        break;
      default: break;
    }
  } else {
    FFormulaValue = GetDouble(6);
  }
  // Calculate on open: a saved copy is recalculated when opened, since this
  // engine keeps cached results it never computed.
  MutableData()[14] |= 0x02;
}

bool TFormulaRecord::IsExp(uint32_t& key) const {
  if (DataSize() != 27 || GetWord(20) != 5 || GetByte(22) != 0x01) return false;
  key = GetWord(23) + (static_cast<uint32_t>(GetWord(25)) << 16);
  return true;
}

bool TFormulaRecord::MixShared(const TShrFmlaRecord& shared) {
  const std::vector<uint8_t>& data = shared.Data();
  if (data.size() + 12 > kMaxRecordData || !shared.CanShare()) return false;
  // Each formula takes its own copy of the shared tokens (token array
  // length and tokens, from byte 8 of SHRFMLA to byte 20 of FORMULA), as a
  // saved copy must hold every formula whole.
  std::vector<uint8_t>& tokens = MutableData();
  tokens.resize(data.size() + 12);
  std::copy(data.begin() + 8, data.end(), tokens.begin() + 20);
  return true;
}

}  // namespace tabulon
