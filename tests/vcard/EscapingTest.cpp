// Texts holding ";", ",", backslashes and double quotes: the bytes the
// writer escapes them to in each version, what the reader makes of such
// lines, and the round trip of every text property through both.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>

#include "VCardTestSupport.h"
#include "platform/TextEncoding.h"
#include "vcard/Card.h"
#include "vcard/Encodings.h"
#include "vcard/ReaderLines.h"
#include "vcard/Writer.h"

namespace tabulon {
namespace {

// The order of this array is the index into EscapeCase::values, and the round trip runs through
// it.
constexpr TvCardVersion kVersions[] = {vv21, vv30, vv40, vvNone};

// Used in failure messages and test names. vvNone, and any value the switch does not list, gives
// "NoVersion".
const char* VersionName(TvCardVersion version) {
  switch (version) {
    case vv21: return "V21";
    case vv30: return "V30";
    case vv40: return "V40";
    case vvNone: break;
  }
  return "NoVersion";
}

// ---- the writer's bytes ----

// One text with each character that escaping knows, and its forms.
const std::u16string kText = uR"(C:\Corp; A, B)";
const std::u16string kAll = uR"(C:\\Corp\; A\, B)";        // backslash, ";" and ","
const std::u16string kNoComma = uR"(C:\\Corp\; A, B)";     // backslash and ";"
const std::u16string kNoSemicolon = uR"(C:\\Corp; A\, B)"; // backslash and ","
const std::u16string kCommas = uR"(C:\Corp; A\, B)";       // "," only
// A reference to kText: "written unescaped" means the output equals the input.
const std::u16string& kNone = kText;

// One writer case: the property whose line is checked, and the expected value in each of the four
// versions.
struct EscapeCase {
  const char* name;
  std::u16string_view property;  // the line that starts with it, then ";" or ":"
  // Called with the fresh contact and kText, and sets whatever fields the case covers.
  std::function<void(TvContact&, const std::u16string&)> fill;
  std::array<std::u16string, 4> values;  // the line's value in 2.1, 3.0, 4.0, no version
};

// Prints a failing case by its name alone.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

// Folded lines and quoted-printable soft line breaks undone.
std::u16string Unfolded(std::u16string_view text) {
  // Skips three characters (i += 2 plus the loop's ++i), removing both a fold and a
  // quoted-printable soft break. For example, "ab=\r\ncd" becomes "abcd".
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 3) == u"\r\n " || text.substr(i, 3) == u"=\r\n") {
      i += 2;
      continue;
    }
    out += text[i];
  }
  return out;
}

// The value (all after the first ":") of the first line of `text` that
// starts with `property` followed by ";" or ":", once unfolded.
std::u16string ValueOf(const std::u16string& folded, std::u16string_view property) {
  // Requiring ";" or ":" right after the property keeps "N" from matching NOTE or NICKNAME lines.
  // The value starts after the line's first ":", so parameters such as ENCODING are skipped.
  const std::u16string text = Unfolded(folded);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u"\r\n", start);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string_view line = std::u16string_view(text).substr(start, end - start);
    if (line.substr(0, property.size()) == property && line.size() > property.size() &&
        (line[property.size()] == u':' || line[property.size()] == u';'))
      return std::u16string(line.substr(line.find(u':') + 1));
    // Steps over the CR LF; on the last line this passes the end and stops the loop.
    start = end + 2;
  }
  // A readable marker instead of an empty text, so a missing line shows in the failure.
  return u"(no " + std::u16string(property) + u" line)";
}

class WriterEscaping : public testing::TestWithParam<EscapeCase> {};

