// File names made from contacts' names: safe on Windows, macOS and Linux,
// cut without breaking a character, and unique as those systems compare
// names.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/layout/ContactFileNames.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

struct TStemCase {
  std::u16string Name;
  std::u16string Uid;
  std::string Stem;
};

class SafeFileStemTest : public ::testing::TestWithParam<TStemCase> {};

TEST_P(SafeFileStemTest, GivesTheSafeStem) {
  const TStemCase& c = GetParam();
  EXPECT_EQ(SafeFileStem(c.Name, c.Uid), c.Stem);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SafeFileStemTest,
    ::testing::Values(
        TStemCase{u"Anna Smith", u"", "Anna Smith"},
        // Separators and the characters Windows forbids.
        TStemCase{u"Smith/Jones\\Ltd", u"", "Smith_Jones_Ltd"},
        TStemCase{u"a<b>c:d\"e|f?g*h", u"", "a_b_c_d_e_f_g_h"},
        TStemCase{u"../../etc/passwd", u"", "_.._etc_passwd"},
        // Controls and line breaks are blanks, runs of blanks one blank.
        TStemCase{u"Anna\r\nSmith\t \u00A0Jr", u"", "Anna Smith Jr"},
        TStemCase{u"x\x01y\x7Fz\x85w", u"", "x y z w"},
        // Dots and blanks at the ends: hidden files, Windows' trimming.
        TStemCase{u".", u"", "contact"},
        TStemCase{u"..", u"", "contact"},
        TStemCase{u" .. ", u"", "contact"},
        TStemCase{u".profile", u"", "profile"},
        TStemCase{u"  Anna", u"", "Anna"},
        TStemCase{u"Smith Inc...", u"", "Smith Inc"},
        TStemCase{u"Smith Inc. . .\u3000", u"", "Smith Inc"},
        TStemCase{u"J.R.R. Tolkien", u"", "J.R.R. Tolkien"},
        // Device names, in any case, with any extension.
        TStemCase{u"CON", u"", "CON_"},
        TStemCase{u"con.txt", u"", "con_.txt"},
        TStemCase{u"Aux.", u"", "Aux_"},
        TStemCase{u"nul .tar.gz", u"", "nul_ .tar.gz"},
        TStemCase{u"prn", u"", "prn_"},
        TStemCase{u"COM1", u"", "COM1_"},
        TStemCase{u"lpt9.x", u"", "lpt9_.x"},
        TStemCase{u"COM\u00B9", u"", "COM\u00B9_"},
        TStemCase{u"CONIN$", u"", "CONIN$_"},
        TStemCase{u"Connie", u"", "Connie"},
        TStemCase{u"COM10", u"", "COM10"},
        TStemCase{u"LPT", u"", "LPT"},
        TStemCase{u"Nul Point", u"", "Nul Point"},
        // NFC, and no marks that reorder what is shown.
        TStemCase{u"Mu\u0308ller", u"", "M\u00FCller"},
        TStemCase{u"invoice\u202Efdp.exe", u"", "invoicefdp.exe"},
        TStemCase{u"\uFEFFAnna", u"", "Anna"},
        // Lone surrogates and non-characters; pairs stay.
        TStemCase{u"a\xD800" u"b\xDC00" u"c\xFFFF", u"", "a_b_c_"},
        TStemCase{u"\U0001F600 Smile", u"", "\U0001F600 Smile"},
        // No name: the UID, then "contact".
        TStemCase{u"", u"urn:uuid:0F2C3a4b-0000-5000-8000-000000000001", "0F2C3a4b-0000-5000-8000-000000000001"},
        TStemCase{u"  \t..", u"2c9e7a0e-7c1a-5b46-9a1d-000000000002", "2c9e7a0e-7c1a-5b46-9a1d-000000000002"},
        TStemCase{u"", u"a:b/c", "a_b_c"},
        TStemCase{u"", u"", "contact"},
        TStemCase{u"???", u"", "___"}));

// Whether every byte count is a whole number of characters.
bool IsWholeUtf8(const std::string& text) { return IsValidUtf8(text); }

