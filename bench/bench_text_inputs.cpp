// What delimited text made to hurt costs through the whole import: the
// text sheet source read from memory and imported into a grid with the
// window's settings. The counter peak_rss_per_byte is the growth of the
// resident set at its peak (the sheet source keeps its cells in mapped
// pages, which no heap counter sees), divided by the size of the input: a
// hostile file is bounded by it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "TextSheet/TextSheetSource.h"
#include "gridio/CellGrid.h"
#include "gridio/WindowImport.h"
#include "platform/LocaleSettings.h"

namespace {

using namespace tabulon;

// kB of the resident set now (VmRSS) or at its peak (VmHWM).
size_t StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field + ":")) return std::stoul(line.substr(field.size() + 1));
  return 0;
}

// Sets the peak back to the resident set now (Linux: "5" to clear_refs).
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string MillionEmptyLines() { return std::string(1000000, '\n'); }
std::string OnlyDelimiters() { return std::string(16 << 20, ';'); }
std::string WideRows() {
  std::string row;
  for (int col = 1; col <= 16385; ++col) row += std::to_string(col) + (col < 16385 ? "," : "\n");
  std::string text;
  for (int i = 0; i < 64; ++i) text += row;
  return text;
}
std::string LongLine() { return "Name,Notes\nAnn," + std::string(100 << 20, 'x') + "\nBob,2\n"; }
std::string ManyNuls() {
  std::string text = "Name,Phone\n" + std::string(70000, 'a') + "\n";
  while (text.size() < (8 << 20)) text += std::string("Ann\0,0123\n", 10);
  return text;
}
std::string UnterminatedQuote() {
  std::string text = "Name,Notes\nAnn,\"open\n";
  while (text.size() < (8 << 20)) text += "Bob,0123456789\n";
  return text;
}
// For scale: ordinary contacts, 65,535 rows of 12 columns.
std::string Contacts() {
  std::string text = "First,Last,Mail,Work mail,Phone,Mobile,Street,City,Zip,Country,Company,Birthday\n";
  for (int i = 0; i < 65535; ++i)
    text += "Zo\xC3\xAB,M\xC3\xBCller,zoe" + std::to_string(i) +
            "@example.org,,+33 1 23 45 67 89,0612345678,12 rue de la Paix,Paris,01234,France,"
            "Caf\xC3\xA9 No\xC3\xABl,24/12/1980\n";
  return text;
}

void BM_ImportOfHostileText(benchmark::State& state, std::string (*make)()) {
  const std::string text = make();
  const TLocaleSettings& settings = UsEnglishLocaleSettings();
  size_t growthKb = 0;
  int32_t rows = 0;
  for (auto _ : state) {
    TCellGrid grid(settings);
    const auto opener = [&](const std::string&) -> std::unique_ptr<TSheetSource> {
      return std::make_unique<TTextSheetSource>(
          std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), u"text",
          TDelimitedTextOptions{});
    };
    const std::unique_ptr<TGridExcelIO> io = NewWindowXlsIO(grid, opener);
    ResetPeakRss();
    const size_t before = StatusKb("VmRSS");
    io->XLSImport("text.csv");
    growthKb = StatusKb("VmHWM") - before;
    rows = grid.RowCount() - 1;
  }
  state.counters["input_bytes"] = static_cast<double>(text.size());
  state.counters["grid_rows"] = rows;
  state.counters["peak_rss_per_byte"] =
      static_cast<double>(growthKb) * 1024 / static_cast<double>(text.size());
}

BENCHMARK_CAPTURE(BM_ImportOfHostileText, million_empty_lines, MillionEmptyLines)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportOfHostileText, only_delimiters, OnlyDelimiters)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportOfHostileText, wide_rows_16385, WideRows)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportOfHostileText, line_of_100_mb, LongLine)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportOfHostileText, nul_bytes, ManyNuls)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportOfHostileText, unterminated_quote, UnterminatedQuote)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportOfHostileText, contacts_65535, Contacts)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