// Builds a new card for each version, so one version's output cannot leak into the next. Comparing
// as UTF-8 makes gtest print readable text, and the message includes the whole written contact.
TEST_P(WriterEscaping, InEachVersion) {
  const auto& c = GetParam();
  for (size_t v = 0; v < std::size(kVersions); ++v) {
    TvCard card;
    TvContact& contact = card.vContacts().Add();
    contact.SetvCardVersion(kVersions[v]);
    c.fill(contact, kText);
    const std::u16string text = ContactToString(card, contact);
    EXPECT_EQ(test::Utf8(ValueOf(text, c.property)), test::Utf8(c.values[v]))
        << VersionName(kVersions[v]) << "\n" << test::Utf8(text);
  }
}

// In 2.1, N and ADR escape backslash and ";" but not ","; 3.0, 4.0 and no version escape all
// three. FN, TITLE, ROLE and SOURCE escape only "," in 2.1 and leave ";" alone in 4.0. ORG escapes
// all three in every version.
INSTANTIATE_TEST_SUITE_P(
    Properties, WriterEscaping,
    testing::Values(
        EscapeCase{"NameFirstComponent", u"N", [](TvContact& c, const auto& text) { c.SetLastName(text); },
                   {kNoComma + u";;;;", kAll + u";;;;", kAll + u";;;;", kAll + u";;;;"}},
        EscapeCase{"NameEveryComponent", u"N",
                   [](TvContact& c, const auto& text) {
                     // The last name stays empty, so each expected N value starts with an empty
                     // first component and thus with ";".
                     c.SetFirstName(text);
                     c.SetMiddleName(text);
                     c.SetNamePrefix(text);
                     c.SetNameSuffix(text);
                   },
                   {u";" + kNoComma + u";" + kNoComma + u";" + kNoComma + u";" + kNoComma,
                    u";" + kAll + u";" + kAll + u";" + kAll + u";" + kAll,
                    u";" + kAll + u";" + kAll + u";" + kAll + u";" + kAll,
                    u";" + kAll + u";" + kAll + u";" + kAll + u";" + kAll}},
        EscapeCase{"FullName", u"FN", [](TvContact& c, const auto& text) { c.SetFullName(text); },
                   {kCommas, kAll, kNoSemicolon, kAll}},
        // The formatted name made of the names is escaped as one text.
        EscapeCase{"FullNameFromNames", u"FN",
                   [](TvContact& c, const auto& text) {
                     c.SetFirstName(text);
                     // The trailing ";" of "Lee;" shows that the joined formatted name is escaped
                     // only after joining, e.g. "... Lee\;" in 3.0.
                     c.SetLastName(u"Lee;");
                   },
                   {kCommas + u" Lee;", kAll + u" Lee\\;", kNoSemicolon + u" Lee;", kAll + u" Lee\\;"}},
        EscapeCase{"Company", u"ORG", [](TvContact& c, const auto& text) { c.SetCompany(text); },
                   {kAll, kAll, kAll, kAll}},
        EscapeCase{"JobTitle", u"TITLE", [](TvContact& c, const auto& text) { c.SetJobTitle(text); },
                   {kCommas, kAll, kNoSemicolon, kAll}},
        EscapeCase{"Profession", u"ROLE", [](TvContact& c, const auto& text) { c.SetProfession(text); },
                   {kCommas, kAll, kNoSemicolon, kAll}},
        EscapeCase{"Source", u"SOURCE", [](TvContact& c, const auto& text) { c.SetSource(text); },
                   {kCommas, kAll, kNoSemicolon, kAll}},
        EscapeCase{"AddressEveryComponent", u"ADR",
                   [](TvContact& c, const auto& text) {
                     TvAddress& a = c.Addresses().Add();
                     // Loops over member-function pointers so that all seven address components
                     // get the same text.
                     for (auto set : {&TvAddress::SetPOBox, &TvAddress::SetNumber, &TvAddress::SetStreet,
                                      &TvAddress::SetCity, &TvAddress::SetRegion, &TvAddress::SetPostCode,
                                      &TvAddress::SetCountry})
                       (a.*set)(text);
                   },
                   {kNoComma + u";" + kNoComma + u";" + kNoComma + u";" + kNoComma + u";" + kNoComma +
                        u";" + kNoComma + u";" + kNoComma,
                    kAll + u";" + kAll + u";" + kAll + u";" + kAll + u";" + kAll + u";" + kAll + u";" + kAll,
                    kAll + u";" + kAll + u";" + kAll + u";" + kAll + u";" + kAll + u";" + kAll + u";" + kAll,
                    kAll + u";" + kAll + u";" + kAll + u";" + kAll + u";" + kAll + u";" + kAll + u";" + kAll}},
        // Escaped, then (2.1) quoted-printable: the escapes stay readable
        // bytes.
        EscapeCase{"AddressEscapedBeforeQuotedPrintable", u"ADR",
                   [](TvContact& c, const auto&) {
                     TvAddress& a = c.Addresses().Add();
                     // The backslash and comma already in the text are escaped again, giving three
                     // backslashes before the comma in 3.0 and later.
                     a.SetStreet(u"Église; Bât\\, 2");
                     // The "=" is encoded as =3D only in the 2.1 value.
                     a.SetCity(u"a=b");
                   },
                   {uR"(;;=C3=89glise\; B=C3=A2=74\\, 2;a=3Db;;;)", uR"(;;Église\; Bât\\\, 2;a=b;;;)",
                    uR"(;;Église\; Bât\\\, 2;a=b;;;)", uR"(;;Église\; Bât\\\, 2;a=b;;;)"}},
        // The other properties are written as they always were.
        EscapeCase{"Phone", u"TEL", [](TvContact& c, const auto& text) { c.PhoneNumbers().Add().SetPhoneNumber(text); },
                   {kNone, kNone, kNone, kNone}},
        EscapeCase{"Email", u"EMAIL", [](TvContact& c, const auto& text) { c.Emails().Add().SetEmailAddress(text); },
                   {kNone, kNone, kNone, kNone}},
        EscapeCase{"NickName", u"NICKNAME", [](TvContact& c, const auto& text) { c.SetNickName(text); },
                   {kNone, kNone, kNone, kNone}},
        // Without a backslash, ";" or ",", nothing changes.
        EscapeCase{"PlainText", u"ORG", [](TvContact& c, const auto&) { c.SetCompany(u"Acme \"West\" Ltd: é"); },
                   {u"Acme \"West\" Ltd: =C3=A9", u"Acme \"West\" Ltd: é", u"Acme \"West\" Ltd: é",
                    u"Acme \"West\" Ltd: é"}}),
    [](const auto& instance) { return instance.param.name; });

