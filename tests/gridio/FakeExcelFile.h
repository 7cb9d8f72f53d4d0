// A spreadsheet object made from a description, for testing the grid
// import without a workbook file: what each read returns is written down
// in a TFakeBook, and every call that opens, chooses or closes is logged.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "XlsAdapter/ExcelAdapter.h"
#include "XlsAdapter/ExcelFile.h"
#include "XlsAdapter/XlsFormatValue.h"
#include "XlsAdapter/common/ExcelException.h"
#include "platform/LocaleSettings.h"
#include "platform/Printf.h"

namespace tabulon::fake {

using TCell = std::pair<int32_t, int32_t>;  // (row, column), 1-based

// A picture as GetPicture gives it; reading its bytes fails with `Error`
// when that is set.
struct TFakePicture {
  TPictureAnchor Anchor;
  TXlsImgTypes Kind = xli_Png;
  std::vector<uint8_t> Bytes;
  std::u16string Name;
  // When this is set, GetPicture still fills the anchor but throws once bytes are requested.
  std::string Error;
};

struct TFakeSheet {
  std::u16string Name = u"Sheet1";
  // Keyed by (row, column), 1-based. A missing cell reads as a default TXlsCellValue.
  std::map<TCell, TXlsCellValue> Cells;
  std::map<TCell, std::u16string> Formulas;
  std::map<int32_t, int32_t> RowFormats;     // XF of formatted rows
  std::map<int32_t, int32_t> ColumnFormats;  // XF of columns with settings
  std::map<int32_t, int32_t> RowHeights;     // twips
  std::map<int32_t, int32_t> ColWidths;      // 1/256 of a character
  // Used for every row without an entry in RowHeights. DefColWidth does the same for ColWidths.
  int32_t DefRowHeight = 255;
  int32_t DefColWidth = 2340;
  std::vector<TXlsCellRange> Merged;  // 1-based
  std::map<int32_t, int32_t> OutlineLevels;
  std::map<int32_t, std::vector<std::pair<int32_t, std::u16string>>> Comments;  // row: (col, text)
  int32_t Zoom = 100;
  uint8_t PrintOptions = 0x04;  // no printer settings
  std::vector<TFakePicture> Pictures;
  // Reported in place of the largest row or column of any cell.
  std::optional<int32_t> MaxRow, MaxCol;

  // The format defaults to XF 15, the default cell format.
  void Set(int32_t row, int32_t col, TCellVariant value, int32_t xf = 15) {
    Cells[{row, col}] = TXlsCellValue{std::move(value), xf, false};
  }
};

struct TFakeBook {
  // Holds one sheet named Sheet1 unless a test replaces it.
  std::vector<TFakeSheet> Sheets{TFakeSheet{}};
  // XF index -> format; index 15 is the default cell format.
  std::vector<TZylFormat> Formats = std::vector<TZylFormat>(16);
  bool Dates1904 = false;
  // 1-based. OpenFile makes this the active sheet.
  int32_t ActiveTab = 1;
  // OpenFile fails with this message when set.
  std::string OpenError;
  // CloseFile fails with this message when set (the import must ignore it).
  std::string CloseError;
};

// What the fakes were asked: "Connect", "OpenFile <name>", "SelectSheet 2",
// "CloseFile", "Disconnect", and how often each XF was resolved.
struct TFakeLog {
  std::vector<std::string> Calls;
  // Counts each GetFormatList request under the index asked for, including indexes out of range.
  std::map<int32_t, int> FormatReads;
  // The largest 1-based column that passed the bounds check in GetCellValueX. GetCellFormat and
  // the GetCellData variants go through that method, so their reads count too.
  int MaxCellColumnRead = 0;
};

// The 0x100000 offset lets a test see which index was resolved: index 8 gives 0x100008.
inline uint32_t FakePaletteColor(int32_t index) { return 0x100000u + static_cast<uint32_t>(index); }

class TFakeExcelFile final : public TExcelFile {
 public:
  // Holds only references, so the book and the log must outlive the fake.
  TFakeExcelFile(const TFakeBook& book, TFakeLog& log) : FBook(book), FLog(log) {}

