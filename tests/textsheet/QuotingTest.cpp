/*
 * Checks how comma-delimited text splits into rows and cells: quoted fields, doubled quotes, line
 * ends inside and outside quotes, stray quotes and blank lines, each compared as UTF-8 rows. A
 * second suite covers quotes that never close. For those, the reader reports the 1-based row of
 * the opening quote, and WarningMessages turns it into exactly one message. A last test repeats
 * this across many 64 KiB blocks.
 */
#include <gtest/gtest.h>

#include "tests/textsheet/ReadAll.h"

namespace tabulon {
namespace {

using testing::DelimiterOption;
using testing::EncodingOption;
using testing::LocaleOption;
using testing::ReadAll;
using testing::TRows;

struct QuotingCase {
  const char* name;
  std::string text;
  TRows rows;
};

class Quoting : public ::testing::TestWithParam<QuotingCase> {};

// The delimiter is given, so guessing plays no part; an UnterminatedQuoteRow of 0 means every
// quote closed.
TEST_P(Quoting, ReadsCellsAsWritten) {
  const auto result = ReadAll(GetParam().text, DelimiterOption(u','));
  EXPECT_EQ(result.Rows, GetParam().rows);
  EXPECT_EQ(result.Report.UnterminatedQuoteRow, 0u);
}

// The cases fix these rules: a quote opens a field only as its first character, so " \"a,b\""
// splits at the comma; text after a closing quote is appended with any quotes in it kept
// literally; CR LF inside quotes becomes LF while a lone CR stays; cells are never trimmed or
// converted.
INSTANTIATE_TEST_SUITE_P(
    Cases, Quoting,
    ::testing::Values(
        QuotingCase{"Plain", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        QuotingCase{"NoFinalLineBreak", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        QuotingCase{"CrLf", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        QuotingCase{"LoneCr", "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
        QuotingCase{"MixedLineEnds", "a\r\nb\nc\rd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        QuotingCase{"Quoted", "\"a,b\",\"c\"\n", {{"a,b", "c"}}},
        QuotingCase{"DoubledQuote", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
        QuotingCase{"OnlyAQuote", "\"\"\"\"\n", {{"\""}}},
        QuotingCase{"EmptyQuoted", "\"\",\"\"\n", {{"", ""}}},
        QuotingCase{"LfInsideQuotes", "\"one\ntwo\",x\n", {{"one\ntwo", "x"}}},
        QuotingCase{"CrLfInsideQuotesBecomesLf", "\"one\r\ntwo\",x\r\n", {{"one\ntwo", "x"}}},
        QuotingCase{"LoneCrInsideQuotesKept", "\"one\rtwo\"\n", {{"one\rtwo"}}},
        QuotingCase{"StrayQuoteInUnquotedField", "5\" screen,O\"Brien\n", {{"5\" screen", "O\"Brien"}}},
        QuotingCase{"QuoteAfterBlank", " \"a,b\"\n", {{" \"a", "b\""}}},
        QuotingCase{"TextAfterClosingQuote", "\"ab\"cd,e\n", {{"abcd", "e"}}},
        QuotingCase{"QuoteInTextAfterClosingQuote", "\"a\"b\"c,d\n", {{"ab\"c", "d"}}},
        QuotingCase{"EmptyFields", ",,\n", {{"", "", ""}}},
        QuotingCase{"TrailingDelimiter", "a,\n", {{"a", ""}}},
        QuotingCase{"BlankLinesAreRowsWithoutCells", "a\n\n\nb\n", {{"a"}, {}, {}, {"b"}}},
        QuotingCase{"BlanksKept", "  a  , b \n", {{"  a  ", " b "}}},
        QuotingCase{"ValuesUntouched", "007,+33 1 23,12345678901234567890,2024-01-31,1e5,=A1\n",
                    {{"007", "+33 1 23", "12345678901234567890", "2024-01-31", "1e5", "=A1"}}},
        QuotingCase{"QuotedFieldEndingTheFile", "a,\"b\"", {{"a", "b"}}},
        QuotingCase{"QuoteRunAtTheEnd", "a,\"b\"\"\"", {{"a", "b\""}}}),
    [](const auto& instance) { return instance.param.name; });

struct UnclosedCase {
  const char* name;
  std::string text;
  TRows rows;
  // The 1-based row whose quote stays open, which the warning must also name.
  uint32_t row;
};

class UnclosedQuote : public ::testing::TestWithParam<UnclosedCase> {};

// The quote's record is read again with the quote as an ordinary
// character: its line ends the record and the lines after it stay rows.
TEST_P(UnclosedQuote, DoesNotSwallowTheRestOfTheFile) {
  const auto result = ReadAll(GetParam().text, DelimiterOption(u','));
  EXPECT_EQ(result.Rows, GetParam().rows);
  EXPECT_EQ(result.Report.UnterminatedQuoteRow, GetParam().row);
  const auto messages = WarningMessages(result.Report, "UTF-8");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("row " + std::to_string(GetParam().row)), std::string::npos);
}

// In DoubledQuotesAfterIt the reread field ""d"" opens a quote that the next quote closes, since d
// follows it, so the d"" after it is kept literally.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnclosedQuote,
    ::testing::Values(
        UnclosedCase{"LastField", "a,b\nc,\"d\ne,f\n", {{"a", "b"}, {"c", "\"d"}, {"e", "f"}}, 2},
        UnclosedCase{"FirstField", "\"a,b\nc,d", {{"\"a", "b"}, {"c", "d"}}, 1},
        UnclosedCase{"AfterQuotedFields", "\"x\",\"y,z\n1,2\n",
                     {{"x", "\"y", "z"}, {"1", "2"}}, 1},
        UnclosedCase{"DoubledQuotesAfterIt", "a\n\"b\nc,\"\"d\"\"\n",
                     {{"a"}, {"\"b"}, {"c", "d\"\""}}, 2},
        UnclosedCase{"QuoteAlone", "\"", {{"\""}}, 1}),
    [](const auto& instance) { return instance.param.name; });

// An unclosed quote far into a file of many blocks: the rows after it are
// all there, and before it too.
TEST(UnclosedQuote, ManyBlocksAfterIt) {
  // With 20000 rows before it, the bad row sits at index 20000 and is reported as row 20001; 20000
  // more rows make 40001.
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "row" + std::to_string(i) + ",x\n";
  text += "bad,\"open\n";
  for (int i = 0; i < 20000; ++i) text += "after" + std::to_string(i) + ",y\n";
  const auto result = ReadAll(text);
  ASSERT_EQ(result.Rows.size(), 40001u);
  EXPECT_EQ(result.Rows[20000], (std::vector<std::string>{"bad", "\"open"}));
  EXPECT_EQ(result.Rows.back(), (std::vector<std::string>{"after19999", "y"}));
  EXPECT_EQ(result.Report.UnterminatedQuoteRow, 20001u);
}

}  // namespace
}  // namespace tabulon
