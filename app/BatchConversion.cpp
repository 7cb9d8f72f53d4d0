/*
 * Drives a whole conversion through the converter's own button handlers over a plain view and,
 * when a pair cannot be made, explains why on one line. PairConversion opens the workbook, chooses
 * the header row and version, then for each requested pair selects the Carte and Champs items and
 * presses Add; RunConversion then exports. The cause helpers compare what the user gave with the
 * open grid's header row and the offered lists, matching text as is or escaped, and naming near
 * candidates found by a case-folded, blank-trimmed comparison. GridColumnOf and FindColumnItem
 * resolve a named column by digits, by a whole item, or by one matching header.
 */
#include "app/BatchConversion.h"

#include <optional>
#include <stdexcept>
#include <vector>

#include "app/ComboItems.h"
#include "app/ConverterTexts.h"
#include "app/FieldCatalogue.h"
#include "platform/LineBreaks.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

// An empty text is no number, so "" falls through to the header lookups.
bool AllDigits(std::u16string_view text) {
  if (text.empty()) return false;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// The header part of a column item "3 - Phone".
std::u16string_view HeaderOfItem(std::u16string_view item) {
  // Everything after the first " - " is the header: "3 - Phone" gives "Phone", "3 - A - B" gives
  // "A - B"; no separator gives an empty view.
  const size_t sep = item.find(u" - ");
  return sep == std::u16string_view::npos ? std::u16string_view() : item.substr(sep + 3);
}

// Leading zeros name the same column ("007" is 7); a number too large for
// any column names none.
int32_t DigitsValue(std::u16string_view digits) {
  while (digits.size() > 1 && digits.front() == u'0') digits.remove_prefix(1);
  return ColumnNumber(digits);
}

bool SameText(std::u16string_view text, std::u16string_view given) {
  // A grid text with line breaks or backslashes matches both raw and as EscapedItemText writes it,
  // so "A\nB" typed on one line finds a two-line header.
  return text == given || EscapedItemText(text) == given;
}

std::u16string Decimal(int64_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// A text of the sheet quoted on one line, as `xls2vcf columns` prints it.
std::u16string Quoted(std::u16string_view text) { return u"\"" + EscapedItemText(text) + u"\""; }

// A text the user gave, quoted as given but on one line.
std::u16string QuotedGiven(std::u16string_view text) {
  // A CR LF pair, a lone CR and a lone LF each become one \n; backslashes stay as typed, unlike
  // EscapedItemText.
  std::u16string out = u"\"";
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += u"\\n";
    } else {
      out += text[i];
    }
  }
  return out + u"\"";
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\r' || c == u'\n'; }

std::u16string_view WithoutBlanks(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Lower case for the scripts headers are written in here: Latin (ASCII,
// Latin-1, Latin Extended-A), Greek and Cyrillic capitals.
char16_t Folded(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c + 0x20;
  // Latin-1 capitals from 0xC0 to 0xDE fold 0x20 up; 0xD7, the multiplication sign, is left.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x178) return 0xFF;
  // These five code points are left alone because the even/odd pairing below does not hold for
  // them.
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    // Pairs: even capital, odd small, except between 0x139 and 0x148 and
    // between 0x179 and 0x17E, where the capital is odd.
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // Ā (0x100, even, outside the odd ranges) gives 0x101; Ĺ (0x139, odd, inside) gives 0x13A; an
    // already small letter falls through unchanged.
    if ((c % 2 == 1) == oddCapitals) return c + 1;
    return c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  // Cyrillic 0x400 to 0x40F fold 0x50 up to 0x450 to 0x45F; the basic capitals above fold 0x20.
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

// Two texts that differ only in case or in blanks around them.
bool NearlySame(std::u16string_view a, std::u16string_view b) {
  a = WithoutBlanks(a);
  b = WithoutBlanks(b);
  // Folding is per code unit, so letters outside the folded ranges must match exactly.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Folded(a[i]) != Folded(b[i])) return false;
  }
  return true;
}

// "1", "1 and 2", "1, 2 and 3".
std::u16string Listed(const std::vector<std::u16string>& items) {
  std::u16string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += i + 1 == items.size() ? u" and " : u", ";
    out += items[i];
  }
  return out;
}

struct THeadedColumn {
  int32_t Column;
  std::u16string Header;
};

// Every column of the sheet from 1, with its header cell.
std::vector<THeadedColumn> Headers(const TCellGrid& grid, int32_t headerRow) {
  std::vector<THeadedColumn> out;
  // Columns run from 1 to ColCount() - 1, the range the causes report; empty headers are kept and
  // callers skip them.
  for (int32_t c = 1; c < grid.ColCount(); ++c) out.push_back({c, std::u16string(grid.Cells(c, headerRow))});
  return out;
}

std::u16string ColumnNumberCause(const TCellGrid& grid, int32_t column, std::u16string_view given,
                                 int32_t headerRow) {
  // Reached only for a column Champs does not offer: out of range, headerless, or else reported as
  // already paired.
  const int32_t last = grid.ColCount() - 1;
  if (column < 1 || column > last) {
    if (last < 1) return u"The sheet has no column " + std::u16string(given) + u": it has no column at all.";
    return u"The sheet has no column " + std::u16string(given) + u": its columns are 1 to " + Decimal(last) + u".";
  }
  const std::u16string header(grid.Cells(column, headerRow));
  if (header.empty()) {
    return u"Column " + Decimal(column) + u" has no header, and only columns with a header can be paired.";
  }
  return u"Column " + Decimal(column) + u" (" + Quoted(header) + u") is already paired.";
}

std::u16string HeaderCause(const TCellGrid& grid, std::u16string_view given, int32_t headerRow) {
  const std::vector<THeadedColumn> columns = Headers(grid, headerRow);
  // same holds columns whose header equals the text, blank those whose header is only blanks, near
  // those equal up to case and surrounding blanks, raw or escaped.
  std::vector<std::u16string> same, near, blank;
  std::u16string sameHeader;
  for (const THeadedColumn& c : columns) {
    if (c.Header.empty()) continue;
    if (SameText(c.Header, given)) {
      same.push_back(Decimal(c.Column));
      sameHeader = c.Header;
    } else if (WithoutBlanks(c.Header).empty()) {
      blank.push_back(Decimal(c.Column));
    } else if (NearlySame(c.Header, given) || NearlySame(EscapedItemText(c.Header), given)) {
      near.push_back(u"column " + Decimal(c.Column) + u" " + Quoted(c.Header));
    }
  }
  // A shared header picks no column, so the user must name one by number.
  if (same.size() > 1) {
    return u"Columns " + Listed(same) + (same.size() == 2 ? u" both have" : u" all have") + u" the header " +
           QuotedGiven(given) +
           u": pair one of them by its number.";
  }
  // One match that Champs still did not offer is reported as already paired.
  if (same.size() == 1) return u"Column " + same[0] + u" (" + Quoted(sameHeader) + u") is already paired.";
  // A given text of blanks can only mean a column whose header is blanks, which only a number can
  // pair.
  if (WithoutBlanks(given).empty()) {
    if (blank.empty()) return u"No column is named: give a column number or a header.";
    return (blank.size() == 1 ? u"Column " : u"Columns ") + Listed(blank) +
           (blank.size() == 1 ? u" has" : u" have") + u" a header of blanks only: pair it by its number.";
  }
  if (!near.empty()) {
    return u"No column has the header " + QuotedGiven(given) + u"; the nearest: " + Listed(near) + u".";
  }
  return {};
}

std::u16string NoSuchHeader(std::u16string_view given) {
  return u"No column has the header " + QuotedGiven(given) + u".";
}

// A whole item "12 - Phone" whose number names a column of the sheet.
bool SplitItem(std::u16string_view given, int32_t& column, std::u16string_view& header) {
  // "12 - Phone" gives column 12 and header "Phone"; blanks around the number are allowed, while
  // "x - Phone" or a number too large fails.
  const size_t sep = given.find(u" - ");
  if (sep == std::u16string_view::npos) return false;
  const std::u16string_view number = WithoutBlanks(given.substr(0, sep));
  if (!AllDigits(number)) return false;
  column = DigitsValue(number);
  header = given.substr(sep + 3);
  return column >= 0;
}

std::u16string ColumnCause(const TCellGrid& grid, std::u16string_view given, int32_t headerRow) {
  if (AllDigits(given)) return ColumnNumberCause(grid, DigitsValue(given), given, headerRow);
  int32_t column = -1;
  std::u16string_view header;
  // The item is genuine only if its number is a grid column and its header equals that column's
  // header cell.
  if (SplitItem(given, column, header) && column >= 1 && column < grid.ColCount()) {
    const std::u16string actual(grid.Cells(column, headerRow));
    if (!actual.empty() && SameText(actual, header))
      return ColumnNumberCause(grid, column, Decimal(column), headerRow);
    // Not this column's item: maybe a header that holds " - ".
    const std::u16string asHeader = HeaderCause(grid, given, headerRow);
    if (!asHeader.empty()) return asHeader;
    if (actual.empty()) return ColumnNumberCause(grid, column, Decimal(column), headerRow);
    return u"Column " + Decimal(column) + u"'s item is " + Quoted(Decimal(column) + u" - " + actual) + u", not " +
           QuotedGiven(given) + u".";
  }
  const std::u16string asHeader = HeaderCause(grid, given, headerRow);
  return asHeader.empty() ? NoSuchHeader(given) : asHeader;
}

// The names Carte offers at most: the eleven, or the whole catalogue.
std::vector<std::u16string> FieldNames(bool catalogue) {
  // Without the catalogue Carte offers the fixed kCardFieldNames; with it, every catalogue label
  // in catalogue order.
  if (!catalogue) return {kCardFieldNames.begin(), kCardFieldNames.end()};
  std::vector<std::u16string> names;
  for (const TCatalogueField& field : FieldCatalogue())
    names.emplace_back(field.Label);
  return names;
}

std::u16string FieldCause(std::u16string_view given, const TFieldPairs* pairs, bool catalogue) {
  const std::vector<std::u16string> names = FieldNames(catalogue);
  const TCatalogueField* field = FindFieldByLabel(given);
  if (catalogue && field && pairs) {
    // Another pair fills the value this field would.
    for (int32_t j = 0; j < pairs->Count(); ++j) {
      // Free pairs carry no field; the field itself is skipped so it never conflicts with its own
      // pair.
      const TCatalogueField* paired = (*pairs)[j].Free() ? nullptr : FindFieldByLabel((*pairs)[j].Field);
      if (paired && paired != field && FieldsConflict(*paired, *field)) {
        return u"The field " + QuotedGiven(given) + u" fills the same value as " + Quoted(paired->Label) +
               u", which is already paired.";
      }
    }
  }
  // Checked after the conflict test, so a field blocked by another says which; a known name not
  // offered counts as already paired.
  for (const std::u16string& name : names) {
    if (name == given) return u"The field " + QuotedGiven(given) + u" is already paired.";
  }
  for (const std::u16string& name : names) {
    if (NearlySame(name, given)) {
      return u"No vCard field " + QuotedGiven(given) + u"; the nearest: " + Quoted(name) + u".";
    }
  }
  return u"No vCard field " + QuotedGiven(given) + u": the fields are " + Listed(names) + u".";
}

}  // namespace

std::u16string EscapedItemText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // LineBreakAt gives the length of a break starting at i, zero for none; i skips the rest of it
    // so CR LF yields a single \n.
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
  // Digits match the column an item names, not its position in the list, so "007" finds column 7's
  // item wherever it sits; a negative value matches nothing.
  if (AllDigits(column)) {
    const int32_t wanted = DigitsValue(column);
    for (int i = 0; i < champs.Count(); ++i) {
      if (wanted >= 0 && ColumnNumber(ColumnOfItem(champs.Item(i))) == wanted) return i;
    }
    return -1;
  }
  // Items are unique (each names its own column), so a whole item names
  // one; it wins over a header that happens to read like another's item.
  for (int i = 0; i < champs.Count(); ++i) {
    if (SameText(champs.Item(i), column)) return i;
  }
  int found = -1;
  for (int i = 0; i < champs.Count(); ++i) {
    if (SameText(HeaderOfItem(champs.Item(i)), column)) {
      // A second item with the same header makes the text ambiguous, so none is returned rather
      // than the first.
      if (found >= 0) return -1;
      found = i;
    }
  }
  return found;
}

