// The spellings of Apple's, Google's and Outlook's own exports: for each
// field, the exact lines written in each dialect, and every property name
// and parameter of them spelled as in the cards that address book itself
// exports (the reference cards). What is written is read back by our
// reader as it was meant.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ReferenceCards.h"
#include "VCardTestSupport.h"
#include "vcard/Card.h"
#include "vcard/Writer.h"

namespace tabulon {
namespace {

TvContact& Base(TvCard& card, TvCardVersion version) {
  TvContact& c = card.vContacts().Add();
  c.SetvCardVersion(version);
  c.SetUpdated(test::Date(2020, 1, 2, 3, 4, 5));
  c.SetFullName(u"Ann");
  return c;
}

std::string Write(TvDialect dialect, TvCardVersion version,
                  const std::function<void(TvContact&)>& fill) {
  TvCard card;
  TvContact& c = Base(card, version);
  fill(c);
  return test::Utf8(ContactToString(card, c, dialect));
}

// The lines of `text` that `base` does not hold, each with its CR LF.
std::vector<std::string> LinesAdded(const std::string& text, const std::string& base) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    end = end == std::string::npos ? text.size() : end + 2;
    std::string line = text.substr(start, end - start);
    if (base.find(line) == std::string::npos || line == "\r\n") lines.push_back(line);
    start = end;
  }
  return lines;
}

TvPhone& AddPhone(TvContact& c, TvPhoneTypes kinds, TvFieldType place = ftOther,
                  bool preferred = false) {
  TvPhone& phone = c.PhoneNumbers().Add();
  phone.SetPhoneNumber(u"+33 1 44");
  phone.SetPhoneType(kinds);
  phone.SetFieldType(place);
  phone.SetFieldTypeWritten(place != ftOther);
  phone.SetPreferred(preferred);
  return phone;
}

void AddEmail(TvContact& c, TvFieldType place, bool preferred) {
  TvEmail& email = c.Emails().Add();
  email.SetEmailAddress(u"ann@example.com");
  email.SetEmailType(place);
  email.SetPreferred(preferred);
}

void AddAddress(TvContact& c, TvFieldType place, bool preferred) {
  TvAddress& a = c.Addresses().Add();
  a.SetStreet(u"1 Main St");
  a.SetCity(u"Austin");
  a.SetAddressType(place);
  a.SetPreferred(preferred);
}

void AddWebsite(TvContact& c, TvFieldType place) {
  TvWebsite& w = c.Websites().Add();
  w.SetURL(u"http://ann.example");
  w.SetURLType(place);
}

void SetJpegPhoto(TvContact& c) {
  c.SetPhotoStr(u"/9j/4AAQ");
  c.SetPhotoType(itJPEG);
}

constexpr auto kApple = {"John_Doe_IPHONE.vcf", "John_Doe_MAC_ADDRESS_BOOK.vcf"};
constexpr auto kGoogle = {"John_Doe_GMAIL.vcf", "gmail-single.vcf", "gmail-single2.vcf"};
constexpr auto kOutlook = {"outlook-2003.vcf", "outlook-2007.vcf", "John_Doe_MS_OUTLOOK.vcf"};
constexpr std::initializer_list<const char*> kNotInTheirCards = {};

struct DialectCase {
  const char* name;
  TvDialect dialect;
  std::function<void(TvContact&)> fill;
  std::vector<std::string> lines;  // what the field adds, each line with CR LF
  // The cards whose spellings the lines take; none where that address book
  // exports no such field in them (the line is then checked exactly alone).
  std::initializer_list<const char*> reference;
};

void PrintTo(const DialectCase& c, std::ostream* os) { *os << c.name; }

class DialectSpelling : public testing::TestWithParam<DialectCase> {};

TEST_P(DialectSpelling, IsTheAddressBooksOwn) {
  const DialectCase& c = GetParam();
  const TvCardVersion version = c.dialect == TvDialect::Outlook ? vv21 : vv30;
  const std::string base = Write(c.dialect, version, [](TvContact&) {});
  const std::vector<std::string> lines = LinesAdded(Write(c.dialect, version, c.fill), base);
  EXPECT_EQ(lines, c.lines);
  if (c.reference.size() == 0) return;
  for (const std::string& line : lines) {
    if (line == "\r\n" || line[0] == ' ') continue;  // a photo's base64 lines
    EXPECT_TRUE(test::SpelledAsIn(line, c.reference));
  }
}

