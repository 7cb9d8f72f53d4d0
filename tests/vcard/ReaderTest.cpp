/*
 * Drives the vCard reader end to end. Text is joined from CRLF-ended lines, read into a TvCard
 * through test::ReadText, and the resulting contacts are inspected. The ReadLines suite wraps each
 * case's lines in BEGIN/END, requires exactly one contact, and then runs that case's check lambda.
 * ReadEncodings passes raw bytes to show how the text encoding is chosen from a byte order mark or
 * from the bytes themselves. The standalone tests cover card boundaries, where a LABEL lands, a
 * failure partway through the text, loading versus inserting files, and reading from a stream's
 * current position.
 */
#include "vcard/Reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "VCardTestSupport.h"
#include "tests/support/TempFolder.h"
#include "vcard/Base64.h"
#include "vcard/Card.h"
#include "vcard/Errors.h"

namespace tabulon {
namespace {

using Check = std::function<void(const TvCard&)>;

// Every line, the last one included, ends with CRLF, so a card built this way never ends mid-line.
// An empty list gives an empty string.
std::string Join(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (auto line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// A count other than 1 is only a non-fatal failure, and contact 0 is still read afterwards.
// Callers therefore need at least one contact; ReadLines asserts exactly one before it runs a
// check.
const TvContact& Only(const TvCard& card) {
  EXPECT_EQ(card.vContacts().Count(), 1);
  return card.vContacts().GetvContact(0);
}

// The name also becomes the gtest test name through the generator passed to
// INSTANTIATE_TEST_SUITE_P. It must therefore be a unique identifier made of letters and digits.
struct ReadCase {
  const char* name;
  std::string text;  // the lines of one card, without BEGIN and END
  Check check;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadLines : public testing::TestWithParam<ReadCase> {};

// BEGIN and END are added here, so each case's text holds only property lines.
TEST_P(ReadLines, InOneCard) {
  TvCard card;
  test::ReadText(card, "BEGIN:VCARD\r\n" + GetParam().text + "END:VCARD\r\n");
  ASSERT_EQ(card.vContacts().Count(), 1);
  GetParam().check(card);
}

// Same as Join; the name reads better inside the case table.
std::string Lines(std::initializer_list<std::string_view> lines) { return Join(lines); }

// Base64 of 100 test JPEG bytes, shared by the photo cases. They slice it at different offsets to
// build folded lines and compare the decoded photo with test::JpegBytes(100).
const std::string kJpegBase64 = Base64Encode(std::string_view(test::JpegBytes(100)));

// The last argument turns each case's name into its test name, so a failure reports the case by
// name.
INSTANTIATE_TEST_SUITE_P(
    Properties, ReadLines,
    testing::Values(
        ReadCase{"NameComponents", Lines({"N:Lee;Ann;;;"}),
                 [](const TvCard& card) {
                   // "N:Lee;Ann;;;" fills the components in order: last name, then first name. The
                   // empty third field leaves the middle name empty.
                   const TvContact& c = Only(card);
                   EXPECT_EQ(c.LastName(), u"Lee");
                   EXPECT_EQ(c.FirstName(), u"Ann");
                   EXPECT_EQ(c.MiddleName(), u"");
                 }},
        ReadCase{"NameComponentTakenOnlyBeforeASemicolon", Lines({"N:Lee;Ann"}),
                 [](const TvCard& card) {
                   // A component is taken only when a ";" follows it. "Ann" ends the line with no
                   // semicolon, so the first name stays empty while "Lee" is read.
                   EXPECT_EQ(Only(card).LastName(), u"Lee");
                   EXPECT_EQ(Only(card).FirstName(), u"");
                 }},
        ReadCase{"NamePrefixAndSuffix", Lines({"N:Lee;Ann;M;Dr;Jr"}),
                 [](const TvCard& card) {
                   // The third, fourth and fifth fields are middle name, prefix and suffix. Here
                   // the suffix "Jr" is read even though no ";" follows it.
                   EXPECT_EQ(Only(card).MiddleName(), u"M");
                   EXPECT_EQ(Only(card).NamePrefix(), u"Dr");
                   EXPECT_EQ(Only(card).NameSuffix(), u"Jr");
                 }},
        ReadCase{"QuotedPrintableNameWithoutCharsetKeepsBytes",
                 Lines({"N;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;;;;"}),
                 [](const TvCard& card) { EXPECT_EQ(Only(card).LastName(), u"M\u00C3\u00BCller"); }},
        ReadCase{"QuotedPrintableNameInUtf8",
                 Lines({"N;CHARSET=utf-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;Zo=C3=A9;;;"}),
                 [](const TvCard& card) {
                   // CHARSET=utf-8 turns the decoded bytes C3 BC into "ü". The case before has no
                   // charset and keeps each byte as its own character, giving "MÃ¼ller".
                   EXPECT_EQ(Only(card).LastName(), u"Müller");
                   EXPECT_EQ(Only(card).FirstName(), u"Zoé");
                 }},
        ReadCase{"QuotedPrintableFullName",
                 Lines({"FN;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:Zo=E9 =80"}),
                 [](const TvCard& card) { EXPECT_EQ(Only(card).FullName(), u"Zoé €"); }},
        ReadCase{"FullNameWithParameters", Lines({"FN;CHARSET=UTF-8:Ann Lee"}),
                 [](const TvCard& card) { EXPECT_EQ(Only(card).FullName(), u"Ann Lee"); }},
        ReadCase{"LowerCaseFullNameIsNotRead", Lines({"fn:Ann"}),
                 [](const TvCard& card) { EXPECT_EQ(Only(card).FullName(), u""); }},
        ReadCase{"Phone", Lines({"TEL;TYPE=WORK,VOICE;PREF:123"}),
                 [](const TvCard& card) {
                   // TYPE=WORK,VOICE is split at the comma: WORK sets the field type and VOICE the
                   // phone type. The bare PREF marks the number preferred.
                   const TvPhone& p = Only(card).PhoneNumbers().GetItem(0);
                   EXPECT_EQ(p.PhoneNumber(), u"123");
                   EXPECT_EQ(p.FieldType(), ftWork);
                   EXPECT_EQ(p.PhoneType(), TvPhoneTypes({ptVoice}));
                   EXPECT_TRUE(p.Preferred());
                 }},
        ReadCase{"TextPhoneIsNotText", Lines({"TEL;TYPE=TEXTPHONE:1"}),
                 [](const TvCard& card) {
                   // TEXTPHONE yields ptTextPhone and nothing else. Its "TEXT" beginning adds no
                   // other phone type to the set.
                   EXPECT_EQ(Only(card).PhoneNumbers().GetItem(0).PhoneType(), TvPhoneTypes({ptTextPhone}));
                 }},
        ReadCase{"EmailWithoutParameters", Lines({"EMAIL:ann"}),
                 [](const TvCard& card) {
                   // With no parameters an email gets the field type ftOther and is not preferred.
                   const TvEmail& e = Only(card).Emails().GetEmail(0);
                   EXPECT_EQ(e.EmailAddress(), u"ann");
                   EXPECT_EQ(e.EmailType(), ftOther);
                   EXPECT_FALSE(e.Preferred());
                 }},
        ReadCase{"EmailWithEmptyType", Lines({"EMAIL;TYPE=INTERNET;TYPE=PREF;TYPE=:a@b"}),
                 [](const TvCard& card) {
                   // Every repeated TYPE is read. TYPE=PREF makes the address preferred, while
                   // INTERNET and the empty TYPE= leave the field type at ftOther.
                   const TvEmail& e = Only(card).Emails().GetEmail(0);
                   EXPECT_EQ(e.EmailType(), ftOther);
                   EXPECT_TRUE(e.Preferred());
                 }},
        ReadCase{"Address", Lines({"ADR;TYPE=HOME:;;1 Main St;Springfield;;12345;USA"}),
                 [](const TvCard& card) {
                   // The fields after "ADR:" are PO box, number, street, city, region, postcode
                   // and country. The two empty leading fields leave PO box and number empty.
                   const TvAddress& a = Only(card).Addresses().GetItem(0);
                   EXPECT_EQ(a.AddressType(), ftHome);
                   EXPECT_EQ(a.Street(), u"1 Main St");
                   EXPECT_EQ(a.City(), u"Springfield");
                   EXPECT_EQ(a.PostCode(), u"12345");
                   EXPECT_EQ(a.Country(), u"USA");
                 }},
        ReadCase{"AddressCountryNeedsSixSemicolons", Lines({"ADR:PB;No;St;City;Reg;Code"}),
                 [](const TvCard& card) {
                   // This line has only five semicolons. "Code" has no ";" after it and is not
                   // read as the postcode. Region, which is followed by one, is still read.
                   const TvAddress& a = Only(card).Addresses().GetItem(0);
                   EXPECT_EQ(a.POBox(), u"PB");
                   EXPECT_EQ(a.Number(), u"No");
                   EXPECT_EQ(a.Region(), u"Reg");
                   EXPECT_EQ(a.PostCode(), u"");
                 }},
        ReadCase{"AddressValueIsNoParameter", Lines({"ADR:;;Homestead Rd;;;;"}),
                 [](const TvCard& card) {
                   // The ";;" after the colon belong to the value. The address therefore gets no
                   // parameters: type ftOther, not preferred, and the street is still the third
                   // field.
                   const TvAddress& a = Only(card).Addresses().GetItem(0);
                   EXPECT_EQ(a.AddressType(), ftOther);
                   EXPECT_FALSE(a.Preferred());
                   EXPECT_EQ(a.Street(), u"Homestead Rd");
                 }},
        ReadCase{"GroupedAddress", Lines({"item1.ADR;type=WORK:;;Elm St;;;;"}),
                 [](const TvCard& card) {
                   // The "item1." group before the name is skipped, and the lowercase "type=WORK"
                   // still maps to ftWork.
                   EXPECT_EQ(Only(card).Addresses().GetItem(0).AddressType(), ftWork);
                   EXPECT_EQ(Only(card).Addresses().GetItem(0).Street(), u"Elm St");
                 }},
        ReadCase{"AddressInWindows1252",
                 Lines({"ADR;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE;TYPE=HOME:;;5 =80;Orl=E9ans;;;"}),
                 [](const TvCard& card) {
                   // The charset applies after quoted-printable decoding. In Windows-1252, byte 80
                   // is "€" and E9 is "é".
                   EXPECT_EQ(Only(card).Addresses().GetItem(0).Street(), u"5 €");
                   EXPECT_EQ(Only(card).Addresses().GetItem(0).City(), u"Orléans");
                 }},
        ReadCase{"AddressInUtf8WithRawAccents",
                 Lines({"ADR;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;=D0=96 1;Orléans;;;"}),
                 [](const TvCard& card) {
                   // With CHARSET=UTF-8, "=D0=96" decodes to "Ж". The raw "Orléans", already
                   // written as UTF-8 in the line, comes through unchanged and is not decoded a
                   // second time.
                   EXPECT_EQ(Only(card).Addresses().GetItem(0).Street(), u"Ж 1");
                   EXPECT_EQ(Only(card).Addresses().GetItem(0).City(), u"Orléans");
                 }},
        ReadCase{"AddressEqualsDecodedOnce",
                 Lines({"ADR;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;a=3Db=3D41 x=0D=0Ay;;;;"}),
                 [](const TvCard& card) {
                   // Each escape is decoded once: "=3D41" gives "=41", not "=A". The "=0D=0A" pair
                   // becomes a single "\n" in the street.
                   EXPECT_EQ(Only(card).Addresses().GetItem(0).Street(), u"a=b=41 x\ny");
                 }},
        ReadCase{"SoftLineBreaksJoinTheAddress",
                 Lines({"ADR;ENCODING=QUOTED-PRINTABLE:;;aaa=", "bbb=", "=20c;City;;;"}),
                 [](const TvCard& card) {
                   // A line ending in "=" is joined to the next with nothing between. "aaa=",
                   // "bbb=", "=20c" become "aaabbb c", and the fields after it are split as usual.
                   EXPECT_EQ(Only(card).Addresses().GetItem(0).Street(), u"aaabbb c");
                   EXPECT_EQ(Only(card).Addresses().GetItem(0).City(), u"City");
                 }},
        // A line that begins with a blank or a tab goes on the line before
        // it, without that character; a fold may fall inside a character's
        // UTF-8 bytes' place in the line, never inside the character.
        ReadCase{"FoldedLines", Lines({"N:Lefè", " vre;Zo", "\té;;;", "ORG:Soc", " iété ", "  Générale"}),
                 [](const TvCard& card) {
                   // Trace: "Lefè" + "vre;Zo" + "é;;;" gives Lefèvre and Zoé. "Soc" + "iété " + "
                   // Générale" keeps the trailing blank and the second of the two leading blanks,
                   // so two spaces separate the words.
                   EXPECT_EQ(Only(card).LastName(), u"Lefèvre");
                   EXPECT_EQ(Only(card).FirstName(), u"Zoé");
                   EXPECT_EQ(Only(card).Company(), u"Société  Générale");
                 }},
        ReadCase{"EscapedLineBreaksInAnAddress", Lines({"ADR:;;Bât. B\\n12 rue\\Nx\\\\n;Paris;;;"}),
                 [](const TvCard& card) {
                   // "\n" and "\N" both become line breaks. "\\" becomes one backslash before any
                   // "n" is considered, so "\\n" ends as a backslash followed by "n".
                   EXPECT_EQ(Only(card).Addresses().GetItem(0).Street(), u"Bât. B\n12 rue\nx\\n");
                 }},
        ReadCase{"QuotedPrintableUtf8OnEveryProperty",
                 Lines({"VERSION:2.1", "ORG;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Soci=C3=A9t=C3=A9",
                        "TITLE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Chef =E2=82=AC",
                        "EMAIL;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE;INTERNET;WORK:=F0=9F=98=80@x",
                        "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=A9=0D=0Ab\\n=3D"}),
                 [](const TvCard& card) {
                   // CHARSET and quoted-printable are honoured on ORG, TITLE, EMAIL and NOTE
                   // alike. "=F0=9F=98=80" is a four-byte UTF-8 emoji. The bare 2.1 word WORK sets
                   // the email's type, and the note's "=0D=0A" splits it into lines.
                   const TvContact& c = Only(card);
                   EXPECT_EQ(c.Company(), u"Société");
                   EXPECT_EQ(c.JobTitle(), u"Chef €");
                   EXPECT_EQ(c.Emails().GetEmail(0).EmailAddress(), u"😀@x");
                   EXPECT_EQ(c.Emails().GetEmail(0).EmailType(), ftWork);
                   // 2.1 escapes nothing in a note: backslash-n is text.
                   EXPECT_EQ(c.Note().Lines(), (std::vector<std::u16string>{u"é", u"b\\n="}));
                 }},
        ReadCase{"QuotedPrintableWithoutCharsetIsOneCharacterPerByte",
                 Lines({"NOTE;ENCODING=QUOTED-PRINTABLE:caf=E9=3D"}),
                 [](const TvCard& card) { EXPECT_EQ(Only(card).Note().Text(), u"café=\r\n"); }},
        ReadCase{"NoteUnescapedIn30", Lines({"NOTE:a\\, b\\; c\\\\n\\nd;e"}),
                 [](const TvCard& card) {
                   // This card has no VERSION line. "\," and "\;" unescape, "\\" becomes a
                   // backslash so "\\n" is not a break, "\n" starts a new line, and a bare ";"
                   // stays in the note text.
                   EXPECT_EQ(Only(card).Note().Lines(), (std::vector<std::u16string>{u"a, b; c\\n", u"d;e"}));
                 }},
        ReadCase{"LabelUnescapedIn30", Lines({"ADR:;;a;;;;", "LABEL:x\\ny\\, z\\;\\\\"}),
                 [](const TvCard& card) {
                   // LABEL fills the mailing label of the ADR read before it. It is unescaped like
                   // the note, so "\n" splits it into two lines and "\\" leaves one backslash.
                   EXPECT_EQ(Only(card).Addresses().GetItem(0).MailingLabel().Lines(),
                             (std::vector<std::u16string>{u"x", u"y, z;\\"}));
                 }},
        ReadCase{"IdentifierWithParameters", Lines({"UID;VALUE=TEXT:urn:uuid:1234"}),
                 [](const TvCard& card) { EXPECT_EQ(Only(card).ID(), u"1234"); }},
        ReadCase{"QuotedPrintableProdId", Lines({"PRODID;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:-//Soci=C3=A9t=C3=A9//FR"}),
                 [](const TvCard& card) { EXPECT_EQ(Only(card).ProdID(), u"-//Société//FR"); }},
        // 4.0 carries a picture as a data: URI, folded like any value.
        ReadCase{"PhotoAsDataUri",
                 Lines({"VERSION:4.0", "PHOTO:data:image/jpeg;base64,", " " + kJpegBase64.substr(0, 50),
                        " " + kJpegBase64.substr(50)}),
                 [](const TvCard& card) {
                   // The "data:image/jpeg;base64," prefix sets the type to JPEG. The folded base64
                   // after the comma is rejoined without its fold blanks. PhotoStr keeps the
                   // base64 text, and Photo() holds the decoded 100 bytes.
                   const TvContact& c = Only(card);
                   EXPECT_EQ(c.PhotoType(), itJPEG);
                   EXPECT_EQ(c.PhotoEncoding(), feInternalBase64);
                   EXPECT_EQ(test::Utf8(c.PhotoStr()), kJpegBase64);
                   EXPECT_EQ(c.Photo().Bytes(), test::JpegBytes(100));
                 }},
        ReadCase{"LabelForTheLastAddress",
                 Lines({"ADR:;;a;;;;", "ADR:;;b;;;;", "LABEL;ENCODING=QUOTED-PRINTABLE:x=0D=0Ay=0D=0A",
                        "LABEL:ignored"}),
                 [](const TvCard& card) {
                   // The LABEL goes to the last ADR read before it, so the first address gets
                   // none. Only the first LABEL is applied, and the later "LABEL:ignored" is
                   // dropped. The trailing CRLF adds no empty third line.
                   const auto& addresses = Only(card).Addresses();
                   EXPECT_EQ(addresses.GetItem(0).MailingLabel().Count(), 0);
                   EXPECT_EQ(addresses.GetItem(1).MailingLabel().Lines(),
                             (std::vector<std::u16string>{u"x", u"y"}));
                 }},
        ReadCase{"LabelParameterIn40",
                 Lines({"VERSION:4.0",
                        "ADR;TYPE=WORK;LABEL=\"Home office\\nPrefontaine St\\n\":;;St;;;;",
                        "LABEL:not for 4.0"}),
                 [](const TvCard& card) {
                   // In 4.0 the mailing label comes from ADR's quoted LABEL parameter, with "\n"
                   // as line breaks and no empty line for the trailing one. The separate LABEL
                   // property is not applied. TYPE is still read next to it.
                   const TvAddress& a = Only(card).Addresses().GetItem(0);
                   EXPECT_EQ(a.MailingLabel().Lines(),
                             (std::vector<std::u16string>{u"Home office", u"Prefontaine St"}));
                   EXPECT_EQ(a.AddressType(), ftWork);
                   EXPECT_FALSE(a.Preferred());
                   EXPECT_EQ(a.Street(), u"St");
                 }},
        ReadCase{"LabelParameterWithColonIn40",
                 Lines({"VERSION:4.0", "ADR;TYPE=HOME;LABEL=\"Attn: Ann\\nTel: 5\\n\":;;St;City;;;"}),
                 [](const TvCard& card) {
                   // The colons inside the quoted LABEL are not the value colon. If they were, the
                   // PO box would pick up label text; its being empty shows that the value starts
                   // after the closing quote.
                   const TvAddress& a = Only(card).Addresses().GetItem(0);
                   EXPECT_EQ(a.MailingLabel().Lines(),
                             (std::vector<std::u16string>{u"Attn: Ann", u"Tel: 5"}));
                   EXPECT_EQ(a.AddressType(), ftHome);
                   EXPECT_EQ(a.POBox(), u"");
                   EXPECT_EQ(a.Street(), u"St");
                   EXPECT_EQ(a.City(), u"City");
                 }},
        ReadCase{"Revision", Lines({"REV:2020-12-26T20:39:28Z"}),
                 [](const TvCard& card) {
                   // The extended layout with dashes, colons and "Z" is read into Updated as the
                   // same number test::Date builds.
                   EXPECT_EQ(Only(card).Updated(), test::Date(2020, 12, 26, 20, 39, 28));
                 }},
        ReadCase{"RevisionBasicLayout", Lines({"REV:20201226T203928Z"}),
                 [](const TvCard& card) {
                   // The basic layout without separators gives the same number as the extended
                   // one.
                   EXPECT_EQ(Only(card).Updated(), test::Date(2020, 12, 26, 20, 39, 28));
                 }},
        // Before 30 December 1899 the time still is the fraction's magnitude.
        ReadCase{"RevisionBefore1900", Lines({"REV:1899-12-29T06:00:00Z"}),
                 [](const TvCard& card) { EXPECT_EQ(Only(card).Updated(), -1.25); }},
        ReadCase{"RevisionInAnotherLayoutIsSkipped", Lines({"REV:2020-12-26"}),
                 [](const TvCard& card) { EXPECT_EQ(Only(card).Updated(), 0); }},
        ReadCase{"BirthDays", Lines({"BDAY:1980-01-15"}),
                 [](const TvCard& card) { EXPECT_EQ(Only(card).BirthDay(), test::Date(1980, 1, 15)); }},
        ReadCase{"BirthDayInAnotherLayoutIsSkipped", Lines({"BDAY:--0115"}),
                 [](const TvCard& card) { EXPECT_EQ(Only(card).BirthDay(), 0); }},
        ReadCase{"EmbeddedPhoto",
                 Lines({"PHOTO;ENCODING=b;TYPE=JPEG:" + kJpegBase64.substr(0, 10),
                        " " + kJpegBase64.substr(10, 70), " " + kJpegBase64.substr(80), ""}),
                 [](const TvCard& card) {
                   // ENCODING=b marks base64. The fold blanks before each continuation are
                   // dropped, and the empty line ends the photo data before END. The decoded bytes
                   // match the 100 source bytes.
                   const TvContact& c = Only(card);
                   EXPECT_EQ(c.PhotoType(), itJPEG);
                   EXPECT_EQ(c.PhotoEncoding(), feInternalBase64);
                   EXPECT_EQ(test::Utf8(c.PhotoStr()), kJpegBase64);
                   EXPECT_EQ(c.Photo().Bytes(), test::JpegBytes(100));
                 }},
        ReadCase{"PropertyAfterPhotoIsNotPhotoData",
                 Lines({"PHOTO;ENCODING=BASE64;TYPE=PNG:", " " + kJpegBase64,
                        "X-ABUID:5D1B:ABPerson"}),
                 [](const TvCard& card) {
                   // The non-indented "X-ABUID:..." line is read as a property, not appended to
                   // the photo, so PhotoStr is exactly kJpegBase64. The declared TYPE=PNG stays as
                   // PhotoType, while Photo().Kind() reports the JPEG the bytes actually hold.
                   const TvContact& c = card.vContacts().GetvContact(0);
                   EXPECT_EQ(test::Utf8(c.PhotoStr()), kJpegBase64);
                   EXPECT_EQ(c.PhotoType(), itPNG);
                   EXPECT_EQ(c.Photo().Kind(), ikJPEG);
                 }},
        ReadCase{"ReferencedPhoto", Lines({"PHOTO;TYPE=GIF;VALUE=URI:http://x/p.gif", "more"}),
                 [](const TvCard& card) {
                   // VALUE=URI makes the photo an external URL, and no image bytes are loaded. The
                   // following non-indented "more" line is appended to the URL with nothing
                   // between.
                   const TvContact& c = Only(card);
                   EXPECT_EQ(c.PhotoEncoding(), feExternalURL);
                   EXPECT_EQ(c.PhotoType(), itGIF);
                   EXPECT_EQ(c.PhotoURL(), u"http://x/p.gifmore");
                   EXPECT_TRUE(c.Photo().Empty());
                 }},
        ReadCase{"QuotedSortStringIn40", Lines({"VERSION:4.0", "N;SORT-STRING=\"Lee: A\":Lee;Ann;;;"}),
                 [](const TvCard& card) {
                   // In 4.0 the quoted SORT-STRING containing ":" does not move the value's start.
                   // The name components are read from after the quoted parameter.
                   EXPECT_EQ(Only(card).LastName(), u"Lee");
                   EXPECT_EQ(Only(card).FirstName(), u"Ann");
                 }},
        ReadCase{"QuotedSocialParameters",
                 Lines({"X-SOCIALPROFILE;type=\"a:b\";x-user=\"x;y\":https://x"}),
                 [](const TvCard& card) {
                   // Quoted parameter values lose their quotes but keep the ":" and ";" inside
                   // them. type gives the service, x-user the user, and the value after the real
                   // colon the URI.
                   const TvSocialItem& s = Only(card).SocialProfile().GetItem(0);
                   EXPECT_EQ(s.Service(), u"a:b");
                   EXPECT_EQ(s.User(), u"x;y");
                   EXPECT_EQ(s.URI(), u"https://x");
                 }},
        ReadCase{"SocialProfile", Lines({"X-SOCIALPROFILE;type=chat;x-user=ann:https://ann"}),
                 [](const TvCard& card) {
                   // Without quotes the same mapping applies: type is the service, x-user the
                   // user, and the value the URI.
                   const TvSocialItem& s = Only(card).SocialProfile().GetItem(0);
                   EXPECT_EQ(s.Service(), u"chat");
                   EXPECT_EQ(s.User(), u"ann");
                   EXPECT_EQ(s.URI(), u"https://ann");
                 }},
        ReadCase{"IdentifierAfterItsLastColon", Lines({"UID:urn:uuid:1234"}),
                 [](const TvCard& card) { EXPECT_EQ(Only(card).ID(), u"1234"); }},
        ReadCase{"ProdIdOfTheContact", Lines({"PRODID:-//x//EN"}),
                 [](const TvCard& card) {
                   // PRODID inside a card is stored on the contact. The TvCard's own ProdID stays
                   // empty.
                   EXPECT_EQ(Only(card).ProdID(), u"-//x//EN");
                   EXPECT_EQ(card.ProdID(), u"");
                 }},
        ReadCase{"Version21", Lines({"VERSION:2.1"}),
                 [](const TvCard& card) { EXPECT_EQ(Only(card).vCardVersion(), vv21); }},
        ReadCase{"Version40", Lines({"VERSION:4.0"}),
                 [](const TvCard& card) { EXPECT_EQ(Only(card).vCardVersion(), vv40); }},
        ReadCase{"Categories", Lines({"CATEGORIES:Friends,\"Old school\""}),
                 [](const TvCard& card) {
                   // Categories are split at commas, and the double quotes around "Old school" are
                   // removed.
                   EXPECT_EQ(Only(card).Categories().Lines(),
                             (std::vector<std::u16string>{u"Friends", u"Old school"}));
                 }},
        ReadCase{"Note", Lines({"NOTE:a\\nb\\n"}),
                 [](const TvCard& card) {
                   // "\n" splits the note, and the trailing one adds no empty last line.
                   EXPECT_EQ(Only(card).Note().Lines(), (std::vector<std::u16string>{u"a", u"b"}));
                 }},
        ReadCase{"QuotedPrintableNote", Lines({"NOTE;ENCODING=QUOTED-PRINTABLE:a=3D=0D=0Ab=0D=0A"}),
                 [](const TvCard& card) {
                   // In quoted-printable, "=3D" is "=" and each "=0D=0A" ends a note line. The
                   // final one adds no empty line.
                   EXPECT_EQ(Only(card).Note().Lines(), (std::vector<std::u16string>{u"a=", u"b"}));
                 }},
        ReadCase{"PositionIn30", Lines({"GEO:48.8566;2.3522"}),
                 [](const TvCard& card) {
                   // With no VERSION line, latitude and longitude are split by ";".
                   EXPECT_DOUBLE_EQ(Only(card).GeoLocation().Latitude(), 48.8566);
                   EXPECT_DOUBLE_EQ(Only(card).GeoLocation().Longitude(), 2.3522);
                 }},
        ReadCase{"PositionIn40", Lines({"VERSION:4.0", "GEO:geo:-33.9,151.2"}),
                 [](const TvCard& card) {
                   // In 4.0 the value is a geo: URI with the two numbers split by ",".
                   EXPECT_DOUBLE_EQ(Only(card).GeoLocation().Latitude(), -33.9);
                   EXPECT_DOUBLE_EQ(Only(card).GeoLocation().Longitude(), 151.2);
                 }},
        ReadCase{"UnreadablePositionIsSkipped", Lines({"GEO:north;east"}),
                 [](const TvCard& card) { EXPECT_EQ(Only(card).GeoLocation().Latitude(), 0); }},
        ReadCase{"PlainTexts",
                 Lines({"NICKNAME:Annie", "ORG:Acme\\, Inc", "TITLE:Chef", "ROLE:Cook", "SOURCE:src",
                        "SORT-STRING:Lee", "TIMEZONE:+01:00", "TZ:+02:00", "URL;WORK:http://a.example"}),
                 [](const TvCard& card) {
                   // Each plain text property fills its own getter, and ORG unescapes "\,".
                   // TimeZone keeps the TIMEZONE value; the later TZ line does not replace it. URL
                   // accepts the bare WORK parameter.
                   const TvContact& c = Only(card);
                   EXPECT_EQ(c.NickName(), u"Annie");
                   EXPECT_EQ(c.Company(), u"Acme, Inc");
                   EXPECT_EQ(c.JobTitle(), u"Chef");
                   EXPECT_EQ(c.Profession(), u"Cook");
                   EXPECT_EQ(c.Source(), u"src");
                   EXPECT_EQ(c.SortString(), u"Lee");
                   EXPECT_EQ(c.TimeZone(), u"+01:00");
                   EXPECT_EQ(c.WebsiteURL(), u"http://a.example");
                 }},
        // A value is never tried as a property line of its own.
        ReadCase{"ValuesAreNotProperties", Lines({"N:Adrian;Telford;Urlich;;", "UID:TEL-1", "ADR:Url 5;;x;;;;"}),
                 [](const TvCard& card) {
                   // Words like TEL, URL and ADR inside values are not taken as property names.
                   // "UID:TEL-1" adds no phone, "Urlich" sets no website, and "ADR:Url 5" gives
                   // exactly one address. No revision date is set either.
                   const TvContact& c = Only(card);
                   EXPECT_EQ(c.LastName(), u"Adrian");
                   EXPECT_EQ(c.Addresses().Count(), 1);
                   EXPECT_EQ(c.PhoneNumbers().Count(), 0);
                   EXPECT_EQ(c.WebsiteURL(), u"");
                   EXPECT_EQ(c.Updated(), 0);
                 }}),
    [](const auto& instance) { return instance.param.name; });

// Only lines between a BEGIN and an END make contacts, so "FN:outside" and "N:Out" are dropped.
// BEGIN matches in any case and with spaces around the colon. A BEGIN before END starts the next
// contact, and a card still open when the text ends is kept, which gives three.
TEST(Reader, CardsBeginAndEnd) {
  TvCard card;
  test::ReadText(card, Join({"FN:outside", "N:Out;Side;;;", "BEGIN:VCARD", "FN:one", "BEGIN : vcard",
                             "FN:two", "END:VCARD", "FN:after", "begin:vcard", "FN:three"}));
  ASSERT_EQ(card.vContacts().Count(), 3);
  EXPECT_EQ(card.vContacts().GetvContact(0).FullName(), u"one");
  EXPECT_EQ(card.vContacts().GetvContact(1).FullName(), u"two");
  EXPECT_EQ(card.vContacts().GetvContact(2).FullName(), u"three");
  EXPECT_EQ(card.vContacts().GetvContact(0).LastName(), u"");
}

// Indented lines go on the line before them, but an indented END or
// BEGIN still ends or begins a card.
TEST(Reader, IndentedCardBoundariesAreNotFolds) {
  // Trace: " END:VCARD" still closes Ann's card and " BEGIN:VCARD" opens the next, while "  Lee"
  // is a fold. Its first blank is dropped, so Bob's full name reads "Bob Lee".
  TvCard card;
  test::ReadText(card, "BEGIN:VCARD\r\nFN:Ann\r\n END:VCARD\r\n BEGIN:VCARD\r\nFN:Bob\r\n  Lee\r\nEND:VCARD\r\n");
  ASSERT_EQ(card.vContacts().Count(), 2);
  EXPECT_EQ(card.vContacts().GetvContact(0).FullName(), u"Ann");
  EXPECT_EQ(card.vContacts().GetvContact(1).FullName(), u"Bob Lee");
}

TEST(Reader, LabelNeverLandsOnAnEarlierContact) {
  // The second card has no ADR, so its LABEL goes nowhere. The first card's address stays without
  // a label after its END.
  TvCard card;
  test::ReadText(card, Join({"BEGIN:VCARD", "ADR:;;a;;;;", "END:VCARD", "BEGIN:VCARD",
                             "LABEL:not mine", "END:VCARD"}));
  EXPECT_EQ(card.vContacts().GetvContact(0).Addresses().GetItem(0).MailingLabel().Count(), 0);
}

// The bytes are fed unchanged, BEGIN and END included, so a byte order mark can come first.
// fullName is the text expected after decoding.
struct EncodingCase {
  const char* name;
  std::string bytes;
  std::u16string fullName;
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class ReadEncodings : public testing::TestWithParam<EncodingCase> {};

// No BEGIN/END is added here, since it would land before any byte order mark in the bytes.
TEST_P(ReadEncodings, DecodeTheText) {
  TvCard card;
  test::ReadText(card, GetParam().bytes);
  ASSERT_EQ(card.vContacts().Count(), 1);
  EXPECT_EQ(card.vContacts().GetvContact(0).FullName(), GetParam().fullName);
}

// Writes the byte order mark, then each UTF-16 unit as two bytes in the chosen order. For example,
// "é" (U+00E9) gives E9 00 little-endian and 00 E9 big-endian.
std::string Utf16(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    bytes += bigEndian ? hi : lo;
    bytes += bigEndian ? lo : hi;
  }
  return bytes;
}

// Without a mark, valid UTF-8 is read as UTF-8 and other bytes as Windows-1252. A lone LF or a
// lone CR also ends a line. With a UTF-8 mark, bad bytes become U+FFFD instead of switching to
// Windows-1252.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadEncodings,
    testing::Values(
        EncodingCase{"Utf8", "BEGIN:VCARD\nFN:Zoé Ж\nEND:VCARD", u"Zoé Ж"},
        EncodingCase{"Utf8WithByteOrderMark", "\xEF\xBB\xBF" "BEGIN:VCARD\nFN:Zoé\nEND:VCARD", u"Zoé"},
        EncodingCase{"Windows1252WhenNotUtf8", "BEGIN:VCARD\rFN:Zo\xE9 \x80\rEND:VCARD", u"Zoé €"},
        EncodingCase{"Utf16LittleEndian", Utf16(u"BEGIN:VCARD\r\nFN:Zoé Ж\r\nEND:VCARD", false), u"Zoé Ж"},
        EncodingCase{"Utf16BigEndian", Utf16(u"BEGIN:VCARD\r\nFN:Zoé Ж\r\nEND:VCARD", true), u"Zoé Ж"},
        EncodingCase{"Utf8MarkWithBadBytes", "\xEF\xBB\xBF" "BEGIN:VCARD\nFN:Zo\xE9\nEND:VCARD",
                     u"Zo\uFFFD"}),
    [](const auto& instance) { return instance.param.name; });

// Empty input throws nothing and adds no contact.
TEST(Reader, EmptyTextAddsNothing) {
  TvCard card;
  test::ReadText(card, "");
  EXPECT_EQ(card.vContacts().Count(), 0);
}

// The impossible BDAY throws EvCardError out of the read. Two contacts remain: the first one and
// the one whose BDAY failed. The third card is never reached. The first photo's base64 text is
// kept but never decoded, so Photo() stays empty.
TEST(Reader, DateThatDoesNotExistFailsAndKeepsEarlierContacts) {
  TvCard card;
  const std::string photo = Base64Encode(std::string_view(test::JpegBytes()));
  EXPECT_THROW(test::ReadText(card, Join({"BEGIN:VCARD", "PHOTO;ENCODING=b:" + photo, "END:VCARD",
                                          "BEGIN:VCARD", "BDAY:19801315", "END:VCARD",
                                          "BEGIN:VCARD", "END:VCARD"})),
               EvCardError);
  ASSERT_EQ(card.vContacts().Count(), 2);
  EXPECT_EQ(test::Utf8(card.vContacts().GetvContact(0).PhotoStr()), photo);
  EXPECT_TRUE(card.vContacts().GetvContact(0).Photo().Empty()) << "no photo decoding after a failure";
}

// TempFolder supplies File(), which writes a file and returns its path, and FDir, the folder
// itself.
class ReaderFiles : public test::TempFolder {};

// Inserting appends, so the same file twice gives 2 contacts; loading replaces them, giving 1.
// Loading a missing file throws EvFileError and leaves the card empty. A folder path also throws
// EvFileError.
TEST_F(ReaderFiles, InsertAppendsAndLoadReplaces) {
  const std::string path = File("twice.vcf", Join({"BEGIN:VCARD", "FN:a", "END:VCARD"}));
  TvCard card;
  card.InsertFromFile(path);
  card.InsertFromFile(path);
  EXPECT_EQ(card.vContacts().Count(), 2);
  card.LoadFromFile(path);
  EXPECT_EQ(card.vContacts().Count(), 1);
  std::filesystem::remove(path);
  EXPECT_THROW(card.LoadFromFile(path), EvFileError);
  EXPECT_EQ(card.vContacts().Count(), 0);
  EXPECT_THROW(card.LoadFromFile(FDir.string()), EvFileError);
}

// seekg(5) skips "junk ", so reading starts at "BEGIN:VCARD" rather than at the start of the
// stream.
TEST(Reader, StreamIsReadFromItsPosition) {
  std::istringstream stream("junk BEGIN:VCARD\nFN:a\nEND:VCARD\n");
  stream.seekg(5);
  TvCard card;
  card.InsertFromStream(stream);
  ASSERT_EQ(card.vContacts().Count(), 1);
  EXPECT_EQ(card.vContacts().GetvContact(0).FullName(), u"a");
}

}  // namespace
}  // namespace tabulon
