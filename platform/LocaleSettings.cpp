/*
 * Builds the user's number and date conventions from the C library. ReadCLocale asks private
 * locale objects for LC_NUMERIC, LC_TIME and the LC_CTYPE name, and converts each text from the
 * category's own codeset to UTF-8 through iconv. LocaleSettingsFromCLocale then starts from the US
 * English settings and overlays only the categories that are not C, and within them only the
 * non-empty fields. Separators are accepted only as single ASCII punctuation, and the long date
 * follows the order of the short one.
 */
#include "platform/LocaleSettings.h"

#include <clocale>
#include <locale.h>
#include <iconv.h>
#include <langinfo.h>

#include "platform/StrftimePattern.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

TLocaleSettings MakeUsEnglish() {
  TLocaleSettings s;
  s.DecimalSeparator = u".";
  s.ThousandsSeparator = u",";
  s.DateSeparator = u"/";
  s.TimeSeparator = u":";
  s.ShortDateFormat = u"M/d/yyyy";
  s.LongDateFormat = u"dddd, mmmm d, yyyy";
  s.ShortTimeFormat = u"h:nn ampm";
  s.LongTimeFormat = u"h:nn:ss ampm";
  s.AmString = u"AM";
  s.PmString = u"PM";
  s.ShortMonthNames = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                       u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  s.LongMonthNames = {u"January", u"February", u"March",     u"April",
                      u"May",     u"June",     u"July",      u"August",
                      u"September", u"October", u"November", u"December"};
  s.ShortDayNames = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  s.LongDayNames = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                    u"Thursday", u"Friday", u"Saturday"};
  return s;
}

// Keeps `field` unless the locale gives a text for it.
void Take(std::u16string& field, const std::string& fromLocale) {
  // An empty text keeps the default, so a locale that lacks a name or string falls back to US
  // English.
  if (!fromLocale.empty()) field = FromUtf8(fromLocale);
}

template <size_t N>
void TakeAll(std::array<std::u16string, N>& fields, const std::array<std::string, N>& fromLocale) {
  for (size_t i = 0; i < N; ++i) Take(fields[i], fromLocale[i]);
}

// A separator must be punctuation: "%Y年%m月%d日" has none to offer.
void TakeSeparator(std::u16string& field, const std::string& fromLocale) {
  // ASCII punctuation, whatever the process's own locale says.
  const auto isPunct = [](char c) {
    // Checked by hand in ASCII so that the result does not depend on the process's own ctype
    // locale.
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return c > ' ' && c < 0x7F && !alnum;
  };
  // Only a one-byte separator is taken: "." from "%d.%m.%Y" is accepted, while a multi-byte
  // separator such as "年" leaves the default.
  if (fromLocale.size() == 1 && isPunct(fromLocale[0])) Take(field, fromLocale);
}

// A long date in the order of the short one; the C library has none.
std::u16string LongDateInOrderOf(std::u16string_view shortDate) {
  // A short date "d.M.yyyy" starts with 'd' and gives "dddd, d mmmm yyyy"; a pattern with no date
  // field gets the US order.
  switch (FirstDateField(shortDate)) {
    case u'd': return u"dddd, d mmmm yyyy";
    case u'y': return u"yyyy mmmm d, dddd";
    default: return u"dddd, mmmm d, yyyy";
  }
}

void TakeNumeric(TLocaleSettings& s, const TCLocaleInfo& info) {
  Take(s.DecimalSeparator, info.RadixChar);
  Take(s.ThousandsSeparator, info.ThousandsSep);
  // A locale without a thousands separator must not get its decimal one.
  if (s.ThousandsSeparator == s.DecimalSeparator)
    s.ThousandsSeparator = s.DecimalSeparator == u"," ? u"." : u",";
}

void TakeTime(TLocaleSettings& s, const TCLocaleInfo& info) {
  // The AM/PM format is passed along so that a "%r" inside the format can be expanded.
  const std::string date = ExpandStrftime(info.DateFormat, info.TimeFormatAmPm);
  if (!date.empty()) {
    s.ShortDateFormat = PatternFromStrftime(date);
    s.LongDateFormat = LongDateInOrderOf(s.ShortDateFormat);
    TakeSeparator(s.DateSeparator, SeparatorOfStrftime(date));
  }
  const std::string time = ExpandStrftime(info.TimeFormat, info.TimeFormatAmPm);
  if (!time.empty()) {
    s.LongTimeFormat = PatternFromStrftime(time);
    // The short time is the long time pattern with its seconds removed.
    s.ShortTimeFormat = PatternFromStrftime(WithoutSeconds(time));
    TakeSeparator(s.TimeSeparator, SeparatorOfStrftime(time));
  }
  Take(s.AmString, info.AmString);
  Take(s.PmString, info.PmString);
  TakeAll(s.ShortMonthNames, info.ShortMonthNames);
  TakeAll(s.LongMonthNames, info.LongMonthNames);
  TakeAll(s.ShortDayNames, info.ShortDayNames);
  TakeAll(s.LongDayNames, info.LongDayNames);
}

bool IsCLocaleName(const char* name) {
  // A null name counts as "C"; "C.UTF-8" and other "C." names count as the C locale too.
  const std::string_view n = name ? name : "C";
  return n == "C" || n == "POSIX" || n.starts_with("C.");
}

