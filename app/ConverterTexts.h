// The texts the converter shows: its messages and the names of the eleven
// contact fields a column can be paired with.
#pragma once

#include <array>
#include <string_view>

namespace tabulon {

inline constexpr std::u16string_view kMsgMissingField = u"Missing Field !";
inline constexpr std::u16string_view kMsgNothingToRemove = u"Nothing to remove !";
inline constexpr std::u16string_view kMsgGridEmpty = u"Grid empty : Nothing to export !";
inline constexpr std::u16string_view kMsgNoFieldsAdded = u"No fields added : Nothing to export !";
inline constexpr std::u16string_view kMsgNoSaveFile = u"Invalide folder to save to.";
inline constexpr std::u16string_view kMsgErrorWriting = u"Error writing file";
inline constexpr std::u16string_view kMsgSaved = u"File successfully saved.";
// A strict export that found problems in the rows: nothing is written.
inline constexpr std::u16string_view kMsgProblemsFound = u"Problems found : nothing exported !";
// The messages of the pairing helpers (header row, automatic and saved
// pairings).
inline constexpr std::u16string_view kMsgNoHeaderRow = u"The header row is not a row of the sheet.";
inline constexpr std::u16string_view kMsgNothingToPair = u"No workbook open : Nothing to pair !";
inline constexpr std::u16string_view kMsgNothingToSave = u"No fields added : Nothing to save !";
inline constexpr std::u16string_view kMsgPairsNotLoaded = u"The pairs were not loaded.";
inline constexpr std::u16string_view kMsgPairsSaved = u"Pairs successfully saved.";
inline constexpr std::u16string_view kMsgAutoPaired = u"Automatic pairing done.";
inline constexpr std::u16string_view kMsgPairsLoaded = u"Pairs loaded.";
inline constexpr std::u16string_view kMsgMissingTypeColumn = u"Missing pair or type column !";
inline constexpr std::u16string_view kMsgTakesNoType = u"This pair takes no type column.";
inline constexpr std::u16string_view kAskPairAgain =
    u"The headers of this sheet are those of the pairs used last time.\nPair its columns the same way?";

inline constexpr std::u16string_view kFieldAddress = u"Address";
inline constexpr std::u16string_view kFieldCategory = u"Category";
inline constexpr std::u16string_view kFieldCellPhone = u"Cell Phone";
inline constexpr std::u16string_view kFieldCity = u"City";
inline constexpr std::u16string_view kFieldCompany = u"Company";
inline constexpr std::u16string_view kFieldEmail = u"Email";
inline constexpr std::u16string_view kFieldFirstName = u"FirstName";
inline constexpr std::u16string_view kFieldLastName = u"LastName";
inline constexpr std::u16string_view kFieldNamePrefix = u"Name Prefix";
inline constexpr std::u16string_view kFieldOtherPhone = u"Other Phone";
inline constexpr std::u16string_view kFieldZipCode = u"Zip Code";

// In the order the sorted list shows them.
inline constexpr std::array<std::u16string_view, 11> kCardFieldNames = {
    kFieldAddress,   kFieldCategory,  kFieldCellPhone, kFieldCity,       kFieldCompany, kFieldEmail,
    kFieldFirstName, kFieldLastName,  kFieldNamePrefix, kFieldOtherPhone, kFieldZipCode,
};

// The version items of the radio group, by item index.
inline constexpr std::array<std::u16string_view, 3> kVersionItems = {u"V2.1", u"V3.0", u"V4.0"};

}  // namespace tabulon