  TCellVariant GetCellValue(int32_t r, int32_t c) const override { return GetCellValueX(r, c).Value; }
  // The row is checked before the column. Both messages give the 0-based index: row 65537 reports
  // "Invalid Row (65536)". A rejected read does not move MaxCellColumnRead.
  TXlsCellValue GetCellValueX(int32_t r, int32_t c) const override {
    // As the workbook model does for cells outside a sheet.
    if (r < 1 || r > 65536) throw EExcelException(Printf("Invalid Row (%d)", r - 1));
    if (c < 1 || c > 256) throw EExcelException(Printf("Invalid Column (%d)", c - 1));
    FLog.MaxCellColumnRead = std::max(FLog.MaxCellColumnRead, c);
    const auto it = Sheet().Cells.find({r, c});
    return it == Sheet().Cells.end() ? TXlsCellValue{} : it->second;
  }
  std::u16string GetCellFormula(int32_t r, int32_t c) const override {
    const auto it = Sheet().Formulas.find({r, c});
    return it == Sheet().Formulas.end() ? u"" : it->second;
  }
  int32_t GetCommentsCount(int32_t r) const override {
    const auto it = Sheet().Comments.find(r);
    return it == Sheet().Comments.end() ? 0 : static_cast<int32_t>(it->second.size());
  }
  std::u16string GetCommentText(int32_t r, int32_t pos) const override {
    // A row without comments, or a position past its list, throws std::out_of_range from at(), not
    // EExcelException.
    return Sheet().Comments.at(r).at(static_cast<size_t>(pos)).second;
  }
  int32_t GetCommentColumn(int32_t r, int32_t pos) const override {
    return Sheet().Comments.at(r).at(static_cast<size_t>(pos)).first;
  }
  // Pictures by number only (Row below 1), as the import reads them.
  std::u16string GetPictureName(int32_t, int32_t pos) const override { return Picture(pos).Name; }
  int32_t GetPicturesCount(int32_t) const override { return static_cast<int32_t>(Sheet().Pictures.size()); }
  // The book has no named ranges, so every range accessor returns 0 or empty.
  int32_t RangeCount() const override { return 0; }
  std::u16string GetRangeName(int32_t) const override { return {}; }
  int32_t GetRangeR1(int32_t) const override { return 0; }
  int32_t GetRangeR2(int32_t) const override { return 0; }
  int32_t GetRangeC1(int32_t) const override { return 0; }
  int32_t GetRangeC2(int32_t) const override { return 0; }
  int32_t GetRangeSheet(int32_t) const override { return 0; }

  int32_t ActiveSheet() const override { return FActive; }
  // No bounds check is made here. Sheet() throws std::out_of_range on the next read if the number
  // is outside 1..Sheets.size(). FActive is 0 until OpenFile or SetActiveSheet sets it.
  void SetActiveSheet(int32_t sheet) override { FActive = sheet; }
  std::u16string ActiveSheetName() const override { return Sheet().Name; }

