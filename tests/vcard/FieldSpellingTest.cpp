// The fields beyond the window's eleven: department, anniversary, a
// birthday without a year, kinded websites, phones that say where they
// ring. Each is spelled per version as the RFCs and the address books that
// read our files take it, read back by our reader, and kept by the XML
// form.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

#include "VCardTestSupport.h"
#include "vcard/Card.h"
#include "vcard/Collections.h"
#include "vcard/Errors.h"
#include "vcard/Writer.h"

namespace tabulon {
namespace {

// Builds a one-contact card in `version` with a fixed revision time and a full name, lets `fill`
// add the field under test, and returns that contact as text. Every call starts from the same
// state, so two calls that differ only in `fill` differ only in the lines the field adds.
std::u16string Write(TvCardVersion version, const std::function<void(TvContact&)>& fill) {
  TvCard card;
  TvContact& c = card.vContacts().Add();
  c.SetvCardVersion(version);
  // The fixed revision keeps the REV line the same in the base and the filled text, so
  // LinesWithout drops it.
  c.SetUpdated(test::Date(2020, 1, 2, 3, 4, 5));
  c.SetFullName(u"Ann");  // else a company or phone would stand in for it
  fill(c);
  return ContactToString(card, c);
}

// The lines of `text` that `base` does not hold: every line a field adds.
std::u16string LinesWithout(const std::u16string& text, const std::u16string& base) {
  std::u16string extra;
  std::u16string_view rest = text;
  while (!rest.empty()) {
    // Each line is cut with its CR LF, and a last line without one is taken whole. For example,
    // text "A\r\nB\r\n" against base "A\r\n" gives "B\r\n".
    const size_t end = rest.find(u"\r\n");
    const std::u16string line(rest.substr(0, end == std::u16string_view::npos ? rest.size() : end + 2));
    rest.remove_prefix(line.size());
    // A line counts as held when it occurs anywhere in `base` as a substring, so the lines a field
    // adds must differ from every line of the base.
    if (base.find(line) == std::u16string::npos) extra += line;
  }
  return extra;
}

// One field under test. `name` labels the case in test output, `fill` sets the field on a contact,
// and the three strings are the exact lines expected in addition to the base.
struct SpellingCase {
  const char* name;
  std::function<void(TvContact&)> fill;
  // The lines the field adds to a contact (CR LF after each), in 2.1, 3.0
  // and 4.0.
  std::u16string v21, v30, v40;
};

// googletest finds this overload by argument lookup when it prints a parameter, so a failing case
// shows its name rather than raw bytes.
void PrintTo(const SpellingCase& c, std::ostream* os) { *os << c.name; }

class FieldSpelling : public testing::TestWithParam<SpellingCase> {};

// For each version this writes the bare contact and the filled one, then compares only the added
// lines. The base is rebuilt per version because the header lines differ between versions. Both
// sides are compared as UTF-8 so failures print readably.
TEST_P(FieldSpelling, IsExactInEveryVersion) {
  const auto& c = GetParam();
  const std::pair<TvCardVersion, std::u16string> versions[] = {
      {vv21, c.v21}, {vv30, c.v30}, {vv40, c.v40}};
  for (const auto& [version, lines] : versions) {
    const std::u16string base = Write(version, [](TvContact&) {});
    EXPECT_EQ(test::Utf8(LinesWithout(Write(version, c.fill), base)), test::Utf8(lines))
        << "version " << int(version);
  }
}

// Adds a phone with a fixed number, the given kinds and the given place, and marks the place as
// one to write. A case that wants the place left out clears that flag on the returned reference.
TvPhone& AddPhone(TvContact& c, TvFieldType place, TvPhoneTypes types) {
  TvPhone& phone = c.PhoneNumbers().Add();
  phone.SetPhoneNumber(u"+33 1 44");
  phone.SetPhoneType(types);
  phone.SetFieldType(place);
  phone.SetFieldTypeWritten(true);
  return phone;
}

// Adds one website with the given URL and type. An empty URL is kept in the list but, per the
// Websites case, produces no line.
void AddWebsite(TvContact& c, std::u16string url, TvFieldType type) {
  TvWebsite& website = c.Websites().Add();
  website.SetURL(std::move(url));
  website.SetURLType(type);
}

// The expected lines show the per-version rules. In 2.1, non-ASCII text is quoted-printable UTF-8
// with CHARSET and ENCODING parameters, while 3.0 and 4.0 write it raw. In 2.1, phone kinds are
// bare parameters; 3.0 and 4.0 use TYPE=, with PREF as a second TYPE. An anniversary gets an
// ANNIVERSARY line only in 4.0, in compact form, and every version also writes the X- line with a
// dashed date.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldSpelling,
    testing::Values(
        SpellingCase{"Department", [](TvContact& c) {
                       // The comma in the company and the semicolon in the department are both
                       // backslash-escaped. The two are joined by one unescaped semicolon into a
                       // single ORG value.
                       c.SetCompany(u"Acme, Inc");
                       c.SetDepartment(u"R;D");
                     },
                     u"ORG:Acme\\, Inc;R\\;D\r\n", u"ORG:Acme\\, Inc;R\\;D\r\n",
                     u"ORG:Acme\\, Inc;R\\;D\r\n"},
        SpellingCase{"DepartmentWithoutCompany", [](TvContact& c) { c.SetDepartment(u"Sales"); },
                     u"ORG:;Sales\r\n", u"ORG:;Sales\r\n", u"ORG:;Sales\r\n"},
        SpellingCase{"DepartmentOutsideAscii", [](TvContact& c) { c.SetDepartment(u"Ventes é"); },
                     u"ORG;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;Ventes =C3=A9\r\n",
                     u"ORG:;Ventes é\r\n", u"ORG:;Ventes é\r\n"},
        SpellingCase{"CategoriesUnquotedAndEscaped",
                     [](TvContact& c) {
                       // The blank inside a category is written as is, with no quotes. The comma
                       // is escaped, so "A,B" stays one entry when read back.
                       c.Categories().Add(u"Golf club");
                       c.Categories().Add(u"A,B");
                     },
                     u"CATEGORIES:Golf club,A\\,B\r\n", u"CATEGORIES:Golf club,A\\,B\r\n",
                     u"CATEGORIES:Golf club,A\\,B\r\n"},
        SpellingCase{"NoteHasNoBreakAfterItsLastLine",
                     [](TvContact& c) {
                       // Two note lines become one value. In 2.1 they are joined by a
                       // quoted-printable CR LF, in 3.0 and 4.0 by an escaped \n, and nothing
                       // follows the last line.
                       c.Note().Add(u"a");
                       c.Note().Add(u"b");
                     },
                     u"NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:a=0D=0Ab\r\n", u"NOTE:a\\nb\r\n",
                     u"NOTE:a\\nb\r\n"},
        SpellingCase{"Anniversary", [](TvContact& c) { c.SetAnniversary({2001, 6, 16}); },
                     u"X-EVOLUTION-ANNIVERSARY:2001-06-16\r\n",
                     u"X-EVOLUTION-ANNIVERSARY:2001-06-16\r\n",
                     u"ANNIVERSARY:20010616\r\nX-EVOLUTION-ANNIVERSARY:2001-06-16\r\n"},
        SpellingCase{"AnniversaryWithoutYear", [](TvContact& c) { c.SetAnniversary({0, 2, 29}); },
                     u"X-EVOLUTION-ANNIVERSARY:--02-29\r\n", u"X-EVOLUTION-ANNIVERSARY:--02-29\r\n",
                     u"ANNIVERSARY:--0229\r\nX-EVOLUTION-ANNIVERSARY:--02-29\r\n"},
        SpellingCase{"BirthdayWithoutYear", [](TvContact& c) { c.SetBirthDate({0, 3, 5}); },
                     u"BDAY:--0305\r\n", u"BDAY:--0305\r\n", u"BDAY:--0305\r\n"},
        SpellingCase{"BirthdayWithYearAsBefore", [](TvContact& c) { c.SetBirthDate({1975, 3, 5}); },
                     u"BDAY:19750305\r\n", u"BDAY:19750305\r\n", u"BDAY:19750305\r\n"},
        SpellingCase{"Websites",
                     [](TvContact& c) {
                       // Home and work become TYPE parameters, and ftOther writes a bare URL with
                       // no type.
                       AddWebsite(c, u"http://home.example", ftHome);
                       AddWebsite(c, u"http://work.example", ftWork);
                       AddWebsite(c, u"http://any.example", ftOther);
                       AddWebsite(c, u"", ftHome);  // nothing to write
                     },
                     u"URL;TYPE=HOME:http://home.example\r\nURL;TYPE=WORK:http://work.example\r\n"
                     u"URL:http://any.example\r\n",
                     u"URL;TYPE=HOME:http://home.example\r\nURL;TYPE=WORK:http://work.example\r\n"
                     u"URL:http://any.example\r\n",
                     u"URL;TYPE=HOME:http://home.example\r\nURL;TYPE=WORK:http://work.example\r\n"
                     u"URL:http://any.example\r\n"},
        SpellingCase{"WorkPhone", [](TvContact& c) { AddPhone(c, ftWork, {ptVoice}); },
                     u"TEL;WORK;VOICE:+33 1 44\r\n", u"TEL;TYPE=WORK,VOICE:+33 1 44\r\n",
                     u"TEL;TYPE=WORK,VOICE:+33 1 44\r\n"},
        SpellingCase{"HomeFax", [](TvContact& c) { AddPhone(c, ftHome, {ptFax}); },
                     u"TEL;HOME;FAX:+33 1 44\r\n", u"TEL;TYPE=HOME,FAX:+33 1 44\r\n",
                     u"TEL;TYPE=HOME,FAX:+33 1 44\r\n"},
        SpellingCase{"PreferredWorkFax",
                     [](TvContact& c) { AddPhone(c, ftWork, {ptFax}).SetPreferred(true); },
                     u"TEL;WORK;FAX;PREF:+33 1 44\r\n", u"TEL;TYPE=WORK,FAX;TYPE=PREF:+33 1 44\r\n",
                     u"TEL;TYPE=WORK,FAX;TYPE=PREF:+33 1 44\r\n"},
        SpellingCase{"PlaceOfNoKindNamesNothing", [](TvContact& c) { AddPhone(c, ftOther, {ptPager}); },
                     u"TEL;PAGER:+33 1 44\r\n", u"TEL;TYPE=PAGER:+33 1 44\r\n",
                     u"TEL;TYPE=PAGER:+33 1 44\r\n"},
        SpellingCase{"PlaceNotAskedForIsNotWritten",
                     [](TvContact& c) { AddPhone(c, ftWork, {ptCell}).SetFieldTypeWritten(false); },
                     u"TEL;CELL:+33 1 44\r\n", u"TEL;TYPE=CELL:+33 1 44\r\n",
                     u"TEL;TYPE=CELL:+33 1 44\r\n"}));

// Each date is impossible: February 29 in the non-leap year 2001, month 13, and a year of five
// digits. Writing a 3.0 contact that holds any of them throws EvCardError, and the streamed
// message names the date that failed.
TEST(FieldSpelling, AnAnniversaryThatIsNoDateIsAnError) {
  for (const TvDate date : {TvDate{2001, 2, 29}, TvDate{0, 13, 1}, TvDate{10000, 1, 1}}) {
    EXPECT_THROW(Write(vv30, [&](TvContact& c) { c.SetAnniversary(date); }), EvCardError)
        << date.Year << "-" << date.Month << "-" << date.Day;
  }
}

// Unlike the anniversary, a birth date is checked by the setter itself: an impossible date is
// dropped, BirthDate stays empty and BirthDay reads 0. With year 0 (no year), February 29 is kept
// but February 30 is not.
TEST(FieldSpelling, ABirthDateThatIsNoDateIsNotKept) {
  TvContact c;
  c.SetBirthDate({0, 2, 30});
  EXPECT_TRUE(c.BirthDate().Empty());
  c.SetBirthDate({1999, 2, 29});
  EXPECT_TRUE(c.BirthDate().Empty());
  EXPECT_EQ(c.BirthDay(), 0);
  c.SetBirthDate({0, 2, 29});
  EXPECT_EQ(c.BirthDate(), (TvDate{0, 2, 29}));
  // Setting the date-time form also sets BirthDate to the same year, month and day.
  c.SetBirthDay(test::Date(1980, 1, 15));
  EXPECT_EQ(c.BirthDate(), (TvDate{1980, 1, 15}));
}

// ---- read back ----

void Fill(TvContact& c) {
  // These values stress escaping and encoding: non-ASCII name and company, a department holding
  // both ';' and ',', a yearless birthday, a single legacy website beside three typed ones, and
  // phones with a written place and without one.
  c.SetFirstName(u"Zoé");
  c.SetCompany(u"株式会社 Acme, Ltd");
  c.SetDepartment(u"Ventes; export, Europe");
  c.SetBirthDate({0, 12, 31});
  c.SetAnniversary({1999, 2, 28});
  c.SetWebsiteURL(u"http://legacy.example");
  AddWebsite(c, u"https://zoé.example/home", ftHome);
  AddWebsite(c, u"http://work.example", ftWork);
  AddWebsite(c, u"http://any.example", ftOther);
  AddPhone(c, ftWork, {ptFax});
  AddPhone(c, ftHome, {ptVoice});
  c.PhoneNumbers().Add().SetPhoneType({ptCell});  // as the window adds it
}

class FieldReadBack : public testing::TestWithParam<TvCardVersion> {};

TEST_P(FieldReadBack, GivesTheSameFields) {
  TvCard card;
  TvContact& a = card.vContacts().Add();
  a.SetvCardVersion(GetParam());
  Fill(a);
  std::ostringstream out;
  // SaveToStream writes the bytes, and ReadText parses them into a fresh card, so the whole
  // write-then-read path is covered in each version.
  card.SaveToStream(out);
  TvCard back;
  test::ReadText(back, out.str());
  ASSERT_EQ(back.vContacts().Count(), 1) << out.str();
  const TvContact& b = back.vContacts().GetvContact(0);
  EXPECT_EQ(test::Utf8(b.Company()), test::Utf8(a.Company()));
  EXPECT_EQ(test::Utf8(b.Department()), test::Utf8(a.Department()));
  // The yearless birth date must survive the trip, and BirthDay must still read 0 afterwards.
  EXPECT_EQ(b.BirthDate(), a.BirthDate());
  EXPECT_EQ(b.BirthDay(), 0);
  EXPECT_EQ(b.Anniversary(), a.Anniversary());
  EXPECT_EQ(test::Utf8(b.WebsiteURL()), test::Utf8(a.WebsiteURL()));
  ASSERT_EQ(b.Websites().Count(), a.Websites().Count()) << out.str();
  for (int i = 0; i < a.Websites().Count(); ++i) {
    EXPECT_EQ(test::Utf8(b.Websites().GetItem(i).URL()), test::Utf8(a.Websites().GetItem(i).URL()));
    EXPECT_EQ(b.Websites().GetItem(i).URLType(), a.Websites().GetItem(i).URLType());
  }
  ASSERT_EQ(b.PhoneNumbers().Count(), a.PhoneNumbers().Count());
  for (int i = 0; i < a.PhoneNumbers().Count(); ++i) {
    const TvPhone& x = a.PhoneNumbers().GetItem(i);
    const TvPhone& y = b.PhoneNumbers().GetItem(i);
    EXPECT_EQ(y.PhoneType(), x.PhoneType());
    EXPECT_EQ(y.FieldTypeWritten(), x.FieldTypeWritten());
    // The place is compared only when it was written; a phone whose place was not written is
    // checked only on the flag.
    if (x.FieldTypeWritten()) {
      EXPECT_EQ(y.FieldType(), x.FieldType());
    }
  }
  // Written again, the same text: nothing doubles or moves.
  TvCard again;
  // Assign copies the read contact into a new card, and the first contact's revision is restored
  // on it. Only the text before "REV:" is compared, so anything from the REV line onward is left
  // out of the check.
  again.vContacts().Add().Assign(b);
  again.vContacts().GetvContact(0).SetUpdated(a.Updated());
  std::ostringstream second;
  again.SaveToStream(second);
  const std::string first = out.str();
  EXPECT_EQ(second.str().substr(0, second.str().find("REV:")), first.substr(0, first.find("REV:")));
}

INSTANTIATE_TEST_SUITE_P(Versions, FieldReadBack, testing::Values(vv21, vv30, vv40));

// One property line as another program writes it, which the test wraps in a 3.0 contact, plus a
// check on the contact read from it.
struct ForeignCase {
  const char* name;
  const char* line;
  std::function<void(const TvContact&)> check;
};

void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }

