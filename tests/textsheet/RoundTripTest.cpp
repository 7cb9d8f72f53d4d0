// Rows written as RFC 4180 has them read back as they were, whatever their
// cells hold and wherever the reader's blocks split them.
#include <gtest/gtest.h>

#include <random>

#include "tests/textsheet/ReadAll.h"

namespace tabulon {
namespace {

using testing::ReadAll;
using testing::TRows;

// A field quoted when it must be, quotes doubled; line breaks inside as LF.
std::string Field(const std::string& cell, char delimiter) {
  if (cell.find_first_of(std::string("\"\r\n") + delimiter) == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

TEST(RoundTrip, RandomRowsReadBackAsWritten) {
  std::mt19937 random(21);
  const std::string alphabet[] = {"a", "Z", "0", " ", "\"", ",", ";", "\t", "|", "\n",
                                  "\xC3\xA9", "\xE6\x9D\xB1", "\xF0\x9F\x98\x80", "+", "''"};
  for (char delimiter : {',', ';', '\t', '|'}) {
    TRows rows;
    std::string text;
    // Enough rows for several 64 KiB blocks.
    while (text.size() < 200000) {
      const size_t width = 1 + random() % 6;
      std::vector<std::string> row;
      std::string line;
      for (size_t col = 0; col < width; ++col) {
        std::string cell;
        for (size_t n = random() % 12; n > 0; --n) cell += alphabet[random() % std::size(alphabet)];
        line += (col ? std::string(1, delimiter) : "") + Field(cell, delimiter);
        row.push_back(cell);
      }
      // A row of one empty cell is written as a blank line, which reads as
      // a row without cells.
      if (width == 1 && row[0].empty()) row.clear();
      rows.push_back(row);
      text += line + (random() % 2 ? "\r\n" : "\n");
    }
    const auto result = ReadAll(text, testing::DelimiterOption(static_cast<char16_t>(delimiter)));
    ASSERT_EQ(result.Rows.size(), rows.size()) << delimiter;
    for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(result.Rows[i], rows[i]) << "row " << i;
    EXPECT_EQ(result.Report.UnterminatedQuoteRow, 0u);
  }
}

}  // namespace
}  // namespace tabulon