const DialectCase kDialectCases[] = {
    // Apple: "type=" parameters, one word each, "pref" in lower case.
    {"AppleMobilePreferred", TvDialect::Apple,
     [](TvContact& c) { AddPhone(c, {ptCell, ptVoice}, ftOther, true); },
     {"TEL;type=CELL;type=VOICE;type=pref:+33 1 44\r\n"}, kApple},
    {"AppleHomeFax", TvDialect::Apple, [](TvContact& c) { AddPhone(c, {ptFax}, ftHome); },
     {"TEL;type=HOME;type=FAX:+33 1 44\r\n"}, kApple},
    {"AppleWorkPhone", TvDialect::Apple, [](TvContact& c) { AddPhone(c, {ptVoice}, ftWork); },
     {"TEL;type=WORK;type=VOICE:+33 1 44\r\n"}, kApple},
    {"ApplePager", TvDialect::Apple, [](TvContact& c) { AddPhone(c, {ptPager}); },
     {"TEL;type=PAGER:+33 1 44\r\n"}, kApple},
    {"AppleWorkEmail", TvDialect::Apple, [](TvContact& c) { AddEmail(c, ftWork, true); },
     {"EMAIL;type=INTERNET;type=WORK;type=pref:ann@example.com\r\n"}, kApple},
    {"AppleHomeAddress", TvDialect::Apple, [](TvContact& c) { AddAddress(c, ftHome, true); },
     {"ADR;type=HOME;type=pref:;;1 Main St;Austin;;;\r\n"}, kApple},
    {"AppleBirthday", TvDialect::Apple,
     [](TvContact& c) { c.SetBirthDate({1980, 3, 22}); },
     {"BDAY;value=date:1980-03-22\r\n"}, kApple},
    // Apple's own form of a birthday without a year: the leap year 1604,
    // named as the year to leave out (29 February must exist in it).
    {"AppleBirthdayWithoutYear", TvDialect::Apple,
     [](TvContact& c) { c.SetBirthDate({0, 2, 29}); },
     {"BDAY;X-APPLE-OMIT-YEAR=1604:1604-02-29\r\n"}, kNotInTheirCards},
    {"AppleAnniversary", TvDialect::Apple,
     [](TvContact& c) { c.SetAnniversary({1975, 3, 1}); },
     {"item1.X-ABDATE:1975-03-01\r\n", "item1.X-ABLabel:_$!<Anniversary>!$_\r\n"}, kGoogle},
    {"ApplePhoto", TvDialect::Apple, SetJpegPhoto,
     {"PHOTO;ENCODING=b;TYPE=JPEG:\r\n", " /9j/4AAQ\r\n"}, kApple},
    {"AppleHomePage", TvDialect::Apple, [](TvContact& c) { AddWebsite(c, ftHome); },
     {"URL;type=HOME:http://ann.example\r\n"}, kNotInTheirCards},
    // Google: "TYPE=" parameters, one word each.
    {"GoogleMobile", TvDialect::Google, [](TvContact& c) { AddPhone(c, {ptCell}); },
     {"TEL;TYPE=CELL:+33 1 44\r\n"}, kGoogle},
    {"GoogleHomeFax", TvDialect::Google, [](TvContact& c) { AddPhone(c, {ptFax}, ftHome); },
     {"TEL;TYPE=HOME;TYPE=FAX:+33 1 44\r\n"}, kGoogle},
    {"GoogleWorkFax", TvDialect::Google, [](TvContact& c) { AddPhone(c, {ptFax}, ftWork); },
     {"TEL;TYPE=WORK;TYPE=FAX:+33 1 44\r\n"}, kGoogle},
    {"GoogleWorkPhone", TvDialect::Google, [](TvContact& c) { AddPhone(c, {}, ftWork); },
     {"TEL;TYPE=WORK:+33 1 44\r\n"}, kGoogle},
    {"GoogleOtherPhone", TvDialect::Google, [](TvContact& c) { AddPhone(c, {}); },
     {"TEL:+33 1 44\r\n"}, kGoogle},
    {"GoogleHomeEmail", TvDialect::Google, [](TvContact& c) { AddEmail(c, ftHome, false); },
     {"EMAIL;TYPE=INTERNET;TYPE=HOME:ann@example.com\r\n"}, kGoogle},
    {"GoogleWorkAddress", TvDialect::Google, [](TvContact& c) { AddAddress(c, ftWork, false); },
     {"ADR;TYPE=WORK:;;1 Main St;Austin;;;\r\n"}, kGoogle},
    {"GoogleBirthday", TvDialect::Google, [](TvContact& c) { c.SetBirthDate({1980, 3, 22}); },
     {"BDAY:1980-03-22\r\n"}, kGoogle},
    {"GoogleAnniversary", TvDialect::Google,
     [](TvContact& c) { c.SetAnniversary({1975, 3, 1}); },
     {"item1.X-ABDATE:1975-03-01\r\n", "item1.X-ABLabel:_$!<Anniversary>!$_\r\n"}, kGoogle},
    {"GoogleWorkSite", TvDialect::Google, [](TvContact& c) { c.SetWebsiteURL(u"http://a.example"); },
     {"URL;TYPE=WORK:http://a.example\r\n"}, kGoogle},
    // Outlook (2.1): bare words, where before what; EMAIL;PREF;INTERNET.
    {"OutlookWorkPhone", TvDialect::Outlook, [](TvContact& c) { AddPhone(c, {ptVoice}, ftWork); },
     {"TEL;WORK;VOICE:+33 1 44\r\n"}, kOutlook},
    {"OutlookMobile", TvDialect::Outlook, [](TvContact& c) { AddPhone(c, {ptCell, ptVoice}); },
     {"TEL;CELL;VOICE:+33 1 44\r\n"}, kOutlook},
    {"OutlookWorkFax", TvDialect::Outlook, [](TvContact& c) { AddPhone(c, {ptFax}, ftWork); },
     {"TEL;WORK;FAX:+33 1 44\r\n"}, kOutlook},
    {"OutlookEmail", TvDialect::Outlook, [](TvContact& c) { AddEmail(c, ftWork, true); },
     {"EMAIL;PREF;INTERNET:ann@example.com\r\n"}, kOutlook},
    {"OutlookWorkAddress", TvDialect::Outlook,
     [](TvContact& c) {
       AddAddress(c, ftWork, true);
       c.Addresses().GetItem(0).MailingLabel().Add(u"1 Main St");
     },
     {"ADR;WORK;PREF:;;1 Main St;Austin;;;\r\n",
      "LABEL;WORK;PREF;ENCODING=QUOTED-PRINTABLE:1 Main St=0D=0A\r\n"},
     kOutlook},
    {"OutlookSites", TvDialect::Outlook,
     [](TvContact& c) {
       c.SetWebsiteURL(u"http://a.example");
       AddWebsite(c, ftHome);
     },
     {"URL;WORK:http://a.example\r\n", "URL;HOME:http://ann.example\r\n"}, kOutlook},
    {"OutlookBirthday", TvDialect::Outlook, [](TvContact& c) { c.SetBirthDate({1980, 3, 21}); },
     {"BDAY:19800321\r\n"}, kOutlook},
    {"OutlookAnniversary", TvDialect::Outlook,
     [](TvContact& c) { c.SetAnniversary({2012, 8, 1}); }, {"X-MS-ANNIVERSARY:20120801\r\n"},
     kOutlook},
    // 2.1 ends base64 with an empty line.
    {"OutlookPhoto", TvDialect::Outlook, SetJpegPhoto,
     {"PHOTO;TYPE=JPEG;ENCODING=BASE64:\r\n", " /9j/4AAQ\r\n", "\r\n"}, kOutlook},
    // Outlook writes a value of several lines quoted-printable, its line
    // breaks =0D=0A, and names the charset of one outside ASCII: UTF-8,
    // which Outlook reads only when named (its own cards here are ASCII).
    {"OutlookNote", TvDialect::Outlook, [](TvContact& c) { c.Note().SetText(u"One\nTwo"); },
     {"NOTE;ENCODING=QUOTED-PRINTABLE:One=0D=0ATwo\r\n"}, kOutlook},
    {"OutlookNoteOutsideAscii", TvDialect::Outlook,
     [](TvContact& c) { c.Note().SetText(u"Zoé\nbis"); },
     {"NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Zo=C3=A9=0D=0Abis\r\n"}, kNotInTheirCards},
};

