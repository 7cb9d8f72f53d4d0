/*
 * Pins the text that the vCard writer produces for versions 2.1, 3.0 and 4.0, from whole expected
 * cards down to single lines, and reads much of it back to show the reader accepts it. Most tests
 * go through Write, which builds one contact with a fixed REV and returns ContactToString's text.
 * They check it with HasLine, which finds whole lines ending in CR LF, one line or several joined
 * at their folds. Parameter tables for layouts, lines, addresses and formatted names each carry a
 * name, which PrintTo and the instance namer use. Other tests cover where folds and soft line
 * breaks fall, what replaces line breaks in plain values, the UTC revision time and a
 * locale-independent error message.
 */
#include "vcard/Writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

#include "VCardTestSupport.h"
#include "platform/DateTime.h"
#include "platform/TextEncoding.h"
#include "vcard/Encodings.h"
#include "vcard/Card.h"
#include "vcard/Errors.h"
#include "vcard/ReaderLines.h"

namespace tabulon {
namespace {

// A contact that fills every property the writer knows.
TvContact& AddFullContact(TvCard& card, TvCardVersion version) {
  // The product identifier is set on the card, yet the layouts show it as a PRODID line inside the
  // contact.
  card.SetProdID(u"-//Tabulon//EN");
  TvContact& c = card.vContacts().Add();
  c.SetvCardVersion(version);
  c.SetID(u"42");
  c.SetFirstName(u"Ann");
  c.SetLastName(u"Lee");
  c.SetMiddleName(u"M");
  c.SetNamePrefix(u"Dr");
  c.SetNameSuffix(u"Jr");
  c.SetFullName(u"Ann M. Lee");
  // The nickname's comma is written bare, while the company's below is escaped, as the layouts
  // show.
  c.SetNickName(u"Annie, A");
  c.SetCompany(u"Acme, Inc");
  c.SetJobTitle(u"Chef");
  c.SetProfession(u"Cook");
  c.SetWebsiteURL(u"http://ann.example");
  c.SetSource(u"src");
  c.SetTimeZone(u"+01:00");
  c.SetBirthDay(test::Date(1980, 1, 15));
  c.SetUpdated(test::Date(2020, 12, 26, 20, 39, 28));
  c.Categories().Add(u"Friends");
  c.Categories().Add(u"Old school");
  c.Note().Add(u"a");
  c.Note().Add(u"b");
  c.GeoLocation().SetLatitude(48.8566);
  c.GeoLocation().SetLongitude(2.3522);
  TvAddress& a = c.Addresses().Add();
  a.SetPOBox(u"PB 1");
  a.SetNumber(u"3b");
  // The É makes 2.1 encode the whole address as quoted-printable UTF-8; 3.0 and 4.0 write it as
  // plain UTF-8.
  a.SetStreet(u"Rue de l'Église");
  a.SetCity(u"Orléans");
  a.SetRegion(u"Centre");
  a.SetPostCode(u"45000");
  a.SetCountry(u"France");
  a.SetAddressType(ftWork);
  // Preferred is written as PREF in 2.1 and as TYPE=PREF in 3.0 and 4.0, ahead of the address
  // type.
  a.SetPreferred(true);
  // Each label line gets a line break after it, the last one included: =0D=0A in 2.1, and \n in
  // 3.0 and in 4.0's LABEL parameter.
  a.MailingLabel().Add(u"Ann Lee");
  a.MailingLabel().Add(u"Orléans");
  TvPhone& p = c.PhoneNumbers().Add();
  p.SetPhoneNumber(u"+33 1 23");
  // Set as cell then voice but written VOICE,CELL, because the writer spells phone types in its
  // own fixed order.
  p.SetPhoneType({ptCell, ptVoice});
  p.SetPreferred(true);
  c.PhoneNumbers().Add().SetPhoneNumber(u"555");
  // No type is set, so this e-mail is written with INTERNET and HOME.
  c.Emails().Add().SetEmailAddress(u"ann@example.org");
  TvEmail& work = c.Emails().Add();
  work.SetEmailAddress(u"lee@work.example");
  work.SetEmailType(ftWork);
  work.SetPreferred(true);
  TvSocialItem& s = c.SocialProfile().Add();
  s.SetService(u"chat");
  s.SetUser(u"ann");
  s.SetURI(u"ann-page");
  TPicture picture;
  // Four signature bytes and 56 'x's make 60 bytes, which base64 turns into 60 / 3 × 4 = 80
  // characters.
  picture.SetImage("\xFF\xD8\xFF\xE0" + std::string(56, 'x'), ikJPEG);
  c.SetPhoto(&picture);
  return c;
}

// Base64 of the photo above: 80 characters, written as 74 and 6.
const std::u16string kPhotoLines =
    u" /9j/4Hh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eH\r\n"
    u" h4eHh4\r\n";

// One expected card: `name` names the instance and its printout, and `text` is the whole contact
// as ContactToString returns it, ending at END:VCARD without CR LF.
struct LayoutCase {
  const char* name;
  TvCardVersion version;
  std::u16string text;
};

// Lets googletest print a case by its name instead of as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class WriterLayout : public testing::TestWithParam<LayoutCase> {};

// Both sides are compared as UTF-8, so a mismatch prints readable text.
TEST_P(WriterLayout, IsExact) {
  TvCard card;
  TvContact& c = AddFullContact(card, GetParam().version);
  EXPECT_EQ(test::Utf8(ContactToString(card, c)), test::Utf8(GetParam().text));
}

// The three layouts share one order of properties and differ where the versions do. 2.1 writes
// bare parameters and quoted-printable NOTE and LABEL values, while 3.0 and 4.0 write TYPE= and
// escape line breaks as \n. GEO is "lat;lon" before 4.0 and a geo: URI in 4.0. SORT-STRING is
// never set but is taken from FN, except in 4.0, which puts the label in ADR and the photo in a
// data: URI.
INSTANTIATE_TEST_SUITE_P(
    Versions, WriterLayout,
    testing::Values(
        LayoutCase{"V21", vv21,
                   u"BEGIN:VCARD\r\n"
                   u"VERSION:2.1\r\n"
                   u"N:Lee;Ann;M;Dr;Jr\r\n"
                   u"FN:Ann M. Lee\r\n"
                   u"UID:42\r\n"
                   u"NICKNAME:Annie, A\r\n"
                   u"ORG:Acme\\, Inc\r\n"
                   u"TITLE:Chef\r\n"
                   u"ROLE:Cook\r\n"
                   u"URL;WORK:http://ann.example\r\n"
                   u"SOURCE:src\r\n"
                   u"TZ:+01:00\r\n"
                   u"BDAY:19800115\r\n"
                   u"REV:2020-12-26T20:39:28Z\r\n"
                   u"PRODID:-//Tabulon//EN\r\n"
                   u"CATEGORIES:Friends,Old school\r\n"
                   u"NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:a=0D=0Ab\r\n"
                   u"GEO:48.8566;2.3522\r\n"
                   u"SORT-STRING:Ann M. Lee\r\n"
                   // Quoted-printable UTF-8, lines of 76 characters at most
                   // with their soft line breaks, each after an encoded byte.
                   u"ADR;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE;PREF;WORK:PB 1;3b;Rue de l=27=\r\n"
                   u"=C3=89glise;Orl=C3=A9ans;Centre;45000;France\r\n"
                   u"LABEL;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Ann Lee=0D=0AOrl=C3=A9ans=0D=\r\n"
                   u"=0A\r\n"
                   u"TEL;VOICE,CELL;PREF:+33 1 23\r\n"
                   u"TEL:555\r\n"
                   u"EMAIL;INTERNET;HOME:ann@example.org\r\n"
                   u"EMAIL;INTERNET;PREF;WORK:lee@work.example\r\n"
                   u"X-SOCIALPROFILE;type=chat;x-user=ann:ann-page\r\n"
                   u"PHOTO;ENCODING=b;TYPE=JPEG:\r\n" +
                       kPhotoLines + u"END:VCARD"},
        LayoutCase{"V30", vv30,
                   u"BEGIN:VCARD\r\n"
                   u"VERSION:3.0\r\n"
                   u"N:Lee;Ann;M;Dr;Jr\r\n"
                   u"FN:Ann M. Lee\r\n"
                   u"UID:42\r\n"
                   u"NICKNAME:Annie, A\r\n"
                   u"ORG:Acme\\, Inc\r\n"
                   u"TITLE:Chef\r\n"
                   u"ROLE:Cook\r\n"
                   u"URL;WORK:http://ann.example\r\n"
                   u"SOURCE:src\r\n"
                   u"TZ:+01:00\r\n"
                   u"BDAY:19800115\r\n"
                   u"REV:2020-12-26T20:39:28Z\r\n"
                   u"PRODID:-//Tabulon//EN\r\n"
                   u"CATEGORIES:Friends,Old school\r\n"
                   u"NOTE:a\\nb\r\n"
                   u"GEO:48.8566;2.3522\r\n"
                   u"SORT-STRING:Ann M. Lee\r\n"
                   // Plain UTF-8, folded past 75 octets.
                   u"ADR;TYPE=PREF;TYPE=WORK:PB 1;3b;Rue de l'Église;Orléans;Centre;45000;Fran\r\n"
                   u" ce\r\n"
                   u"LABEL:Ann Lee\\nOrléans\\n\r\n"
                   u"TEL;TYPE=VOICE,CELL;TYPE=PREF:+33 1 23\r\n"
                   u"TEL:555\r\n"
                   u"EMAIL;TYPE=INTERNET;TYPE=HOME:ann@example.org\r\n"
                   u"EMAIL;TYPE=INTERNET;TYPE=PREF;TYPE=WORK:lee@work.example\r\n"
                   u"X-SOCIALPROFILE;type=chat;x-user=ann:ann-page\r\n"
                   u"PHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n" +
                       kPhotoLines + u"END:VCARD"},
        LayoutCase{"V40", vv40,
                   u"BEGIN:VCARD\r\n"
                   u"VERSION:4.0\r\n"
                   u"N:Lee;Ann;M;Dr;Jr\r\n"
                   u"FN:Ann M. Lee\r\n"
                   u"UID:42\r\n"
                   u"NICKNAME:Annie, A\r\n"
                   u"ORG:Acme\\, Inc\r\n"
                   u"TITLE:Chef\r\n"
                   u"ROLE:Cook\r\n"
                   u"URL;WORK:http://ann.example\r\n"
                   u"SOURCE:src\r\n"
                   u"TZ:+01:00\r\n"
                   u"BDAY:19800115\r\n"
                   u"REV:2020-12-26T20:39:28Z\r\n"
                   u"PRODID:-//Tabulon//EN\r\n"
                   u"CATEGORIES:Friends,Old school\r\n"
                   u"NOTE:a\\nb\r\n"
                   u"GEO:geo:48.8566,2.3522\r\n"
                   u"ADR;TYPE=PREF;TYPE=WORK;LABEL=\"Ann Lee\\nOrléans\\n\":PB 1;3b;Rue de l'Églis\r\n"
                   u" e;Orléans;Centre;45000;France\r\n"
                   u"TEL;TYPE=VOICE,CELL;TYPE=PREF:+33 1 23\r\n"
                   u"TEL:555\r\n"
                   u"EMAIL;TYPE=INTERNET;TYPE=HOME:ann@example.org\r\n"
                   u"EMAIL;TYPE=INTERNET;TYPE=PREF;TYPE=WORK:lee@work.example\r\n"
                   u"X-SOCIALPROFILE;type=chat;x-user=ann:ann-page\r\n"
                   // The picture as a data: URI (RFC 6350), folded.
                   u"PHOTO:data:image/jpeg;base64,\r\n" +
                       kPhotoLines + u"END:VCARD"}),
    [](const auto& instance) { return instance.param.name; });

// A contact without a version is written exactly as a 3.0 one minus its VERSION line; 13 is the
// length of "VERSION:3.0\r\n", 11 characters plus CR LF.
TEST(Writer, ContactWithoutVersionIsSpelledAs30WithoutVersionLine) {
  TvCard withVersion, without;
  AddFullContact(withVersion, vv30);
  AddFullContact(without, vvNone);
  // AddFullContact fixes REV in both cards, so the two texts can be compared.
  std::u16string expected = withVersion.SaveToString();
  expected.erase(expected.find(u"VERSION:3.0\r\n"), 13);
  EXPECT_EQ(test::Utf8(without.SaveToString()), test::Utf8(expected));
}

// Writes one contact built by `fill` in `version`, REV fixed.
std::u16string Write(TvCardVersion version, const std::function<void(TvContact&)>& fill) {
  // REV is set before `fill`, so a case may still replace it, as RevisionRoundedToMillisecond
  // does; a fixed REV keeps the text independent of the clock.
  TvCard card;
  TvContact& c = card.vContacts().Add();
  c.SetvCardVersion(version);
  c.SetUpdated(test::Date(2020, 1, 2, 3, 4, 5));
  fill(c);
  return ContactToString(card, c);
}

// True when `text` holds `lines` (one line or several, without the CR LF
// that ends the last) as whole lines.
bool HasLine(const std::u16string& text, std::u16string_view lines) {
  // Wrapping both sides in CR LF makes a match at the text's start or end count while a match
  // inside a longer line does not: "TEL:555" matches "\r\nTEL:555\r\n" but not "\r\nTEL:5555\r\n".
  return (u"\r\n" + text + u"\r\n").find(u"\r\n" + std::u16string(lines) + u"\r\n") != std::u16string::npos;
}

// One line check: `fill` sets up the contact and `version` picks the spelling.
struct LineCase {
  const char* name;
  TvCardVersion version;
  std::function<void(TvContact&)> fill;
  std::u16string line;   // a whole line the text must hold
  bool present = true;   // false: the text must not hold it
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class WriterLines : public testing::TestWithParam<LineCase> {};

// On failure, the whole written text is printed.
TEST_P(WriterLines, Holds) {
  const auto& c = GetParam();
  const std::u16string text = Write(c.version, c.fill);
  EXPECT_EQ(HasLine(text, c.line), c.present) << test::Utf8(text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterLines,
    testing::Values(
        LineCase{"FullNameFromNames", vv30,
                 [](TvContact& c) {
                   // With no full name set, FN is the given name and the family name joined by a
                   // space.
                   c.SetFirstName(u"Ann");
                   c.SetLastName(u"Lee");
                 },
                 u"FN:Ann Lee"},
        LineCase{"BlankFullNameFromNames", vv30,
                 [](TvContact& c) {
                   // A full name of blanks counts as unset, so FN comes from the names; the next
                   // case shows that a full name with text in it is written untrimmed.
                   c.SetFullName(u"  ");
                   c.SetFirstName(u"Ann");
                 },
                 u"FN:Ann"},
        LineCase{"FullNameUntrimmed", vv30, [](TvContact& c) { c.SetFullName(u" Ann "); },
                 u"FN: Ann "},
        LineCase{"NoGeoWithZeroLatitude", vv30, [](TvContact& c) { c.GeoLocation().SetLongitude(2.35); },
                 u"GEO:0;2.35", false},
        LineCase{"GeoShortestForm", vv30,
                 [](TvContact& c) {
                   // The case above shows that a zero latitude writes no GEO line at all, even
                   // with a longitude. Here the numbers take their shortest decimal form, "2"
                   // rather than "2.0".
                   c.GeoLocation().SetLatitude(2);
                   c.GeoLocation().SetLongitude(-0.1);
                 },
                 u"GEO:2;-0.1"},
        LineCase{"SortStringFromFullNameIn30", vv30, [](TvContact& c) { c.SetFullName(u"Ann Lee"); },
                 u"SORT-STRING:Ann Lee"},
        LineCase{"NoSortStringIn40", vv40, [](TvContact& c) { c.SetFullName(u"Ann Lee"); },
                 u"SORT-STRING:Ann Lee", false},
        LineCase{"SortStringInNameIn40", vv40, [](TvContact& c) { c.SetSortString(u"Lee"); },
                 u"N;SORT-STRING=Lee:;;;;"},
        // A ":" in a parameter value would end the parameters early.
        LineCase{"SortStringWithColonQuotedIn40", vv40,
                 [](TvContact& c) {
                   // In 4.0 the sort string is a parameter of N: its double quotes become single
                   // quotes, and the colon makes the writer quote the whole value.
                   c.SetSortString(u"Lee: \"A\"");
                   c.SetLastName(u"Lee");
                 },
                 u"N;SORT-STRING=\"Lee: 'A'\":Lee;;;;"},
        LineCase{"SocialParametersQuotedWhenNeeded", vv30,
                 [](TvContact& c) {
                   // The same quoting rule applies to the social profile's parameters: "a:b" is
                   // quoted for its colon, and the double quote in the user becomes a single
                   // quote.
                   TvSocialItem& s = c.SocialProfile().Add();
                   s.SetService(u"a:b");
                   s.SetUser(u"x\"y");
                   s.SetURI(u"https://x");
                 },
                 u"X-SOCIALPROFILE;type=\"a:b\";x-user=\"x'y\":https://x"},
        LineCase{"LabelWithDoubleQuoteIn40", vv40,
                 [](TvContact& c) { c.Addresses().Add().MailingLabel().Add(u"The \"Elms\""); },
                 u"ADR;TYPE=HOME;LABEL=\"The 'Elms'\\n\":;;;;;;"},
        // The label's own backslash-n stays text.
        LineCase{"LabelBackslashDoubledIn40", vv40,
                 [](TvContact& c) { c.Addresses().Add().MailingLabel().Add(u"C:\\new"); },
                 u"ADR;TYPE=HOME;LABEL=\"C:\\\\new\\n\":;;;;;;"},
        LineCase{"OtherEmailIn30HasNoEmptyParameter", vv30,
                 [](TvContact& c) {
                   // Other adds no type parameter, so only INTERNET remains, with no empty TYPE=
                   // after it.
                   c.Emails().Add().SetEmailAddress(u"a@b");
                   c.Emails().GetEmail(0).SetEmailType(ftOther);
                 },
                 u"EMAIL;TYPE=INTERNET:a@b"},
        LineCase{"OtherAddressIn40HasNoEmptyParameter", vv40,
                 [](TvContact& c) {
                   // In 4.0, an address of type Other gets no parameter at all.
                   TvAddress& a = c.Addresses().Add();
                   a.SetStreet(u"1 St");
                   a.SetAddressType(ftOther);
                 },
                 u"ADR:;;1 St;;;;"},
        LineCase{"OtherEmailIn21HasNoEmptyParameter", vv21,
                 [](TvContact& c) {
                   // In 2.1, Other likewise leaves only INTERNET.
                   c.Emails().Add().SetEmailAddress(u"a@b");
                   c.Emails().GetEmail(0).SetEmailType(ftOther);
                 },
                 u"EMAIL;INTERNET:a@b"},
        LineCase{"OtherAddressIn21HasNoEmptyParameter", vv21,
                 [](TvContact& c) { c.Addresses().Add().SetAddressType(ftOther); },
                 u"ADR:;;;;;;"},
        LineCase{"PhoneTypesIn21", vv21,
                 [](TvContact& c) { c.PhoneNumbers().Add().SetPhoneType({ptCell}); }, u"TEL;CELL:"},
        LineCase{"AllPhoneTypesInOrder", vv30,
                 [](TvContact& c) { c.PhoneNumbers().Add().SetPhoneType(TvPhoneTypes::FromByte(127)); },
                 u"TEL;TYPE=TEXT,VOICE,FAX,CELL,VIDEO,PAGER,TEXTPHONE:"},
        LineCase{"NoteIn21", vv21,
                 [](TvContact& c) {
                   // '=' is encoded as =3D, the break between the two note lines as =0D=0A, and é
                   // as its two UTF-8 bytes; unlike a label, the last note line gets no break
                   // after it.
                   c.Note().Add(u"x=1");
                   c.Note().Add(u"é");
                 },
                 u"NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:x=3D1=0D=0A=C3=A9"},
        LineCase{"BirthDayDigits", vv30, [](TvContact& c) { c.SetBirthDay(test::Date(987, 3, 4)); },
                 u"BDAY:09870304"},
        // A revision stored a hair below a whole second is not written a
        // second early.
        LineCase{"RevisionRoundedToMillisecond", vv30,
                 [](TvContact& c) { c.SetUpdated(test::Date(2020, 12, 26, 20, 39, 28) - 1e-9); },
                 u"REV:2020-12-26T20:39:28Z"},
        LineCase{"ExternalPhotoIn30", vv30,
                 [](TvContact& c) {
                   // With feExternalURL the photo text is written as a URI with no ENCODING
                   // parameter, and the type as TYPE=PNG.
                   c.SetPhotoEncoding(feExternalURL);
                   c.SetPhotoType(itPNG);
                   c.SetPhotoStr(u"http://x/p.png");
                 },
                 u"PHOTO;TYPE=PNG:http://x/p.png"},
        LineCase{"ExternalPhotoIn21", vv21,
                 [](TvContact& c) {
                   // With no photo type set, 2.1 writes JPEG as a bare parameter.
                   c.SetPhotoEncoding(feExternalURL);
                   c.SetPhotoStr(u"u");
                 },
                 u"PHOTO;JPEG:u"},
        LineCase{"ExternalPhotoIn40", vv40,
                 [](TvContact& c) {
                   c.SetPhotoEncoding(feExternalURL);
                   c.SetPhotoType(itGIF);
                   c.SetPhotoStr(u"u");
                 },
                 u"PHOTO:MEDIATYPE=image/gif:u"},
        LineCase{"PhotoUrlAloneIsNotWritten", vv30,
                 [](TvContact& c) {
                   // Only PhotoURL is set and PhotoStr stays empty; the external forms above write
                   // PhotoStr, and no PHOTO line may carry this URL.
                   c.SetPhotoEncoding(feExternalURL);
                   c.SetPhotoURL(u"http://x");
                 },
                 u"PHOTO;TYPE=JPEG:http://x", false}),
    [](const auto& instance) { return instance.param.name; });

// A contact with nothing set is written as 3.0, with empty N and FN and a REV of the current time.
TEST(Writer, DefaultContactIsMinimal) {
  TvCard card;
  card.vContacts().Add();
  std::ostringstream out;
  card.SaveToStream(out);
  const std::string text = out.str();
  const std::string head = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:\r\nREV:";
  ASSERT_EQ(text.substr(0, head.size()), head);
  const std::string rest = text.substr(head.size());
  // The time varies, so only the rest's length is checked, against a sample REV value of the same
  // 20-character form followed by CR LF, END:VCARD and its CR LF.
  EXPECT_EQ(rest.size(), std::string("2020-12-26T20:39:28Z\r\nEND:VCARD\r\n").size()) << rest;
  EXPECT_EQ(rest.substr(rest.size() - 13), "\r\nEND:VCARD\r\n");
}

// The local clock five hours ahead of UTC, for the life of the object.
class LocalTimeAheadOfUtc {
 public:
  // Keeps any old TZ for the destructor, then has tzset reread the variable so the C library's
  // local time follows it.
  LocalTimeAheadOfUtc() {
    if (const char* tz = std::getenv("TZ")) FOld = tz;
    setenv("TZ", "UTC-5", 1);  // POSIX: local time is UTC + 5 hours
    tzset();
  }
  // Restores TZ as it was, unset if it was unset, and calls tzset again so later tests see the old
  // zone.
  ~LocalTimeAheadOfUtc() {
    if (FOld)
      setenv("TZ", FOld->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Empty when TZ was not set at all, which differs from TZ set to an empty string.
  std::optional<std::string> FOld;
};

// The REV written for the current time is in UTC, not local time, even when the two differ by five
// hours.
TEST(Writer, RevisionOfNowIsUtc) {
  const LocalTimeAheadOfUtc zone;
  // 4.9 / 24 is 4.9 hours in TDateTime days; the gap should be five hours if the zone took effect.
  ASSERT_GT(NowLocal() - NowUtc(), 4.9 / 24) << "the local clock must differ from UTC";
  // REV carries whole seconds, so the lower bound is the current second floored: 10:00:00.7 gives
  // 10:00:00.
  const TDateTime before = std::floor(NowUtc() * 86400) / 86400;
  TvCard card;
  TvContact& c = card.vContacts().Add();
  const std::u16string text = ContactToString(card, c);
  const TDateTime after = NowUtc();
  const size_t at = text.find(u"REV:");
  ASSERT_NE(at, std::u16string::npos);
  // at + 4 skips "REV:"; the 20 characters that follow have the form "2020-12-26T20:39:28Z", so
  // the last of them, at at + 23, is the Z.
  const auto written = ParseDateTime(std::u16string_view(text).substr(at + 4, 20));
  ASSERT_TRUE(written.has_value());
  EXPECT_GE(*written, before);
  EXPECT_LE(*written, after);
  EXPECT_EQ(text[at + 23], u'Z');
}

// In 2.1, 150 characters of photo text come out as lines of 74, 74 and 2, each led by a blank.
TEST(Writer, PhotoTextIsCutIntoPiecesOf74) {
  const std::u16string data(150, u'Q');
  const std::u16string text = Write(vv21, [&](TvContact& c) { c.SetPhotoStr(data); });
  const std::u16string expected = u"PHOTO;ENCODING=b;TYPE=JPEG:\r\n " + data.substr(0, 74) + u"\r\n " +
                                  data.substr(74, 74) + u"\r\n QQ\r\nEND:VCARD";
  // Only the end of the text is compared, from the PHOTO line through END:VCARD.
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
}

// The string is the file's text.
TEST(Writer, ContactsAreFollowedByCrLfInFilesAndStrings) {
  // REV is fixed on both contacts, so the stream output and the string output, made at different
  // moments, stay equal.
  TvCard card;
  card.vContacts().Add().SetUpdated(1);
  card.vContacts().Add().SetUpdated(1);
  std::ostringstream out;
  card.SaveToStream(out);
  // Each contact ends in CR LF, so two cards meet as "END:VCARD\r\nBEGIN:VCARD" and the text ends
  // in CR LF; a card with no contacts writes no bytes.
  EXPECT_NE(out.str().find("END:VCARD\r\nBEGIN:VCARD"), std::string::npos);
  EXPECT_EQ(out.str().substr(out.str().size() - 11), "END:VCARD\r\n");
  // SaveToString must give the same text as SaveToStream, compared as UTF-8.
  EXPECT_EQ(test::Utf8(card.SaveToString()), out.str());
  TvCard empty;
  std::ostringstream none;
  empty.SaveToStream(none);
  EXPECT_EQ(none.str(), "");
}

// Contacts as the window fills them (names, prefix, company, title, a cell
// phone, an e-mail, an address with street, city and postal code), as the
// file's bytes.
TEST(Writer, WindowContactsAsFileBytes) {
  TvCard card;
  // Adds a contact with a fixed REV, so the expected bytes can hold it.
  auto add = [&](TvCardVersion version, std::u16string first, std::u16string last) -> TvContact& {
    TvContact& c = card.vContacts().Add();
    c.SetvCardVersion(version);
    c.SetUpdated(test::Date(2020, 12, 26, 20, 39, 28));
    c.SetFirstName(std::move(first));
    c.SetLastName(std::move(last));
    return c;
  };
  // A 3.0 contact: plain UTF-8, FN built from the prefix, first name and last name, the company's
  // comma escaped, and the untyped address and e-mail written as HOME.
  TvContact& zoe = add(vv30, u"Zoé", u"Müller");
  zoe.SetNamePrefix(u"Dr");
  zoe.SetCompany(u"Société Générale, SA");
  zoe.SetJobTitle(u"Chef");
  TvAddress& a = zoe.Addresses().Add();
  a.SetStreet(u"12 rue de l'Église");
  a.SetPostCode(u"45000");
  a.SetCity(u"Orléans");
  TvPhone& cell = zoe.PhoneNumbers().Add();
  cell.SetPhoneType({ptCell});
  cell.SetPhoneNumber(u"+33 6 12");
  zoe.Emails().Add().SetEmailAddress(u"zoe@example.fr");
  // A 2.1 contact in Greek: N, FN and ADR go out as quoted-printable UTF-8 in lines of at most 76
  // octets with soft line breaks; the phone has a type but no number, so its line is "TEL;CELL:".
  TvContact& nikos = add(vv21, u"Νίκος", u"Παπαδόπουλος");
  TvAddress& b = nikos.Addresses().Add();
  b.SetStreet(u"Οδός Αθηνάς 1");
  b.SetPostCode(u"105 51");
  b.SetCity(u"Αθήνα");
  nikos.PhoneNumbers().Add().SetPhoneType({ptCell});
  nikos.Emails().Add().SetEmailAddress(u"nikos@example.gr");
  std::ostringstream out;
  card.SaveToStream(out);
  EXPECT_EQ(out.str(),
            "BEGIN:VCARD\r\n"
            "VERSION:3.0\r\n"
            "N:Müller;Zoé;;Dr;\r\n"
            "FN:Dr Zoé Müller\r\n"
            "ORG:Société Générale\\, SA\r\n"
            "TITLE:Chef\r\n"
            "REV:2020-12-26T20:39:28Z\r\n"
            "ADR;TYPE=HOME:;;12 rue de l'Église;Orléans;;45000;\r\n"
            "TEL;TYPE=CELL:+33 6 12\r\n"
            "EMAIL;TYPE=INTERNET;TYPE=HOME:zoe@example.fr\r\n"
            "END:VCARD\r\n"
            "BEGIN:VCARD\r\n"
            "VERSION:2.1\r\n"
            "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=CE=A0=CE=B1=CF=80=CE=B1=CE=B4=\r\n"
            "=CF=8C=CF=80=CE=BF=CF=85=CE=BB=CE=BF=CF=82;=CE=9D=CE=AF=CE=BA=CE=BF=CF=82;;=\r\n"
            ";\r\n"
            "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=CE=9D=CE=AF=CE=BA=CE=BF=CF=82=\r\n"
            "=20=CE=A0=CE=B1=CF=80=CE=B1=CE=B4=CF=8C=CF=80=CE=BF=CF=85=CE=BB=CE=BF=CF=82\r\n"
            "REV:2020-12-26T20:39:28Z\r\n"
            "ADR;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE;HOME:;;=CE=9F=CE=B4=CF=8C=CF=82=\r\n"
            "=20=CE=91=CE=B8=CE=B7=CE=BD=CE=AC=CF=82 1;=CE=91=CE=B8=CE=AE=CE=BD=CE=B1;;=\r\n"
            "105 51;\r\n"
            "TEL;CELL:\r\n"
            "EMAIL;INTERNET;HOME:nikos@example.gr\r\n"
            "END:VCARD\r\n");
}

// ---- addresses: plain UTF-8 in 3.0 and 4.0, quoted-printable UTF-8 in 2.1 ----

struct AddressCase {
  const char* name;
  TvCardVersion version;
  std::u16string street, city;
  std::u16string lines;  // whole lines of the text, the last without its CR LF
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class WriterAddress : public testing::TestWithParam<AddressCase> {};

// Each case writes one address with the given street and city and the post code 45000, then looks
// for the expected lines.
TEST_P(WriterAddress, Lines) {
  const auto& c = GetParam();
  const std::u16string text = Write(c.version, [&](TvContact& contact) {
    TvAddress& a = contact.Addresses().Add();
    a.SetStreet(c.street);
    a.SetCity(c.city);
    a.SetPostCode(u"45000");
  });
  EXPECT_TRUE(HasLine(text, c.lines)) << test::Utf8(text);
}

// In AccentsIn21 the first line reaches 76 octets with its soft break, and the 'a' before that
// break is written as =61 so the break falls right after an encoded byte. The line break cases
// show CR LF, CR and LF each written as one break: \n in 3.0 and 4.0, =0D=0A in 2.1.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriterAddress,
    testing::Values(
        AddressCase{"AccentsIn30", vv30, u"Rue de l'Église", u"Orléans",
                    u"ADR;TYPE=HOME:;;Rue de l'Église;Orléans;;45000;"},
        AddressCase{"CyrillicIn40", vv40, u"Тверская", u"Москва",
                    u"ADR;TYPE=HOME:;;Тверская;Москва;;45000;"},
        // Escaped like every component; each line break (CR LF, CR, LF) one
        // escaped line break.
        AddressCase{"EscapesAndLineBreaksIn30", vv30, u"a;b,c\\d\r\ne\rf\ng", u"",
                    u"ADR;TYPE=HOME:;;a\\;b\\,c\\\\d\\ne\\nf\\ng;;;45000;"},
        AddressCase{"LineBreaksIn40", vv40, u"Bât. B\r\n12 rue", u"",
                    u"ADR;TYPE=HOME:;;Bât. B\\n12 rue;;;45000;"},
        AddressCase{"AsciiStaysPlainIn21", vv21, u"12 Main St", u"Paris",
                    u"ADR;HOME:;;12 Main St;Paris;;45000;"},
        // Every component as UTF-8 bytes, the city's too.
        AddressCase{"AccentsIn21", vv21, u"Église", u"Orléans",
                    u"ADR;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE;HOME:;;=C3=89glise;Orl=C3=A9=61=\r\n"
                    u"ns;;45000;"},
        AddressCase{"EuroIn21", vv21, u"5 €", u"",
                    u"ADR;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE;HOME:;;5 =E2=82=AC;;;45000;"},
        AddressCase{"LineBreakIn21", vv21, u"a\r\nb\nc", u"",
                    u"ADR;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE;HOME:;;a=0D=0Ab=0D=0Ac;;;45000;"},
        // Escaped before it is encoded: the escapes stay readable bytes.
        AddressCase{"EscapedThenEncodedIn21", vv21, u"É;\\", u"a=b",
                    u"ADR;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE;HOME:;;=C3=89\\;\\\\;a=3Db;;45000;"}),
    [](const auto& instance) { return instance.param.name; });

// ---- the formatted name ----

struct FormattedNameCase {
  const char* name;
  std::function<void(TvContact&)> fill;
  std::u16string line;
};

void PrintTo(const FormattedNameCase& c, std::ostream* os) { *os << c.name; }

class WriterFormattedName : public testing::TestWithParam<FormattedNameCase> {};

// A blank full name is replaced by the first of these that is not blank: the name parts, trimmed
// and joined by single spaces; the company; the first e-mail; the first phone number. When all are
// blank, FN is empty.
TEST_P(WriterFormattedName, IsNeverEmptyOrPadded) {
  const std::u16string text = Write(vv30, GetParam().fill);
  EXPECT_TRUE(HasLine(text, GetParam().line)) << test::Utf8(text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterFormattedName,
    testing::Values(
        FormattedNameCase{"FamilyNameOnly", [](TvContact& c) { c.SetLastName(u"Lefèvre"); },
                          u"FN:Lefèvre"},
        FormattedNameCase{"GivenNameOnly", [](TvContact& c) { c.SetFirstName(u"Ann"); }, u"FN:Ann"},
        FormattedNameCase{"EveryPartTrimmedInOrder",
                          [](TvContact& c) {
                            // Blanks and tabs around each part are trimmed.
                            c.SetNamePrefix(u" Dr ");
                            c.SetFirstName(u"Ann\t");
                            c.SetMiddleName(u" Marie");
                            c.SetLastName(u" Lee ");
                            c.SetNameSuffix(u"Jr ");
                          },
                          u"FN:Dr Ann Marie Lee Jr"},
        FormattedNameCase{"BlankPartsLeftOut",
                          [](TvContact& c) {
                            c.SetNamePrefix(u"  ");
                            c.SetFirstName(u"Ann");
                            // A part holding only CR LF counts as blank and adds no extra space.
                            c.SetMiddleName(u"\r\n");
                            c.SetLastName(u"Lee");
                          },
                          u"FN:Ann Lee"},
        FormattedNameCase{"BlankFullNameGivesTheParts",
                          [](TvContact& c) {
                            c.SetFullName(u" \t ");
                            c.SetLastName(u"Lee");
                          },
                          u"FN:Lee"},
        FormattedNameCase{"CompanyWithoutName",
                          [](TvContact& c) {
                            // The company is trimmed, its comma escaped, and it is chosen over the
                            // e-mail.
                            c.SetCompany(u" Acme, Inc ");
                            c.Emails().Add().SetEmailAddress(u"a@b");
                          },
                          u"FN:Acme\\, Inc"},
        FormattedNameCase{"FirstEmailThatIsNotBlank",
                          [](TvContact& c) {
                            c.SetCompany(u"  ");
                            // A blank e-mail is skipped; the next one is trimmed and chosen over
                            // the phone.
                            c.Emails().Add().SetEmailAddress(u" ");
                            c.Emails().Add().SetEmailAddress(u" ann@example.org ");
                            c.PhoneNumbers().Add().SetPhoneNumber(u"555");
                          },
                          u"FN:ann@example.org"},
        FormattedNameCase{"FirstPhoneThatIsNotBlank",
                          [](TvContact& c) {
                            // A phone with no number is skipped.
                            c.PhoneNumbers().Add();
                            c.PhoneNumbers().Add().SetPhoneNumber(u"+33 6 12");
                          },
                          u"FN:+33 6 12"},
        FormattedNameCase{"NothingAtAll", [](TvContact&) {}, u"FN:"}),
    [](const auto& instance) { return instance.param.name; });

// ---- the identifier ----

TEST(Writer, IdentifierIsWrittenAsItIsAndFolded) {
  // UID is written as it is, with no escaping even in 2.1, and folded like any other line.
  const std::u16string urn = u"urn:uuid:0f8fad5b-d9cb-469f-a165-70867728950e";
  EXPECT_TRUE(HasLine(Write(vv40, [&](TvContact& c) { c.SetID(urn); }), u"UID:" + urn));
  EXPECT_TRUE(HasLine(Write(vv21, [&](TvContact& c) { c.SetID(u"a,b;c\\d"); }), u"UID:a,b;c\\d"));
  // "urn:uuid:" and the 36-character uuid make 45 characters; "UID:" plus 45 plus 26 fills the
  // first line's 75 octets, so the fold comes after urn.substr(0, 26).
  const std::u16string text = Write(vv30, [&](TvContact& c) { c.SetID(urn + urn); });
  EXPECT_TRUE(HasLine(text, u"UID:" + urn + urn.substr(0, 26) + u"\r\n " + urn.substr(26)))
      << test::Utf8(text);
}

// ---- line breaks in values written unencoded ----

TEST(Writer, LineBreaksInPlainValuesBecomeBlanks) {
  // In 3.0, each line break in these plain values becomes one blank, a CR LF pair included:
  // "Lee\r\nX" is written as "Lee X".
  const std::u16string text = Write(vv30, [](TvContact& c) {
    c.SetLastName(u"Lee\r\nX");
    c.SetFirstName(u"Ann\rB");
    c.SetFullName(u"Ann\nLee");
    c.SetID(u"1\n2");
    c.SetNickName(u"n\nn");
    c.SetCompany(u"Acme\nX");
    c.SetJobTitle(u"t\nt");
    c.SetProfession(u"p\np");
    c.SetWebsiteURL(u"u\nu");
    c.SetSource(u"s\ns");
    c.SetTimeZone(u"z\nz");
    c.SetSortString(u"o\no");
    c.Categories().Add(u"c\nc");
    c.PhoneNumbers().Add().SetPhoneNumber(u"1\r\n2");
    c.Emails().Add().SetEmailAddress(u"a@\nb");
    TvSocialItem& s = c.SocialProfile().Add();
    s.SetService(u"x\ny");
    s.SetUser(u"u\nv");
    s.SetURI(u"p\nq");
  });
  // N shows that both the CR LF and the lone CR become one blank; FN is the full name as set, with
  // its LF replaced.
  for (std::u16string_view line :
       {u"N:Lee X;Ann B;;;", u"FN:Ann Lee", u"UID:1 2", u"NICKNAME:n n", u"ORG:Acme X", u"TITLE:t t",
        u"ROLE:p p", u"URL;WORK:u u", u"SOURCE:s s", u"TZ:z z", u"SORT-STRING:o o",
        u"CATEGORIES:c c", u"TEL:1 2", u"EMAIL;TYPE=INTERNET;TYPE=HOME:a@ b",
        u"X-SOCIALPROFILE;type=x y;x-user=u v:p q"})
    EXPECT_TRUE(HasLine(text, line)) << test::Utf8(line) << "\n" << test::Utf8(text);
}

// ---- the shape of every line ----

// Texts that fill several lines, with characters of 1 to 4 octets of UTF-8
// (and a lone surrogate, written as U+FFFD) at every place a fold can fall.
std::vector<std::u16string> LongTexts() {
  // In UTF-8 the first four pieces take 2, 3, 4 and 1 octets, the lone surrogate takes 3 as
  // U+FFFD, and the last puts a two-octet letter beside characters that must be escaped.
  const std::u16string pieces[] = {u"é", u"東", u"😀", u"a", u"\xD800", u"Ж;,\\ "};
  std::vector<std::u16string> texts;
  for (const auto& piece : pieces) {
    // Padding with 0 to 3 'x's shifts each piece by one octet per text, so every piece reaches
    // every offset relative to a fold; 6 pieces times 4 paddings give 24 texts.
    for (size_t pad = 0; pad < 4; ++pad) {
      std::u16string text(pad, u'x');
      while (text.size() < 200) text += piece + u"é😀a";
      texts.push_back(text);
    }
  }
  return texts;
}

class WriterLineShape : public testing::TestWithParam<TvCardVersion> {};

// Writes one contact per long text, with the text in many fields and a 300-character photo text,
// then checks the raw bytes line by line and reads them back.
TEST_P(WriterLineShape, EveryLineEndsCrLfAndFits) {
  const TvCardVersion version = GetParam();
  TvCard card;
  for (const std::u16string& text : LongTexts()) {
    TvContact& c = card.vContacts().Add();
    c.SetvCardVersion(version);
    c.SetUpdated(1);
    c.SetID(text);
    c.SetFirstName(text);
    c.SetLastName(text);
    c.SetCompany(text);
    c.SetJobTitle(text);
    c.Note().Add(text);
    c.Note().Add(text);
    c.PhoneNumbers().Add().SetPhoneNumber(text);
    c.Emails().Add().SetEmailAddress(text);
    TvAddress& a = c.Addresses().Add();
    a.SetStreet(text + u"\r\n" + text);
    a.SetCity(text);
    a.MailingLabel().Add(text);
    c.SetPhotoStr(std::u16string(300, u'Q'));
  }
  std::ostringstream out;
  card.SaveToStream(out);
  const std::string bytes = out.str();
  ASSERT_GE(bytes.size(), 2u);
  ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  // True while the lines belong to a quoted-printable value, from its first line through each line
  // that follows a soft line break.
  bool inQuotedPrintable = false;
  size_t lines = 0;
  // Lines are split at CR LF, so any CR or LF left inside a line is a bare one.
  for (size_t start = 0; start < bytes.size(); ++lines) {
    const size_t end = bytes.find("\r\n", start);
    const std::string line = bytes.substr(start, end - start);
    start = end + 2;
    ASSERT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a bare CR or LF in line " << lines;
    if (version == vv21) {
      // A quoted-printable value: its first line declares it, the others
      // follow a soft line break.
      const std::string params = line.substr(0, line.find(':'));
      // Only the text before the first ':' is searched, so a value holding the word does not start
      // the mode.
      if (!inQuotedPrintable) inQuotedPrintable = params.find("QUOTED-PRINTABLE") != std::string::npos;
      if (inQuotedPrintable) {
        // The limit of 76 includes the '=' of a soft line break; other 2.1 lines are not
        // length-checked here.
        EXPECT_LE(line.size(), 76u) << line;
        EXPECT_TRUE(IsValidUtf8(line) && FromUtf8(line).find_first_of(u"\u0080\uFFFD") == std::u16string::npos)
            << "not ASCII: " << line;
        // A line ending in '=' is followed by another line of the same value, and any other line
        // ends the value.
        inQuotedPrintable = !line.empty() && line.back() == '=';
      }
    } else {
      // 3.0 and 4.0 fold at 75 octets, and each line must be valid UTF-8 on its own, so a fold
      // never splits a character.
      EXPECT_LE(line.size(), 75u) << line;
      EXPECT_TRUE(IsValidUtf8(line)) << "a character cut by a fold: " << line;
    }
  }
  // Folds and soft line breaks undone, everything reads back.
  TvCard back;
  // Reading back must undo the folds and soft line breaks.
  test::ReadText(back, bytes);
  ASSERT_EQ(back.vContacts().Count(), card.vContacts().Count());
  for (int i = 0; i < card.vContacts().Count(); ++i) {
    const TvContact& w = card.vContacts().GetvContact(i);
    const TvContact& r = back.vContacts().GetvContact(i);
    // The lone surrogate is written as U+FFFD, so the expected text goes through the same UTF-8
    // conversion.
    const std::u16string text = FromUtf8(ToUtf8(w.LastName()));  // a lone surrogate is U+FFFD
    EXPECT_EQ(test::Utf8(r.LastName()), test::Utf8(text)) << i;
    EXPECT_EQ(test::Utf8(r.Company()), test::Utf8(text)) << i;
    // The street's CR LF comes back as LF.
    EXPECT_EQ(test::Utf8(r.Addresses().GetItem(0).Street()), test::Utf8(text + u"\n" + text)) << i;
    // The note's text is its lines, each followed by CR LF, the last one included.
    EXPECT_EQ(test::Utf8(r.Note().Text()), test::Utf8(text + u"\r\n" + text + u"\r\n")) << i;
    EXPECT_EQ(r.PhotoStr(), w.PhotoStr()) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, WriterLineShape, testing::Values(vv21, vv30, vv40),
                         [](const auto& instance) { return "V" + std::to_string(int(instance.param)); });

// A fold never puts "END:VCARD" or "BEGIN:VCARD" (blanks and case aside)
// at the start of a line: the reader takes such an indented line for the
// card's end or start. Values of every length put the text at every place
// near a fold; each card reads back whole, its lines within 75 octets.
TEST(Writer, AFoldNeverBeginsALineWithACardsEndOrStart) {
  // Only 3.0 and 4.0 run here. The markers are the card's end and start in upper case, an end in
  // lower case with blanks around the colon, and an end led by blanks.
  for (const TvCardVersion version : {vv30, vv40}) {
    for (const std::u16string marker : {u"END:VCARD", u"end : vcard", u"BEGIN:VCARD", u"  END:VCARD"}) {
      // "FN:" takes 3 octets, so the marker starts at octet 3 + k, from 58 to 82, which puts it on
      // both sides of the 75-octet fold.
      for (size_t k = 55; k < 80; ++k) {
        const std::u16string name = std::u16string(k, u'x') + marker + u" Jr";
        const std::u16string text = Write(version, [&](TvContact& c) {
          c.SetFullName(name);
          c.SetID(u"uid-1");
        });
        TvCard back;
        test::ReadText(back, ToUtf8(text));
        ASSERT_EQ(back.vContacts().Count(), 1) << k;
        // The full name must read back whole, and the UID after it must still fall in the same
        // card.
        EXPECT_EQ(test::Utf8(back.vContacts().GetvContact(0).FullName()), test::Utf8(name)) << k;
        EXPECT_EQ(back.vContacts().GetvContact(0).ID(), u"uid-1") << k;
        for (size_t start = 0; start < text.size();) {
          // The last line has no CR LF, so find gives npos and min clamps the end to the text's
          // size.
          const size_t end = std::min(text.find(u"\r\n", start), text.size());
          EXPECT_LE(ToUtf8(text.substr(start, end - start)).size(), 75u);
          start = end + 2;
        }
      }
    }
  }
}

// A date-time the writer can't spell is named in its message with "." as the
// decimal point, whatever numeric locale the process is in.
TEST(Writer, AnInvalidDateTimeIsNamedTheSameUnderADecimalCommaLocale) {
  // setlocale's result is copied into a std::string, because the next call may overwrite the
  // buffer it points to.
  const std::string before = setlocale(LC_NUMERIC, nullptr);
  // de_DE uses a decimal comma, so number formatting that follows the locale would give
  // "2,5e+300".
  ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "scripts/bootstrap installs locales-all";
  TvCard card;
  // 2.5e300 lies far beyond any date the writer can spell, so writing REV throws.
  card.vContacts().Add().SetUpdated(2.5e300);
  try {
    card.SaveToString();
    ADD_FAILURE() << "no error";
  } catch (const EvCardError& e) {
    EXPECT_STREQ(e.what(), "Invalid date-time value 2.5e+300");
  }
  // The old numeric locale is restored for later tests.
  setlocale(LC_NUMERIC, before.c_str());
}

}  // namespace
}  // namespace tabulon
