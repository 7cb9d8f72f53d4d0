// xls2vcf columns: the column items the window offers after opening a
// workbook ("3 - Phone"), in the window's order, one per line.
#include <iostream>
#include <memory>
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
                const TLocaleSettings& settings) {
  TCellGrid XlsGrid(settings);
  const std::unique_ptr<TWorkbookImport> XlsIO = MakeSheetImport(XlsGrid, settings, sheet);
  XlsIO->SetTextChoice(text);
  XlsIO->XLSImport(fileName);
  PrintWarnings(XlsIO->Imported().Warnings);
  // In sheet order, as the window lists them: "2 - Name" before "10 - Town".
  const std::vector<std::u16string> items = WindowColumnItems(XlsGrid);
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
  cmd->add_option("BOOK", *fileName, "the workbook (.xls, .xlsx, .xlsm, .ods) or delimited text (.csv, .tsv, .txt)")
      ->required();
  AddSheetOption(*cmd, *sheet);
  AddTextOption(*cmd, *text);
  cmd->callback([fileName, sheet, text, &settings] {
    RunColumns(*fileName, sheet->Choice(), text->Choice(), settings);
  });
}

}  // namespace tabulon::cli
