#include "app/BatchConversion.h"

#include "app/ComboItems.h"
#include "app/ConverterTexts.h"
#include "platform/LineBreaks.h"

namespace tabulon {
namespace {

bool AllDigits(std::u16string_view text) {
  if (text.empty()) return false;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// The header part of a column item "3 - Phone".
std::u16string_view HeaderOfItem(std::u16string_view item) {
  const size_t sep = item.find(u" - ");
  return sep == std::u16string_view::npos ? std::u16string_view() : item.substr(sep + 3);
}

// Leading zeros name the same column ("007" is 7); a number too large for
// any column names none.
int32_t DigitsValue(std::u16string_view digits) {
  while (digits.size() > 1 && digits.front() == u'0') digits.remove_prefix(1);
  return ColumnNumber(digits);
}

}  // namespace

std::u16string EscapedItemText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (const size_t length = LineBreakAt(text, i)) {
      out += u"\\n";
      i += length - 1;
    } else if (text[i] == u'\\') {
      out += u"\\\\";
    } else {
      out += text[i];
    }
  }
  return out;
}

int FindColumnItem(const TComboControl& champs, std::u16string_view column) {
  if (AllDigits(column)) {
    const int32_t wanted = DigitsValue(column);
    for (int i = 0; i < champs.Count(); ++i) {
      if (wanted >= 0 && ColumnNumber(ColumnOfItem(champs.Item(i))) == wanted) return i;
    }
    return -1;
  }
  int found = -1;
  for (int i = 0; i < champs.Count(); ++i) {
    const std::u16string item = champs.Item(i);
    const std::u16string_view header = HeaderOfItem(item);
    if (header == column || EscapedItemText(header) == column) {
      if (found >= 0) return -1;
      found = i;
    }
  }
  return found;
}

std::u16string RunConversion(TConverter& converter, TPlainView& view,
                             const TConversionRequest& request) {
  const auto lastMessage = [&]() { return view.Messages().back(); };
  view.ClearMessages();
  view.ChooseFile(request.Book);
  converter.Button1Click();
  view.VT().SetItemIndex(request.VersionItem);
  for (const TFieldColumn& pair : request.Pairs) {
    view.Carte().SetItemIndex(FindItem(view.Carte(), pair.Field));
    view.Champs().SetItemIndex(FindColumnItem(view.Champs(), pair.Column));
    converter.Button2Click();
    if (!view.Messages().empty()) return lastMessage();
  }
  view.SetSauverFileName(request.Out);
  converter.Button3Click();
  return view.Messages().empty() ? std::u16string() : lastMessage();
}

}  // namespace tabulon
