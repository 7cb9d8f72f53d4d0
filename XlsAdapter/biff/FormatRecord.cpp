/*
 * Decodes FORMAT records and keeps the format list searchable by id. Add marks the list unsorted.
 * Sort builds FById as a stable order of list positions by format id. Find then binary-searches
 * FById, or walks the records in file order while the list is unsorted. GetFormat falls back to
 * the built-in string when no record has the id.
 */
#include "XlsAdapter/biff/FormatRecord.h"

#include <algorithm>
#include <numeric>

#include "XlsAdapter/biff/ExcelString.h"
#include "XlsAdapter/common/XlsBuiltInFormats.h"
#include "platform/LocaleSettings.h"

namespace tabulon {

std::u16string TFormatRecord::Value() const {
  return DecodeCharacters(*this, 5, GetWord(2), GetByte(4));
}

void TFormatRecordList::Add(std::unique_ptr<TFormatRecord> aRecord) {
  TRecordList::Add(std::move(aRecord));
  // A record added after Sort is missing from FById, so searches use the linear walk until Sort
  // runs again.
  FSorted = false;
}

void TFormatRecordList::Clear() {
  TRecordList::Clear();
  FById.clear();
  FSorted = true;
}

void TFormatRecordList::Sort() {
  FById.resize(Count());
  std::iota(FById.begin(), FById.end(), size_t{0});
  std::ranges::stable_sort(FById, {}, [this](size_t i) { return GetItems(i).FormatId(); });
  FSorted = true;
}

bool TFormatRecordList::Find(uint16_t FormatId, size_t& Index) const {
  if (!FSorted) {
    for (size_t i = 0; i < Count(); ++i) {
      if (GetItems(i).FormatId() == FormatId) {
        Index = i;
        return true;
      }
    }
    return false;
  }
  const auto it = std::ranges::lower_bound(FById, FormatId, {},
                                           [this](size_t i) { return GetItems(i).FormatId(); });
  if (it == FById.end() || GetItems(*it).FormatId() != FormatId) return false;
  Index = *it;
  return true;
}

std::u16string TFormatRecordList::GetFormat(uint16_t FormatId,
                                            const TLocaleSettings& locale) const {
  size_t index = 0;
  if (Find(FormatId, index)) return GetItems(index).Value();
  return BuiltInFormat(FormatId, locale);
}

}  // namespace tabulon
