// The identity reader gives what the full reader gives of each contact's
// formatted name and UID, and raises what it raises, on the texts where
// taking the lines apart in bytes could part from the reader: folding,
// soft line breaks, a contact's end inside a folded line, parameters,
// charsets, dates the reader refuses.
#include "vcard/IdentityReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextEncoding.h"
#include "vcard/Card.h"
#include "vcard/Contact.h"
#include "vcard/Errors.h"
#include "vcard/Reader.h"

namespace tabulon {
namespace {

// One reader's outcome, comparable with ==: the contacts in order as "name|UID" strings, or the
// message that was raised. In every expected error the contact list is empty.
struct TRead {
  std::vector<std::string> Contacts;  // "name|UID", as UTF-8
  std::string Error;                  // what was raised, if anything

  bool operator==(const TRead&) const = default;
};

// Lets googletest print both sides of a failed comparison.
std::ostream& operator<<(std::ostream& out, const TRead& read) {
  for (const std::string& contact : read.Contacts) out << "[" << contact << "] ";
  return out << "error: " << read.Error;
}

// Runs the full reader. On EvCardError it keeps only the message and returns no contacts;
// otherwise it lists each contact's FullName and ID joined by '|'.
TRead WithReader(const std::string& bytes) {
  TRead read;
  TvCard card;
  try {
    ReadVCard(card, bytes);
  } catch (const EvCardError& e) {
    read.Error = e.what();
    return read;
  }
  for (int i = 0; i < card.vContacts().Count(); ++i) {
    const TvContact& contact = card.vContacts().GetvContact(i);
    read.Contacts.push_back(ToUtf8(contact.FullName()) + "|" + ToUtf8(contact.ID()));
  }
  return read;
}

// Does the same through the identity reader, which yields TvIdentity records. The same reader
// object is passed in for many reads, so any state it keeps between calls is exercised too.
TRead WithIdentityReader(TvIdentityReader& reader, const std::string& bytes) {
  TRead read;
  try {
    for (const TvIdentity& contact : reader.Read(bytes))
      read.Contacts.push_back(ToUtf8(contact.FullName) + "|" + ToUtf8(contact.ID));
  } catch (const EvCardError& e) {
    read.Error = e.what();
  }
  return read;
}

struct TCase {
  const char* What;
  std::string Bytes;
  TRead Expected;  // what the full reader gives, stated so the case says what it tests
};

// Built once and shared by both tests. Among the cases: an urn:uuid: UID is read without that
// prefix; an indented or case-varied END:VCARD ends a contact; lines outside any contact are
// ignored; 2.1 unescapes only \,; lower-case fn is ignored but lower-case uid is read; UTF-16
// input gives no contacts; an impossible BDAY, REV, anniversary or dated item raises an error even
// when quoted-printable or folded; a REV that is no date at all is ignored.
const std::vector<TCase>& Cases() {
  static const std::vector<TCase> cases = {
      {"plain 3.0", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:abc\r\nFN:Anna Smith\r\nEND:VCARD\r\n",
       {{"Anna Smith|abc"}, ""}},
      {"a UID in urn form, a 4.0 contact",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:0f0e\r\nFN:A\r\nEND:VCARD\r\n", {{"A|0f0e"}, ""}},
      {"an FN folded", "BEGIN:VCARD\r\nFN:Anna\r\n  Smith\r\n\tJr\r\nEND:VCARD\r\n", {{"Anna SmithJr|"}, ""}},
      {"a UID split across a fold", "BEGIN:VCARD\r\nUID:0f0e-\r\n 0b0a\r\nFN:A\r\nEND:VCARD\r\n",
       {{"A|0f0e-0b0a"}, ""}},
      {"END:VCARD indented ends the contact rather than folding",
       "BEGIN:VCARD\r\nFN:x\r\n END:VCARD\r\nFN:y\r\nBEGIN:VCARD\r\nFN:z\r\n\tend : vcard\r\n", {{"x|", "z|"}, ""}},
      {"a QP FN in 2.1 over soft line breaks, in UTF-8",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller=\r\n, J=\r\n=C3=BCrgen\r\n"
       "END:VCARD\r\n",
       {{"M\xc3\xbcller, J\xc3\xbcrgen|"}, ""}},
      {"a soft line break takes the END:VCARD line with it",
       "BEGIN:VCARD\r\nFN;ENCODING=QUOTED-PRINTABLE:a=\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:b\r\nEND:VCARD\r\n",
       {{"aEND:VCARD|", "b|"}, ""}},
      {"an \"=\" at the end of a line that is not quoted-printable",
       "BEGIN:VCARD\r\nFN:a=\r\nEND:VCARD\r\n", {{"a=|"}, ""}},
      {"escapes: 2.1 unescapes only commas",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:a\\,b\\;c\\\\d\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:a\\,b\\;c\\\\d\r\nEND:VCARD\r\n",
       {{"a,b\\;c\\\\d|", "a,b;c\\d|"}, ""}},
      {"FN with parameters, trimmed", "BEGIN:VCARD\r\nFN;LANGUAGE=en:  Anna  \r\nEND:VCARD\r\n", {{"Anna|"}, ""}},
      {"lower-case fn is no name; lower-case uid is a UID",
       "BEGIN:VCARD\r\nfn:x\r\nuid:u1\r\nEND:VCARD\r\n", {{"|u1"}, ""}},
      {"the last FN and UID win", "BEGIN:VCARD\r\nFN:a\r\nUID:1\r\nFN:b\r\nUID;VALUE=text:2\r\nEND:VCARD\r\n",
       {{"b|2"}, ""}},
      {"a version and a UID quoted-printable",
       "BEGIN:VCARD\r\nVERSION;ENCODING=QUOTED-PRINTABLE:=32.1\r\nUID;ENCODING=QUOTED-PRINTABLE:a=3Ab\r\n"
       "FN:x\\;y\r\nEND:VCARD\r\n",
       {{"x\\;y|b"}, ""}},
      {"lines outside a contact say nothing",
       "FN:out\r\nUID:out\r\nBDAY:2021-02-30\r\nBEGIN:VCARD\r\nFN:in\r\nEND:VCARD\r\nFN:after\r\n", {{"in|"}, ""}},
      {"a contact begun again without an end", "BEGIN:VCARD\r\nFN:a\r\nBEGIN:VCARD\r\nFN:b\r\n",
       {{"a|", "b|"}, ""}},
      {"blanks in the lines that begin and end", "B E G I N : V C A R D\r\nFN:a\r\n E N D:VCARD\r\nFN:b\r\n",
       {{"a|"}, ""}},
      {"CR and LF alone end lines", "BEGIN:VCARD\rFN:a\nUID:1\r\rEND:VCARD\n", {{"a|1"}, ""}},
      {"Windows-1252 bytes", "BEGIN:VCARD\r\nFN:M\xfcller\r\nEND:VCARD\r\n", {{"M\xc3\xbcller|"}, ""}},
      {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" "BEGIN:VCARD\r\nFN:\xc3\xa9\r\nEND:VCARD\r\n", {{"\xc3\xa9|"}, ""}},
      {"UTF-16", std::string("\xFF\xFE" "B\0:\0", 6), {{}, ""}},
      {"a birthday that does not exist", "BEGIN:VCARD\r\nFN:a\r\nBDAY:2021-02-30\r\nEND:VCARD\r\n",
       {{}, "Invalid date \"2021-02-30\""}},
      {"a revision that does not exist", "BEGIN:VCARD\r\nFN:a\r\nREV:20211301T000000Z\r\nEND:VCARD\r\n",
       {{}, "Invalid date \"20211301T000000Z\""}},
      {"a revision with a time that does not exist",
       "BEGIN:VCARD\r\nFN:a\r\nREV;VALUE=timestamp:2021-01-01T25:00:00\r\nEND:VCARD\r\n",
       {{}, "Invalid time \"2021-01-01T25:00:00\""}},
      {"a revision that is no date", "BEGIN:VCARD\r\nFN:a\r\nREV:yesterday\r\nEND:VCARD\r\n", {{"a|"}, ""}},
      {"an anniversary that does not exist",
       "BEGIN:VCARD\r\nX-MS-ANNIVERSARY:2021-04-31\r\nEND:VCARD\r\n", {{}, "Invalid date \"2021-04-31\""}},
      {"an Apple date that does not exist", "BEGIN:VCARD\r\nitem1.X-ABDATE;type=pref:2021-02-29\r\nEND:VCARD\r\n",
       {{}, "Invalid date \"2021-02-29\""}},
      {"a quoted-printable birthday",
       "BEGIN:VCARD\r\nBDAY;ENCODING=QUOTED-PRINTABLE:2021-02=2D30\r\nEND:VCARD\r\n", {{}, "Invalid date \"2021-02-30\""}},
      {"a name whose parameters look like a date", "BEGIN:VCARD\r\nN;item1.X-ABDATE:2021-02-30\r\nEND:VCARD\r\n",
       {{"|"}, ""}},
      {"a folded line that makes a birthday", "BEGIN:VCARD\r\nBDAY:2021-02-\r\n 30\r\nEND:VCARD\r\n",
       {{}, "Invalid date \"2021-02-30\""}},
  };
  return cases;
}

// Each case runs through both readers against the same expected value, so the value also pins down
// what the full reader does.
TEST(IdentityReaderTest, ReadsTheNamesAndUidsTheReaderReads) {
  TvIdentityReader reader;  // one for all, as the read-back keeps one
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(WithReader(c.Bytes), c.Expected);
    EXPECT_EQ(WithIdentityReader(reader, c.Bytes), c.Expected);
  }
}

// Every case cut after each of its bytes: the pieces the read-back may
// hand the reader are whatever ends it finds, so each prefix must read as
// the reader reads it.
TEST(IdentityReaderTest, EveryPrefixReadsAsTheReaderReadsIt) {
  TvIdentityReader reader;
  for (const TCase& c : Cases()) {
    // Sizes run from 0 to the full length, so the empty text and every cut inside a CR LF, a fold,
    // a soft line break or a multi-byte character are read. The expected side comes from the full
    // reader on the same prefix, because a cut text can read differently from the whole.
    for (size_t size = 0; size <= c.Bytes.size(); ++size) {
      const std::string prefix = c.Bytes.substr(0, size);
      ASSERT_EQ(WithIdentityReader(reader, prefix), WithReader(prefix)) << c.What << ", first " << size << " bytes";
    }
  }
}

}  // namespace
}  // namespace tabulon
