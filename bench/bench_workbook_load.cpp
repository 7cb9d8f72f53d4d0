// Loading a whole workbook: a contact list of many rows of shared strings,
// numbers and RK values, loaded from memory and read back cell by cell.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "XlsAdapter/biff/WorkbookFile.h"
#include "platform/MemorySource.h"
#include "tests/support/BiffBuilder.h"

namespace {

using namespace tabulon;

// Matches the cells written per row in columns 0 to 7, where the MULRK fills columns 3 to 5; both
// the read loop and the item counts use it.
constexpr int kColumns = 8;

// Builds the workbook in memory. The globals hold one sheet and an SST with one string per row,
// and each worksheet row gets eight cells. Row 27, for example, gets "Name B-xxxxxxx": letter 27 %
// 26 = 1 and 27 % 7 + 1 = 7 x's.
std::vector<uint8_t> ContactList(int rows) {
  testing::TBiffStream s;
  std::vector<std::u16string> strings;
  for (int r = 0; r < rows; ++r) strings.push_back(u"Name " + std::u16string(1, u'A' + r % 26) + u"-" + std::u16string(r % 7 + 1, u'x'));
  s.Bof(testing::kBofGlobals).BoundSheet(u"Contacts").Sst(strings).Eof();
  s.Bof(testing::kBofWorksheet);
  for (int r = 0; r < rows; ++r) {
    // Rows run 0 to rows - 1, so the largest argument, 65536, still ends at 65535, which fits in
    // uint16_t.
    const uint16_t row = static_cast<uint16_t>(r);
    s.Row(row, 255);
    // Row r refers to SST string r, so the SST must hold at least `rows` strings.
    s.LabelSst(row, 0, 15, static_cast<uint32_t>(r));
    s.Label(row, 1, 15, u"555-0100");
    s.Number(row, 2, 15, r * 1.5);
    s.MulRk(row, 3, {{15, 0x3FF00000}, {15, 0x0000000A}, {15, 0x00000193}});
    s.BoolErr(row, 6, 15, 1, false);
    s.Blank(row, 7, 15);
  }
  s.Eof();
  return testing::MakeWorkbookFile(s.Data());
}

void BM_LoadWorkbook(benchmark::State& state) {
  // The file is built once, before the loop, so only the loading is timed.
  const std::vector<uint8_t> file = ContactList(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TMemorySource source(file);
    benchmark::DoNotOptimize(OpenWorkbook(source, UsEnglishLocaleSettings()));
  }
  // Items are cells; for example, 1000 rows give 8000 per iteration.
  state.SetItemsProcessed(state.iterations() * state.range(0) * kColumns);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_LoadWorkbook)->Arg(1000)->Arg(60000)->Arg(65536)->Unit(benchmark::kMillisecond);

void BM_LoadAndReadEveryCell(benchmark::State& state) {
  const std::vector<uint8_t> file = ContactList(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TMemorySource source(file);
    const auto workbook = OpenWorkbook(source, UsEnglishLocaleSettings());
    const TCellList& cells = workbook->GetWorkSheets(0).Cells().CellList();
    // Reads back exactly the grid that ContactList wrote: `rows` rows by kColumns columns.
    for (int r = 0; r < state.range(0); ++r) {
      for (int c = 0; c < kColumns; ++c) benchmark::DoNotOptimize(cells.GetValue(r, c));
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * kColumns);
}
BENCHMARK(BM_LoadAndReadEveryCell)->Arg(60000)->Arg(65536)->Unit(benchmark::kMillisecond);

// A sheet of nothing but COLINFO records, each setting `width` columns: what
// expanding column settings per column costs a file made only of them.
void BM_LoadColumnSettings(benchmark::State& state) {
  const int records = 100000;
  const auto width = static_cast<uint16_t>(state.range(0));
  testing::TBiffStream s;
  s.Bof(testing::kBofGlobals).BoundSheet(u"Columns").Eof().Bof(testing::kBofWorksheet);
  // Each record covers columns 0 to width - 1. With width 256, the 100,000 records ask for
  // 25,600,000 per-column settings; with width 1 they ask for 100,000.
  for (int i = 0; i < records; ++i) s.ColInfo(0, static_cast<uint16_t>(width - 1), 3000);
  s.Eof();
  const std::vector<uint8_t> file = testing::MakeWorkbookFile(s.Data());
  for (auto _ : state) {
    TMemorySource source(file);
    benchmark::DoNotOptimize(OpenWorkbook(source, UsEnglishLocaleSettings()));
  }
  // Items count records, not columns, so comparing the two arguments shows how the cost of one
  // record grows with its width.
  state.SetItemsProcessed(state.iterations() * records);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_LoadColumnSettings)->Arg(1)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