  int32_t GetColumnWidth(int32_t c) const override { return Find(Sheet().ColWidths, c, Sheet().DefColWidth); }
  // No row or column is ever hidden, so the HiddenIsZero forms return the plain size.
  int32_t GetColumnWidthHiddenIsZero(int32_t c) const override { return GetColumnWidth(c); }
  int32_t GetRowHeight(int32_t r) const override { return Find(Sheet().RowHeights, r, Sheet().DefRowHeight); }
  int32_t GetRowHeightHiddenIsZero(int32_t r) const override { return GetRowHeight(r); }
  bool GetRowHidden(int32_t) const override { return false; }
  bool GetColumnHidden(int32_t) const override { return false; }
  int32_t DefaultColWidth() const override { return Sheet().DefColWidth; }
  int32_t DefaultRowHeight() const override { return Sheet().DefRowHeight; }
  // Returns -1 for a column without settings, as GetRowFormat does for an unformatted row.
  int32_t GetColumnFormat(int32_t c) const override { return Find(Sheet().ColumnFormats, c, -1); }
  int32_t GetRowFormat(int32_t r) const override { return Find(Sheet().RowFormats, r, -1); }
  int32_t GetCellFormat(int32_t r, int32_t c) const override { return GetCellValueX(r, c).XF; }
  uint32_t GetColorPalette(TColorPaletteRange index) const override {
    // Only indexes 1 through 56 are accepted.
    if (index < 1 || index > 56) throw EExcelException("palette index");
    return FakePaletteColor(index);
  }
  TZylFont GetFontList(int32_t) const override { return {}; }
  TZylFormat GetFormatList(int32_t index) const override {
    ++FLog.FormatReads[index];
    // An out-of-range index is logged under its own number but returns Formats[0]. With the
    // default 16 formats, index 20 is counted as 20 and yields entry 0.
    if (index < 0 || index >= FormatListCount()) index = 0;
    return FBook.Formats[static_cast<size_t>(index)];
  }

  int32_t SheetZoom() const override { return Sheet().Zoom; }
  uint8_t PrintOptions() const override { return Sheet().PrintOptions; }

  TXlsCellRange GetCellMergedBounds(int32_t r, int32_t c) const override {
    for (const TXlsCellRange& range : Sheet().Merged)
      if (range.Top <= r && r <= range.Bottom && range.Left <= c && c <= range.Right) return range;
    // The first range that contains the cell wins. A cell outside every range comes back as a
    // one-cell range of itself.
    return {c, r, c, r};
  }
  TXlsCellRange GetCellMergedList(int32_t index) const override {
    return Sheet().Merged.at(static_cast<size_t>(index));
  }
  bool Options1904Dates() const override { return FBook.Dates1904; }

  void Connect() override { FLog.Calls.push_back("Connect"); }
  void Disconnect() override { FLog.Calls.push_back("Disconnect"); }
  // The call is logged before any failure, so a failed open still shows in Calls. FOpen then stays
  // false and SheetCount stays 0.
  void OpenFile(const std::string& name) override {
    FLog.Calls.push_back("OpenFile " + name);
    if (!FBook.OpenError.empty()) throw EExcelException(FBook.OpenError);
    FOpen = true;
    FActive = FBook.ActiveTab;
  }
  // Logged as "OpenFile <name>", the same as a plain open.
  void OpenFileAndSearch(const std::string& name) override { OpenFile(name); }
  // Marks the file open but neither logs nor sets the active sheet.
  void LoadFromStream(TByteSource&) override { FOpen = true; }
  void CloseFile() override {
    FLog.Calls.push_back("CloseFile");
    // The close is logged first and the error thrown after.
    if (!FBook.CloseError.empty()) throw EExcelException(FBook.CloseError);
  }
  int32_t SheetCount() const override { return FOpen ? static_cast<int32_t>(FBook.Sheets.size()) : 0; }
  // Only logs the call. Reads follow the sheet set by SetActiveSheet or OpenFile.
  void SelectSheet(int32_t sheet) override { FLog.Calls.push_back("SelectSheet " + std::to_string(sheet)); }
  void BeginSheet() override {}
  void EndSheet() override {}
  bool CanOptimizeRead() const override { return true; }

  void GetPicture(int32_t, int32_t pos, std::vector<uint8_t>* stream, TXlsImgTypes& kind,
                  TPictureAnchor& anchor) const override {
    const TFakePicture& picture = Picture(pos);
    anchor = picture.Anchor;
    // kind stays xli_Unknown when no stream is asked for or the read fails. Bytes are appended to
    // the stream, not written over it.
    kind = xli_Unknown;
    if (!stream) return;
    if (!picture.Error.empty()) throw EExcelException(picture.Error);
    stream->insert(stream->end(), picture.Bytes.begin(), picture.Bytes.end());
    kind = picture.Kind;
  }

