// A worksheet (BOF type 0x0010, dialog sheets too): its cells by row, row
// and column settings, merged ranges, notes, hyperlinks, drawing, and every
// other record in order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XlsAdapter/biff/CellStore.h"
#include "XlsAdapter/biff/ColInfo.h"
#include "XlsAdapter/biff/Drawing.h"
#include "XlsAdapter/biff/MergedCellIndex.h"
#include "XlsAdapter/biff/RecordList.h"
#include "XlsAdapter/biff/Sheet.h"
#include "XlsAdapter/biff/SheetRanges.h"

namespace tabulon {

// NOTE records by row.
using TNoteList = std::map<uint16_t, TRecordList<TNoteRecord>>;

class TWorkSheet : public TSheet {
 public:
  static constexpr int32_t kDefaultRowHeight = 255;     // twips
  static constexpr int32_t kCharWidth = 293;            // 1/256 of a character
  static constexpr int32_t kDefaultColWidth = 10 * kCharWidth;

  explicit TWorkSheet(const TWorkbookGlobals* aWorkbookGlobals);
  void Clear() override;
  void LoadFromStream(TOle2File& DataStream, TRecordHeader& RecordHeader,
                      std::unique_ptr<TBOFRecord> First, TSST& SST) override;

  const TCells& Cells() const { return FCells; }
  const TNoteList& Notes() const { return FNotes; }
  const TColInfoList& Columns() const { return FColumns; }
  const TRangeList& Ranges() const { return FRanges; }
  const TBaseRecordList& HLinks() const { return FHLinks; }
  const TDrawing& Drawing() const { return FDrawing; }

  // The sheet's pictures (Drawing.h): their number, and by number (from 0)
  // the first row each covers (0-based), its anchor, its image bytes with
  // their kind, and its shape name. A number outside 0 to DrawingCount() - 1
  // fails with "Index out of range".
  int32_t DrawingCount() const { return FDrawing.DrawingCount(); }
  int32_t GetDrawingRow(int32_t index) const { return FDrawing.GetDrawingRow(index); }
  TClientAnchor GetAnchor(int32_t index) const { return FDrawing.GetAnchor(index); }
  TXlsImgTypes GetDrawingFromStream(int32_t index, std::vector<uint8_t>& stream) const {
    return FDrawing.GetDrawingFromStream(index, stream);
  }
  const std::u16string& GetDrawingName(int32_t index) const {
    return FDrawing.GetDrawingName(index);
  }
  const TBaseRecordList& MiscRecords1() const { return FMiscRecords1; }
  const TBaseRecordList& MiscRecords2() const { return FMiscRecords2; }
  const TBaseRecordList& HPageBreaks() const { return FHPageBreaks; }
  const TBaseRecordList& VPageBreaks() const { return FVPageBreaks; }

  // Widths in 1/256 of a character, heights in twips, of 0-based columns
  // and rows: the column's or row's own setting, else the sheet's default;
  // 0 for a hidden one when `HiddenIsZero`.
  int32_t GetColWidth(int32_t aCol, bool HiddenIsZero = false) const;
  int32_t GetRowHeight(int32_t aRow, bool HiddenIsZero = false) const;
  bool GetColHidden(int32_t aCol) const;
  bool GetRowHidden(int32_t aRow) const;
  // XF index of the column's or the formatted row's format, -1 without one.
  int32_t GetColFormat(int32_t aCol) const;
  int32_t GetRowFormat(int32_t aRow) const;
  bool IsAutoRowHeight(int32_t aRow) const;

  // The first merged range that holds the cell, else the cell itself.
  TXlsCellRange CellMergedBounds(int32_t aRow, int32_t aCol) const;
  int32_t CellMergedListCount() const;
  // The merged range at that position of all ranges in reading order; the
  // all-zero range for a position outside them.
  TXlsCellRange CellMergedList(int32_t index) const;

  // Default column width in 1/256 of a character, default row height in
  // twips.
  int32_t DefColWidth() const { return FDefColWidth; }
  int32_t DefRowHeight() const { return FDefRowHeight; }

 private:
  // Per-record state of one load.
  struct TLoadState;
  // Decodes a cell or ROW record in place from its bytes, without making a
  // record of it. Returns false, reading nothing, for any other record.
  bool FileRecordBytes(TOle2File& DataStream, TRecordHeader& RecordHeader, TSST& SST,
                       TLoadState& state);
  void FileRecord(TOle2File& DataStream, TRecordHeader& RecordHeader,
                  std::unique_ptr<TBaseRecord> aRecord, TSST& SST, TLoadState& state);
  // Files the records that belong to cells: packed cells, ROW, NOTE, and
  // the STRING, ARRAY and SHRFMLA records of formulas. Returns false for
  // any other record.
  bool FileCellRecord(std::unique_ptr<TBaseRecord>& aRecord, TLoadState& state);
  // Files ranges, column settings, hyperlinks and page breaks. Returns
  // false for any other record.
  bool FileLayoutRecord(TOle2File& DataStream, TRecordHeader& RecordHeader,
                        std::unique_ptr<TBaseRecord>& aRecord);
  // Hands the first MSODRAWING record, and an OBJ record outside the
  // drawing, to the drawing. Returns false for any other record.
  bool FileDrawingRecord(TOle2File& DataStream, TRecordHeader& RecordHeader,
                         std::unique_ptr<TBaseRecord>& aRecord, TSST& SST);
  // Gives each note the text of its drawing object's text box.
  void LinkNotes();
  void ApplyDefaultSizes(const TBaseRecord& aRecord, TLoadState& state);
  // Room in the cell table for the cells the DIMENSIONS record announces,
  // as far as the rest of the stream can hold them.
  void ReserveCells(const TOle2File& DataStream);
  std::optional<TRowEntry> RowEntry(int32_t aRow) const;
  std::optional<TColInfo> ColInfo(int32_t aCol) const;

  TBaseRecordList FMiscRecords1;
  TBaseRecordList FMiscRecords2;
  TBaseRecordList FHPageBreaks;
  TBaseRecordList FVPageBreaks;
  TDrawing FDrawing;
  TCells FCells;
  TRangeList FRanges;
  TNoteList FNotes;
  TColInfoList FColumns;
  TBaseRecordList FHLinks;
  // The merged ranges of FRanges, indexed at the end of the load.
  TMergedCellIndex FMergedCells;
  int32_t FDefColWidth = kDefaultColWidth;
  int32_t FDefRowHeight = kDefaultRowHeight;
};

}  // namespace tabulon
