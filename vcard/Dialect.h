// Whose spellings a contact is written in. Address books agree on the
// properties but not on how a kind, a date or a photo is spelled, and
// some read only their own spelling: Apple's reads a birthday without a
// year only as it writes one, Google's reads kinds given as repeated TYPE
// parameters, Outlook's 2.1 reads its own order of words. Each dialect is
// the spelling that address book itself writes when it exports a contact.
#pragma once

#include <cstdint>

namespace tabulon {

enum class TvDialect : uint8_t {
  // RFC 2425/2426, RFC 6350 as this library always wrote them.
  Standard,
  // iPhone, iCloud, the Mac's Contacts: "type=" parameters each with one
  // word, BDAY;value=date:1980-03-22, a birthday without a year as
  // BDAY;X-APPLE-OMIT-YEAR=1604:1604-03-05, the anniversary as a labelled
  // X-ABDATE, PHOTO;ENCODING=b.
  Apple,
  // Google Contacts and Android: "TYPE=" parameters each with one word,
  // BDAY:1980-03-22, the anniversary as a labelled X-ABDATE.
  Google,
  // Classic desktop Outlook (2.1): TEL;WORK;VOICE, EMAIL;PREF;INTERNET,
  // ADR;WORK;PREF, X-MS-ANNIVERSARY, PHOTO;TYPE=JPEG;ENCODING=BASE64.
  Outlook,
};

}  // namespace tabulon