  int32_t CellCount(int32_t) const override { return 0; }
  // The Data forms take a 0-based column and add one before reading.
  TCellVariant GetCellData(int32_t r, int32_t c) const override { return GetCellValue(r, c + 1); }
  TXlsCellValue GetCellDataX(int32_t r, int32_t c) const override { return GetCellValueX(r, c + 1); }
  void GetCellDataX2(int32_t r, int32_t c, TXlsCellValue& v, TRTFRunList& runs) const override {
    GetCellValueX2(r, c + 1, v, runs);
  }
  void GetCellValueX2(int32_t r, int32_t c, TXlsCellValue& v, TRTFRunList& runs) const override {
    v = GetCellValueX(r, c);
    // Cells never carry rich-text runs.
    runs.clear();
  }
  // Unless overridden, returns the largest row among Cells, or 0 for an empty sheet. Formulas and
  // comments do not count. MaxCol works the same way for columns.
  int32_t MaxRow() const override {
    if (Sheet().MaxRow) return *Sheet().MaxRow;
    int32_t last = 0;
    for (const auto& [cell, value] : Sheet().Cells) last = std::max(last, cell.first);
    return last;
  }
  int32_t MaxCol() const override {
    if (Sheet().MaxCol) return *Sheet().MaxCol;
    int32_t last = 0;
    for (const auto& [cell, value] : Sheet().Cells) last = std::max(last, cell.second);
    return last;
  }
  bool IsEmptyRow(int32_t) const override { return false; }
  void SetBounds(int32_t) override {}
  int32_t GetFirstColumn() const override { return 1; }
  bool IsWorksheet(int32_t) const override { return true; }
  int32_t FontListCount() const override { return 0; }
  int32_t FormatListCount() const override { return static_cast<int32_t>(FBook.Formats.size()); }
  int32_t CellMergedListCount() const override { return static_cast<int32_t>(Sheet().Merged.size()); }
  // Only logs the call.
  void ParseComments() override { FLog.Calls.push_back("ParseComments"); }

  int32_t GetRowOutlineLevel(int32_t r) const override { return Find(Sheet().OutlineLevels, r, 0); }
  int32_t DefaultFormatId() const override { return 15; }
  std::u16string FormatValue1904(const TCellVariant& value, std::u16string_view format,
                                 int32_t& color) const override {
    // Formats with the book's 1904 setting and always the US English locale.
    return XlsFormatValue(value, format, FBook.Dates1904, color, UsEnglishLocaleSettings());
  }

 private:
  static int32_t Find(const std::map<int32_t, int32_t>& map, int32_t key, int32_t fallback) {
    const auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
  }
  // Sheet numbers are 1-based, hence FActive - 1.
  const TFakeSheet& Sheet() const { return FBook.Sheets.at(static_cast<size_t>(FActive - 1)); }
  const TFakePicture& Picture(int32_t pos) const {
    // A position out of range throws EExcelException, which callers can catch like a workbook
    // error.
    if (pos < 0 || static_cast<size_t>(pos) >= Sheet().Pictures.size()) throw EExcelException("Index out of range");
    return Sheet().Pictures[static_cast<size_t>(pos)];
  }

  const TFakeBook& FBook;
  TFakeLog& FLog;
  bool FOpen = false;
  int32_t FActive = 0;
};

// Makes fakes of one book; `NullFiles` makes it hand out none.
class TFakeAdapter final : public TExcelAdapter {
 public:
  TFakeAdapter(const TFakeBook& book, TFakeLog& log) : FBook(book), FLog(log) {}
  bool NullFiles = false;
  // Each call builds a new fake, which starts unopened, over the same book and log.
  std::unique_ptr<TExcelFile> GetWorkbook() override {
    if (NullFiles) return nullptr;
    return std::make_unique<TFakeExcelFile>(FBook, FLog);
  }

 private:
  const TFakeBook& FBook;
  TFakeLog& FLog;
};

}  // namespace tabulon::fake
