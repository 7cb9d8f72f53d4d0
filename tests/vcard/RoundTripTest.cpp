// What the writer writes, the reader reads back: every property the reader
// reads, in every version, for values vCard carries unescaped.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <tuple>
#include <vector>

#include "VCardTestSupport.h"
#include "vcard/Card.h"

namespace tabulon {
namespace {

// Builds one contact in `card` that fills every field ExpectSameReadBack compares, and returns a
// reference to it inside the card. The text comes in many scripts, with commas, colons,
// semicolons, equals signs and apostrophes that the writer must escape or encode. Besides the full
// entries it adds sparse ones: an address with only a type, phones with only a type or only a
// number, and e-mails with only a type. Empty values and non-default types therefore cross the
// write and read too.
TvContact& AddRichContact(TvCard& card, TvCardVersion version) {
  TvContact& c = card.vContacts().Add();
  c.SetvCardVersion(version);
  c.SetID(u"a1b2-c3");
  c.SetFirstName(u"Zoé");
  c.SetLastName(u"Müller-Łukasiewicz");
  c.SetMiddleName(u"Ἀλέξανδρος");
  c.SetNamePrefix(u"Dr");
  c.SetNameSuffix(u"Jr");
  c.SetFullName(u"Zoé Müller, PhD");
  c.SetNickName(u"Зоя");
  c.SetCompany(u"株式会社 Acme, Ltd");
  c.SetJobTitle(u"Chef de projet");
  c.SetProfession(u"محامية");
  // The URL mixes a non-ASCII host with a query holding "?", "=" and "&", which must come back
  // untouched in every version.
  c.SetWebsiteURL(u"https://zoé.example/~me?q=1&r=2");
  c.SetSource(u"ldap://x, y");
  // The colon matters in 4.0, where the sort string becomes a parameter of N and the writer quotes
  // it, as SortStringWithColonQuotedIn40 shows.
  c.SetSortString(u"Muller: Z");
  c.SetBirthDay(test::Date(1980, 1, 15));
  c.SetUpdated(test::Date(2020, 12, 26, 20, 39, 28));
  c.Categories().Add(u"Friends");
  c.Categories().Add(u"Old school");
  c.Categories().Add(u"Ελληνικά");
  c.Note().Add(u"First line, with comma");
  c.Note().Add(u"Deuxième ligne €");
  // Latitude and longitude are compared with exact double equality, so their decimal text must
  // read back to the same doubles.
  c.GeoLocation().SetLatitude(-33.8688);
  c.GeoLocation().SetLongitude(151.2093);
  TvAddress& home = c.Addresses().Add();
  home.SetPOBox(u"BP 12");
  home.SetNumber(u"Bât. B");
  home.SetStreet(u"12 rue de l'Église = centre");
  home.SetCity(u"Orléans");
  home.SetRegion(u"Centre-Val de Loire");
  home.SetPostCode(u"45000");
  home.SetCountry(u"France €");
  // Only the first address, phone and e-mail are preferred, so the read-back Preferred flags show
  // that each flag stays with its own entry.
  home.SetPreferred(true);
  // Two label lines with a colon and accents: 4.0 carries them in a parameter of ADR, the other
  // versions in a LABEL line.
  home.MailingLabel().Add(u"Attn: Zoé Müller");
  home.MailingLabel().Add(u"45000 Orléans");
  TvAddress& work = c.Addresses().Add();
  // In UTF-8 this street is far longer than a 75-octet line, so every version splits it by folds
  // or soft line breaks that the reader must undo without cutting a character.
  work.SetStreet(u"Тверская улица, дом 7, строение 2, подъезд 3, этаж 4, офис 5 (долгий адрес)");
  work.SetCity(u"Москва");
  work.SetCountry(u"Россия");
  work.SetAddressType(ftWork);
  // An address holding nothing but the Other type: all its components are empty, and it must still
  // come back as a third address of that type.
  c.Addresses().Add().SetAddressType(ftOther);
  TvPhone& cell = c.PhoneNumbers().Add();
  cell.SetPhoneNumber(u"+33 6 12 34 56 78");
  // Set as voice and cell; the writer spells phone types in its own fixed order, and the read-back
  // set must equal this one.
  cell.SetPhoneType({ptVoice, ptCell});
  cell.SetPreferred(true);
  // FromByte(0x7F) sets all seven phone types, the set that AllPhoneTypesInOrder spells out; this
  // phone has no number.
  c.PhoneNumbers().Add().SetPhoneType(TvPhoneTypes::FromByte(0x7F));
  c.PhoneNumbers().Add().SetPhoneType({ptTextPhone});
  // A number with no type set, whose default type must read back unchanged.
  c.PhoneNumbers().Add().SetPhoneNumber(u"555");
  TvEmail& email = c.Emails().Add();
  email.SetEmailAddress(u"zoe@example.org");
  email.SetPreferred(true);
  // E-mails with a type but no address still count as entries, so the e-mail counts must match.
  c.Emails().Add().SetEmailType(ftWork);
  c.Emails().Add().SetEmailType(ftOther);
  TvSocialItem& s = c.SocialProfile().Add();
  s.SetService(u"twitter");
  s.SetUser(u"zoé:1");
  s.SetURI(u"https://twitter.com/zoe");
  TPicture picture;
  // 500 bytes with a PNG signature from the test helper, long enough for the encoded photo to span
  // several lines.
  picture.SetImage(test::PngBytes(500), ikPNG);
  c.SetPhoto(&picture);
  return c;
}

// Compares the read-back contact b with the written contact a, field by field; a's values are the
// expected side of every check. Text is compared as UTF-8, so a mismatch prints readable
// characters. Each list's count is checked with ASSERT_EQ before its loop, so GetItem(i) stays in
// range on both sides and a wrong count stops the test.
void ExpectSameReadBack(const TvContact& a, const TvContact& b) {
  EXPECT_EQ(b.vCardVersion(), a.vCardVersion());
  // Pointers to TvContact's text getters, each called on both contacts; PhotoStr is among them, so
  // the encoded photo text must match as well as the bytes compared below.
  for (auto text : {&TvContact::ID, &TvContact::FirstName, &TvContact::LastName, &TvContact::MiddleName,
                    &TvContact::NamePrefix, &TvContact::NameSuffix, &TvContact::FullName,
                    &TvContact::NickName, &TvContact::Company, &TvContact::JobTitle,
                    &TvContact::Profession, &TvContact::WebsiteURL, &TvContact::Source,
                    &TvContact::PhotoStr})
    EXPECT_EQ(test::Utf8((b.*text)()), test::Utf8((a.*text)()));
  // 4.0 carries the sort string as a parameter of N, which is not read.
  if (a.vCardVersion() != vv40) {
    EXPECT_EQ(b.SortString(), a.SortString());
  }
  EXPECT_EQ(b.BirthDay(), a.BirthDay());
  EXPECT_EQ(b.Updated(), a.Updated());
  // Categories and Note are compared as whole lists, so their order and each entry's text must
  // both survive.
  EXPECT_EQ(b.Categories(), a.Categories());
  EXPECT_EQ(b.Note(), a.Note());
  EXPECT_EQ(b.GeoLocation().Latitude(), a.GeoLocation().Latitude());
  EXPECT_EQ(b.GeoLocation().Longitude(), a.GeoLocation().Longitude());
  // Photo and PhotoType check that the encoded picture decodes back to the same bytes of the same
  // kind.
  EXPECT_EQ(b.Photo(), a.Photo());
  EXPECT_EQ(b.PhotoType(), a.PhotoType());
  ASSERT_EQ(b.Addresses().Count(), a.Addresses().Count());
  for (int i = 0; i < a.Addresses().Count(); ++i) {
    const TvAddress& x = a.Addresses().GetItem(i);
    const TvAddress& y = b.Addresses().GetItem(i);
    // Seven address components; all of the third address's components are empty.
    for (auto text : {&TvAddress::POBox, &TvAddress::Number, &TvAddress::Street, &TvAddress::City,
                      &TvAddress::Region, &TvAddress::PostCode, &TvAddress::Country})
      EXPECT_EQ(test::Utf8((y.*text)()), test::Utf8((x.*text)()));
    // The second address is Work, the third Other, and the first keeps the default type.
    EXPECT_EQ(y.AddressType(), x.AddressType());
    EXPECT_EQ(y.Preferred(), x.Preferred());
    // The mailing label is compared as a whole list of lines; in 4.0 it is read from the LABEL
    // parameter of ADR.
    EXPECT_EQ(y.MailingLabel(), x.MailingLabel());
  }
  ASSERT_EQ(b.PhoneNumbers().Count(), a.PhoneNumbers().Count());
  for (int i = 0; i < a.PhoneNumbers().Count(); ++i) {
    EXPECT_EQ(b.PhoneNumbers().GetItem(i).PhoneNumber(), a.PhoneNumbers().GetItem(i).PhoneNumber());
    EXPECT_EQ(b.PhoneNumbers().GetItem(i).PhoneType(), a.PhoneNumbers().GetItem(i).PhoneType());
    EXPECT_EQ(b.PhoneNumbers().GetItem(i).Preferred(), a.PhoneNumbers().GetItem(i).Preferred());
  }
  ASSERT_EQ(b.Emails().Count(), a.Emails().Count());
  for (int i = 0; i < a.Emails().Count(); ++i) {
    EXPECT_EQ(b.Emails().GetEmail(i).EmailAddress(), a.Emails().GetEmail(i).EmailAddress());
    EXPECT_EQ(b.Emails().GetEmail(i).EmailType(), a.Emails().GetEmail(i).EmailType());
    EXPECT_EQ(b.Emails().GetEmail(i).Preferred(), a.Emails().GetEmail(i).Preferred());
  }
  ASSERT_EQ(b.SocialProfile().Count(), a.SocialProfile().Count());
  for (int i = 0; i < a.SocialProfile().Count(); ++i) {
    // The user "zoé:1" holds a colon, so the writer quotes that parameter, as
    // SocialParametersQuotedWhenNeeded shows.
    EXPECT_EQ(b.SocialProfile().GetItem(i).Service(), a.SocialProfile().GetItem(i).Service());
    EXPECT_EQ(b.SocialProfile().GetItem(i).User(), a.SocialProfile().GetItem(i).User());
    EXPECT_EQ(b.SocialProfile().GetItem(i).URI(), a.SocialProfile().GetItem(i).URI());
  }
}

// Writes `card` as a file's bytes and reads them into a new card.
void WriteAndRead(TvCard& card, TvCard& back) {
  // The stream collects the UTF-8 bytes SaveToStream writes. ReadText appends what it reads to
  // `back`, so `back` must start with no contacts for the counts to match.
  std::ostringstream out;
  card.SaveToStream(out);
  test::ReadText(back, out.str());
}

// Parameterized by version, so each test runs once for each version given at instantiation.
class RoundTrip : public testing::TestWithParam<TvCardVersion> {};

// Writes two contacts built alike and reads both back, so the reader must find where the first
// card ends and the second begins.
TEST_P(RoundTrip, EveryPropertyTheReaderReads) {
  TvCard card, back;
  TvContact& written = AddRichContact(card, GetParam());
  // The second contact differs from the first only in its first name.
  AddRichContact(card, GetParam()).SetFirstName(u"Second");
  WriteAndRead(card, back);
  // ASSERT rather than EXPECT, because the comparisons below index both contacts.
  ASSERT_EQ(back.vContacts().Count(), 2);
  ExpectSameReadBack(written, back.vContacts().GetvContact(0));
  // The second written contact is fetched from the card, where its first name is "Second".
  ExpectSameReadBack(card.vContacts().GetvContact(1), back.vContacts().GetvContact(1));
}

// Names each instance "V" followed by the version's integer value, so a failure names the version.
INSTANTIATE_TEST_SUITE_P(Versions, RoundTrip, testing::Values(vv21, vv30, vv40),
                         [](const auto& instance) { return "V" + std::to_string(int(instance.param)); });

// Contacts as the window builds them: names, company, title, a cell phone,
// an e-mail and an address with street, city and postal code.
class WindowContact : public testing::TestWithParam<std::tuple<TvCardVersion, const char16_t*>> {};

// A contact as the window fills it, with `script` in every text. The full name is never set, so
// the reader must return the FN that the writer built from the prefix, first name and last name.
// No e-mail or address type is set, and the checks below pin the defaults.
TEST_P(WindowContact, RoundTripsExactly) {
  const auto [version, script] = GetParam();
  // The parameter is a C string, copied here so it can be joined with the fixed parts.
  const std::u16string word(script);
  TvCard card, back;
  TvContact& c = card.vContacts().Add();
  c.SetvCardVersion(version);
  c.SetFirstName(word + u" first");
  c.SetLastName(word + u" last");
  c.SetNamePrefix(word);
  c.SetCompany(word + u" & Co");
  c.SetJobTitle(word + u" title");
  TvPhone& phone = c.PhoneNumbers().Add();
  phone.SetPhoneType({ptCell});
  phone.SetPhoneNumber(u"06 12 34 56 78");
  // A second phone with a type and no number must still come back as an entry of type voice.
  c.PhoneNumbers().Add().SetPhoneType({ptVoice});
  c.Emails().Add().SetEmailAddress(word + u"@example.org");
  TvAddress& a = c.Addresses().Add();
  // Repeating the word four times makes the street long enough, in scripts of several octets per
  // character, to fall across a fold or soft line break.
  a.SetStreet(u"12 " + word + u" street, building " + word + u" " + word + u" " + word);
  a.SetCity(word + u" city");
  a.SetPostCode(u"45000");
  WriteAndRead(card, back);
  ASSERT_EQ(back.vContacts().Count(), 1);
  const TvContact& r = back.vContacts().GetvContact(0);
  EXPECT_EQ(r.FirstName(), c.FirstName());
  EXPECT_EQ(r.LastName(), c.LastName());
  EXPECT_EQ(r.NamePrefix(), c.NamePrefix());
  // FN is the prefix, first name and last name joined by single spaces, e.g. "Smith Smith first
  // Smith last" for the word "Smith".
  EXPECT_EQ(r.FullName(), word + u" " + c.FirstName() + u" " + c.LastName());
  EXPECT_EQ(r.Company(), c.Company());
  EXPECT_EQ(r.JobTitle(), c.JobTitle());
  ASSERT_EQ(r.PhoneNumbers().Count(), 2);
  EXPECT_EQ(r.PhoneNumbers().GetItem(0).PhoneType(), TvPhoneTypes({ptCell}));
  EXPECT_EQ(r.PhoneNumbers().GetItem(0).PhoneNumber(), u"06 12 34 56 78");
  EXPECT_EQ(r.PhoneNumbers().GetItem(1).PhoneType(), TvPhoneTypes({ptVoice}));
  ASSERT_EQ(r.Emails().Count(), 1);
  EXPECT_EQ(r.Emails().GetEmail(0).EmailAddress(), c.Emails().GetEmail(0).EmailAddress());
  // No e-mail type was set; the default is written as HOME and reads back as ftHome.
  EXPECT_EQ(r.Emails().GetEmail(0).EmailType(), ftHome);
  ASSERT_EQ(r.Addresses().Count(), 1);
  EXPECT_EQ(test::Utf8(r.Addresses().GetItem(0).Street()), test::Utf8(a.Street()));
  EXPECT_EQ(test::Utf8(r.Addresses().GetItem(0).City()), test::Utf8(a.City()));
  EXPECT_EQ(r.Addresses().GetItem(0).PostCode(), u"45000");
  // The address's unset type likewise reads back as ftHome.
  EXPECT_EQ(r.Addresses().GetItem(0).AddressType(), ftHome);
}

// Three versions times eleven words give 33 instances, named by index since no name generator is
// given; "😀" is a surrogate pair in UTF-16 and a four-octet character in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Scripts, WindowContact,
    testing::Combine(testing::Values(vv21, vv30, vv40),
                     testing::Values(u"Smith", u"Orléans", u"Ærøskøbing€", u"Łódź", u"Москва", u"Αθήνα",
                                     u"東京都", u"القاهرة", u"שלום", u"हिन्दी", u"😀")));

}  // namespace
}  // namespace tabulon

