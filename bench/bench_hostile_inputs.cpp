// What a load costs in memory for the inputs that make the most of each
// byte: small records that each become an object, or records that make
// others grow. Each workbook stream is about 1 MB of one such pattern; the
// counter peak_per_byte is the peak heap the load takes, divided by the size
// of the file. A hostile file is bounded by it: a 4 MB file takes at most
// that many times 4 MB.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "XlsAdapter/biff/WorkbookFile.h"
#include "XlsAdapter/common/ExcelException.h"
#include "bench/HeapCounter.h"
#include "platform/MemorySource.h"
#include "tests/support/BiffBuilder.h"

namespace {

using namespace tabulon;
using testing::Bytes;
using testing::TBiffStream;
using testing::TByteWriter;

constexpr size_t kStreamSize = 1 << 20;

// Globals with one sheet, then a worksheet whose body `add` fills, one
// piece at a time, up to about kStreamSize bytes.
Bytes OneSheet(const std::function<void(TBiffStream&)>& head,
               const std::function<void(TBiffStream&, int)>& add) {
  TBiffStream s;
  s.Bof(testing::kBofGlobals).BoundSheet(u"Sheet1").Eof().Bof(testing::kBofWorksheet);
  head(s);
  for (int i = 0; s.Data().size() < kStreamSize; ++i) add(s, i);
  s.Eof();
  return testing::MakeWorkbookFile(s.Data());
}

Bytes SharedFormulas() {
  const Bytes exp = {0x01, 0, 0, 0, 0};
  return OneSheet(
      [&](TBiffStream& s) {
        // The longest shared token data a formula still takes over.
        s.Formula(0, 0, 15, 0, exp)
            .Record(0x04BC, TByteWriter().U16(0).U16(65535).U8(0).U8(255).U16(0).U16(8202)
                                .Fill(8202, 0x03).Take());
      },
      [&](TBiffStream& s, int i) { s.Formula(static_cast<uint16_t>(i % 65536), 1, 15, 0, exp); });
}

Bytes MulBlanks() {
  std::vector<uint16_t> xfs(256, 15);
  return OneSheet([](TBiffStream&) {},
                  [&](TBiffStream& s, int i) { s.MulBlank(static_cast<uint16_t>(i), 0, xfs); });
}

Bytes Blanks() {
  return OneSheet([](TBiffStream&) {}, [](TBiffStream& s, int i) {
    s.Blank(static_cast<uint16_t>(i / 256), static_cast<uint16_t>(i % 256), 15);
  });
}

Bytes EmptyRecords() {
  return OneSheet([](TBiffStream&) {}, [](TBiffStream& s, int) { s.Record(0x0862, {}); });
}

Bytes EmptyContinues() {
  return OneSheet([](TBiffStream& s) { s.Record(0x0862, {1}); },
                  [](TBiffStream& s, int) { s.Record(0x003C, {}); });
}

Bytes EmptySheets() {
  TBiffStream s;
  s.Bof(testing::kBofGlobals).Eof();
  while (s.Data().size() < kStreamSize) s.Bof(testing::kBofWorksheet).Eof();
  return testing::MakeWorkbookFile(s.Data());
}

Bytes EmptySharedStrings() {
  std::vector<std::u16string> strings(kStreamSize / 3 - 100);
  TBiffStream s;
  s.Bof(testing::kBofGlobals).Sst(strings).Eof();
  return testing::MakeWorkbookFile(s.Data());
}

// A large table of shared strings, then sheets of one text cell each: the
// references of each sheet must not cost the whole table again.
Bytes SheetsOfOneSharedString() {
  std::vector<std::u16string> strings(50000, u"s");
  TBiffStream s;
  s.Bof(testing::kBofGlobals).Sst(strings).Eof();
  while (s.Data().size() < kStreamSize) s.Bof(testing::kBofWorksheet).LabelSst(0, 0, 15, 7).Eof();
  return testing::MakeWorkbookFile(s.Data());
}

void BM_PeakHeapOfHostileInput(benchmark::State& state, Bytes (*make)()) {
  const Bytes file = make();
  size_t peak = 0;
  for (auto _ : state) {
    const size_t base = bench::StartPeakHeap();
    TMemorySource source(file);
    try {
      benchmark::DoNotOptimize(OpenWorkbook(source, UsEnglishLocaleSettings()));
    } catch (const EExcelException& e) {
      state.SkipWithError(e.what());
      return;
    }
    peak = bench::PeakHeapSince(base);
  }
  state.counters["file_bytes"] = static_cast<double>(file.size());
  state.counters["peak_per_byte"] = static_cast<double>(peak) / static_cast<double>(file.size());
}

BENCHMARK_CAPTURE(BM_PeakHeapOfHostileInput, shared_formulas, SharedFormulas)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakHeapOfHostileInput, mulblanks, MulBlanks)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakHeapOfHostileInput, blanks, Blanks)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakHeapOfHostileInput, empty_records, EmptyRecords)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakHeapOfHostileInput, empty_continues, EmptyContinues)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakHeapOfHostileInput, empty_sheets, EmptySheets)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakHeapOfHostileInput, empty_shared_strings, EmptySharedStrings)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakHeapOfHostileInput, sheets_of_one_shared_string, SheetsOfOneSharedString)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
