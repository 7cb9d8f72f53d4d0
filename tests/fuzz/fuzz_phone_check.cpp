// Any text as a phone, for a region or none, and as the display of a
// number cell: no crash, no hang, and what is not rewritten is written as
// the sheet shows it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "phones/PhoneChecker.h"
#include "platform/TextEncoding.h"

namespace {

constexpr const char16_t* kRegions[] = {u"", u"FR", u"DE", u"GB", u"US", u"BE", u"CH", u"IT", u"BR", u"JP"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char16_t* region = kRegions[data[0] % std::size(kRegions)];
  const std::u16string text = tabulon::FromUtf8(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  tabulon::TPhoneChecker checker(region, 4);
  for (int pass = 0; pass < 2; ++pass) {  // the second from the cache
    const tabulon::TPhoneCheck check = checker.Check(text);
    if (check.Status != tabulon::TPhoneStatus::Rewritten && check.Text != text) std::abort();
    if (check.Status == tabulon::TPhoneStatus::Rewritten && (check.Text.empty() || check.Text[0] != u'+')) std::abort();
    if (check.Reason.empty() != (check.Fault == tabulon::TPhoneFault::None)) std::abort();
    if ((check.Fault == tabulon::TPhoneFault::None) !=
        (check.Status == tabulon::TPhoneStatus::Unchanged || check.Status == tabulon::TPhoneStatus::Rewritten))
      std::abort();
  }
  tabulon::TSheetCell cell;
  cell.Kind = tabulon::TSheetValueKind::Number;
  cell.Text = text;
  const auto problem = checker.FindLostDigits(cell);
  if (problem && problem->Reason.empty()) std::abort();
  return 0;
}
