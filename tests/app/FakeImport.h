// An import component for the workflow's tests: it writes a sheet given as
// rows of texts into the bound grid the way the real import does (sheet
// cell A1 at grid column 1, row 1; the grid sized to the used area; the
// covered cells of a merged block left as they were), or fails with a
// given message.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/WorkbookImport.h"
#include "gridio/CellGrid.h"

namespace tabulon::test {

struct TFakeSheet {
  TFakeSheet(std::vector<std::vector<std::u16string>> rows, std::vector<TCellBlock> merged = {})
      : Rows(std::move(rows)), Merged(std::move(merged)) {}
  std::vector<std::vector<std::u16string>> Rows;
  std::vector<TCellBlock> Merged;  // grid coordinates
};

class TFakeImport : public TWorkbookImport {
 public:
  explicit TFakeImport(TCellGrid& grid) : FGrid(grid) {}

  void AddBook(const std::string& fileName, TFakeSheet sheet) { FBooks.insert_or_assign(fileName, std::move(sheet)); }
  int ImportCount() const { return FImportCount; }

  void XLSImport(const std::string& fileName) override {
    ++FImportCount;
    const auto it = FBooks.find(fileName);
    if (it == FBooks.end()) throw std::runtime_error("Can't open file " + fileName);
    const TFakeSheet& sheet = it->second;
    FImported = TImportedFile{{u"Sheet1"}, 1, std::nullopt, {}};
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
  void SetOnProgress(TImportProgress handler) override { FOnProgress = std::move(handler); }
  void SetSheetChoice(TSheetChoice sheet) override { FSheetChoice = std::move(sheet); }
  void SetTextChoice(TTextChoice text) override { FTextChoice = std::move(text); }
  const TImportedFile& Imported() const override { return FImported; }

 private:
  TCellGrid& FGrid;
  std::map<std::string, TFakeSheet> FBooks;
  TImportProgress FOnProgress;
  int FImportCount = 0;
  TSheetChoice FSheetChoice;
  TTextChoice FTextChoice;
  TImportedFile FImported;
};

}  // namespace tabulon::test
