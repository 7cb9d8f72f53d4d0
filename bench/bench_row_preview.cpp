// The preview of one row: the first one of a sheet's last row works out
// the UIDs of every row above it (a repeated name counts its repeats); any
// other row after it costs one contact. A sheet of 65,535 rows, one person
// in ten listed twice.
#include <benchmark/benchmark.h>

#include <string>

#include "app/RowPreview.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

constexpr int32_t kRows = 65535;

struct TSheet {
  TSheet() {
    grid.SetColCount(4);
    grid.SetRowCount(kRows + 1);
    grid.SetCells(1, 1, u"Given");
    grid.SetCells(2, 1, u"Family");
    grid.SetCells(3, 1, u"Mail");
    for (int32_t r = 2; r <= kRows; ++r) {
      const int32_t person = r % 10 == 0 ? r - 1 : r;
      const std::string n = std::to_string(person);
      grid.SetCells(1, r, FromUtf8("Given" + n));
      grid.SetCells(2, r, FromUtf8("Family" + n));
      grid.SetCells(3, r, FromUtf8("p" + n + "@example.org"));
    }
    pairs.Add(u"LastName", u"1");
    pairs.Add(u"FirstName", u"2");
    pairs.Add(u"Email", u"3");
  }
  TCellGrid grid{UsEnglishLocaleSettings()};
  TFieldPairs pairs;
  TvCard card;
  TExportSettings settings;
};

TSheet& Sheet() {
  static TSheet sheet;
  return sheet;
}

void BM_PreviewLastRowFirst(benchmark::State& state) {
  TSheet& s = Sheet();
  const TvCardVersion version = vv30;
  for (auto _ : state) {
    TRowPreviewer previewer(s.card);
    benchmark::DoNotOptimize(previewer.Preview(s.grid, s.pairs, kRows, &version, s.settings));
  }
}
BENCHMARK(BM_PreviewLastRowFirst)->Unit(benchmark::kMillisecond);

void BM_PreviewAnotherRow(benchmark::State& state) {
  TSheet& s = Sheet();
  const TvCardVersion version = vv30;
  TRowPreviewer previewer(s.card);
  previewer.Preview(s.grid, s.pairs, kRows, &version, s.settings);
  int32_t row = 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(previewer.Preview(s.grid, s.pairs, row, &version, s.settings));
    row = row + 7 > kRows ? 2 : row + 7;
  }
}
BENCHMARK(BM_PreviewAnotherRow)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tabulon

BENCHMARK_MAIN();