class FieldReadForeign : public testing::TestWithParam<ForeignCase> {};

TEST_P(FieldReadForeign, Reads) {
  TvCard card;
  // Every line gets the same BEGIN, VERSION 3.0 and END around it, so each case states only the
  // property being read.
  test::ReadText(card, std::string("BEGIN:VCARD\r\nVERSION:3.0\r\n") + GetParam().line +
                           "\r\nEND:VCARD\r\n");
  ASSERT_EQ(card.vContacts().Count(), 1);
  GetParam().check(card.vContacts().GetvContact(0));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FieldReadForeign,
    testing::Values(
        ForeignCase{"KdeAnniversary", "X-KADDRESSBOOK-X-Anniversary:2001-06-16",
                    [](const TvContact& c) { EXPECT_EQ(c.Anniversary(), (TvDate{2001, 6, 16})); }},
        ForeignCase{"PlainXAnniversary", "X-ANNIVERSARY:20010616",
                    [](const TvContact& c) { EXPECT_EQ(c.Anniversary(), (TvDate{2001, 6, 16})); }},
        ForeignCase{"NotAnAnniversary", "X-ANNIVERSARY-NOTE:20010616",
                    [](const TvContact& c) { EXPECT_TRUE(c.Anniversary().Empty()); }},
        ForeignCase{"YearlessWithDashes", "BDAY:--03-05",
                    [](const TvContact& c) { EXPECT_EQ(c.BirthDate(), (TvDate{0, 3, 5})); }},
        ForeignCase{"OrgWithSeveralUnits", "ORG:Acme;Sales;Europe",
                    [](const TvContact& c) {
                      // Only the first unit after the company becomes the department. Later units
                      // such as "Europe" are not kept in these fields.
                      EXPECT_EQ(c.Company(), u"Acme");
                      EXPECT_EQ(c.Department(), u"Sales");
                    }},
        ForeignCase{"PlainUrlIsAWebsite", "URL:http://a.example",
                    [](const TvContact& c) {
                      // A plain URL goes into the Websites list with type ftOther, not into
                      // WebsiteURL.
                      EXPECT_EQ(c.WebsiteURL(), u"");
                      ASSERT_EQ(c.Websites().Count(), 1);
                      EXPECT_EQ(c.Websites().GetItem(0).URLType(), ftOther);
                    }},
        ForeignCase{"LowerCaseHomeUrl", "url;type=home:http://a.example",
                    [](const TvContact& c) {
                      ASSERT_EQ(c.Websites().Count(), 1);
                      EXPECT_EQ(c.Websites().GetItem(0).URLType(), ftHome);
                    }},
        ForeignCase{"CategoriesEscapedAndQuoted", R"(CATEGORIES:a\,b, "Old ""x"", y",,c)",
                    [](const TvContact& c) {
                      // Both backslash escapes and double-quoted entries with doubled quotes are
                      // read. The blank after a comma is skipped, and the empty entry between ",,"
                      // is dropped.
                      EXPECT_EQ(c.Categories().Lines(),
                                (std::vector<std::u16string>{u"a,b", u"Old \"x\", y", u"c"}));
                    }},
        ForeignCase{"CellPhoneSaysNoPlace", "TEL;TYPE=CELL:1",
                    [](const TvContact& c) {
                      ASSERT_EQ(c.PhoneNumbers().Count(), 1);
                      // A cell phone with no HOME or WORK parameter is read with its place marked
                      // as not written.
                      EXPECT_FALSE(c.PhoneNumbers().GetItem(0).FieldTypeWritten());
                    }}));