// ---- what the reader makes of escaped lines ----

struct ReadCase {
  const char* name;
  std::string lines;  // of one card, after BEGIN:VCARD, each ending CR LF
  // Reads the one field the case checks from the parsed contact.
  std::function<std::u16string(const TvContact&)> get;
  std::u16string value;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReaderUnescaping : public testing::TestWithParam<ReadCase> {};

// Wraps the case's lines in BEGIN and END. The ASSERT stops the test before GetvContact(0) could
// be called on an empty list.
TEST_P(ReaderUnescaping, Reads) {
  TvCard card;
  test::ReadText(card, "BEGIN:VCARD\r\n" + GetParam().lines + "END:VCARD\r\n");
  ASSERT_EQ(card.vContacts().Count(), 1);
  EXPECT_EQ(test::Utf8(GetParam().get(card.vContacts().GetvContact(0))), test::Utf8(GetParam().value));
}

// Getters as plain functions so they can serve both ReadCase::get and TextField::get.
std::u16string LastName(const TvContact& c) { return c.LastName(); }
std::u16string FirstName(const TvContact& c) { return c.FirstName(); }
std::u16string MiddleName(const TvContact& c) { return c.MiddleName(); }
std::u16string FullName(const TvContact& c) { return c.FullName(); }
std::u16string Company(const TvContact& c) { return c.Company(); }
std::u16string JobTitle(const TvContact& c) { return c.JobTitle(); }
std::u16string Profession(const TvContact& c) { return c.Profession(); }
std::u16string Source(const TvContact& c) { return c.Source(); }
// Like the item getters below, this reads item 0, so the contact must have at least one phone.
std::u16string Phone(const TvContact& c) { return c.PhoneNumbers().GetItem(0).PhoneNumber(); }
std::u16string Email(const TvContact& c) { return c.Emails().GetEmail(0).EmailAddress(); }
std::u16string Street(const TvContact& c) { return c.Addresses().GetItem(0).Street(); }
std::u16string City(const TvContact& c) { return c.Addresses().GetItem(0).City(); }
std::u16string PostCode(const TvContact& c) { return c.Addresses().GetItem(0).PostCode(); }
std::u16string Note(const TvContact& c) { return c.Note().Text(); }

// In "a\\;b", the pair of backslashes is one escaped backslash, so the ";" after it splits: the
// last name is "a\". A backslash before any other character stays text. QP codes are decoded only
// when ENCODING is given. 2.1 TITLE and FN unescape commas only. TEL and EMAIL are never
// unescaped. In the soft-break case, unfolding gives "aaa\;bbb", so the street takes that whole
// escaped text and the city is "x". A note's text ends with CR LF either way.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReaderUnescaping,
    testing::Values(
        ReadCase{"NameSplitsAtUnescapedSemicolons", R"(N:a\\;b\;c;d\,e;;)" "\r\n", LastName, uR"(a\)"},
        ReadCase{"NameEscapedSemicolon", R"(N:a\\;b\;c;d\,e;;)" "\r\n", FirstName, u"b;c"},
        ReadCase{"NameEscapedComma", R"(N:a\\;b\;c;d\,e;;)" "\r\n", MiddleName, u"d,e"},
        // A ";" after an odd number of backslashes is escaped.
        ReadCase{"NameThreeBackslashes", R"(N:a\\\;b;c;;;)" "\r\n", LastName, uR"(a\;b)"},
        ReadCase{"NameBackslashBeforeOtherCharactersIsText", R"(N:\N\n\x;;;;)" "\r\n", LastName, uR"(\N\n\x)"},
        ReadCase{"NameWithDoubleQuotes", "N:\"Lee\";\"Ann\" B;;;\r\n", FirstName, u"\"Ann\" B"},
        ReadCase{"NameThatSaysQuotedIsNotDecoded", "N:M=QUOTED=41;;;;\r\n", LastName, u"M=QUOTED=41"},
        ReadCase{"AddressSplitsAtUnescapedSemicolons", R"(ADR;TYPE=HOME:;;12 Main St\; Apt 4;Paris;;75001;)" "\r\n",
                 Street, u"12 Main St; Apt 4"},
        ReadCase{"AddressCityAfterEscapedSemicolon", R"(ADR;TYPE=HOME:;;12 Main St\; Apt 4;Paris;;75001;)" "\r\n",
                 City, u"Paris"},
        ReadCase{"AddressPostCodeInPlace", R"(ADR;TYPE=HOME:;;12 Main St\; Apt 4;Paris;;75001;)" "\r\n",
                 PostCode, u"75001"},
        ReadCase{"AddressCommaIsOneComponent", R"(ADR:;;Lee\, Jr;a,b;;;)" "\r\n", Street, u"Lee, Jr"},
        ReadCase{"AddressUnescapedAfterQuotedPrintable",
                 R"(ADR;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:;;=C9glise\; B=E2t\\;a=3Db;;;)" "\r\n",
                 Street, uR"(Église; Bât\)"},
        ReadCase{"AddressEscapesAcrossSoftLineBreaks",
                 "ADR;ENCODING=QUOTED-PRINTABLE:;;aaa\\=\r\n;bbb;x;;;\r\n", City, u"x"},
        ReadCase{"CompanyIsTheFirstComponent", R"(ORG:Smith\; Jones & Co;Sales)" "\r\n", Company,
                 u"Smith; Jones & Co"},
        ReadCase{"CompanyUnescaped", R"(ORG:C:\\Corp\, Inc)" "\r\n", Company, uR"(C:\Corp, Inc)"},
        ReadCase{"CompanyWithDoubleQuotes", "ORG:Acme \"West\" Ltd\r\n", Company, u"Acme \"West\" Ltd"},
        ReadCase{"CompanyIn21", "VERSION:2.1\r\n" R"(ORG:a\\b\;c\,d)" "\r\n", Company, uR"(a\b;c,d)"},
        ReadCase{"BreakCodesOnPlainLinesAreText", "ORG:Tarif =3D 5\r\n", Company, u"Tarif =3D 5"},
        ReadCase{"TitleIsWhole", "TITLE:CEO; CTO\r\n", JobTitle, u"CEO; CTO"},
        ReadCase{"TitleUnescapedIn30", R"(TITLE:a\\b\;c\,d)" "\r\n", JobTitle, uR"(a\b;c,d)"},
        ReadCase{"TitleUnescapedIn40", "VERSION:4.0\r\n" R"(TITLE:a\\b;c\,d)" "\r\n", JobTitle, uR"(a\b;c,d)"},
        ReadCase{"TitleIn21UnescapesCommasOnly", "VERSION:2.1\r\n" R"(TITLE:a\\b\;c\,d)" "\r\n", JobTitle,
                 uR"(a\\b\;c,d)"},
        ReadCase{"TitleBreakCodesAreText", "TITLE:a=0Ab\r\n", JobTitle, u"a=0Ab"},
        ReadCase{"TitleWithDoubleQuotes", "TITLE:\"Chief\" Cook\r\n", JobTitle, u"\"Chief\" Cook"},
        ReadCase{"FullNameIsWhole", R"(FN:Lee\; Ann "the" Cook\, Jr)" "\r\n", FullName,
                 u"Lee; Ann \"the\" Cook, Jr"},
        ReadCase{"FullNameIn21", "VERSION:2.1\r\n" R"(FN:C:\\Corp; A\, B)" "\r\n", FullName, uR"(C:\\Corp; A, B)"},
        ReadCase{"QuotedPrintableFullNameUnescaped",
                 "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Zo=C3=A9\\; =3D\r\n", FullName, u"Zoé; ="},
        ReadCase{"RoleIsWhole", R"(ROLE:a;b\;c)" "\r\n", Profession, u"a;b;c"},
        ReadCase{"SourceIsWhole", R"(SOURCE:ldap://x;y\,z)" "\r\n", Source, u"ldap://x;y,z"},
        ReadCase{"PhoneIsWholeAndNotUnescaped", R"(TEL;CELL:555; ext 2 \, "x")" "\r\n", Phone,
                 uR"(555; ext 2 \, "x")"},
        ReadCase{"EmailIsWholeAndNotUnescaped", R"(EMAIL;TYPE=INTERNET:"a;b"\@x)" "\r\n", Email,
                 uR"("a;b"\@x)"},
        ReadCase{"QuotedPrintableNoteIsDecoded", "NOTE;ENCODING=QUOTED-PRINTABLE:a=3D=0D=0Ab\r\n", Note,
                 u"a=\r\nb\r\n"},
        ReadCase{"PlainNoteKeepsBreakCodes", "NOTE:a=0Ab\r\n", Note, u"a=0Ab\r\n"}),
    [](const auto& instance) { return instance.param.name; });