std::u16string PairCause(const TCellGrid& grid, const TComboControl& champs, const TComboControl& carte,
                         const TFieldColumn& pair, const TFieldPairs* pairs, bool catalogue) {
  std::u16string cause;
  // Both causes are gathered, field first, joined by a space; without pairs the header row
  // defaults to 1.
  if (FindItem(carte, pair.Field) < 0) cause = FieldCause(pair.Field, pairs, catalogue);
  if (FindColumnItem(champs, pair.Column) < 0) {
    if (!cause.empty()) cause += u' ';
    cause += ColumnCause(grid, pair.Column, pairs ? pairs->HeaderRow() : 1);
  }
  return cause;
}

int32_t GridColumnOf(const TCellGrid& grid, std::u16string_view given, std::u16string& why, int32_t headerRow) {
  const int32_t last = grid.ColCount() - 1;
  // Unlike FindColumnItem this reads the grid itself, so a column already paired is still found.
  if (AllDigits(given)) {
    const int32_t column = DigitsValue(given);
    if (column >= 1 && column <= last) return column;
    why = last < 1 ? u"The sheet has no column " + std::u16string(given) + u": it has no column at all."
                   : u"The sheet has no column " + std::u16string(given) + u": its columns are 1 to " +
                         Decimal(last) + u".";
    return -1;
  }
  int32_t column = -1;
  std::u16string_view header;
  // A whole item counts only if its header equals the header cell; otherwise the text is tried as
  // a header below.
  if (SplitItem(given, column, header) && column >= 1 && column <= last &&
      !grid.Cells(column, headerRow).empty() && SameText(grid.Cells(column, headerRow), header)) {
    return column;
  }
  std::vector<std::u16string> same;
  int32_t found = -1;
  for (const THeadedColumn& c : Headers(grid, headerRow)) {
    if (!c.Header.empty() && SameText(c.Header, given)) {
      same.push_back(Decimal(c.Column));
      found = c.Column;
    }
  }
  if (same.size() == 1) return found;
  why = same.empty() ? NoSuchHeader(given)
                     : u"Columns " + Listed(same) + (same.size() == 2 ? u" both have" : u" all have") +
                           u" the header " + QuotedGiven(given) + u": name one of them by its number.";
  return -1;
}

