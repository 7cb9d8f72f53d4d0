/*
 * Loads a worksheet from its substream and answers layout queries afterwards. LoadFromStream reads
 * records until EOF. Cell and ROW records are decoded straight from their bytes by
 * FileRecordBytes; every other record becomes an object that FileRecord offers in turn to the cell
 * store, the drawing, the common sheet records, the formula and note handling, and the layout
 * lists, keeping the rest in order. Once EOF is read, shared formulas, rows, merged ranges and
 * notes are resolved. The queries then read FCells, FColumns and FMergedCells.
 */
#include "XlsAdapter/biff/WorkSheet.h"

#include <algorithm>

#include "XlsAdapter/biff/FormulaRecords.h"
#include "XlsAdapter/biff/HLinkRecords.h"
#include "XlsAdapter/biff/RecordReader.h"
#include "XlsAdapter/biff/TextCellRecords.h"
#include "XlsAdapter/common/XlsErrors.h"

namespace tabulon {

struct TWorkSheet::TLoadState {
  explicit TLoadState(TBaseRecordList* list) : Current(list) {}
  // Where records that are filed nowhere else go: the first list before
  // WINDOW2, the second from WINDOW2 on.
  TBaseRecordList* Current;
  // The last FORMULA record of the sheet, owned by the cell store: STRING,
  // ARRAY and SHRFMLA records belong to it.
  TFormulaRecord* LastFormula = nullptr;
  // The default column width in characters, as DEFCOLWIDTH last set it.
  uint16_t DefaultWidthChars = 8;
  // Set when a STANDARDWIDTH record took effect, which happens only while the width in characters
  // is still 8.
  bool StandardWidthSeen = false;
  // Collected over the whole load and sorted at its end, before FCells.FixFormulas resolves
  // formulas against them.
  TShrFmlaRecordList ShrFmlas;
  // The bytes of a record decoded in place, when they are not one view of
  // the stream; and the cells decoded from one record.
  std::vector<uint8_t> Scratch;
  // Reused from record to record and cleared before each one.
  std::vector<TCellEntry> Decoded;
};

TWorkSheet::TWorkSheet(const TWorkbookGlobals* aWorkbookGlobals)
    : TSheet(aWorkbookGlobals), FDrawing(aWorkbookGlobals) {}

void TWorkSheet::Clear() {
  TSheet::Clear();
  FMiscRecords1.Clear();
  FMiscRecords2.Clear();
  FHPageBreaks.Clear();
  FVPageBreaks.Clear();
  FDrawing.Clear();
  FCells.Clear();
  FRanges.clear();
  FNotes.clear();
  FColumns.Clear();
  FHLinks.Clear();
  FMergedCells.Clear();
  // The defaults are reset as well, so a reloaded sheet keeps no sizes from its previous load.
  FDefColWidth = kDefaultColWidth;
  FDefRowHeight = kDefaultRowHeight;
}

void TWorkSheet::LoadFromStream(TOle2File& DataStream, TRecordHeader& RecordHeader,
                                std::unique_ptr<TBOFRecord> First, TSST& SST) {
  Clear();
  // Set before any record is read, because cells attach to the table while they are filed.
  FCells.SetSST(SST);
  TLoadState state(&FMiscRecords1);
  uint16_t id = 0;
  do {
    id = RecordHeader.Id;
    // In a do-while, continue still tests the loop condition, so an EOF id ends the loop on this
    // path too.
    if (FileRecordBytes(DataStream, RecordHeader, SST, state)) continue;
    FileRecord(DataStream, RecordHeader, tabulon::LoadRecord(DataStream, RecordHeader), SST,
               state);
  } while (id != RecordId::Eof);
  // The post-load steps need every record to have been read: shared formulas are sorted before
  // formulas are fixed against them, merged ranges are indexed from the complete FRanges, and
  // notes are linked once the drawing holds its text.
  state.ShrFmlas.Sort();
  FCells.FixFormulas(state.ShrFmlas);
  FCells.FixRows();
  FMergedCells.Build(FRanges);
  LinkNotes();
  SetBOF(std::move(First));
}

bool TWorkSheet::FileDrawingRecord(TOle2File& DataStream, TRecordHeader& RecordHeader,
                                   std::unique_ptr<TBaseRecord>& aRecord, TSST& SST) {
  if (dynamic_cast<const TDrawingRecord*>(aRecord.get()) != nullptr) {
    // The drawing takes over the stream and reads the records that belong to it; returning true
    // tells FileRecord that aRecord has been moved.
    FDrawing.LoadFromStream(DataStream, RecordHeader, std::move(aRecord), SST);
    return true;
  }
  // The drawing takes the OBJ records of its shapes itself; one met here
  // has no shape (such as a chart's, whose substream follows it).
  if (auto obj = TakeAs<TObjRecord>(aRecord)) {
    FDrawing.LoadLooseObject(DataStream, RecordHeader, std::move(obj), SST);
    return true;
  }
  return false;
}

void TWorkSheet::LinkNotes() {
  for (const auto& [row, notes] : FNotes) {
    for (const auto& note : notes) {
      const std::optional<uint16_t> objId = note->ObjId();
      // A note with no object id, or whose object has no text, keeps the text it had.
      const std::u16string* text = objId ? FDrawing.FindText(*objId) : nullptr;
      if (text != nullptr) note->SetText(*text);
    }
  }
}

bool TWorkSheet::FileRecordBytes(TOle2File& DataStream, TRecordHeader& RecordHeader, TSST& SST,
                                 TLoadState& state) {
  // Nearly every record of a sheet is a cell or a ROW record: they are
  // decoded from the stream's bytes without a record object each.
  const uint16_t id = RecordHeader.Id;
  const bool isRow = id == RecordId::Row;
  if (!isRow && !CellBytes::IsCellRecord(id)) return false;
  const std::span<const uint8_t> data = ReadRecordData(DataStream, RecordHeader, state.Scratch);
  TRowEntry row;
  state.Decoded.clear();
  if (isRow) {
    // A ROW record shorter than its fixed size fails instead of being read past its end.
    if (data.size() < TRowRecord::kSize) FailInvalidRecord(id);
    row = TRowEntry::FromData(data);
  } else {
    CellBytes::Decode(id, data, state.Decoded);
  }
  // The view is gone once the next header is read.
  FinishPlainRecord(DataStream, RecordHeader);
  if (isRow) {
    FCells.AddRow(row);
    return true;
  }
  for (TCellEntry& cell : state.Decoded) {
    // Only shared-string cells take a reference in the table; the other kinds are added as
    // decoded.
    if (cell.Kind == TCellKind::SharedString) CellBytes::AttachToSST(cell, SST);
    FCells.AddCell(cell);
  }
  return true;
}

void TWorkSheet::FileRecord(TOle2File& DataStream, TRecordHeader& RecordHeader,
                            std::unique_ptr<TBaseRecord> aRecord, TSST& SST, TLoadState& state) {
  const uint16_t id = aRecord->Id();
  // The switch comes before filing, so a WINDOW2 that reaches the misc lists goes into the second
  // list.
  if (id == RecordId::Window2) state.Current = &FMiscRecords2;
  // Taken as a raw pointer before the cell store takes ownership; it stays null when a FORMULA id
  // is not a TFormulaRecord.
  if (id == RecordId::Formula) state.LastFormula = dynamic_cast<TFormulaRecord*>(aRecord.get());
  // Both calls look at every record without taking it, so the filing below still sees it.
  ApplyDefaultSizes(*aRecord, state);
  AttachIfLabelSST(*aRecord, SST);

  // The cells that keep their record: formulas, LABEL and RSTRING.
  if (auto cell = TakeAs<TCellRecord>(aRecord)) {
    FCells.AddCell(std::move(cell));
    return;
  }
  if (FileDrawingRecord(DataStream, RecordHeader, aRecord, SST)) return;
  if (FileCommonRecord(aRecord)) {
    // ReserveCells reads the dimensions through OriginalDimensions, so it runs only after
    // FileCommonRecord has taken the record.
    if (id == RecordId::Dimensions) ReserveCells(DataStream);
    return;
  }
  if (FileCellRecord(aRecord, state) || FileLayoutRecord(DataStream, RecordHeader, aRecord)) {
    return;
  }
  // The reference stays valid because the list takes over the same object.
  const TBaseRecord& kept = *aRecord;
  state.Current->Add(std::move(aRecord));
  RememberRecord(kept);
}

void TWorkSheet::ApplyDefaultSizes(const TBaseRecord& aRecord, TLoadState& state) {
  switch (aRecord.Id()) {
    case RecordId::DefColWidth:
      if (const auto* defColWidth = dynamic_cast<const TDefColWidthRecord*>(&aRecord)) {
        // A STANDARDWIDTH record read before takes precedence over a default
        // width of 8 characters, not over any other.
        const uint16_t width = defColWidth->Width();
        // Example: STANDARDWIDTH 2500 and then DEFCOLWIDTH 8 leaves 2500, while DEFCOLWIDTH 12
        // gives 12 x 293 = 3516.
        if (!state.StandardWidthSeen || width != 8) {
          state.DefaultWidthChars = width;
          FDefColWidth = width * kCharWidth;
        }
      }
      break;
    case RecordId::StandardWidth:
      if (const auto* standard = dynamic_cast<const TStandardWidthRecord*>(&aRecord)) {
        // Applies only while the width in characters is 8, whether that is the initial value or
        // one DEFCOLWIDTH set. After DEFCOLWIDTH 12, a later STANDARDWIDTH is ignored.
        if (state.DefaultWidthChars == 8) {
          FDefColWidth = standard->Width();
          state.StandardWidthSeen = true;
        }
      }
      break;
    case RecordId::DefaultRowHeight:
      if (const auto* defRowHeight = dynamic_cast<const TDefRowHeightRecord*>(&aRecord)) {
        // No precedence here: the last such record wins.
        FDefRowHeight = defRowHeight->Height();
      }
      break;
    default: break;
  }
}

void TWorkSheet::ReserveCells(const TOle2File& DataStream) {
  // Only the first DIMENSIONS record read before any cell reserves room.
  if (FCells.CellList().CellCount() > 0) return;
  const TDimensionsRec& dimensions = OriginalDimensions();
  const uint64_t rows = dimensions.LastRow > dimensions.FirstRow
                            ? uint64_t{dimensions.LastRow} - dimensions.FirstRow : 0;
  const uint64_t cols = dimensions.LastCol > dimensions.FirstCol
                            ? uint64_t{dimensions.LastCol} - dimensions.FirstCol : 0;
  // The smallest cell record (BLANK) takes 10 bytes of the stream; a
  // DIMENSIONS record that claims more cells than that cannot have them.
  const uint64_t fits = static_cast<uint64_t>(DataStream.Length() - DataStream.Position()) / 10;
  // Example: rows 0-100 and columns 0-10 claim 1000 cells, but 5000 bytes left in the stream fit
  // only 500, so 500 are reserved. Working in 64 bits keeps rows x cols from overflowing.
  FCells.Reserve(static_cast<size_t>(std::min(rows * cols, fits)));
}

bool TWorkSheet::FileCellRecord(std::unique_ptr<TBaseRecord>& aRecord, TLoadState& state) {
  if (auto note = TakeAs<TNoteRecord>(aRecord)) {
    const uint16_t noteRow = note->Row();
    // Notes are grouped by row, in reading order within each row.
    FNotes[noteRow].Add(std::move(note));
  } else if (const auto* text = dynamic_cast<const TStringRecord*>(aRecord.get())) {
    // A STRING, ARRAY or SHRFMLA record with no FORMULA before it fails the load.
    if (state.LastFormula == nullptr) FailRecordsInvalid();
    state.LastFormula->SetFormulaValue(text->Value());
    // The text is copied into the formula, so the record itself is dropped.
    aRecord.reset();
  } else if (dynamic_cast<const TArrayRecord*>(aRecord.get()) != nullptr) {
    if (state.LastFormula == nullptr) FailRecordsInvalid();
    state.LastFormula->SetArrayRecord(std::move(aRecord));
  } else if (auto shared = TakeAs<TShrFmlaRecord>(aRecord)) {
    if (state.LastFormula == nullptr) FailRecordsInvalid();
    // Key = row + column x 65536, so the formula at row 5, column 2 gives 5 + 131072 = 131077.
    shared->SetKey(state.LastFormula->Row() + (uint32_t{state.LastFormula->Column()} << 16));
    state.ShrFmlas.Add(std::move(shared));
  } else {
    // aRecord is still untouched here, so later handlers can take it.
    return false;
  }
  return true;
}

bool TWorkSheet::FileLayoutRecord(TOle2File& DataStream, TRecordHeader& RecordHeader,
                                  std::unique_ptr<TBaseRecord>& aRecord) {
  if (const auto* colInfo = dynamic_cast<const TColInfoRecord*>(aRecord.get())) {
    FColumns.AddRecord(*colInfo);
    // The settings are taken from the record, so the record itself is dropped.
    aRecord.reset();
  } else if (const auto* condFmt = dynamic_cast<const TCondFmtRecord*>(aRecord.get())) {
    auto block = std::make_unique<TCondFmt>();
    TCondFmt& added = *block;
    // Added before loading, through a reference that stays valid because the block object does not
    // move. FRanges keeps CONDFMT and MERGEDCELLS blocks in reading order.
    FRanges.push_back(std::move(block));
    // Also reads the CF records that follow from the stream.
    added.LoadFromStream(DataStream, RecordHeader, *condFmt);
    aRecord.reset();
  } else if (const auto* merging = dynamic_cast<const TCellMergingRecord*>(aRecord.get())) {
    auto merged = std::make_unique<TMergedCells>();
    TMergedCells& added = *merged;
    FRanges.push_back(std::move(merged));
    added.LoadFromRecord(*merging);
    aRecord.reset();
  } else if (dynamic_cast<const THLinkRecord*>(aRecord.get()) != nullptr) {
    FHLinks.Add(std::move(aRecord));
  } else if (aRecord->Id() == RecordId::HorizontalPageBreaks) {
    FHPageBreaks.Add(std::move(aRecord));
  } else if (aRecord->Id() == RecordId::VerticalPageBreaks) {
    FVPageBreaks.Add(std::move(aRecord));
  } else {
    return false;
  }
  return true;
}

std::optional<TRowEntry> TWorkSheet::RowEntry(int32_t aRow) const {
  const TRowRecordList& rows = FCells.RowList();
  // A negative row is rejected before the cast to size_t, which would otherwise turn it into a
  // huge index.
  if (aRow < 0 || !rows.HasRow(static_cast<size_t>(aRow))) return std::nullopt;
  return rows.GetItems(static_cast<size_t>(aRow));
}

std::optional<TColInfo> TWorkSheet::ColInfo(int32_t aCol) const {
  if (aCol < 0) return std::nullopt;
  return FColumns.Find(static_cast<size_t>(aCol));
}

int32_t TWorkSheet::GetColWidth(int32_t aCol, bool HiddenIsZero) const {
  const std::optional<TColInfo> info = ColInfo(aCol);
  if (!info) return FDefColWidth;
  // A hidden column reports 0 only when HiddenIsZero is set; otherwise it reports its own width.
  return HiddenIsZero && info->Hidden() ? 0 : info->Width;
}

int32_t TWorkSheet::GetRowHeight(int32_t aRow, bool HiddenIsZero) const {
  const std::optional<TRowEntry> row = RowEntry(aRow);
  if (!row) return FDefRowHeight;
  return HiddenIsZero && row->IsHidden() ? 0 : row->Height;
}

bool TWorkSheet::GetColHidden(int32_t aCol) const {
  const std::optional<TColInfo> info = ColInfo(aCol);
  return info && info->Hidden();
}

bool TWorkSheet::GetRowHidden(int32_t aRow) const {
  const std::optional<TRowEntry> row = RowEntry(aRow);
  return row && row->IsHidden();
}

int32_t TWorkSheet::GetColFormat(int32_t aCol) const {
  const std::optional<TColInfo> info = ColInfo(aCol);
  return info ? info->XF : -1;
}

int32_t TWorkSheet::GetRowFormat(int32_t aRow) const {
  const std::optional<TRowEntry> row = RowEntry(aRow);
  // A row without the formatted flag counts as unformatted, even if it has an XF.
  return row && row->IsFormatted() ? row->GetXF() : -1;
}

bool TWorkSheet::IsAutoRowHeight(int32_t aRow) const {
  const std::optional<TRowEntry> row = RowEntry(aRow);
  // A row with no ROW entry counts as automatic height.
  return !row || row->IsAutoHeight();
}

TXlsCellRange TWorkSheet::CellMergedBounds(int32_t aRow, int32_t aCol) const {
  const TXlsCellRange* merged = FMergedCells.Find(aRow, aCol);
  // Example: an unmerged cell at row 3, column 4 gives {4, 3, 4, 3}, a range of that one cell.
  return merged != nullptr ? *merged : TXlsCellRange{aCol, aRow, aCol, aRow};
}

int32_t TWorkSheet::CellMergedListCount() const {
  return static_cast<int32_t>(FMergedCells.Count());
}

TXlsCellRange TWorkSheet::CellMergedList(int32_t index) const {
  // Out of range gives the all-zero range rather than failing.
  if (index < 0 || static_cast<size_t>(index) >= FMergedCells.Count()) return {};
  return FMergedCells.Item(static_cast<size_t>(index));
}

}  // namespace tabulon
