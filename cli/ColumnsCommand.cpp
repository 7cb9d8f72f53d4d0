// xls2vcf columns: the column items the window offers after opening a
// workbook ("3 - Phone"), in the window's order, one per line; headers
// read from row 1 or the row --header-row names.
#include <iostream>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/BatchConversion.h"
#include "app/WindowXlsIO.h"
#include "cli/Commands.h"
#include "cli/SheetOption.h"
#include "cli/TextOption.h"
#include "gridio/CellGrid.h"
#include "gridio/WindowImport.h"
#include "platform/TextEncoding.h"

namespace tabulon::cli {
namespace {

void RunColumns(const std::string& fileName, const TSheetChoice& sheet, const TTextChoice& text,
                int64_t headerRow, const TLocaleSettings& settings) {
  TCellGrid XlsGrid(settings);
  const std::unique_ptr<TWorkbookImport> XlsIO = MakeSheetImport(XlsGrid, settings, sheet);
  XlsIO->SetTextChoice(text);
  XlsIO->XLSImport(fileName);
  PrintWarnings(XlsIO->Imported().Warnings);
  if (headerRow >= XlsGrid.RowCount()) {
    throw std::runtime_error("The header row is not a row of the sheet.\nThe sheet has no row " +
                             std::to_string(headerRow) + ": its rows are 1 to " +
                             std::to_string(XlsGrid.RowCount() - 1) + ".");
  }
  // In sheet order, as the window lists them: "2 - Name" before "10 - Town".
  const std::vector<std::u16string> items = WindowColumnItems(XlsGrid, static_cast<int32_t>(headerRow));
  std::string out;
  // One item a line, escaped as --pair takes it: a line break (CR LF, CR or
  // LF) as \n, a backslash as \\.
  for (const std::u16string& item : items) out += ToUtf8(EscapedItemText(item)) + '\n';
  std::cout << out;
}

}  // namespace

void AddColumnsCommand(CLI::App& app, const TLocaleSettings& settings) {
  auto* cmd = app.add_subcommand(
      "columns", "Print the column items the window offers after opening BOOK, one per line");
  auto fileName = std::make_shared<std::string>();
  auto sheet = std::make_shared<TSheetOption>();
  auto text = std::make_shared<TTextOption>();
  auto headerRow = std::make_shared<int64_t>(1);
  cmd->add_option("BOOK", *fileName, "the workbook (.xls, .xlsx, .xlsm, .ods) or delimited text (.csv, .tsv, .txt)")
      ->required();
  cmd->add_option("--header-row", *headerRow,
                  "The row whose texts are the column headers (default 1), as convert --header-row")
      ->check(CLI::Range(int64_t{1}, int64_t{INT32_MAX}));
  AddSheetOption(*cmd, *sheet);
  AddTextOption(*cmd, *text);
  cmd->callback([fileName, sheet, text, headerRow, &settings] {
    RunColumns(*fileName, sheet->Choice(), text->Choice(), *headerRow, settings);
  });
}

}  // namespace tabulon::cli
