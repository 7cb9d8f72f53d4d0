/*
 * Builds the sentences the window shows when an action cannot go ahead: a missing selection, an
 * export that made no contact, a zip code or city with no address to hold it, a failed re-read,
 * and the question before replacing a file. MissingSelectionCause and UnaddressedCause return
 * empty text when they have nothing to say.
 */
#include "app/ConverterCauses.h"

#include "app/ConverterTexts.h"

namespace tabulon {
namespace {

// std::to_string yields only ASCII digits and a minus sign, so widening each char gives the same
// text in UTF-16.
std::u16string Decimal(int64_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// True as soon as one pair is not Free; an empty pair table gives false.
bool AnyPaired(const TFieldPairs& pairs) {
  for (int32_t i = 0; i < pairs.Count(); ++i) {
    if (!pairs[i].Free()) return true;
  }
  return false;
}

}  // namespace

std::u16string MissingSelectionCause(bool columnChosen, bool fieldChosen) {
  if (!columnChosen && !fieldChosen) return u"Neither a column nor a vCard field is chosen.";
  if (!columnChosen) return u"No column of the sheet is chosen.";
  if (!fieldChosen) return u"No vCard field is chosen.";
  return {};
}

std::u16string NoContactCause(int32_t rowCount, bool bookOpen, const TFieldPairs& pairs) {
  if (rowCount <= 1) {
    return bookOpen ? u"The sheet is empty." : u"No workbook is open.";
  }
  // Rows from FirstDataRow on are data: 10 rows with FirstDataRow 3 give 7, while 3 rows with
  // FirstDataRow 3 give 0.
  const int32_t dataRows = rowCount - pairs.FirstDataRow();
  if (dataRows <= 0) {
    if (pairs.HeaderRow() == 1) return u"The sheet has a header row and no data row.";
    return u"The sheet has no data row below its header row, row " + Decimal(pairs.HeaderRow()) + u".";
  }
  std::u16string cause = dataRows == 1 ? std::u16string(u"The one data row has no text in a paired column.")
                                       : u"None of the " + Decimal(dataRows) +
                                             u" data rows has text in a paired column.";
  // The address hint is added only when something is paired, so with no pairs the count sentence
  // stands alone.
  if (AnyPaired(pairs)) {
    const std::u16string unaddressed = UnaddressedCause(pairs);
    if (!unaddressed.empty()) cause += u" " + unaddressed;
  }
  return cause;
}

std::u16string UnaddressedCause(const TFieldPairs& pairs) {
  if (pairs.HasField(kFieldAddress)) return {};
  const bool zip = pairs.HasField(kFieldZipCode);
  const bool city = pairs.HasField(kFieldCity);
  if (zip && city) {
    return u"Zip Code and City were written nowhere: they go into an address, and no column is paired "
           u"with Address.";
  }
  if (zip || city) {
    return std::u16string(zip ? kFieldZipCode : kFieldCity) +
           u" was written nowhere: it goes into an address, and no column is paired with Address.";
  }
  return {};
}

std::u16string ReadAgainCause(std::u16string_view importCause, bool restored) {
  std::u16string cause(importCause);
  // The space goes in only when the import gave a message.
  if (!cause.empty()) cause += u' ';
  cause += restored ? u"The grid shows the file as it was read before; the pairs start again."
                    : u"Nor could it be read as before: open the file again.";
  return cause;
}

std::u16string ReplaceQuestion(std::u16string_view fileName) {
  return u"The file \"" + std::u16string(fileName) + u"\" already exists.\nDo you want to replace it?";
}

}  // namespace tabulon
