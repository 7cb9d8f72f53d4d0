// What the upload reads and adds in a card's text beside the contact
// model: its UID, and the two properties that mark a card as ours.
//
//   X-TABULON-SOURCE  the workbook, the sheet and the column that gives the
//                     UIDs; a card without it was written by someone else
//                     and is never overwritten or deleted.
//   X-TABULON-SENT    a digest of the card as we sent it (its comparable
//                     form), so that a later upload can tell a card
//                     nobody touched from one changed on the server.
//
// A card from a server is hostile text: lines are unfolded and scanned,
// nothing is sized by what it says.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tabulon::carddav {

inline constexpr std::string_view kSourceProperty = "X-TABULON-SOURCE";
inline constexpr std::string_view kSentProperty = "X-TABULON-SENT";

// The value of the first property `name` (compared without case, a group
// prefix "item1." allowed) of the first vCard of `card`, its text escapes
// (\\ \, \; \n) undone; none when it has none.
std::optional<std::string> PropertyValue(std::string_view card, std::string_view name);

// The card with the properties `name` = `value` added just before its
// END:VCARD, each escaped as text and folded at 75 octets as RFC 6350
// folds, after removing any property of those names. The card ends in
// "END:VCARD" and CR LF, as the export writes it.
std::string WithProperties(std::string_view card,
                           std::initializer_list<std::pair<std::string_view, std::string_view>> properties);

// The text of the card's value as vCard 3.0/4.0 text escapes it.
std::string EscapedText(std::string_view value);

}  // namespace tabulon::carddav
