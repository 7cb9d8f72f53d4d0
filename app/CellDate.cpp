#include "app/CellDate.h"

#include <array>
#include <vector>

#include "platform/DateTime.h"
#include "vcard/Contact.h"

namespace tabulon {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// Lower case without accents, for the Latin letters month names use.
char16_t FoldedLetter(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c + 0x20;
  static constexpr std::u16string_view kFrom = u"ÀÁÂÃÄÅàáâãäåÇçÈÉÊËèéêëÌÍÎÏìíîïÑñÒÓÔÕÖòóôõöÙÚÛÜùúûü";
  static constexpr std::u16string_view kTo = u"aaaaaaaaaaaacceeeeeeeeiiiiiiiinnooooooooooouuuuuuuu";
  const size_t at = kFrom.find(c);
  return at == std::u16string_view::npos ? c : kTo[at];
}

struct TMonthName {
  std::u16string_view Name;  // folded
  int Month;
};

// The months' names in English, French, German, Spanish, Italian,
// Portuguese and Dutch, folded; a word of three letters or more that
// begins one of them stands for it (Mar, Sept, janv).
constexpr TMonthName kMonthNames[] = {
    {u"january", 1},    {u"janvier", 1},  {u"januar", 1},     {u"janner", 1},   {u"enero", 1},
    {u"gennaio", 1},    {u"janeiro", 1},  {u"januari", 1},    {u"february", 2}, {u"fevrier", 2},
    {u"februar", 2},    {u"febrero", 2},  {u"febbraio", 2},   {u"fevereiro", 2}, {u"februari", 2},
    {u"march", 3},      {u"mars", 3},     {u"marz", 3},       {u"maerz", 3},    {u"marzo", 3},
    {u"marco", 3},      {u"maart", 3},    {u"april", 4},      {u"avril", 4},    {u"abril", 4},
    {u"aprile", 4},     {u"may", 5},      {u"mai", 5},        {u"mayo", 5},     {u"maggio", 5},
    {u"maio", 5},       {u"mei", 5},      {u"june", 6},       {u"juin", 6},     {u"juni", 6},
    {u"junio", 6},      {u"giugno", 6},   {u"junho", 6},      {u"july", 7},     {u"juillet", 7},
    {u"juli", 7},       {u"julio", 7},    {u"luglio", 7},     {u"julho", 7},    {u"august", 8},
    {u"aout", 8},       {u"agosto", 8},   {u"augustus", 8},   {u"september", 9}, {u"septembre", 9},
    {u"septiembre", 9}, {u"setiembre", 9}, {u"settembre", 9}, {u"setembro", 9}, {u"october", 10},
    {u"octobre", 10},   {u"oktober", 10}, {u"octubre", 10},   {u"ottobre", 10}, {u"outubro", 10},
    {u"november", 11},  {u"novembre", 11}, {u"noviembre", 11}, {u"novembro", 11}, {u"december", 12},
    {u"decembre", 12},  {u"dezember", 12}, {u"diciembre", 12}, {u"dicembre", 12}, {u"dezembro", 12},
};

// Small words that may stand between a date's parts: "5 de marzo de
// 1975", "the 5th of March", "le 5 mars".
constexpr std::u16string_view kFillers[] = {u"de", u"del", u"of", u"the", u"le", u"el", u"il",
                                            u"den", u"der", u"op"};

// The month a folded word names; 0 for none or for a word that could be
// two months.
int MonthOfWord(std::u16string_view word) {
  int found = 0;
  for (const TMonthName& m : kMonthNames) {
    const bool match = word == m.Name || (word.size() >= 3 && m.Name.substr(0, word.size()) == word);
    if (!match) continue;
    if (found != 0 && found != m.Month) return 0;
    found = m.Month;
  }
  return found;
}

struct TToken {
  std::u16string Text;  // folded
  bool Number;
  char16_t After;       // the separator after it (0 at the end)
};

// The text cut into numbers and words at blanks and punctuation. A number
// keeps an ordinal ending (1st, 2nd, 1er, 5º) out of its digits.
std::vector<TToken> Tokens(std::u16string_view text) {
  std::vector<TToken> tokens;
  size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (IsDigit(c)) {
      TToken t{{}, true, 0};
      while (i < text.size() && IsDigit(text[i])) t.Text += text[i++];
      // An ordinal ending goes with its number.
      size_t j = i;
      std::u16string ending;
      while (j < text.size() && (IsLetter(text[j]) || text[j] == u'º' || text[j] == u'°'))
        ending += FoldedLetter(text[j++]);
      if (ending == u"st" || ending == u"nd" || ending == u"rd" || ending == u"th" || ending == u"er" ||
          ending == u"e" || ending == u"o" || ending == u"º" || ending == u"°" || ending == u"a")
        i = j;
      tokens.push_back(std::move(t));
    } else if (IsLetter(c)) {
      TToken t{{}, false, 0};
      while (i < text.size() && IsLetter(text[i])) t.Text += FoldedLetter(text[i++]);
      tokens.push_back(std::move(t));
    } else {
      if (!tokens.empty() && tokens.back().After == 0 && c != u' ') tokens.back().After = c;
      ++i;
    }
  }
  return tokens;
}

int NumberOf(std::u16string_view digits) {
  int value = 0;
  for (char16_t c : digits) {
    value = value * 10 + (c - u'0');
    if (value > 99999) return -1;
  }
  return value;
}

