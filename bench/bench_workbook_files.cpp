// The benchmark workbooks that bench/make-workbooks writes (make bench):
// contact lists of 1,000, 10,000 and 65,535 rows of 12 columns, and 4,000
// rows of 256 columns, read from their files as the programs read them.
//   BM_Open        open and load, then free the workbook
//   BM_Free        freeing a loaded workbook alone
//   BM_ReadCells   every cell of the first sheet as the grid import reads
//                  it: value, format, and the text it shows
// Counters: peak_heap (bytes the load holds at its most, allocator
// overhead aside) and cells. The folder is build/bench-workbooks, or the
// one TABULON_BENCH_WORKBOOKS names.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "XlsAdapter/XlsCellFormats.h"
#include "XlsAdapter/biff/WorkbookFile.h"
#include "bench/HeapCounter.h"
#include "platform/LocaleSettings.h"

namespace {

using namespace tabulon;

std::string BookPath(const char* name) {
  const char* dir = std::getenv("TABULON_BENCH_WORKBOOKS");
  return (std::filesystem::path(dir != nullptr ? dir : TABULON_BENCH_WORKBOOKS) / name).string();
}

bool Exists(benchmark::State& state, const std::string& path) {
  if (std::filesystem::exists(path)) return true;
  state.SkipWithError((path + " is missing: make bench writes it").c_str());
  return false;
}

void BM_Open(benchmark::State& state, const char* name) {
  const std::string path = BookPath(name);
  if (!Exists(state, path)) return;
  size_t peak = 0;
  for (auto _ : state) {
    const size_t base = bench::StartPeakHeap();
    auto workbook = OpenWorkbookFile(path, UsEnglishLocaleSettings());
    peak = bench::PeakHeapSince(base);
    benchmark::DoNotOptimize(workbook.get());
  }
  state.counters["peak_heap"] = static_cast<double>(peak);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}

void BM_Free(benchmark::State& state, const char* name) {
  const std::string path = BookPath(name);
  if (!Exists(state, path)) return;
  for (auto _ : state) {
    auto workbook = OpenWorkbookFile(path, UsEnglishLocaleSettings());
    const auto start = std::chrono::steady_clock::now();
    workbook.reset();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

void BM_ReadCells(benchmark::State& state, const char* name) {
  const std::string path = BookPath(name);
  if (!Exists(state, path)) return;
  const auto workbook = OpenWorkbookFile(path, UsEnglishLocaleSettings());
  const TXlsCellFormats formats(workbook->Globals());
  const TWorkSheet& sheet = workbook->GetWorkSheets(0);
  const TCellList& cells = sheet.Cells().CellList();
  int64_t count = 0;
  for (auto _ : state) {
    count = 0;
    for (size_t row = 0; row < cells.Count(); ++row) {
      const auto r = static_cast<int64_t>(row);
      for (int64_t col = 0; col <= 255; ++col) {
        const TXlsCellValue value = cells.GetValue(r, col);
        if (value.XF < 0) continue;
        benchmark::DoNotOptimize(formats.Format(value.XF).Text().size());
        benchmark::DoNotOptimize(formats.Render(value));
        ++count;
      }
    }
  }
  state.counters["cells"] = static_cast<double>(count);
  state.SetItemsProcessed(state.iterations() * count);
}

constexpr const char* kBooks[] = {"contacts-1000.xls", "contacts-10000.xls", "contacts-65535.xls",
                                  "wide-256x4000.xls"};

const bool kRegistered = [] {
  for (const char* book : kBooks) {
    benchmark::RegisterBenchmark((std::string("BM_Open/") + book).c_str(), BM_Open, book)
        ->Unit(benchmark::kMillisecond);
    // Freeing takes so little that timing it alone until the usual minimum
    // time is reached would load the workbook thousands of times.
    benchmark::RegisterBenchmark((std::string("BM_Free/") + book).c_str(), BM_Free, book)
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_ReadCells/") + book).c_str(), BM_ReadCells, book)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