// A yearless date must still be a real day, and --0230 is not. A full eight-digit date with year
// 0000 is refused rather than taken as yearless.
TEST(FieldRead, AYearlessDateThatIsNoDateFailsTheRead) {
  TvCard card;
  EXPECT_THROW(test::ReadText(card, "BEGIN:VCARD\r\nVERSION:4.0\r\nANNIVERSARY:--0230\r\nEND:VCARD\r\n"),
               EvCardError);
  EXPECT_THROW(test::ReadText(card, "BEGIN:VCARD\r\nVERSION:4.0\r\nBDAY:00000305\r\nEND:VCARD\r\n"),
               EvCardError);
}

// ---- the XML form ----

TEST(FieldXml, WebsitesAndPhonePlacesRoundTrip) {
  // Fill gives three websites and three phones. Each list goes through ToXml and LoadFromXml on
  // its own, and URL, type, place and the place-written flag must all come back in the same order.
  TvContact a;
  Fill(a);
  TvContact b;
  b.Websites().LoadFromXml(a.Websites().ToXml());
  b.PhoneNumbers().LoadFromXml(a.PhoneNumbers().ToXml());
  ASSERT_EQ(b.Websites().Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(b.Websites().GetItem(i).URL(), a.Websites().GetItem(i).URL());
    EXPECT_EQ(b.Websites().GetItem(i).URLType(), a.Websites().GetItem(i).URLType());
  }
  ASSERT_EQ(b.PhoneNumbers().Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(b.PhoneNumbers().GetItem(i).FieldTypeWritten(), a.PhoneNumbers().GetItem(i).FieldTypeWritten());
    EXPECT_EQ(b.PhoneNumbers().GetItem(i).FieldType(), a.PhoneNumbers().GetItem(i).FieldType());
  }
  // The XML names the home type with the word HOME inside a urltype element.
  EXPECT_NE(a.Websites().ToXml().find(u"<urltype>HOME</urltype>"), std::u16string::npos);
}

}  // namespace
}  // namespace tabulon