TCellDate Dated(int year, int month, int day, std::u16string_view text) {
  const TvDate date{year, month, day};
  if (!DateExists(date)) return {std::nullopt, u"\"" + std::u16string(text) + u"\" is no date of the calendar"};
  return {date, {}};
}

TCellDate NotADate(std::u16string_view text) {
  return {std::nullopt, u"\"" + std::u16string(text) + u"\" is not a date"};
}

// 1975-03-05, 19750305, --03-05, --0305, with anything after a "T" (a time)
// left out.
std::optional<TCellDate> IsoDate(std::u16string_view text) {
  auto digits = [&](size_t pos, size_t count) {
    if (pos + count > text.size()) return -1;
    for (size_t i = pos; i < pos + count; ++i)
      if (!IsDigit(text[i])) return -1;
    return NumberOf(text.substr(pos, count));
  };
  const size_t t = text.find_first_of(u"Tt");
  const std::u16string_view date = text.substr(0, t);
  if (date.size() == 10 && date[4] == u'-' && date[7] == u'-') {
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    if (y > 0 && m >= 0 && d >= 0) return Dated(y, m, d, text);
  }
  if (date.size() == 8 && t == std::u16string_view::npos) {
    const int y = digits(0, 4), m = digits(4, 2), d = digits(6, 2);
    if (y > 0 && m >= 0 && d >= 0) return Dated(y, m, d, text);
  }
  if (date.size() == 7 && date.substr(0, 2) == u"--" && date[4] == u'-') {
    const int m = digits(2, 2), d = digits(5, 2);
    if (m >= 0 && d >= 0) return Dated(0, m, d, text);
  }
  if (date.size() == 6 && date.substr(0, 2) == u"--") {
    const int m = digits(2, 2), d = digits(4, 2);
    if (m >= 0 && d >= 0) return Dated(0, m, d, text);
  }
  return std::nullopt;
}

}  // namespace

std::optional<TDateOrder> DateOrderOfName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c -= 0x20;
  if (upper == "DMY") return TDateOrder::DMY;
  if (upper == "MDY") return TDateOrder::MDY;
  if (upper == "YMD") return TDateOrder::YMD;
  return std::nullopt;
}

TCellDate ReadDateText(std::u16string_view text, TDateOrder order) {
  while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
  if (text.empty()) return {};
  // A cell holds a few words at most; a long text is no date.
  if (text.size() > 64) return NotADate(text.substr(0, 64));
  if (auto iso = IsoDate(text)) return *iso;

  std::vector<TToken> tokens = Tokens(text);
  std::vector<int> numbers;
  std::vector<size_t> numberLengths;
  int month = 0;
  for (const TToken& t : tokens) {
    if (t.Number) {
      numbers.push_back(NumberOf(t.Text));
      numberLengths.push_back(t.Text.size());
      continue;
    }
    bool filler = false;
    for (std::u16string_view f : kFillers) filler = filler || t.Text == f;
    if (filler) continue;
    const int named = MonthOfWord(t.Text);
    if (named == 0 || month != 0) return NotADate(text);
    month = named;
  }
  if (month != 0) {
    // The month by its name: a day, and a year of four digits or none.
    int day = -1, year = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
      if (numberLengths[i] == 4 && year == 0) {
        year = numbers[i];
      } else if (numberLengths[i] <= 2 && day < 0) {
        day = numbers[i];
      } else {
        return NotADate(text);
      }
    }
    if (day < 0) return NotADate(text);
    return Dated(year, month, day, text);
  }
  // Numbers only: three of them, the year of four digits; or a day and a
  // month without a year.
  if (numbers.size() != 3 && numbers.size() != 2) return NotADate(text);
  if (order == TDateOrder::None)
    return {std::nullopt, u"\"" + std::u16string(text) +
                              u"\" is a date in numbers whose order is not known: name it with "
                              u"--date-order DMY, MDY or YMD"};
  if (numbers.size() == 2) {
    if (numberLengths[0] > 2 || numberLengths[1] > 2) return NotADate(text);
    return order == TDateOrder::DMY ? Dated(0, numbers[1], numbers[0], text)
                                    : Dated(0, numbers[0], numbers[1], text);
  }
  int day = 0, mon = 0, year = 0;
  size_t yearAt = 2;
  switch (order) {
    case TDateOrder::DMY: day = numbers[0], mon = numbers[1], year = numbers[2]; break;
    case TDateOrder::MDY: mon = numbers[0], day = numbers[1], year = numbers[2]; break;
    case TDateOrder::YMD: year = numbers[0], mon = numbers[1], day = numbers[2], yearAt = 0; break;
    case TDateOrder::None: break;
  }
  if (numberLengths[yearAt] != 4)
    return {std::nullopt, u"\"" + std::u16string(text) + u"\" has no year of four digits"};
  return Dated(year, mon, day, text);
}

TCellDate ReadCellDate(const TCellGrid& grid, int32_t col, int32_t row, TDateOrder order) {
  if (grid.CellKind(col, row) == TSheetValueKind::Date) {
    DateTimeFields f;
    if (TryDecodeDateTime(grid.CellValue(col, row), f, 1000))
      return Dated(f.Year, f.Month, f.Day, grid.Cells(col, row));
  }
  return ReadDateText(grid.Cells(col, row), order);
}

}  // namespace tabulon
