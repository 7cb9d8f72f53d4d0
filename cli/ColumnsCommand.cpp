// xls2vcf columns: the column items the window offers after opening a
// workbook ("3 - Phone"), in the window's order, one per line.
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "gridio/CellGrid.h"
#include "gridio/WindowImport.h"
#include "platform/TextEncoding.h"

namespace tabulon::cli {
namespace {

// One item on one line: a line break (CR LF, CR or LF) prints as \n and a
// backslash as \\.
std::string OneLine(std::u16string_view item) {
  std::string out;
  const std::string text = ToUtf8(item);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\\n";
    } else if (text[i] == '\\') {
      out += "\\\\";
    } else {
      out += text[i];
    }
  }
  return out;
}

void RunColumns(const std::string& fileName, const TLocaleSettings& settings) {
  TCellGrid XlsGrid(settings);
  NewWindowXlsIO(XlsGrid, settings)->XLSImport(fileName);
  std::vector<std::u16string> items = WindowColumnItems(XlsGrid);
  // The window's list is sorted by UTF-16 code units, not by the locale:
  // "10 - Town" comes before "2 - Name".
  std::sort(items.begin(), items.end());
  std::string out;
  for (const std::u16string& item : items) out += OneLine(item) + '\n';
  std::cout << out;
}

}  // namespace

void AddColumnsCommand(CLI::App& app, const TLocaleSettings& settings) {
  auto* cmd = app.add_subcommand(
      "columns", "Print the column items the window offers after opening BOOK.xls, one per line");
  auto fileName = std::make_shared<std::string>();
  cmd->add_option("BOOK", *fileName, "the .xls workbook")->required();
  cmd->callback([fileName, &settings] { RunColumns(*fileName, settings); });
}

}  // namespace tabulon::cli