// ---- the round trip ----

// Texts from contact sheets, each with something escaping must carry.
const std::u16string kLong = [] {
  // Repeats until the text reaches at least 400 characters, which is long enough to be folded.
  // Each repeat carries ";", ",", a backslash, quotes, a fake =3D, a tab and a surrogate pair. The
  // final "end" shows that the tail is kept.
  std::u16string text;
  while (text.size() < 400) text += u"12 Main St; Apt 4, C:\\Corp \"West\" =3D\té 😀 ";
  return text + u"end";
}();

// Edge cases include a trailing lone backslash, values made only of separators, fake QP codes,
// mixed line breaks, and characters outside the basic plane.
const std::u16string kTexts[] = {
    u"12 Main St; Apt 4",
    u"Lee, Jr",
    u"Smith; Jones & Co",
    uR"(C:\Corp)",
    uR"(\N)",
    uR"(ends with \)",
    uR"(\;\,\\)",
    u";;;;;;",
    u",,,",
    u"Acme \"West\" Ltd",
    u"\"quoted\"",
    u"Tarif =3D 5 =0A =0D=",
    u"a\tb",
    u"line one\r\nline two\nthree",
    u"😀 𝄞 𠜎",
    u"Note: a:b",
    kLong,
};

// What reading gives back of a value the writer writes unencoded: a line
// break became a blank, white space at the ends is trimmed.
std::u16string Unencoded(std::u16string_view text) {
  // CR LF counts as one break, so "line one\r\nline two\nthree" reads back as "line one line two
  // three" before trimming.
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    out += text[i] == u'\r' || text[i] == u'\n' ? u' ' : text[i];
  }
  return Trim(out);
}