// Text the C library gave in `codeset`, as UTF-8; empty when it cannot be
// converted.
std::string ToUtf8From(const char* codeset, const char* text) {
  const std::string_view in = text ? text : "";
  if (in.empty()) return {};
  iconv_t cd = iconv_open("UTF-8", codeset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // Four output bytes are allowed per input byte. Any failure, whether opening the converter or
  // converting, returns an empty string, which Take then treats as nothing given.
  std::string out(in.size() * 4, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  const size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return {};
  out.resize(out.size() - dstLeft);
  return out;
}

// A locale object for one category (LC_NUMERIC or LC_TIME) as `name` selects
// it, with LC_CTYPE of the same locale, so that the codeset is the one the
// category's texts are written in. Empty when the locale is not installed.
class TCategoryLocale {
 public:
  TCategoryLocale(int categoryMask, int category, const char* name) {
    locale_t locale = newlocale(categoryMask, name, nullptr);
    if (locale == nullptr) return;
    // The name is copied into FName before the next newlocale call, because that call reuses
    // `locale` as its base.
    FName = nl_langinfo_l(_NL_LOCALE_NAME(category), locale);
    locale_t withCodeset = newlocale(LC_CTYPE_MASK, FName.c_str(), locale);
    // When this fails the base is still valid and must be freed. When it succeeds, the base
    // becomes part of withCodeset and only withCodeset is freed, in the destructor.
    if (withCodeset == nullptr) {
      freelocale(locale);
      return;
    }
    FLocale = withCodeset;
    FCodeset = nl_langinfo_l(CODESET, FLocale);
  }
  ~TCategoryLocale() {
    if (FLocale != nullptr) freelocale(FLocale);
  }
  TCategoryLocale(const TCategoryLocale&) = delete;
  TCategoryLocale& operator=(const TCategoryLocale&) = delete;

  // A locale that could not be created reads as the C locale.
  bool IsC() const { return FLocale == nullptr || IsCLocaleName(FName.c_str()); }
  std::string Item(nl_item item) const {
    return ToUtf8From(FCodeset.c_str(), nl_langinfo_l(item, FLocale));
  }

 private:
  locale_t FLocale = nullptr;
  std::string FName;
  std::string FCodeset;
};

template <size_t N>
void ReadItems(const TCategoryLocale& reader, nl_item first, std::array<std::string, N>& out) {
  // Reads N items numbered consecutively from `first`, e.g. ABMON_1 through the twelfth month.
  for (size_t i = 0; i < N; ++i) out[i] = reader.Item(static_cast<nl_item>(first + i));
}

}  // namespace

const TLocaleSettings& UsEnglishLocaleSettings() {
  static const TLocaleSettings settings = MakeUsEnglish();
  return settings;
}

TLocaleSettings LocaleSettingsFromCLocale(const TCLocaleInfo& info) {
  // Every field starts at the US English value, so anything the locale does not give stays filled.
  TLocaleSettings s = UsEnglishLocaleSettings();
  if (!info.NumericIsC) TakeNumeric(s, info);
  if (!info.TimeIsC) TakeTime(s, info);
  if (!IsCLocaleName(info.CTypeName.c_str())) s.CharacterLocale = info.CTypeName;
  return s;
}

TCLocaleInfo ReadCLocale(const char* name) {
  TCLocaleInfo info;
  // The LC_CTYPE name is read on its own; if that locale cannot be created, the name is "C", and
  // LocaleSettingsFromCLocale then leaves CharacterLocale empty.
  if (locale_t ctype = newlocale(LC_CTYPE_MASK, name, nullptr)) {
    info.CTypeName = nl_langinfo_l(_NL_LOCALE_NAME(LC_CTYPE), ctype);
    freelocale(ctype);
  } else {
    info.CTypeName = "C";
  }
  const TCategoryLocale numeric(LC_NUMERIC_MASK, LC_NUMERIC, name);
  info.NumericIsC = numeric.IsC();
  if (!info.NumericIsC) {
    info.RadixChar = numeric.Item(RADIXCHAR);
    info.ThousandsSep = numeric.Item(THOUSEP);
  }
  const TCategoryLocale time(LC_TIME_MASK, LC_TIME, name);
  info.TimeIsC = time.IsC();
  if (!info.TimeIsC) {
    info.DateFormat = time.Item(D_FMT);
    info.TimeFormat = time.Item(T_FMT);
    info.TimeFormatAmPm = time.Item(T_FMT_AMPM);
    info.AmString = time.Item(AM_STR);
    info.PmString = time.Item(PM_STR);
    ReadItems(time, ABMON_1, info.ShortMonthNames);
    ReadItems(time, MON_1, info.LongMonthNames);
    ReadItems(time, ABDAY_1, info.ShortDayNames);
    ReadItems(time, DAY_1, info.LongDayNames);
  }
  return info;
}

TCLocaleInfo ReadUserCLocale() { return ReadCLocale(""); }

TLocaleSettings UserLocaleSettings() { return LocaleSettingsFromCLocale(ReadUserCLocale()); }

char16_t FirstDateField(std::u16string_view pattern) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    if (c == u'"' || c == u'\'') {
      // Quoted text is skipped up to its matching quote, and an unclosed quote ends the search
      // with 0: in "\"Day\" yyyy-mm-dd" the quoted letters are skipped and 'y' is returned.
      const size_t close = pattern.find(c, i + 1);
      if (close == std::u16string_view::npos) return 0;
      i = close;
      continue;
    }
    // Only ASCII capitals are lowered, by adding 32 ('D' becomes 'd').
    const char16_t lower = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    if (lower == u'd' || lower == u'm' || lower == u'y') return lower;
  }
  return 0;
}

}  // namespace tabulon
