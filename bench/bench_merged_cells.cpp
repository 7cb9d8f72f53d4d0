// Merged ranges of a worksheet as the grid import asks for them: the merged
// bounds of every cell of the used area, and the list of all ranges by
// position, on sheets with many one-row ranges.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "XlsAdapter/biff/WorkbookFile.h"
#include "platform/MemorySource.h"
#include "tests/support/BiffBuilder.h"

namespace {

using namespace tabulon;

constexpr int kColumns = 4;
// As many ranges as one MERGEDCELLS record of the usual writers holds.
constexpr int kRangesPerRecord = 1000;

// A sheet of `rows` rows whose columns 0-1 are merged in every row, in
// MERGEDCELLS records of `perRecord` ranges each.
std::unique_ptr<TWorkbook> MergedSheet(int rows, int perRecord) {
  testing::TBiffStream s;
  s.Bof(testing::kBofGlobals).BoundSheet(u"Merged").Eof();
  s.Bof(testing::kBofWorksheet);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      s.Number(static_cast<uint16_t>(r), static_cast<uint16_t>(c), 15, r + c);
    }
  }
  std::vector<std::array<uint16_t, 4>> ranges;
  for (int r = 0; r < rows; ++r) {
    const auto row = static_cast<uint16_t>(r);
    ranges.push_back({row, row, 0, 1});
    if (static_cast<int>(ranges.size()) == perRecord || r + 1 == rows) {
      s.MergedCells(ranges);
      ranges.clear();
    }
  }
  s.Eof();
  const std::vector<uint8_t> file = testing::MakeWorkbookFile(s.Data());
  TMemorySource source(file);
  return OpenWorkbook(source, UsEnglishLocaleSettings());
}

void BM_MergedBoundsOfEveryCell(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const auto workbook = MergedSheet(rows, kRangesPerRecord);
  const TWorkSheet& sheet = workbook->GetWorkSheets(0);
  for (auto _ : state) {
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < kColumns; ++c) benchmark::DoNotOptimize(sheet.CellMergedBounds(r, c));
    }
  }
  state.SetItemsProcessed(state.iterations() * rows * kColumns);
}
BENCHMARK(BM_MergedBoundsOfEveryCell)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_MergedListOfEveryRange(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const auto workbook = MergedSheet(rows, 1);  // one MERGEDCELLS record per range
  const TWorkSheet& sheet = workbook->GetWorkSheets(0);
  for (auto _ : state) {
    const int32_t count = sheet.CellMergedListCount();
    for (int32_t i = 0; i < count; ++i) benchmark::DoNotOptimize(sheet.CellMergedList(i));
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_MergedListOfEveryRange)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The load, which indexes the ranges once the sheet is read.
void BM_LoadSheetWithMergedRanges(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(MergedSheet(rows, kRangesPerRecord));
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_LoadSheetWithMergedRanges)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
