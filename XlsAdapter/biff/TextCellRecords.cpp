/*
 * Decodes the text of LABEL, RSTRING and STRING records and resolves LABELSST cells through the
 * shared string table. Record-held strings are decoded on every request with TExcelString, which
 * follows CONTINUE records. A LABELSST cell instead holds an arena offset and one counted
 * reference into a TSST. AttachToSST takes that reference, and Detach gives it back when the cell
 * is attached again or destroyed.
 */
#include "XlsAdapter/biff/TextCellRecords.h"

#include "XlsAdapter/biff/ContinuedReader.h"
#include "XlsAdapter/biff/ExcelString.h"
#include "XlsAdapter/common/XlsErrors.h"
#include "platform/LittleEndian.h"

namespace tabulon {
namespace {

// The text (and where it ended) of a string with a 2-byte count at `ofs`.
std::u16string DecodeText(const TBaseRecord*& record, uint32_t& ofs) {
  return TExcelString(2, record, ofs).GetValue();
}

}  // namespace

TCellVariant TLabelRecord::GetValue() const {
  const TBaseRecord* record = this;
  // Bytes 0-5 come before the string.
  uint32_t ofs = 6;
  return DecodeText(record, ofs);
}

TCellVariant TRStringRecord::GetValue() const { return GetAsRichString().Value; }

TCellVariant TRStringRecord::GetValueX2(TRTFRunList& runs) const {
  TRichString rich = GetAsRichString();
  runs = std::move(rich.RTFRuns);
  return std::move(rich.Value);
}

TRichString TRStringRecord::GetAsRichString() const {
  const TBaseRecord* record = this;
  uint32_t ofs = 6;
  TRichString rich{DecodeText(record, ofs), {}};
  uint8_t count[2];
  // The run count follows the string wherever it ended, which may be inside a CONTINUE record;
  // each run takes 4 bytes, so 3 runs read 12 bytes.
  ReadContinuedBytes(record, ofs, count, 2);
  std::vector<uint8_t> runs;
  ReadContinuedBlock(record, ofs, size_t{GetU16(count)} * 4, runs);
  rich.RTFRuns = DecodeRTFRuns(runs.data(), runs.size() / 4);
  return rich;
}

TLabelSSTRecord::TLabelSSTRecord(uint16_t aId, std::vector<uint8_t> aData)
    : TCellRecord(aId, std::move(aData)) {
  // Makes sure that bytes 6-9, which AttachToSST reads, exist.
  RequireSize(10);
}

TLabelSSTRecord::~TLabelSSTRecord() { Detach(); }

void TLabelSSTRecord::Detach() {
  if (FSST != nullptr && FSSTEntry >= 0) FSST->Release(static_cast<uint32_t>(FSSTEntry));
  FSST = nullptr;
  FSSTEntry = -1;
}

void TLabelSSTRecord::AttachToSST(TSST& aSST) {
  // Gives back any earlier reference first, so attaching twice still holds one reference, and a
  // failed index check below leaves the cell detached.
  Detach();
  const uint32_t index = GetCardinal(6);
  if (index >= aSST.Count()) FailRecordsInvalid();
  FSST = &aSST;
  FSSTEntry = aSST.EntryAt(index);
  // Counted for saving: a string no cell refers to is left out of a copy.
  aSST.AddRef(static_cast<uint32_t>(FSSTEntry));
}

std::u16string TLabelSSTRecord::GetAsString() const {
  if (FSST == nullptr) return {};
  return FSST->GetString(static_cast<uint32_t>(FSSTEntry));
}

TRichString TLabelSSTRecord::GetAsRichString() const {
  if (FSST == nullptr) return {};
  return FSST->GetRichString(static_cast<uint32_t>(FSSTEntry));
}

TCellVariant TLabelSSTRecord::GetValue() const {
  // While detached, the value stays an empty variant rather than an empty string.
  if (FSST == nullptr) return {};
  return GetAsString();
}

TCellVariant TLabelSSTRecord::GetValueX2(TRTFRunList& runs) const {
  if (FSST == nullptr) {
    // Cleared so that the caller is not left with runs from an earlier cell.
    runs.clear();
    return {};
  }
  TRichString rich = GetAsRichString();
  runs = std::move(rich.RTFRuns);
  return std::move(rich.Value);
}

std::u16string TStringRecord::Value() const {
  const TBaseRecord* record = this;
  uint32_t ofs = 0;
  return DecodeText(record, ofs);
}

}  // namespace tabulon
