// What checking phones costs an export. Distinct numbers (each parsed,
// validated and formatted by libphonenumber) with the cache off and on,
// the same few numbers repeated (a contact list's switchboards, served
// from the cache), numbers left alone without a region, invalid numbers,
// a hostile text past the length cap, and the look at number cells for
// lost digits. Time per iteration is the cost of one number; the counter
// `rewritten` is the share of numbers that came out valid and rewritten.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "phones/PhoneChecker.h"

namespace {

using namespace tabulon;

constexpr size_t kDistinct = 1 << 16;

// Distinct valid national numbers of the region, grouped as people type
// them.
std::vector<std::u16string> DistinctNumbers(const std::u16string& region) {
  std::vector<std::u16string> numbers;
  numbers.reserve(kDistinct);
  for (size_t i = 0; i < kDistinct; ++i) {
    std::u16string digits;
    for (size_t n = i * 7919 % 100000000, k = 0; k < 8; ++k, n /= 10) digits.insert(digits.begin(), char16_t(u'0' + n % 10));
    if (region == u"US")
      numbers.push_back(u"(650) 2" + digits.substr(2, 2) + u"-" + digits.substr(4));
    else if (region == u"GB")
      numbers.push_back(u"020 7" + digits.substr(1, 3) + u" " + digits.substr(4));
    else if (region == u"DE")
      numbers.push_back(u"030 " + digits.substr(1));
    else
      numbers.push_back(u"06 " + digits.substr(0, 2) + u" " + digits.substr(2, 2) + u" " + digits.substr(4, 2) +
                        u" " + digits.substr(6, 2));
  }
  return numbers;
}

void CheckAll(benchmark::State& state, TPhoneChecker& checker, const std::vector<std::u16string>& numbers) {
  size_t i = 0;
  size_t rewritten = 0;
  for (auto _ : state) {
    const TPhoneCheck check = checker.Check(numbers[i]);
    rewritten += check.Status == TPhoneStatus::Rewritten;
    benchmark::DoNotOptimize(check);
    if (++i == numbers.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  // Which share of the numbers came out valid and rewritten.
  state.counters["rewritten"] = double(rewritten) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// The cost the ceiling is set for: one distinct number, nothing cached.
void BM_DistinctNumber(benchmark::State& state, const char16_t* region) {
  const std::vector<std::u16string> numbers = DistinctNumbers(region);
  TPhoneChecker checker(region, 0);
  CheckAll(state, checker, numbers);
}
BENCHMARK_CAPTURE(BM_DistinctNumber, FR, u"FR");
BENCHMARK_CAPTURE(BM_DistinctNumber, DE, u"DE");
BENCHMARK_CAPTURE(BM_DistinctNumber, US, u"US");
BENCHMARK_CAPTURE(BM_DistinctNumber, GB, u"GB");

// Distinct numbers through the export's cache: every look-up misses and
// the cache fills and starts again.
void BM_DistinctNumberCacheOn(benchmark::State& state) {
  const std::vector<std::u16string> numbers = DistinctNumbers(u"FR");
  TPhoneChecker checker(u"FR");
  CheckAll(state, checker, numbers);
}
BENCHMARK(BM_DistinctNumberCacheOn);

// The same 64 numbers again and again.
void BM_RepeatedNumber(benchmark::State& state) {
  std::vector<std::u16string> numbers = DistinctNumbers(u"FR");
  numbers.resize(64);
  TPhoneChecker checker(u"FR");
  CheckAll(state, checker, numbers);
}
BENCHMARK(BM_RepeatedNumber);

// Without a region, national numbers are left alone and international
// ones parsed.
void BM_NoRegion(benchmark::State& state, bool international) {
  std::vector<std::u16string> numbers = DistinctNumbers(u"FR");
  // "+33612345678": international, and written again grouped.
  if (international)
    for (std::u16string& n : numbers) {
      std::u16string compact = u"+33";
      for (char16_t c : n.substr(1))
        if (c != u' ') compact += c;
      n = compact;
    }
  TPhoneChecker checker({}, 0);
  CheckAll(state, checker, numbers);
}
BENCHMARK_CAPTURE(BM_NoRegion, National, false);
BENCHMARK_CAPTURE(BM_NoRegion, International, true);

// Distinct numbers one digit short: parsed, found invalid, reasons made.
void BM_InvalidNumber(benchmark::State& state) {
  std::vector<std::u16string> numbers = DistinctNumbers(u"FR");
  for (std::u16string& n : numbers) n.pop_back();
  TPhoneChecker checker(u"FR", 0);
  CheckAll(state, checker, numbers);
}
BENCHMARK(BM_InvalidNumber);

// A cell of 1 MiB characters: refused by its length, never parsed.
void BM_HostileLongText(benchmark::State& state) {
  const std::vector<std::u16string> numbers = {std::u16string(1 << 20, u'6')};
  TPhoneChecker checker(u"FR");
  CheckAll(state, checker, numbers);
}
BENCHMARK(BM_HostileLongText);

// Number cells of digits that lost their leading 0.
void BM_FindLostDigits(benchmark::State& state) {
  std::vector<TSheetCell> cells(1024);
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i].Kind = TSheetValueKind::Number;
    cells[i].Number = 612345678.0 + double(i);
    cells[i].Text = u"61234";
    cells[i].Text += char16_t(u'0' + i % 10);
    cells[i].Text += u"678";
  }
  TPhoneChecker checker(u"FR");
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(checker.FindLostDigits(cells[i]));
    if (++i == cells.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindLostDigits);

// A number cell as an export meets it: its digits written, then the cell
// looked at for lost digits. Distinct digits that are a number as they
// stand ("33612345678" in France), so the look parses them with a leading
// 0 and then asks for their check as shown, which the writing made.
void BM_NumberCellWrittenAndChecked(benchmark::State& state) {
  std::vector<std::u16string> shown;
  shown.reserve(kDistinct);
  for (const std::u16string& number : DistinctNumbers(u"FR")) {
    std::u16string digits = u"33";
    for (char16_t c : number.substr(1))
      if (c != u' ') digits += c;
    shown.push_back(std::move(digits));
  }
  TPhoneChecker checker(u"FR");
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(checker.Check(shown[i]));
    benchmark::DoNotOptimize(checker.FindLostDigits(TSheetValueKind::Number, shown[i]));
    if (++i == shown.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumberCellWrittenAndChecked);

}  // namespace

BENCHMARK_MAIN();
