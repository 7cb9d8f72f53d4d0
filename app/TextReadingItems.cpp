/*
 * Builds the choices offered for the encoding and the delimiter. Each list is fixed, with the
 * current value appended when it is absent, so the current value can always be selected.
 */
#include "app/TextReadingItems.h"

#include <algorithm>

namespace tabulon {

std::vector<std::string> EncodingItems(const std::string& current) {
  // Unicode, then the code pages that Windows programs (Outlook among them)
  // write contact lists in, then their ISO counterparts.
  std::vector<std::string> items = {
      "UTF-8",        "UTF-16LE",     "UTF-16BE",     "Windows-1250", "Windows-1251", "Windows-1252",
      "Windows-1253", "Windows-1254", "Windows-1255", "Windows-1256", "Windows-1257", "Windows-1258",
      "ISO-8859-1",   "ISO-8859-2",   "ISO-8859-5",   "ISO-8859-7",   "ISO-8859-15",  "KOI8-R",
  };
  // An empty current value is not added. The comparison is exact, so "utf-8" would appear as an
  // item of its own.
  if (!current.empty() && std::find(items.begin(), items.end(), current) == items.end()) items.push_back(current);
  return items;
}

std::vector<TDelimiterItem> DelimiterItems(char16_t current) {
  std::vector<TDelimiterItem> items = {{u',', u"Comma"}, {u';', u"Semicolon"}, {u'\t', u"Tab"}, {u'|', u"Bar"}};
  const bool listed = std::any_of(items.begin(), items.end(),
                                  [current](const TDelimiterItem& item) { return item.Delimiter == current; });
  // A value of 0 means the delimiter is guessed and is not listed. Any other value, for example
  // ':', is listed by name as "\":\"".
  if (current != 0 && !listed) items.push_back({current, u"\"" + std::u16string(1, current) + u"\""});
  return items;
}

}  // namespace tabulon