// What reading gives back of a value that carries its line breaks: each
// line break (CR LF, CR or LF) as LF.
std::u16string WithLfBreaks(std::u16string_view text) {
  // For example, "a\r\nb\rc" becomes "a\nb\nc".
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    out += text[i] == u'\r' ? u'\n' : text[i];
  }
  return out;
}

// A text field of a contact: how to set it, how to get it, and whether it
// carries line breaks (the address's components do).
struct TextField {
  const char* name;
  // Plain function pointers, so captureless lambdas and the getters above can both fill them.
  void (*set)(TvContact&, std::u16string);
  std::u16string (*get)(const TvContact&);
  // True only for address components, whose line breaks survive the round trip.
  bool encoded = false;
};

// The member pointers are template arguments, so the lambdas capture nothing and convert to the
// struct's function pointers. The getter's const reference is copied into the returned text.
template <void (TvContact::*Set)(std::u16string), const std::u16string& (TvContact::*Get)() const>
TextField OfContact(const char* name) {
  return {name, [](TvContact& c, std::u16string v) { (c.*Set)(std::move(v)); },
          [](const TvContact& c) { return (c.*Get)(); }};
}

// Of the contact's one address, whose line breaks are kept.
template <void (TvAddress::*Set)(std::u16string), const std::u16string& (TvAddress::*Get)() const>
TextField OfAddress(const char* name) {
  // Indexes address 0, which the round trip adds before any field is set.
  return {name, [](TvContact& c, std::u16string v) { (c.Addresses().GetItem(0).*Set)(std::move(v)); },
          [](const TvContact& c) { return (c.Addresses().GetItem(0).*Get)(); }, true};
}

