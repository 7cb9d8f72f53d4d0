/*
 * Tests of the delimiter guess, each read through ReadAll. The table of cases checks both the
 * delimiter and where it came from: the content, the default, a "sep=" line or the options. The
 * single tests cover the "sep=" line, a delimiter given in options, delimiters that are refused,
 * and GuessDelimiter on a sample that ends in the middle of a record.
 */
#include <gtest/gtest.h>

#include "TextSheet/DelimiterGuess.h"
#include "TextSheet/TextSheetError.h"
#include "tests/textsheet/ReadAll.h"

namespace tabulon {
namespace {

using EFrom = TDelimitedTextGuesses::EFrom;
using testing::DelimiterOption;
using testing::EncodingOption;
using testing::LocaleOption;
using testing::ReadAll;
using testing::TRows;

// `from` is the source the guess must report, beside the delimiter itself.
struct GuessCase {
  const char* name;
  std::string text;
  char16_t delimiter;
  EFrom from;
};

class Delimiter : public ::testing::TestWithParam<GuessCase> {};

// Read with no options, so the delimiter is always guessed.
TEST_P(Delimiter, IsGuessed) {
  const auto result = ReadAll(GetParam().text);
  EXPECT_EQ(result.Guesses.Delimiter, GetParam().delimiter);
  EXPECT_EQ(result.Guesses.DelimiterFrom, GetParam().from);
}

// With no candidate, as in one column or empty input, the guess falls back to a comma from
// Default. A "sep=" line must hold exactly one character after the equals sign, then a line end or
// the end of the input; "sep=;x" is none, so the content decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, Delimiter,
    ::testing::Values(
        GuessCase{"Comma", "Name,Phone,Mail\nAnn,1,a@x\nBob,2,b@x\n", u',', EFrom::Content},
        GuessCase{"Semicolon", "Name;Phone\nAnn;1\n", u';', EFrom::Content},
        GuessCase{"Tab", "Name\tPhone\nAnn\t1\n", u'\t', EFrom::Content},
        GuessCase{"Bar", "Name|Phone\nAnn|1\n", u'|', EFrom::Content},
        // Decimal commas in a semicolon file split its lines unevenly.
        GuessCase{"SemicolonWithDecimalCommas", "Item;Price;Qty\nA;1,5;2\nB;10;3,25\nC;2;1\n",
                  u';', EFrom::Content},
        // A comma inside quotes splits nothing.
        GuessCase{"CommaInsideQuotes", "Name;Company\nAnn;\"Smith, Jones\"\nBob;\"A, B, C\"\n",
                  u';', EFrom::Content},
        GuessCase{"QuotedLineBreakKeepsCounts", "a,b\n\"x\ny\",z\nc,d\n", u',', EFrom::Content},
        // Equal consistency: a semicolon is rarer in text than a comma.
        GuessCase{"TieGoesToSemicolon", "Smith, John;Paris\nDoe, Jane;Rome\n", u';',
                  EFrom::Content},
        GuessCase{"BlankLinesIgnored", "a;b\n\n\nc;d\n\n", u';', EFrom::Content},
        GuessCase{"OneColumn", "Name\nAnn\nBob\n", u',', EFrom::Default},
        GuessCase{"Empty", "", u',', EFrom::Default},
        GuessCase{"SepLine", "sep=;\na,b;c\n", u';', EFrom::SepLine},
        GuessCase{"SepLineUpperCaseCrLf", "SEP=|\r\na|b\r\n", u'|', EFrom::SepLine},
        GuessCase{"SepLineAlone", "sep=\t", u'\t', EFrom::SepLine},
        GuessCase{"NotASepLine", "sep=;x\na,b\nc,d\n", u',', EFrom::Content}),
    [](const auto& instance) { return instance.param.name; });

// With a comma given, the near "sep=" line is a one-cell row, since ';' splits nothing.
TEST(Delimiter, ALineLikeASepLineButLongerIsARow) {
  EXPECT_EQ(ReadAll("sep=;x\na,b\n", DelimiterOption(u',')).Rows, (TRows{{"sep=;x"}, {"a", "b"}}));
}

// A byte order mark before the "sep=" line does not hide it, and the line itself never becomes a
// row.
TEST(Delimiter, TheSepLineIsNoRow) {
  const auto result = ReadAll("\xEF\xBB\xBFsep=;\r\nName;Phone\r\nAnn;1\r\n");
  EXPECT_EQ(result.Rows, (TRows{{"Name", "Phone"}, {"Ann", "1"}}));
}

// Options beat both the guess and a "sep=" line. Even a space is accepted.
TEST(Delimiter, AGivenDelimiterOverridesGuessAndSepLine) {
  EXPECT_EQ(ReadAll("a;b,c\n", DelimiterOption(u',')).Rows, (TRows{{"a;b", "c"}}));
  const auto result = ReadAll("sep=;\na;b,c\n", DelimiterOption(u','));
  EXPECT_EQ(result.Rows, (TRows{{"a;b", "c"}}));
  EXPECT_EQ(result.Guesses.DelimiterFrom, EFrom::Options);
  EXPECT_EQ(ReadAll("a b\n", DelimiterOption(u' ')).Rows, (TRows{{"a", "b"}}));
}

// Each of these already ends a row or opens a quoted field, so none may be the delimiter.
TEST(Delimiter, AQuoteOrALineBreakIsRefused) {
  for (char16_t bad : {u'"', u'\r', u'\n'})
    EXPECT_THROW(ReadAll("a,b\n", DelimiterOption(bad)), ETextSheetError);
}

TEST(Delimiter, AnUnfinishedLastSampleRecordIsLeftOut) {
  // A cut sample ending in the middle of a record with one field more.
  EXPECT_EQ(GuessDelimiter(u"a;b\nc;d\ne;f;g", false), u';');
  // A sample of one unfinished record still gives ';', so that record is kept when it is the only
  // one.
  EXPECT_EQ(GuessDelimiter(u"a;b;c", false), u';');
}

}  // namespace
}  // namespace tabulon
