/*
 * Maps built-in number format ids to format strings. Ids 0-49 come from a fixed table that leaves
 * some ids empty. Ids 14 and 22 are built from the locale's short date order and its date and time
 * separators, with a fixed fallback when that order cannot be read.
 */
#include "XlsAdapter/common/XlsBuiltInFormats.h"

#include "platform/LocaleSettings.h"

namespace tabulon {

namespace {

constexpr uint16_t kLastBuiltIn = 49;

// Indexed directly by id; the table has kLastBuiltIn + 1 entries, so BuiltInFormat checks the id
// against 49 before indexing.
const char16_t* const kBuiltInFormats[kLastBuiltIn + 1] = {
    u"",                                // 0
    u"0",                               // 1
    u"0.00",                            // 2
    u"#,##0",                           // 3
    u"#,##0.00",                        // 4
    u"", u"", u"", u"",                 // 5-8
    u"0%",                              // 9
    u"0.00%",                           // 10
    u"0.00E+00",                        // 11
    u"?/?",                             // 12
    u"# ?\?/??",                        // 13
    u"",                                // 14: from the locale
    u"DD-MMM-YY",                       // 15
    u"DD-MMM",                          // 16
    u"MMM-YY",                          // 17
    u"h:mm AM/PM",                      // 18
    u"h:mm:ss AM/PM",                   // 19
    u"hh:mm",                           // 20
    u"hh:mm:ss",                        // 21
    u"",                                // 22: from the locale
    u"", u"", u"", u"", u"", u"", u"",  // 23-29
    u"", u"", u"", u"", u"", u"", u"",  // 30-36
    u"#,##0 _$;-#,##0 _$",              // 37
    u"#,##0 _$;[Red]-#,##0 _$",         // 38
    u"#,##0.00 _$;-#,##0.00 _$",        // 39
    u"#,##0.00 _$;[Red]-#,##0.00 _$",   // 40
    u"", u"", u"", u"",                 // 41-44
    u"mm:ss",                           // 45
    u"[h]:mm:ss",                       // 46
    u"mm:ss,0",                         // 47
    u"##0.0E+0",                        // 48
    u"@",                               // 49
};

// The locale's short date as day, month and year in the order its pattern
// names them, two digits for day and month and four for the year.
std::u16string LocaleShortDate(const TLocaleSettings& locale) {
  const std::u16string& sep = locale.DateSeparator;
  // Example: a pattern that starts with d and the separator "." give "dd.mm.YYYY".
  switch (FirstDateField(locale.ShortDateFormat)) {
    case u'd': return u"dd" + sep + u"mm" + sep + u"YYYY";
    case u'm': return u"mm" + sep + u"dd" + sep + u"YYYY";
    case u'y': return u"YYYY" + sep + u"mm" + sep + u"dd";
    // A pattern that starts with none of the three fields gives empty, which BuiltInFormat
    // replaces with its fixed fallback.
    default: return {};
  }
}

}  // namespace

std::u16string BuiltInFormat(uint16_t FormatId, const TLocaleSettings& locale) {
  // Handled before the table, whose entries for 14 and 22 are empty.
  if (FormatId == 14 || FormatId == 22) {
    const std::u16string date = LocaleShortDate(locale);
    if (date.empty()) return FormatId == 14 ? u"mm/dd/YYYY" : u"mm/dd/YYYY hh:mm";
    // Example: day first, separator "/" and time separator ":" give "dd/mm/YYYY hh:mm" for id 22.
    return FormatId == 14 ? date : date + u" hh" + locale.TimeSeparator + u"mm";
  }
  if (FormatId > kLastBuiltIn) return {};
  return kBuiltInFormats[FormatId];
}

}  // namespace tabulon
