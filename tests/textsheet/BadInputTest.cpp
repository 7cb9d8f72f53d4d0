// Input made to hurt the reader: each gets a correct result or a clear
// message, in memory that follows the row, not the file.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/FileSource.h"
#include "tests/textsheet/ReadAll.h"

namespace tabulon {
namespace {

using testing::ReadAll;
using testing::TRows;

std::span<const uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Rows and cells counted without keeping them.
struct TCount {
  uint64_t Rows = 0;
  uint64_t Cells = 0;
  uint64_t NonEmptyRows = 0;
  TDelimitedTextReport Report;
};

TCount CountRows(TDelimitedTextReader& reader) {
  TCount count;
  TTextRow row;
  while (reader.NextRow(row)) {
    ++count.Rows;
    count.Cells += row.Cells.size();
    if (!row.Cells.empty()) ++count.NonEmptyRows;
  }
  count.Report = reader.Report();
  return count;
}

TCount CountRows(const std::string& text) {
  TDelimitedTextReader reader(AsBytes(text));
  return CountRows(reader);
}

std::string WriteTemp(const std::string& name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(BadInput, NulBytesPastTheFirst64KiBAreReplacedAndCounted) {
  std::string text;
  while (text.size() < 70000) text += "Ann,Paris\n";
  text += std::string("a\0b,c\0\n", 7);
  const auto result = ReadAll(text);
  EXPECT_EQ(result.Rows.back(), (std::vector<std::string>{"a\uFFFDb", "c\uFFFD"}));
  EXPECT_EQ(result.Report.ReplacedCharacters, 2u);
}

// A stand-in for a line of 100 MB: 1 MB is already many blocks and thirty
// times the cell limit, and the cut shows the same way.
TEST(BadInput, AHugeCellIsCutToTheCellLimit) {
  const std::string huge(1 << 20, 'x');
  const auto result = ReadAll("a,b\n" + huge + ",\"" + huge + "\",tail\n");
  ASSERT_EQ(result.Rows.size(), 2u);
  ASSERT_EQ(result.Rows[1].size(), 3u);
  EXPECT_EQ(result.Rows[1][0], std::string(kMaxTextCellChars, 'x'));
  EXPECT_EQ(result.Rows[1][1], std::string(kMaxTextCellChars, 'x'));
  EXPECT_EQ(result.Rows[1][2], "tail");
  EXPECT_EQ(result.Report.TruncatedCells, 2u);
  const auto messages = WarningMessages(result.Report, "UTF-8");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "2 cells were longer than 32,767 characters and were cut to that length.");
}

TEST(BadInput, ACellAtTheLimitIsWholeAndACutSplitsNoSurrogatePair) {
  const std::string full(kMaxTextCellChars, 'y');
  EXPECT_EQ(ReadAll(full + "\n").Report.TruncatedCells, 0u);
  // The pair would take the 32,767th and 32,768th units: neither is kept.
  const auto cut = ReadAll(std::string(kMaxTextCellChars - 1, 'y') + "\xF0\x9F\x98\x80z\n");
  EXPECT_EQ(cut.Rows[0][0], std::string(kMaxTextCellChars - 1, 'y'));
  EXPECT_EQ(cut.Report.TruncatedCells, 1u);
}

TEST(BadInput, AFileOfOnlyDelimiters) {
  const auto count = CountRows(std::string(1 << 20, ','));
  EXPECT_EQ(count.Rows, 1u);
  EXPECT_EQ(count.Cells, kMaxTextColumns);
  // Only empty fields were left out: nothing to warn about.
  EXPECT_EQ(count.Report.RowsWithColumnsCut, 0u);
}

TEST(BadInput, AMillionEmptyLines) {
  const auto count = CountRows(std::string(1000000, '\n') + "a,b\n");
  EXPECT_EQ(count.Rows, 1000001u);
  EXPECT_EQ(count.NonEmptyRows, 1u);
}

std::string Columns(uint32_t count) {
  std::string row = "c1";
  for (uint32_t i = 2; i <= count; ++i) row += ",c" + std::to_string(i);
  return row + "\n";
}

TEST(BadInput, ColumnsBeyondTheLimitAreLeftOutWithAWarning) {
  const auto atLimit = ReadAll(Columns(kMaxTextColumns) + "x\n");
  EXPECT_EQ(atLimit.Rows[0].size(), kMaxTextColumns);
  EXPECT_EQ(atLimit.Report.RowsWithColumnsCut, 0u);

  const auto beyond = ReadAll(Columns(kMaxTextColumns + 1) + Columns(kMaxTextColumns + 1) + "x\n");
  ASSERT_EQ(beyond.Rows.size(), 3u);
  EXPECT_EQ(beyond.Rows[0].size(), kMaxTextColumns);
  EXPECT_EQ(beyond.Rows[0].back(), "c16384");
  EXPECT_EQ(beyond.Rows[2], (std::vector<std::string>{"x"}));
  EXPECT_EQ(beyond.Report.RowsWithColumnsCut, 2u);
  EXPECT_EQ(WarningMessages(beyond.Report, "UTF-8").at(0),
            "2 rows have more than 16,384 columns: the columns beyond the 16,384th were left out.");
}

TEST(BadInput, RowsBeyondTheLimitAreLeftOutWithAWarning) {
  std::string text;
  text.reserve(2 * (kMaxTextRows + 1) + 10);
  for (uint32_t i = 0; i < kMaxTextRows; ++i) text += "a\n";
  // Blank lines after the last row are no rows left out.
  const auto atLimit = CountRows(text + "\n\r\n");
  EXPECT_EQ(atLimit.Rows, kMaxTextRows);
  EXPECT_FALSE(atLimit.Report.RowsLeftOut);

  const auto beyond = CountRows(text + "\nb\n");
  EXPECT_EQ(beyond.Rows, kMaxTextRows);
  EXPECT_TRUE(beyond.Report.RowsLeftOut);
  EXPECT_EQ(WarningMessages(beyond.Report, "UTF-8").at(0),
            "The file has more than 1,048,576 rows: the rows beyond the 1,048,576th were left out.");
}

// From a file of many blocks: every row, and an unclosed quote read again
// from where its row starts in the file.
TEST(BadInput, AFileIsReadInBlocks) {
  std::string text = "Name;Phone\n";
  for (int i = 0; i < 100000; ++i) text += "Person " + std::to_string(i) + ";+33 " + std::to_string(i) + "\n";
  text += "Unclosed;\"+33\n";
  for (int i = 0; i < 1000; ++i) text += "After " + std::to_string(i) + ";0\n";
  TDelimitedTextReader reader(WriteTemp("blocks.csv", text));
  EXPECT_EQ(reader.Guesses().Delimiter, u';');
  const auto result = ReadAll(reader);
  ASSERT_EQ(result.Rows.size(), 101002u);
  EXPECT_EQ(result.Rows[100000], (std::vector<std::string>{"Person 99999", "+33 99999"}));
  EXPECT_EQ(result.Rows[100001], (std::vector<std::string>{"Unclosed", "\"+33"}));
  EXPECT_EQ(result.Rows.back(), (std::vector<std::string>{"After 999", "0"}));
  EXPECT_EQ(result.Report.UnterminatedQuoteRow, 100002u);
}

TEST(BadInput, TheCallerMayStopAtAnyRow) {
  std::string text;
  for (int i = 0; i < 50000; ++i) text += "a,b\n";
  TDelimitedTextReader reader(AsBytes(text));
  TTextRow row;
  ASSERT_TRUE(reader.NextRow(row));
  ASSERT_TRUE(reader.NextRow(row));
  EXPECT_EQ(row.Index, 1u);
  EXPECT_EQ(row.Cells.size(), 2u);
}

TEST(BadInput, AFileThatCannotBeOpened) {
  EXPECT_THROW(TDelimitedTextReader(::testing::TempDir() + "no-such-file.csv"), EFileError);
  EXPECT_THROW(TDelimitedTextReader(::testing::TempDir()), EFileError);
}

}  // namespace
}  // namespace tabulon