// Phone and email live in list items, so they use lambdas and item-0 getters instead of the
// templates.
const TextField kFields[] = {
    OfContact<&TvContact::SetLastName, &TvContact::LastName>("last"),
    OfContact<&TvContact::SetFirstName, &TvContact::FirstName>("first"),
    OfContact<&TvContact::SetMiddleName, &TvContact::MiddleName>("middle"),
    OfContact<&TvContact::SetNamePrefix, &TvContact::NamePrefix>("prefix"),
    OfContact<&TvContact::SetNameSuffix, &TvContact::NameSuffix>("suffix"),
    OfContact<&TvContact::SetFullName, &TvContact::FullName>("full"),
    OfContact<&TvContact::SetCompany, &TvContact::Company>("company"),
    OfContact<&TvContact::SetJobTitle, &TvContact::JobTitle>("title"),
    OfContact<&TvContact::SetProfession, &TvContact::Profession>("role"),
    OfContact<&TvContact::SetSource, &TvContact::Source>("source"),
    {"phone", [](TvContact& c, std::u16string v) { c.PhoneNumbers().GetItem(0).SetPhoneNumber(std::move(v)); },
     Phone},
    {"email", [](TvContact& c, std::u16string v) { c.Emails().GetEmail(0).SetEmailAddress(std::move(v)); },
     Email},
    OfAddress<&TvAddress::SetPOBox, &TvAddress::POBox>("box"),
    OfAddress<&TvAddress::SetNumber, &TvAddress::Number>("number"),
    OfAddress<&TvAddress::SetStreet, &TvAddress::Street>("street"),
    OfAddress<&TvAddress::SetCity, &TvAddress::City>("city"),
    OfAddress<&TvAddress::SetRegion, &TvAddress::Region>("region"),
    OfAddress<&TvAddress::SetPostCode, &TvAddress::PostCode>("code"),
    OfAddress<&TvAddress::SetCountry, &TvAddress::Country>("country"),
};

