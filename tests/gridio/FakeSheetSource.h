// A sheet source over a handful of cells, of any size up to the largest
// sheet and beyond (a source may claim anything): what a text file's or a
// large workbook's source gives, without a file. Cells not listed are
// empty; every read is counted, so a test can tell how far the import
// read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "SheetSource/SheetSource.h"

namespace tabulon::fake {

class TFakeSheetSource : public TSheetSource {
 public:
  // What the source says of its sheets.
  int32_t Rows = kMaxSheetRows;
  int32_t Columns = kMaxSheetColumns;
  // Texts by (row, column), 1-based.
  std::map<std::pair<int32_t, int32_t>, std::u16string> Texts;
  // Reported in place of the largest row or column of any text.
  std::optional<int32_t> ReportedLastRow, ReportedLastColumn;
  // False: RowLastColumn is left at its default (LastColumn).
  bool TellsRowEnds = true;
  std::vector<TSheetCellRange> Merged;
  std::vector<TSheetPicture> Pictures;
  // Pictures that fail to read, by index, with the message they fail with
  // (a reader's own error, derived from std::runtime_error).
  std::map<int32_t, std::string> PictureFailures;

  // How far and how often cells were read.
  int32_t MaxRowRead = 0;
  int32_t MaxColumnRead = 0;
  int64_t CellReads = 0;

  int32_t SheetCount() const override { return 1; }
  std::u16string SheetName(int32_t) const override { return u"Sheet1"; }
  int32_t ActiveSheet() const override { return 1; }
  void SelectSheet(int32_t) override {}
  int32_t RowLimit() const override { return Rows; }
  int32_t ColumnLimit() const override { return Columns; }

  int32_t LastRow() const override {
    if (ReportedLastRow) return *ReportedLastRow;
    return Texts.empty() ? 0 : Texts.rbegin()->first.first;
  }
  int32_t LastColumn() const override {
    if (ReportedLastColumn) return *ReportedLastColumn;
    int32_t last = 0;
    for (const auto& [cell, text] : Texts) last = std::max(last, cell.second);
    return last;
  }
  int32_t RowLastColumn(int32_t row) const override {
    if (!TellsRowEnds) return TSheetSource::RowLastColumn(row);
    const auto end = Texts.lower_bound({row + 1, 0});
    if (end == Texts.begin()) return 0;
    const auto last = std::prev(end);
    return last->first.first == row ? last->first.second : 0;
  }

  TSheetCell Cell(int32_t row, int32_t col, bool) override {
    ++CellReads;
    MaxRowRead = std::max(MaxRowRead, row);
    MaxColumnRead = std::max(MaxColumnRead, col);
    const auto it = Texts.find({row, col});
    if (it == Texts.end()) return {};
    TSheetCell cell;
    cell.Kind = TSheetValueKind::Text;
    cell.Text = it->second;
    return cell;
  }
  TSheetCellStyle CellStyle(int32_t, int32_t) override { return {}; }
  std::optional<TSheetCellStyle> RowStyle(int32_t) override { return std::nullopt; }

  int32_t MergedRangeCount() const override { return static_cast<int32_t>(Merged.size()); }
  TSheetCellRange MergedRangeAt(int32_t row, int32_t col) const override {
    for (const TSheetCellRange& range : Merged) {
      if (range.Left <= col && col <= range.Right && range.Top <= row && row <= range.Bottom) return range;
    }
    return {col, row, col, row};
  }

  int32_t DefaultRowHeight() const override { return 255; }
  int32_t DefaultColumnWidth() const override { return 2340; }
  int32_t RowHeight(int32_t) const override { return 255; }
  int32_t ColumnWidth(int32_t) const override { return 2340; }
  bool ColumnHidden(int32_t) const override { return false; }
  int32_t Zoom() const override { return 100; }
  std::optional<TSheetOrientation> PrintOrientation() const override { return std::nullopt; }

  int32_t CommentCount(int32_t) const override { return 0; }
  TSheetComment Comment(int32_t, int32_t) const override { return {}; }
  int32_t RowOutlineLevel(int32_t) const override { return 0; }

  int32_t PictureCount() const override { return static_cast<int32_t>(Pictures.size()); }
  std::optional<TSheetPicture> Picture(int32_t index) override {
    if (const auto failure = PictureFailures.find(index); failure != PictureFailures.end())
      throw std::runtime_error(failure->second);
    return Pictures.at(static_cast<size_t>(index));
  }
};

}  // namespace tabulon::fake
