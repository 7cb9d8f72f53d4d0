// What the table costs the grid import and the window's view: time and
// peak heap of filling it the way the import does (every cell of the
// rectangle written, empty ones included, in one batch update), and time
// of reading every cell back as a view does.
//
//   short_texts   65,535 rows x 12 columns of short texts
//   four_corners  a 65,537 x 257 table (an .xls sheet's) whose sheet has
//                 four texts, at its corners, all other cells written empty
//   tall          1,048,576 rows x 10 columns of short texts: the most rows
//                 a sheet has
//   wide          100 rows x 16,384 columns of short texts: the most
//                 columns a sheet has
//   largest_corners  a 1,048,577 x 16,385 table with a text in each corner
//                 and nothing else written: what the counts alone cost
//
// The counter peak_heap_MiB is the most the program held on the heap during
// one fill, table included; rss_MiB is what the program's resident memory
// grew by over the fill (the texts' and slots' blocks live in pages of
// their own, outside the heap: this counts them); text_units is what the
// texts' block holds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "bench/HeapCounter.h"
#include "gridio/CellGrid.h"

namespace {

using namespace tabulon;

constexpr int32_t kTextRows = 65535;
constexpr int32_t kTextCols = 12;
// An .xls sheet's rows and columns, plus row 0 and column 0.
constexpr int32_t kXlsRowCount = 65537;
constexpr int32_t kXlsColCount = 257;

// The program's resident memory in bytes (VmRSS), 0 when unknown.
size_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  size_t kib = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> kib;
      return kib * 1024;
    }
    status.ignore(1 << 10, '\n');
  }
  return 0;
}

// A short text such as "R12345C07", made without the heap.
std::u16string_view ShortText(int32_t col, int32_t row, char16_t (&buffer)[16]) {
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "R%05dC%02d", row, col);
  for (int i = 0; i < n; ++i) buffer[i] = static_cast<char16_t>(digits[i]);
  return std::u16string_view(buffer, static_cast<size_t>(n));
}

// Sheet rows and columns start at grid row and column 1.
std::unique_ptr<TCellGrid> ShortTexts(int32_t rows, int32_t cols) {
  auto grid = std::make_unique<TCellGrid>(UsEnglishLocaleSettings());
  TCellGridUpdate update(*grid);
  grid->SetRowCount(rows + 1);
  grid->SetColCount(cols + 1);
  char16_t buffer[16];
  for (int32_t row = 1; row <= rows; ++row) {
    for (int32_t col = 1; col <= cols; ++col) grid->SetCells(col, row, ShortText(col, row, buffer));
  }
  return grid;
}

std::unique_ptr<TCellGrid> ShortTexts() { return ShortTexts(kTextRows, kTextCols); }
std::unique_ptr<TCellGrid> Tall() { return ShortTexts(kMaxSheetRows, 10); }
std::unique_ptr<TCellGrid> Wide() { return ShortTexts(100, kMaxSheetColumns); }

std::unique_ptr<TCellGrid> LargestCorners() {
  auto grid = std::make_unique<TCellGrid>(UsEnglishLocaleSettings());
  TCellGridUpdate update(*grid);
  grid->SetRowCount(TCellGrid::kMaxRowCount);
  grid->SetColCount(TCellGrid::kMaxColCount);
  for (const int32_t row : {1, TCellGrid::kMaxRowCount - 1}) {
    for (const int32_t col : {1, TCellGrid::kMaxColCount - 1}) grid->SetCells(col, row, u"corner");
  }
  return grid;
}

std::unique_ptr<TCellGrid> FourCorners() {
  auto grid = std::make_unique<TCellGrid>(UsEnglishLocaleSettings());
  TCellGridUpdate update(*grid);
  grid->SetRowCount(kXlsRowCount);
  grid->SetColCount(kXlsColCount);
  const int32_t lastRow = kXlsRowCount - 1;
  const int32_t lastCol = kXlsColCount - 1;
  for (int32_t row = 1; row <= lastRow; ++row) {
    const bool edge = row == 1 || row == lastRow;
    for (int32_t col = 1; col <= lastCol; ++col) {
      grid->SetCells(col, row, edge && (col == 1 || col == lastCol) ? u"corner" : u"");
    }
  }
  return grid;
}

void BM_Fill(benchmark::State& state, std::unique_ptr<TCellGrid> (*fill)()) {
  size_t peak = 0;
  size_t units = 0;
  size_t resident = 0;
  for (auto _ : state) {
    const size_t residentBefore = ResidentBytes();
    const size_t base = bench::StartPeakHeap();
    const std::unique_ptr<TCellGrid> grid = fill();
    peak = bench::PeakHeapSince(base);
    const size_t residentAfter = ResidentBytes();
    resident = residentAfter > residentBefore ? residentAfter - residentBefore : 0;
    units = grid->TextStorageLength();
    benchmark::DoNotOptimize(grid.get());
  }
  state.counters["peak_heap_MiB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["rss_MiB"] = static_cast<double>(resident) / (1 << 20);
  state.counters["text_units"] = static_cast<double>(units);
}

BENCHMARK_CAPTURE(BM_Fill, short_texts, ShortTexts)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Fill, four_corners, FourCorners)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Fill, tall, Tall)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Fill, wide, Wide)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Fill, largest_corners, LargestCorners)->Unit(benchmark::kMillisecond);

// Every cell's text and merged block, as a view reads them while
// scrolling through the whole table.
void BM_ReadEveryCell(benchmark::State& state, std::unique_ptr<TCellGrid> (*fill)()) {
  const std::unique_ptr<TCellGrid> grid = fill();
  size_t units = 0;
  for (auto _ : state) {
    for (int32_t row = 0; row < grid->RowCount(); ++row) {
      for (int32_t col = 0; col < grid->ColCount(); ++col) {
        units += grid->Cells(col, row).size();
        benchmark::DoNotOptimize(grid->MergedBlock(col, row));
      }
    }
  }
  benchmark::DoNotOptimize(units);
  state.SetItemsProcessed(state.iterations() * int64_t{grid->RowCount()} * grid->ColCount());
}

BENCHMARK_CAPTURE(BM_ReadEveryCell, short_texts, ShortTexts)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadEveryCell, four_corners, FourCorners)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
