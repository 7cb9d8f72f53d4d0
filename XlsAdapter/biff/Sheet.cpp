/*
 * Holds what every sheet kind keeps of its window, zoom and page setup, its code name and its
 * dimensions. A sheet's load passes each record to FileCommonRecord, which files the records all
 * kinds treat alike. RememberRecord keeps a pointer to the latest record of each window, page and
 * view kind. The getters read those pointers and give a sheet's defaults when none was read. The
 * pointers refer to records owned by the sheet's lists, so Clear forgets them together with those
 * lists.
 */
#include "XlsAdapter/biff/Sheet.h"

#include "XlsAdapter/biff/TextCellRecords.h"
#include "XlsAdapter/common/XlsErrors.h"

namespace tabulon {
namespace {

// Inches: 1.9 cm / 2.54 gives 0.748, and 2.5 cm / 2.54 gives 0.984.
constexpr double kSideMargin = 0.7480314960629921;    // 1.9 cm
constexpr double kTopBottomMargin = 0.984251968503937;  // 2.5 cm

// Only a record of the expected class is kept; a record of another class with the same id leaves
// the earlier pointer as it was.
template <class TRecord>
void Remember(const TBaseRecord& aRecord, const TRecord*& field) {
  if (const auto* typed = dynamic_cast<const TRecord*>(&aRecord)) field = typed;
}

double MarginOr(const TMarginRecord* record, double fallback) {
  return record != nullptr ? record->Value() : fallback;
}

}  // namespace

// The remembered pointers point into records the base section's Clear has just released, so they
// must be forgotten with them.
void TSheet::Clear() {
  TBaseSection::Clear();
  FRemembered = {};
  FCodeName.reset();
  FOriginalDimensions = {};
}

// A later record of a kind replaces the earlier one, so the last one read wins.
void TSheet::RememberRecord(const TBaseRecord& aRecord) {
  switch (aRecord.Id()) {
    case RecordId::Window2: Remember(aRecord, FRemembered.Window2); break;
    case RecordId::Header: Remember(aRecord, FRemembered.PageHeader); break;
    case RecordId::Footer: Remember(aRecord, FRemembered.PageFooter); break;
    case RecordId::PrintGridLines: Remember(aRecord, FRemembered.PrintGridLines); break;
    case RecordId::LeftMargin: Remember(aRecord, FRemembered.LeftMargin); break;
    case RecordId::RightMargin: Remember(aRecord, FRemembered.RightMargin); break;
    case RecordId::TopMargin: Remember(aRecord, FRemembered.TopMargin); break;
    case RecordId::BottomMargin: Remember(aRecord, FRemembered.BottomMargin); break;
    case RecordId::Setup: Remember(aRecord, FRemembered.Setup); break;
    case RecordId::Pls: Remember(aRecord, FRemembered.PrinterDriverSettings); break;
    case RecordId::WsBool: Remember(aRecord, FRemembered.WSBool); break;
    case RecordId::HCenter: Remember(aRecord, FRemembered.HCenter); break;
    case RecordId::VCenter: Remember(aRecord, FRemembered.VCenter); break;
    case RecordId::Scl: Remember(aRecord, FRemembered.Zoom); break;
    case RecordId::Guts: Remember(aRecord, FRemembered.Guts); break;
    case RecordId::Pane: Remember(aRecord, FRemembered.Pane); break;
    case RecordId::AutoFilterInfo: Remember(aRecord, FRemembered.AutoFilterInfo); break;
    case RecordId::RefMode: Remember(aRecord, FRemembered.RefMode); break;
    default: break;
  }
}

bool TSheet::FileCommonRecord(std::unique_ptr<TBaseRecord>& aRecord) {
  // A BOF among a sheet's records fails before any other test.
  if (dynamic_cast<const TBOFRecord*>(aRecord.get()) != nullptr) FailRecordsInvalid();
  if (dynamic_cast<const TIgnoreRecord*>(aRecord.get()) != nullptr) {
    aRecord.reset();
  } else if (const auto* dimensions = dynamic_cast<const TDimensionsRecord*>(aRecord.get())) {
    // Only the decoded dimensions are kept; the record itself is released.
    FOriginalDimensions = dimensions->Dimensions();
    aRecord.reset();
  } else if (auto eof = TakeAs<TEOFRecord>(aRecord)) {
    SetEOF(std::move(eof));
  } else if (auto codeName = TakeAs<TCodeNameRecord>(aRecord)) {
    FCodeName = std::move(codeName);
  } else {
    return false;
  }
  return true;
}

bool TSheet::Selected() const {
  return FRemembered.Window2 != nullptr && FRemembered.Window2->Selected();
}

bool TSheet::ShowGridLines() const {
  return FRemembered.Window2 == nullptr || FRemembered.Window2->ShowGridLines();
}

bool TSheet::ShowGridHeaders() const {
  return FRemembered.Window2 == nullptr || FRemembered.Window2->ShowGridHeaders();
}

bool TSheet::PrintGridLines() const {
  return FRemembered.PrintGridLines == nullptr || FRemembered.PrintGridLines->PrintGridLines();
}

std::u16string TSheet::PageHeader() const {
  return FRemembered.PageHeader != nullptr ? FRemembered.PageHeader->Text() : std::u16string();
}

std::u16string TSheet::PageFooter() const {
  return FRemembered.PageFooter != nullptr ? FRemembered.PageFooter->Text() : std::u16string();
}

TXlsMargins TSheet::Margins() const {
  TXlsMargins margins;
  margins.Left = MarginOr(FRemembered.LeftMargin, kSideMargin);
  margins.Right = MarginOr(FRemembered.RightMargin, kSideMargin);
  margins.Top = MarginOr(FRemembered.TopMargin, kTopBottomMargin);
  margins.Bottom = MarginOr(FRemembered.BottomMargin, kTopBottomMargin);
  // Without SETUP, the header and footer margins stay 0.
  if (FRemembered.Setup != nullptr) {
    margins.Header = FRemembered.Setup->HeaderMargin();
    margins.Footer = FRemembered.Setup->FooterMargin();
  }
  return margins;
}

int32_t TSheet::SheetZoom() const {
  return FRemembered.Zoom != nullptr ? FRemembered.Zoom->Zoom() : 100;
}

bool TSheet::IsR1C1() const {
  return FRemembered.RefMode != nullptr && FRemembered.RefMode->IsR1C1();
}

std::u16string TSheet::CodeName() const {
  return FCodeName != nullptr ? FCodeName->Value() : std::u16string();
}

void TSheet::GetFrozenPanes(int32_t& row, int32_t& col) const {
  // Without WINDOW2 the panes count as frozen; e.g. a PANE with RowSplit 1 and ColSplit 0 freezes
  // the top row.
  const bool frozen = FRemembered.Window2 == nullptr || FRemembered.Window2->FrozenPanes();
  row = col = 0;
  if (FRemembered.Pane != nullptr && frozen) {
    row = FRemembered.Pane->RowSplit();
    col = FRemembered.Pane->ColSplit();
  }
}

void TSheet::GetSplitWindow(int32_t& xOffset, int32_t& yOffset) const {
  const bool frozen = FRemembered.Window2 == nullptr || FRemembered.Window2->FrozenPanes();
  xOffset = yOffset = 0;
  // For split panes the x offset comes from the column split and the y offset from the row split,
  // the reverse of GetFrozenPanes' order.
  if (FRemembered.Pane != nullptr && !frozen) {
    xOffset = FRemembered.Pane->ColSplit();
    yOffset = FRemembered.Pane->RowSplit();
  }
}

void AttachIfLabelSST(TBaseRecord& aRecord, TSST& SST) {
  // The id test spares a dynamic_cast for every other record; the cast still guards against a
  // LABELSST id held by another class.
  if (aRecord.Id() != RecordId::LabelSst) return;
  if (auto* label = dynamic_cast<TLabelSSTRecord*>(&aRecord)) label->AttachToSST(SST);
}

}  // namespace tabulon