TEST(SafeFileStemLengthTest, CutsBetweenGraphemesWithinTheLimit) {
  struct TCase {
    std::u16string Name;
    size_t Bytes;  // of the stem
  };
  std::u16string xAcute;  // x and a combining acute: 3 bytes, no composed form
  for (int i = 0; i < 60; ++i) xAcute += u"x\u0301";
  std::u16string eAcute;  // 2 bytes each once composed
  for (int i = 0; i < 100; ++i) eAcute += u"e\u0301";
  std::u16string family;  // one grapheme of 5 characters, 18 bytes
  for (int i = 0; i < 10; ++i) family += u"\U0001F468\u200D\U0001F469\u200D\U0001F467";
  std::u16string zalgo = u"x";  // one grapheme longer than the limit
  for (int i = 0; i < 100; ++i) zalgo += u"\u0301";
  std::u16string dotAtCut(119, u'a');
  dotAtCut += u". and more";
  const TCase cases[] = {
      {std::u16string(300, u'a'), kMaxStemBytes},
      {std::u16string(kMaxStemBytes, u'b'), kMaxStemBytes},
      {xAcute, 120},   // 40 whole graphemes
      {eAcute, 120},   // 60 characters of 2 bytes
      {family, 108},   // 6 whole families of 18 bytes
      {zalgo, 119},    // "x" and 59 marks: whole characters at least
      {dotAtCut, 119}, // the cut ends at a dot, which goes
  };
  for (const TCase& c : cases) {
    const std::string stem = SafeFileStem(c.Name);
    EXPECT_EQ(stem.size(), c.Bytes) << ToUtf8(c.Name);
    EXPECT_TRUE(IsWholeUtf8(stem)) << ToUtf8(c.Name);
    EXPECT_EQ(SafeFileStem(FromUtf8(stem)), stem) << "a safe stem stays as it is";
  }
}

TEST(IsSafeFileNameTest, AcceptsOnlyCardFilesOfTheFolder) {
  const std::string longest = std::string(kMaxStemBytes, 'a') + " (1048575).vcf";
  const struct {
    std::string Name;
    bool Safe;
  } cases[] = {
      {"Anna Smith.vcf", true},
      {"anna.VCF", true},
      {"Anna (2).vcf", true},
      {"M\u00FCller.vcf", true},
      {longest, true},
      {"a" + longest, false},
      {"", false},
      {".vcf", false},
      {"..vcf", false},
      {"../outside.vcf", false},
      {"sub/inner.vcf", false},
      {"sub\\inner.vcf", false},
      {"/etc/passwd.vcf", false},
      {".hidden.vcf", false},
      {"CON.vcf", false},
      {"trailing .vcf", false},
      {"notes.txt", false},
      {"written-by-tabulon.json", false},
      {"Mu\u0308ller.vcf", false},  // not NFC: not a name we write
      {"bad\xFF.vcf", false},
      {std::string("nul\0.vcf", 8), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeFileName(c.Name), c.Safe) << c.Name;
}

TEST(UniqueFileNamesTest, NamesDifferIgnoringCaseAndNormalisation) {
  TUniqueFileNames names;
  // "Ä" composed, "a" with a combining diaeresis, "ä": one name to
  // Windows and macOS.
  EXPECT_EQ(names.Next("\u00C4"), "\u00C4.vcf");
  EXPECT_EQ(names.Next(SafeFileStem(u"a\u0308")), "\u00E4 (2).vcf");
  EXPECT_EQ(names.Next("\u00E4"), "\u00E4 (3).vcf");
  EXPECT_EQ(names.Next("Anna"), "Anna.vcf");
  EXPECT_EQ(names.Next("ANNA"), "ANNA (2).vcf");
  EXPECT_EQ(names.Next("Stra\u00DF"), "Stra\u00DF.vcf");
  EXPECT_EQ(names.Next("STRASS"), "STRASS (2).vcf");
  // A row really named "Anna (2)" does not take a name given before.
  EXPECT_EQ(names.Next("anna (2)"), "anna (2) (2).vcf");
  EXPECT_EQ(names.Next("Anna"), "Anna (3).vcf");
}

TEST(UniqueFileNamesTest, TakenNamesAreSkippedAndSaidSo) {
  TUniqueFileNames names;
  names.Take("anna.VCF");
  names.Take("Anna (2).vcf");
  bool collided = false;
  EXPECT_EQ(names.Next("Anna", ".vcf", &collided), "Anna (3).vcf");
  EXPECT_TRUE(collided);
  EXPECT_EQ(names.Next("Bob", ".vcf", &collided), "Bob.vcf");
  EXPECT_FALSE(collided);
  // A name handed out before is a repeat, not a foreign file.
  EXPECT_EQ(names.Next("bob", ".vcf", &collided), "bob (2).vcf");
  EXPECT_FALSE(collided);
}

TEST(UniqueFileNamesTest, SameRowsGiveTheSameNames) {
  const auto run = [] {
    TUniqueFileNames names;
    names.Take("John (5).vcf");
    std::vector<std::string> all;
    for (int i = 0; i < 10000; ++i) all.push_back(names.Next(i % 2 == 0 ? "John" : "john"));
    return all;
  };
  const std::vector<std::string> first = run();
  EXPECT_EQ(run(), first);
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), first.size());
  EXPECT_EQ(first[0], "John.vcf");
  EXPECT_EQ(first[3], "john (4).vcf");
  EXPECT_EQ(first[4], "John (6).vcf");  // (5) is taken
  EXPECT_EQ(first.back(), "john (10001).vcf");
}

}  // namespace
}  // namespace tabulon
