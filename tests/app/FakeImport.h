// An import component for the workflow's tests: it writes a sheet given as
// rows of texts into the bound grid the way the real import does (sheet
// cell A1 at grid column 1, row 1; the grid sized to the used area; the
// covered cells of a merged block left as they were), or fails with a
// given message. A workbook may hold several named sheets; a text file is
// lines, split at the delimiter chosen or guessed, as each encoding reads
// them. It keeps the choices it was given, and tells what it read as the
// real one does.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/WorkbookImport.h"
#include "gridio/CellGrid.h"
#include "platform/TextEncoding.h"

namespace tabulon::test {

struct TFakeSheet {
  TFakeSheet(std::vector<std::vector<std::u16string>> rows, std::vector<TCellBlock> merged = {})
      : Rows(std::move(rows)), Merged(std::move(merged)) {}
  std::vector<std::vector<std::u16string>> Rows;
  std::vector<TCellBlock> Merged;  // grid coordinates
  std::string Error;               // when set, importing the sheet fails with it
};

// A delimited text file: its lines as each encoding it can be read in
// reads them, and what the reader would guess.
struct TFakeText {
  std::map<std::string, std::vector<std::u16string>> LinesByEncoding;
  std::string GuessedEncoding = "UTF-8";
  char16_t GuessedDelimiter = u',';
  std::vector<std::string> Warnings;
};

class TFakeImport : public TWorkbookImport {
 public:
  explicit TFakeImport(TCellGrid& grid) : FGrid(grid) {}

  void AddBook(const std::string& fileName, TFakeSheet sheet) {
    AddWorkbook(fileName, {{u"Sheet1", std::move(sheet)}});
  }
  void AddWorkbook(const std::string& fileName, std::vector<std::pair<std::u16string, TFakeSheet>> sheets) {
    FBooks.insert_or_assign(fileName, std::move(sheets));
  }
  void AddText(const std::string& fileName, TFakeText text) { FTexts.insert_or_assign(fileName, std::move(text)); }
  // The file is gone: every later import of it fails.
  void Remove(const std::string& fileName) {
    FBooks.erase(fileName);
    FTexts.erase(fileName);
  }
  int ImportCount() const { return FImportCount; }
  const TSheetChoice& SheetChoice() const { return FSheetChoice; }
  const TTextChoice& TextChoice() const { return FTextChoice; }

  void XLSImport(const std::string& fileName) override {
    ++FImportCount;
    if (const auto text = FTexts.find(fileName); text != FTexts.end()) {
      ImportText(text->second);
      return;
    }
    const auto it = FBooks.find(fileName);
    if (it == FBooks.end()) throw std::runtime_error("Can't open file " + fileName);
    const auto& sheets = it->second;
    const size_t index = ChosenSheet(sheets);
    const TFakeSheet& sheet = sheets[index].second;
    if (!sheet.Error.empty()) throw std::runtime_error(sheet.Error);
    Write(sheet);
    TImportedFile imported;
    for (const auto& named : sheets) imported.SheetNames.push_back(named.first);
    imported.Sheet = static_cast<int32_t>(index + 1);
    FImported = std::move(imported);
  }
  void SetOnProgress(TImportProgress handler) override { FOnProgress = std::move(handler); }
  void SetSheetChoice(TSheetChoice sheet) override { FSheetChoice = std::move(sheet); }
  void SetTextChoice(TTextChoice text) override { FTextChoice = std::move(text); }
  const TImportedFile& Imported() const override { return FImported; }

 private:
  size_t ChosenSheet(const std::vector<std::pair<std::u16string, TFakeSheet>>& sheets) const {
    if (FSheetChoice.Name) {
      for (size_t i = 0; i < sheets.size(); ++i)
        if (UnicodeUpper(sheets[i].first) == UnicodeUpper(*FSheetChoice.Name)) return i;
      throw std::runtime_error("No sheet is named " + ToUtf8(*FSheetChoice.Name));
    }
    const int32_t number = FSheetChoice.Number.value_or(1);
    if (number < 1 || static_cast<size_t>(number) > sheets.size())
      throw std::runtime_error("No sheet " + std::to_string(number));
    return static_cast<size_t>(number - 1);
  }

  void ImportText(const TFakeText& text) {
    TTextReading reading;
    reading.EncodingGuessed = FTextChoice.Encoding.empty();
    reading.Encoding = reading.EncodingGuessed ? text.GuessedEncoding : FTextChoice.Encoding;
    reading.DelimiterGuessed = FTextChoice.Delimiter == 0;
    reading.Delimiter = reading.DelimiterGuessed ? text.GuessedDelimiter : FTextChoice.Delimiter;
    const auto lines = text.LinesByEncoding.find(reading.Encoding);
    if (lines == text.LinesByEncoding.end())
      throw std::runtime_error("The encoding \"" + reading.Encoding + "\" is not one this program knows.");
    std::vector<std::vector<std::u16string>> rows;
    for (const std::u16string& line : lines->second) {
      std::vector<std::u16string>& row = rows.emplace_back(1);
      for (const char16_t c : line) {
        if (c == reading.Delimiter)
          row.emplace_back();
        else
          row.back() += c;
      }
    }
    Write(TFakeSheet(std::move(rows)));
    FImported = TImportedFile{{u"Text"}, 1, reading, text.Warnings};
  }

  void Write(const TFakeSheet& sheet) {
    TCellGridUpdate update(FGrid);
    size_t cols = 0;
    for (const auto& row : sheet.Rows) cols = std::max(cols, row.size());
    FGrid.SetRowCount(static_cast<int32_t>(sheet.Rows.size()) + 1);
    FGrid.SetColCount(static_cast<int32_t>(cols) + 1);
    for (const TCellBlock& block : sheet.Merged) {
      FGrid.MergeCells(block.Col, block.Row, block.ColSpan, block.RowSpan);
    }
    for (size_t r = 0; r < sheet.Rows.size(); ++r) {
      for (size_t c = 0; c < sheet.Rows[r].size(); ++c) {
        const auto col = static_cast<int32_t>(c + 1), row = static_cast<int32_t>(r + 1);
        const auto block = FGrid.MergedBlock(col, row);
        if (block && (block->Col != col || block->Row != row)) continue;
        FGrid.SetCells(col, row, sheet.Rows[r][c]);
      }
      if (FOnProgress) FOnProgress(static_cast<int>(r), static_cast<int>(sheet.Rows.size()) - 1);
    }
  }

  TCellGrid& FGrid;
  std::map<std::string, std::vector<std::pair<std::u16string, TFakeSheet>>> FBooks;
  std::map<std::string, TFakeText> FTexts;
  TImportProgress FOnProgress;
  int FImportCount = 0;
  TSheetChoice FSheetChoice;
  TTextChoice FTextChoice;
  TImportedFile FImported;
};

}  // namespace tabulon::test