namespace {

// Names the type column of the pair holding `column`; throws, saying why,
// when it cannot.
void ApplyTypeColumn(TConverter& converter, std::u16string_view column, std::u16string_view typeColumn) {
  const TCellGrid& grid = converter.XlsGrid();
  std::u16string why;
  const int32_t headerRow = converter.Pairs().HeaderRow();
  // Both columns are resolved against the grid, then handed to the converter as decimal numbers; a
  // failed lookup throws with GridColumnOf's reason.
  const int32_t valueAt = GridColumnOf(grid, column, why, headerRow);
  if (valueAt < 0) throw std::runtime_error(ToUtf8(why));
  const int32_t typeAt = GridColumnOf(grid, typeColumn, why, headerRow);
  if (typeAt < 0) throw std::runtime_error(ToUtf8(why));
  if (!converter.SetPairTypeColumn(Decimal(valueAt), Decimal(typeAt))) {
    throw std::runtime_error(ToUtf8(u"Column " + Decimal(valueAt) + u" (" + Quoted(grid.Cells(valueAt, headerRow)) +
                                    u") is not paired with a phone, an e-mail or an address part, so it takes "
                                    u"no type column."));
  }
}

}  // namespace

std::optional<std::u16string> PairConversion(TConverter& converter, TPlainView& view,
                                             const TConversionRequest& request, std::u16string* cause,
                                             const TMorePairs& morePairs) {
  // Only called once the view holds a message; the pair's own cause wins, else the view's last
  // cause is used.
  const auto last = [&](std::u16string pairCause = {}) {
    if (cause) *cause = !pairCause.empty() ? std::move(pairCause) : view.Causes().back();
    return std::optional(view.Messages().back());
  };
  if (cause) cause->clear();
  // Cleared first so that any message after a step means that step stopped the run.
  view.ClearMessages();
  view.ChooseFile(request.Book);
  converter.Button1Click();
  if (request.HeaderRow > 0) {
    converter.ChooseHeaderRow(request.HeaderRow);
    if (!view.Messages().empty()) return last();
  }
  view.VT().SetItemIndex(request.VersionItem);
  const auto makePairs = [&](const std::vector<TFieldColumn>& pairs) {
    for (const TFieldColumn& pair : pairs) {
      view.Carte().SetItemIndex(FindItem(view.Carte(), pair.Field));
      view.Champs().SetItemIndex(FindColumnItem(view.Champs(), pair.Column));
      // Computed before Add, from the lists as they stand when the pair is tried; a name not
      // offered leaves index -1 selected for Add to report.
      std::u16string pairCause = PairCause(converter.XlsGrid(), view.Champs(), view.Carte(), pair,
                                           &converter.Pairs(), converter.CatalogueFields());
      converter.Button2Click();
      // An empty optional would mean success, so a failure without a cause returns an empty text
      // and last() falls back to the view's cause.
      if (!view.Messages().empty()) return pairCause.empty() ? std::optional<std::u16string>(u"")
                                                             : std::optional(std::move(pairCause));
      if (!pair.TypeColumn.empty()) ApplyTypeColumn(converter, pair.Column, pair.TypeColumn);
    }
    return std::optional<std::u16string>();
  };
  // Request pairs are made before the saved pairing so they win over it; morePairs then sees the
  // sheet and every pair made so far.
  if (auto failed = makePairs(request.Pairs)) return last(std::move(*failed));
  if (request.Saved) {
    for (const std::u16string& line : converter.PairSaved(*request.Saved))
      if (request.OnPairing) request.OnPairing(line);
  }
  if (morePairs) {
    if (auto failed = makePairs(morePairs(converter.XlsGrid(), converter.Pairs())))
      return last(std::move(*failed));
  }
  // Applied only after every pair, since SetPairTypeColumn needs the value column already paired
  // with a field that takes a type.
  for (const TTypeColumn& typed : request.TypeColumns) ApplyTypeColumn(converter, typed.Column, typed.TypeColumn);
  if (request.OnPaired) request.OnPaired(converter);
  return std::nullopt;
}

std::u16string RunConversion(TConverter& converter, TPlainView& view, const TConversionRequest& request,
                             std::u16string* cause, const TMorePairs& morePairs) {
  if (std::optional<std::u16string> stopped = PairConversion(converter, view, request, cause, morePairs))
    return std::move(*stopped);
  view.SetSauverFileName(request.Out);
  converter.Button3Click();
  // An empty view after Export gives an empty text; otherwise its last message and cause are
  // returned.
  if (view.Messages().empty()) return {};
  if (cause) *cause = view.Causes().back();
  return view.Messages().back();
}

}  // namespace tabulon
