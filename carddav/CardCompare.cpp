/*
 * Gives a vCard a form that can be compared, and a digest of that form. ComparableForm reads the
 * text and keeps only the first contact. It fixes REV, PRODID and the version, then writes the
 * contact back as UTF-8. Failing text, or text with no contact, gives nullopt.
 */
#include "carddav/CardCompare.h"

#include <exception>

#include "platform/Sha1.h"
#include "platform/TextEncoding.h"
#include "vcard/Card.h"
#include "vcard/Reader.h"
#include "vcard/Writer.h"

namespace tabulon::carddav {

std::optional<std::string> ComparableForm(std::string_view card) {
  try {
    TvCard book;
    ReadVCard(book, card);
    if (book.vContacts().Count() < 1) return std::nullopt;
    TvContact& contact = book.vContacts().GetvContact(0);
    // A fixed REV (0 would make the writer write the time now) and none
    // of the PRODIDs.
    contact.SetUpdated(1.0);
    contact.SetProdID(u"");
    contact.SetvCardVersion(vv30);
    return ToUtf8(ContactToString(book, contact));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string SentDigest(std::string_view comparable) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(kSentDigestForm);
  // Each byte becomes two lowercase hex digits, high nibble first; for example, 0xA7 gives "a7".
  for (const uint8_t byte : Sha1(comparable)) {
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
  }
  return text;
}

}  // namespace tabulon::carddav
