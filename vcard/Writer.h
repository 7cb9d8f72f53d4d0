// vCard text of one contact, in the version stored in the contact. The
// layout (property order, parameter spellings) is fixed byte for byte;
// a dialect (vcard/Dialect.h) spells kinds, dates and the photo as one
// address book does, and leaves the rest as it is.
// Every line ends in CR LF. 3.0 and 4.0 fold lines longer than 75 octets
// (CR LF and one blank, never inside a character); 2.1 writes a value
// holding anything outside ASCII, or a line break, as quoted-printable
// UTF-8 with soft line breaks, named by CHARSET=UTF-8.
#pragma once

#include <string>

#include "vcard/Dialect.h"

namespace tabulon {

class TvCard;
class TvContact;

// From "BEGIN:VCARD" to "END:VCARD" (no line end after it: whoever joins
// contacts adds CR LF). PRODID is the
// card's. Runs EncodePhoto on the contact first, hence the non-const
// contact. `dialect` gives the spellings (TvDialect::Standard: the
// standards' own, as always).
std::u16string ContactToString(const TvCard& card, TvContact& contact,
                               TvDialect dialect = TvDialect::Standard);
// The same into `out`, replacing what it held.
void ContactToString(const TvCard& card, TvContact& contact, std::u16string& out,
                     TvDialect dialect = TvDialect::Standard);
// The same text in UTF-8, appended to `out`: the form files take, written
// as it is made, so that a caller writing contact after contact keeps one
// buffer and never holds the text twice.
void AppendContactUtf8(const TvCard& card, TvContact& contact, std::string& out);

// The text FN gives the contact (before escaping): its full name, else
// its name's parts, else its company, first e-mail or first phone.
std::u16string FormattedName(const TvContact& contact);

// What a writer of contact after contact keeps between them: the text of
// the last revision time written, which the contacts of one export share
// (worked out once, not once per contact).
struct TvRevisionText {
  double Time = 0;   // a TDateTime; Text is empty until one is written
  std::string Text;  // "2020-12-26T20:39:28Z"
};
// The same as above, the REV text taken from `revision` when it is that
// of the contact's time, else worked out and kept there.
void AppendContactUtf8(const TvCard& card, TvContact& contact, std::string& out,
                       TvRevisionText& revision, TvDialect dialect = TvDialect::Standard);

}  // namespace tabulon
