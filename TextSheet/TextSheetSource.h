// TTextSheetSource: a delimited text file served as a sheet source, so that
// the grid import reads a .csv as it reads a workbook.
//
// The file is one sheet, named after the file without its folder and its
// last extension ("contacts" for "/home/me/contacts.csv"), as spreadsheets
// name the sheet of a text file. Every cell is text, shown exactly as
// written; a cell without characters is empty. The sheet has no styles,
// merged ranges, notes, outlines or pictures, and default sizes.
//
// The whole file is read when the source is made, row by row through
// TDelimitedTextReader (whose memory follows the longest row), into two
// compact blocks: the UTF-8 of every non-empty cell one after another, and
// for each cell the end of its text. Rows without a non-empty cell and
// empty cells at the end of a row cost nothing, so that a million blank
// lines or a file of delimiters take no memory to speak of.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SheetSource/SheetSource.h"
#include "TextSheet/DelimitedTextReader.h"
#include "platform/PagedArray.h"

namespace tabulon {

class TTextSheetSource final : public TSheetSource {
 public:
  // Reads the file at `path`. Fails as TDelimitedTextReader does: with
  // EFileError when it cannot be read, with ETextSheetError when it is not
  // text or the options name an unknown encoding.
  TTextSheetSource(const std::string& path, const TDelimitedTextOptions& options);
  // Reads bytes held in memory (which need not outlive the source), the
  // sheet named `sheetName`.
  TTextSheetSource(std::span<const uint8_t> bytes, std::u16string sheetName,
                   const TDelimitedTextOptions& options);

  // The encoding and delimiter the file was read with, and how each was
  // found.
  const TDelimitedTextGuesses& Guesses() const { return FGuesses; }
  // What the reader changed or left out, for WarningMessages.
  const TDelimitedTextReport& Report() const { return FReport; }

  int32_t SheetCount() const override { return 1; }
  std::u16string SheetName(int32_t sheet) const override;
  int32_t ActiveSheet() const override { return 1; }
  void SelectSheet(int32_t sheet) override;
  int32_t RowLimit() const override { return static_cast<int32_t>(kMaxTextRows); }
  int32_t ColumnLimit() const override { return static_cast<int32_t>(kMaxTextColumns); }

  int32_t LastRow() const override { return FLastRow; }
  int32_t LastColumn() const override { return FLastColumn; }
  // A row's cells end at its last non-empty one, which it knows.
  int32_t RowLastColumn(int32_t row) const override;
  TSheetCell Cell(int32_t row, int32_t col, bool formulaAsText) override;
  TSheetCellStyle CellStyle(int32_t row, int32_t col) override;
  std::optional<TSheetCellStyle> RowStyle(int32_t) override { return std::nullopt; }

  int32_t MergedRangeCount() const override { return 0; }
  TSheetCellRange MergedRangeAt(int32_t row, int32_t col) const override;

  // A spreadsheet's defaults: rows of 12.75 points, columns of 8.43
  // characters.
  int32_t DefaultRowHeight() const override { return 255; }
  int32_t DefaultColumnWidth() const override { return 2340; }
  int32_t RowHeight(int32_t) const override { return DefaultRowHeight(); }
  int32_t ColumnWidth(int32_t) const override { return DefaultColumnWidth(); }
  bool ColumnHidden(int32_t) const override { return false; }
  int32_t Zoom() const override { return 100; }
  std::optional<TSheetOrientation> PrintOrientation() const override { return std::nullopt; }

  int32_t CommentCount(int32_t) const override { return 0; }
  TSheetComment Comment(int32_t row, int32_t index) const override;
  int32_t RowOutlineLevel(int32_t) const override { return 0; }

  int32_t PictureCount() const override { return 0; }
  std::optional<TSheetPicture> Picture(int32_t index) override;

 private:
  // A row holding at least one non-empty cell: its cells' ends are
  // FCellEnds[FirstCell] to FCellEnds[FirstCell + CellCount - 1], counted
  // in bytes of FText from TextStart.
  struct TRow {
    uint64_t TextStart = 0;
    uint64_t FirstCell = 0;
    uint32_t Row = 0;  // from 1
    uint32_t CellCount = 0;
  };

  void ReadAll(TDelimitedTextReader& reader);
  void Keep(const TTextRow& row);
  // The stored row `row` (from 1), or null when it holds nothing.
  const TRow* FindRow(int32_t row);

  std::u16string FSheetName;
  TDelimitedTextGuesses FGuesses;
  TDelimitedTextReport FReport;
  TPagedArray<char> FText;
  TPagedArray<uint32_t> FCellEnds;
  TPagedArray<TRow> FRows;
  size_t FCursor = 0;  // where the last FindRow found its row: rows are read in order
  int32_t FLastRow = 0;
  int32_t FLastColumn = 0;
};

// The sheet name of the text file at `path`: its name without the folder
// and the last extension.
std::u16string TextSheetName(const std::string& path);

}  // namespace tabulon