namespace tabulon {
namespace {

// Texts in every script, with what escaping and quoted-printable must
// carry, and long ones whose characters of 1 to 4 octets of UTF-8 fall at
// every place a fold or a soft line break can.
std::vector<std::u16string> ScriptTexts() {
  // The last text holds each character vCard escapes (";", ",", "\"), a literal backslash-n in
  // both cases, a literal "=3D" whose "=" quoted-printable must itself encode, double quotes and a
  // colon.
  std::vector<std::u16string> texts = {
      u"Lefèvre", u"Ærøskøbing €", u"Łódź", u"Москва", u"Αθήνα", u"東京都", u"القاهرة", u"שלום",
      u"हिन्दी", u"😀𝄞𠜎", uR"(a;b, c\d \n \N =3D "q" :x)"};
  // Four texts led by 0 to 3 'x's, so the repeated piece starts one octet later in each, and its
  // characters of 1, 2, 3 and 4 octets land at every offset relative to a line's end.
  for (size_t pad = 0; pad < 4; ++pad) {
    std::u16string text(pad, u'x');
    while (text.size() < 160) text += u"東京😀é;,\\ a";
    // The text grows by whole pieces until it holds at least 160 UTF-16 units, then ends with "z".
    texts.push_back(text + u"z");
  }
  return texts;
}

class ScriptRoundTrip : public testing::TestWithParam<std::tuple<TvCardVersion, std::u16string>> {};

// Every name and address field gets `text` behind its own one-letter prefix, so a value read into
// the wrong field shows up. A second contact with only a last name follows, so the long first card
// must also end where it should.
TEST_P(ScriptRoundTrip, NamesAddressesNotesAndLabels) {
  const auto& [version, text] = GetParam();
  TvCard card, back;
  TvContact& c = card.vContacts().Add();
  c.SetvCardVersion(version);
  c.SetNamePrefix(u"p " + text);
  c.SetFirstName(u"g " + text);
  c.SetMiddleName(u"m " + text);
  c.SetLastName(u"f " + text);
  c.SetNameSuffix(u"s " + text);
  c.SetCompany(u"o " + text);
  c.SetJobTitle(u"t " + text);
  c.Note().Add(text);
  c.Note().Add(u"2 " + text);
  c.Note().Add(u"3\r\n" + text);  // a line break inside a line: two lines
  TvAddress& a = c.Addresses().Add();
  // The street's breaks are a CR LF and a lone CR; both come back as LF, as the check below
  // states.
  a.SetStreet(u"st " + text + u"\r\n" + text + u"\r" + text);
  a.SetCity(u"ci " + text);
  a.SetCountry(u"co " + text);
  a.MailingLabel().Add(text);
  a.MailingLabel().Add(u"l " + text);
  card.vContacts().Add().SetLastName(u"Next");
  std::ostringstream out;
  card.SaveToStream(out);
  test::ReadText(back, out.str());
  // On a wrong count, the whole written text is printed.
  ASSERT_EQ(back.vContacts().Count(), 2) << out.str();
  EXPECT_EQ(back.vContacts().GetvContact(1).LastName(), u"Next");
  const TvContact& r = back.vContacts().GetvContact(0);
  EXPECT_EQ(test::Utf8(r.LastName()), test::Utf8(c.LastName()));
  EXPECT_EQ(test::Utf8(r.FirstName()), test::Utf8(c.FirstName()));
  EXPECT_EQ(test::Utf8(r.MiddleName()), test::Utf8(c.MiddleName()));
  EXPECT_EQ(test::Utf8(r.NamePrefix()), test::Utf8(c.NamePrefix()));
  EXPECT_EQ(test::Utf8(r.NameSuffix()), test::Utf8(c.NameSuffix()));
  // The writer builds FN from the five name parts, trimmed and joined by single spaces. Each part
  // here starts with its prefix letter and ends in `text`, which has no trailing blank, so
  // trimming leaves the parts as they were set.
  EXPECT_EQ(test::Utf8(r.FullName()), test::Utf8(c.NamePrefix() + u" " + c.FirstName() + u" " + c.MiddleName() +
                                                 u" " + c.LastName() + u" " + c.NameSuffix()));
  EXPECT_EQ(test::Utf8(r.Company()), test::Utf8(c.Company()));
  EXPECT_EQ(test::Utf8(r.JobTitle()), test::Utf8(c.JobTitle()));
  // Note lines come back as written, except the third: it holds CR LF and comes back as two lines,
  // "3" and `text`.
  EXPECT_EQ(r.Note().Lines(), (std::vector<std::u16string>{text, u"2 " + text, u"3", text}));
  ASSERT_EQ(r.Addresses().Count(), 1);
  const TvAddress& ra = r.Addresses().GetItem(0);
  // Each line break comes back as LF.
  EXPECT_EQ(test::Utf8(ra.Street()), test::Utf8(u"st " + text + u"\n" + text + u"\n" + text));
  EXPECT_EQ(test::Utf8(ra.City()), test::Utf8(a.City()));
  EXPECT_EQ(test::Utf8(ra.Country()), test::Utf8(a.Country()));
  // 4.0 carries the label in a parameter, where a double quote can't be.
  std::vector<std::u16string> label = a.MailingLabel().Lines();
  // In 4.0 the writer puts a single quote where a label has a double quote (see
  // LabelWithDoubleQuoteIn40), so the expected lines get the same change; the other versions
  // expect the label unchanged.
  if (version == vv40)
    for (auto& line : label) std::replace(line.begin(), line.end(), u'"', u'\'');
  EXPECT_EQ(ra.MailingLabel().Lines(), label);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptRoundTrip,
                         testing::Combine(testing::Values(vv21, vv30, vv40), testing::ValuesIn(ScriptTexts())),
                         [](const auto& instance) {
                           // Combine varies the text fastest, so the index modulo the number of
                           // texts is the text's position in ScriptTexts(); the fourth instance of
                           // each version, for example, ends in "_3".
                           return "V" + std::to_string(int(std::get<0>(instance.param))) + "_" +
                                  std::to_string(instance.index % ScriptTexts().size());
                         });

}  // namespace
}  // namespace tabulon
