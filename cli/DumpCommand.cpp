// xls2vcf dump: imports a sheet exactly as the window does, into a fresh
// grid with the window's import settings, and prints the grid's data area
// (rows and columns from 1) as CSV: what the window would show and export.
#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/WindowXlsIO.h"
#include "cli/Commands.h"
#include "cli/SheetOption.h"
#include "cli/TextOption.h"
#include "gridio/CellGrid.h"
#include "platform/TextEncoding.h"

namespace tabulon::cli {
namespace {

// Output is handed to the stream in pieces of about this size.
constexpr size_t kFlushSize = 1 << 20;

// Whether a field holds a comma, a double quote, CR or LF. The test is on
// the UTF-16 text: no other character's UTF-8 bytes include these.
bool NeedsQuotes(std::u16string_view text) {
  // All four lie at or below ',': letters and digits cost one comparison.
  return std::ranges::any_of(text, [](char16_t c) {
    return c <= u',' && (c == u',' || c == u'"' || c == u'\r' || c == u'\n');
  });
}

// RFC 4180: a field holding a comma, a double quote, CR or LF is quoted,
// its double quotes doubled. Written as UTF-8 straight into `out`.
void AppendField(std::string& out, std::u16string_view text) {
  if (!NeedsQuotes(text)) {
    AppendUtf8(out, text);
    return;
  }
  out += '"';
  for (size_t start = 0;;) {
    const size_t quote = text.find(u'"', start);
    AppendUtf8(out, text.substr(start, quote - start));
    if (quote == std::u16string_view::npos) break;
    out += "\"\"";
    start = quote + 1;
  }
  out += '"';
}

void PrintGrid(const TCellGrid& grid, std::ostream& stream) {
  std::string out;
  const int32_t cols = grid.ColCount();
  for (int32_t row = 1; row < grid.RowCount(); ++row) {
    // Columns 1 to cols - 1, the cells without a text as empty fields.
    int32_t col = 1;  // the column of the next field
    grid.VisitRowTexts(row, [&](int32_t textCol, std::u16string_view text) {
      if (textCol < 1) return;
      for (; col < textCol; ++col)
        if (col > 1) out += ',';
      if (col > 1) out += ',';
      AppendField(out, text);
      ++col;
    });
    for (; col < cols; ++col)
      if (col > 1) out += ',';
    out += '\n';
    if (out.size() >= kFlushSize) {
      stream.write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
    }
  }
  stream.write(out.data(), static_cast<std::streamsize>(out.size()));
}

void RunDump(const std::string& fileName, const TSheetChoice& sheet, const TTextChoice& text,
             const TLocaleSettings& settings) {
  TCellGrid XlsGrid(settings);
  const std::unique_ptr<TWorkbookImport> XlsIO = MakeSheetImport(XlsGrid, settings, sheet);
  XlsIO->SetTextChoice(text);
  XlsIO->XLSImport(fileName);
  PrintWarnings(XlsIO->Imported().Warnings);
  PrintGrid(XlsGrid, std::cout);
}

}  // namespace

void AddDumpCommand(CLI::App& app, const TLocaleSettings& settings) {
  auto* cmd = app.add_subcommand(
      "dump", "Import a sheet of BOOK as the window does and print its grid as CSV");
  auto fileName = std::make_shared<std::string>();
  auto sheet = std::make_shared<TSheetOption>();
  auto text = std::make_shared<TTextOption>();
  cmd->add_option("BOOK", *fileName, "the workbook (.xls, .xlsx, .xlsm, .ods) or delimited text (.csv, .tsv, .txt)")
      ->required();
  AddSheetOption(*cmd, *sheet);
  AddTextOption(*cmd, *text);
  cmd->callback([fileName, sheet, text, &settings] {
    RunDump(*fileName, sheet->Choice(), text->Choice(), settings);
  });
}

}  // namespace tabulon::cli