INSTANTIATE_TEST_SUITE_P(Dialects, DialectSpelling, testing::ValuesIn(kDialectCases),
                         [](const auto& p) { return std::string(p.param.name); });

// What each dialect writes, our reader reads back as it was meant.
TEST(DialectSpelling, OurReaderReadsEachDialectBack) {
  for (const TvDialect dialect : {TvDialect::Apple, TvDialect::Google, TvDialect::Outlook}) {
    SCOPED_TRACE(static_cast<int>(dialect));
    const TvCardVersion version = dialect == TvDialect::Outlook ? vv21 : vv30;
    TvCard card;
    TvContact& c = Base(card, version);
    AddPhone(c, {ptCell, ptVoice}, ftOther, true);
    AddPhone(c, {ptFax}, ftWork);
    AddEmail(c, ftOther, true);
    AddAddress(c, ftHome, false);
    c.SetBirthDate({1980, 3, 22});
    c.SetAnniversary({1975, 3, 1});
    TPicture photo;
    photo.SetImage(test::JpegBytes(), ikJPEG);
    c.SetPhoto(&photo);
    TvCard read;
    test::ReadText(read, test::Utf8(ContactToString(card, c, dialect)));
    ASSERT_EQ(read.vContacts().Count(), 1);
    const TvContact& r = read.vContacts().GetItem(0);
    EXPECT_EQ(r.FullName(), u"Ann");
    ASSERT_EQ(r.PhoneNumbers().Count(), 2);
    EXPECT_EQ(r.PhoneNumbers().GetItem(0).PhoneType(), (TvPhoneTypes{ptCell, ptVoice}));
    EXPECT_TRUE(r.PhoneNumbers().GetItem(0).Preferred());
    EXPECT_TRUE(r.PhoneNumbers().GetItem(1).PhoneType().Contains(ptFax));
    EXPECT_EQ(r.PhoneNumbers().GetItem(1).FieldType(), ftWork);
    ASSERT_EQ(r.Emails().Count(), 1);
    EXPECT_EQ(r.Emails().GetItem(0).EmailAddress(), u"ann@example.com");
    EXPECT_TRUE(r.Emails().GetItem(0).Preferred());
    ASSERT_EQ(r.Addresses().Count(), 1);
    EXPECT_EQ(r.Addresses().GetItem(0).AddressType(), ftHome);
    EXPECT_EQ(r.Addresses().GetItem(0).City(), u"Austin");
    EXPECT_EQ(r.BirthDate(), (TvDate{1980, 3, 22}));
    EXPECT_EQ(r.Anniversary(), (TvDate{1975, 3, 1}));
    EXPECT_EQ(r.Photo().Bytes(), test::JpegBytes());
  }
}

