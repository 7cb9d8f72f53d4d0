// xls2vcf cells: opens a workbook as the window does and prints what the
// workbook model holds for one sheet, in the schema of the corpus's xlrd
// views, so that a script can compare the two cell by cell. The JSON is
// written as the cells are read: a sheet of a million cells needs no
// document in memory.
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "XlsAdapter/biff/WorkbookFile.h"
#include "XlsAdapter/common/XlsErrors.h"
#include "cli/Commands.h"
#include "cli/JsonText.h"

namespace tabulon::cli {
namespace {

// Output is handed to the stream in pieces of about this size.
constexpr size_t kFlushSize = 1 << 20;

class TCellsWriter {
 public:
  explicit TCellsWriter(std::ostream& stream) : FStream(stream) {}

  std::string& Text() { return FText; }
  void FlushWhenFull() {
    if (FText.size() >= kFlushSize) Flush();
  }
  void Flush() {
    FStream.write(FText.data(), static_cast<std::streamsize>(FText.size()));
    FText.clear();
  }

 private:
  std::ostream& FStream;
  std::string FText;
};

// The kind and value of a cell value: an error value is the text the model
// holds for it, so it lists as text.
void AppendKindAndValue(std::string& out, const TCellVariant& value) {
  std::visit(
      [&out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          out += "\"blank\",\"\"";
        } else if constexpr (std::is_same_v<T, double>) {
          out += "\"number\",";
          AppendJsonNumber(out, v);
        } else if constexpr (std::is_same_v<T, std::u16string>) {
          out += "\"text\",";
          AppendJsonString(out, v);
        } else if constexpr (std::is_same_v<T, bool>) {
          out += v ? "\"bool\",true" : "\"bool\",false";
        }
      },
      value);
}

// Every cell of the worksheet in row, then column order; of two cells at
// one address the one a lookup finds.
void WriteSheetCells(const TWorkbookGlobals& globals, const TWorkSheet& sheet,
                     TCellsWriter& writer) {
  std::unordered_map<uint16_t, std::string> formats;  // JSON text by XF index
  const auto formatOf = [&](uint16_t xf) -> const std::string& {
    auto it = formats.find(xf);
    if (it == formats.end()) {
      std::string text;
      AppendJsonString(text, globals.GetFormatString(xf));
      it = formats.emplace(xf, std::move(text)).first;
    }
    return it->second;
  };
  const TCellList& cells = sheet.Cells().CellList();
  std::string& out = writer.Text();
  for (size_t i = 0; i < cells.CellCount(); ++i) {
    const TCellView cell = cells.Cell(i);
    if (i > 0) {
      const TCellView before = cells.Cell(i - 1);
      if (before.Row() == cell.Row() && before.Column() == cell.Column()) continue;
      out += ',';
    }
    out += '[';
    out += std::to_string(cell.Row() + 1);
    out += ',';
    out += std::to_string(cell.Column() + 1);
    out += ',';
    AppendKindAndValue(out, cell.GetValue());
    out += ',';
    out += formatOf(cell.XF());
    out += ']';
    writer.FlushWhenFull();
  }
}

void RunCells(const std::string& fileName, int sheetNumber, const TLocaleSettings& settings) {
  const std::unique_ptr<TWorkbook> workbook = OpenWorkbookFile(fileName, settings);
  const TWorkbookGlobals& globals = workbook->Globals();
  // As the grid import chooses a sheet: numbers below 1 mean 1.
  if (sheetNumber < 1) sheetNumber = 1;
  if (sheetNumber > globals.SheetCount()) {
    FailIndexOutOfRange(sheetNumber, "ActiveSheet", 1, globals.SheetCount());
  }
  TCellsWriter writer(std::cout);
  std::string& out = writer.Text();
  out += "{\"sheets\":[";
  for (int32_t i = 0; i < globals.SheetCount(); ++i) {
    if (i > 0) out += ',';
    AppendJsonString(out, globals.SheetName(i));
  }
  out += "],\"active\":" + std::to_string(workbook->GetActiveSheet() + 1);
  out += ",\"datemode\":";
  out += globals.Is1904() ? '1' : '0';
  out += ",\"cells\":[";
  const size_t index = static_cast<size_t>(sheetNumber - 1);
  if (workbook->IsWorksheet(index)) {
    WriteSheetCells(globals, workbook->GetWorkSheets(index), writer);
  }
  out += "]}\n";
  writer.Flush();
}

}  // namespace

void AddCellsCommand(CLI::App& app, const TLocaleSettings& settings) {
  auto* cmd = app.add_subcommand(
      "cells", "Print as JSON the sheets, active sheet, date system and the cells of one sheet "
               "of BOOK.xls as the workbook model holds them");
  auto fileName = std::make_shared<std::string>();
  auto sheet = std::make_shared<int>(1);
  cmd->add_option("BOOK", *fileName, "the .xls workbook")->required();
  cmd->add_option("--sheet", *sheet, "the sheet to list, counted from 1 (default 1)");
  cmd->callback([fileName, sheet, &settings] { RunCells(*fileName, *sheet, settings); });
}

}  // namespace tabulon::cli