class EscapedRoundTrip : public testing::TestWithParam<std::tuple<TvCardVersion, std::u16string>> {};

TEST_P(EscapedRoundTrip, EveryTextReadsBack) {
  const auto& [version, text] = GetParam();
  TvCard card, back;
  TvContact& c = card.vContacts().Add();
  c.SetvCardVersion(version);
  // The items are added first because the setters write to item 0. The cell type checks that the
  // TEL parameters survive too.
  c.PhoneNumbers().Add().SetPhoneType({ptCell});
  c.Emails().Add();
  c.Addresses().Add();
  // Each field gets its name in front, so a value read into the wrong field
  // shows.
  for (const TextField& field : kFields) field.set(c, FromUtf8(field.name) + u" " + text);
  // A second contact shows that nothing ran over the end of the first.
  card.vContacts().Add().SetLastName(u"Next");
  // Writes both contacts with the card's own writer, then reads that text back into a separate
  // card.
  std::ostringstream out;
  card.SaveToStream(out);
  test::ReadText(back, out.str());
  // The ASSERT prints the whole written text when the count is wrong.
  ASSERT_EQ(back.vContacts().Count(), 2) << out.str();
  const TvContact& r = back.vContacts().GetvContact(0);
  EXPECT_EQ(back.vContacts().GetvContact(1).LastName(), u"Next");
  ASSERT_EQ(r.PhoneNumbers().Count(), 1);
  ASSERT_EQ(r.Emails().Count(), 1);
  ASSERT_EQ(r.Addresses().Count(), 1);
  for (const TextField& field : kFields) {
    // The expected value is built from what the setter stored, not from the raw input, so any
    // change a setter makes is carried over.
    const std::u16string written = field.get(c);
    EXPECT_EQ(test::Utf8(field.get(r)), test::Utf8(field.encoded ? WithLfBreaks(written) : Unencoded(written)))
        << field.name;
  }
  // The phone type must come back as cell alone.
  EXPECT_EQ(r.PhoneNumbers().GetItem(0).PhoneType(), TvPhoneTypes({ptCell}));
}

// Combine varies the text fastest, so index % size(kTexts) is the text's position, and names such
// as "V30_4" stay unique across the 4 × 17 = 68 cases.
INSTANTIATE_TEST_SUITE_P(Texts, EscapedRoundTrip,
                         testing::Combine(testing::ValuesIn(kVersions), testing::ValuesIn(kTexts)),
                         [](const auto& instance) {
                           return std::string(VersionName(std::get<0>(instance.param))) + "_" +
                                  std::to_string(instance.index % std::size(kTexts));
                         });

}  // namespace
}  // namespace tabulon