// Apple's birthday and anniversary without a year are read as such: the
// year it names as left out is no year of the contact's.
TEST(DialectSpelling, AppleDatesWithoutYearAreReadWithoutYear) {
  TvCard card;
  TvContact& c = Base(card, vv30);
  c.SetBirthDate({0, 3, 5});
  c.SetAnniversary({0, 2, 29});
  TvCard read;
  test::ReadText(read, test::Utf8(ContactToString(card, c, TvDialect::Apple)));
  ASSERT_EQ(read.vContacts().Count(), 1);
  EXPECT_EQ(read.vContacts().GetItem(0).BirthDate(), (TvDate{0, 3, 5}));
  EXPECT_EQ(read.vContacts().GetItem(0).Anniversary(), (TvDate{0, 2, 29}));
}

// A labelled date is the anniversary only when its own group's label
// says so; a year named as left out is dropped only when it is the date's.
TEST(DialectSpelling, LabelledDatesOfAddressBooks) {
  const struct {
    const char* lines;
    TvDate anniversary;
  } kCases[] = {
      {"item1.X-ABDATE:1975-03-01\r\nitem1.X-ABLabel:_$!<Anniversary>!$_\r\n", {1975, 3, 1}},
      {"item2.X-ABDATE:1975-03-01\r\nitem2.X-ABLabel:anniversary\r\n", {1975, 3, 1}},
      {"item1.X-ABDATE:1975-03-01\r\nitem2.X-ABLabel:_$!<Anniversary>!$_\r\n", {}},
      {"item1.X-ABDATE:1975-03-01\r\nitem1.X-ABLabel:_$!<Other>!$_\r\n", {}},
      {"item1.X-ABLabel:_$!<Anniversary>!$_\r\nitem1.X-ABDATE:1975-03-01\r\n", {}},
      {"item1.X-ABDATE;X-APPLE-OMIT-YEAR=1604:1604-03-01\r\n"
       "item1.X-ABLabel:_$!<Anniversary>!$_\r\n", {0, 3, 1}},
      {"item1.X-ABDATE;X-APPLE-OMIT-YEAR=1900:1604-03-01\r\n"
       "item1.X-ABLabel:_$!<Anniversary>!$_\r\n", {1604, 3, 1}},
      {"item1.X-ABDATE;X-APPLE-OMIT-YEAR=:1604-03-01\r\n"
       "item1.X-ABLabel:_$!<Anniversary>!$_\r\n", {1604, 3, 1}},
      {"item1.X-ABDATE:not a date\r\nitem1.X-ABLabel:_$!<Anniversary>!$_\r\n", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.lines);
    TvCard read;
    test::ReadText(read, std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\n") + c.lines +
                             "END:VCARD\r\n");
    ASSERT_EQ(read.vContacts().Count(), 1);
    EXPECT_EQ(read.vContacts().GetItem(0).Anniversary(), c.anniversary);
  }
}

}  // namespace
}  // namespace tabulon
