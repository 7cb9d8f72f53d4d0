// Delimited text as a sheet source: one sheet named after the file, the
// used area and every cell as the file holds it, rows asked in any order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextSheet/TextSheetSource.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

using TGrid = std::vector<std::vector<std::string>>;

TTextSheetSource SourceOf(const std::string& text, TDelimitedTextOptions options = {}) {
  return TTextSheetSource({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, u"sheet",
                          options);
}

// The used area, cell by cell, as the grid import reads it (UTF-8).
TGrid Cells(TTextSheetSource& source) {
  TGrid grid;
  for (int32_t row = 1; row <= source.LastRow(); ++row) {
    auto& cells = grid.emplace_back();
    for (int32_t col = 1; col <= source.LastColumn(); ++col) {
      const TSheetCell cell = source.Cell(row, col, false);
      EXPECT_EQ(cell.Kind, cell.Text.empty() ? TSheetValueKind::Empty : TSheetValueKind::Text);
      cells.push_back(ToUtf8(cell.Text));
    }
  }
  return grid;
}

struct AreaCase {
  const char* Name;
  std::string Text;
  TGrid Expected;
};

class UsedArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(UsedArea, HoldsEveryCellAsWritten) {
  TTextSheetSource source = SourceOf(GetParam().Text);
  EXPECT_EQ(Cells(source), GetParam().Expected);
  // Each row ends at its last non-empty cell: the import writes the rest
  // of the row as empty without asking.
  for (size_t row = 0; row < GetParam().Expected.size(); ++row) {
    const auto& cells = GetParam().Expected[row];
    int32_t last = static_cast<int32_t>(cells.size());
    while (last > 0 && cells[static_cast<size_t>(last) - 1].empty()) --last;
    EXPECT_EQ(source.RowLastColumn(static_cast<int32_t>(row) + 1), last) << "row " << row + 1;
  }
  EXPECT_EQ(source.RowLastColumn(source.LastRow() + 1), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UsedArea,
    ::testing::Values(
        AreaCase{"Empty", "", {}},
        AreaCase{"OnlyDelimiters", ",,,\n,,\n\n,\n", {}},
        AreaCase{"OnlyBlankLines", std::string(1000, '\n'), {}},
        // Nothing is trimmed or converted; the widest row sets the columns.
        AreaCase{"TextAsWritten",
                 "Name,Phone,Zip\n  Ann  ,+33 1 23,01234\nBob,00441234567890123456,1e5\n",
                 {{"Name", "Phone", "Zip"},
                  {"  Ann  ", "+33 1 23", "01234"},
                  {"Bob", "00441234567890123456", "1e5"}}},
        // Blank lines between rows stay rows; empty cells at a row's end
        // and blank lines at the file's end make no area.
        AreaCase{"BlankRowsKeptTrailingDropped",
                 "a,b,,\n\n,,c\n\n\n,,\n",
                 {{"a", "b", ""}, {"", "", ""}, {"", "", "c"}}},
        AreaCase{"QuotedLineBreak", "Name,Notes\r\nAnn,\"one\r\ntwo\"\r\n",
                 {{"Name", "Notes"}, {"Ann", "one\ntwo"}}},
        AreaCase{"AsciiThenOther", "Zo\xC3\xAB M\xC3\xBCller,x\n", {{"Zo\xC3\xAB M\xC3\xBCller", "x"}}},
        AreaCase{"NonAscii", "\xC5\x81\xC3\xB3" "d\xC5\xBA;\xE6\x9D\xB1\xF0\x9F\x98\x80\n",
                 {{"\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xE6\x9D\xB1\xF0\x9F\x98\x80"}}}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(TextSheetSource, RowsMayBeAskedInAnyOrder) {
  TTextSheetSource source = SourceOf("r1\n\nr3\nr4\n\n\nr7\n");
  const std::vector<std::pair<int32_t, const char16_t*>> asks = {
      {7, u"r7"}, {1, u"r1"}, {4, u"r4"}, {2, u""}, {3, u"r3"}, {4, u"r4"}, {8, u""}, {0, u""}};
  for (const auto& [row, text] : asks) EXPECT_EQ(source.Cell(row, 1, false).Text, text) << row;
  EXPECT_EQ(source.Cell(1, 2, false).Kind, TSheetValueKind::Empty);
  EXPECT_EQ(source.Cell(1, 0, false).Kind, TSheetValueKind::Empty);
}

TEST(TextSheetSource, IsOneSheetWithoutStylesOrPictures) {
  TTextSheetSource source = SourceOf("a;b\n", {});
  EXPECT_EQ(source.SheetCount(), 1);
  EXPECT_EQ(source.ActiveSheet(), 1);
  EXPECT_EQ(source.SheetName(1), u"sheet");
  EXPECT_EQ(source.RowLimit(), 1048576);
  EXPECT_EQ(source.ColumnLimit(), 16384);
  EXPECT_EQ(source.MergedRangeCount(), 0);
  EXPECT_EQ(source.MergedRangeAt(3, 2), (TSheetCellRange{2, 3, 2, 3}));
  EXPECT_EQ(source.PictureCount(), 0);
  EXPECT_EQ(source.CommentCount(1), 0);
  EXPECT_FALSE(source.RowStyle(1).has_value());
  EXPECT_FALSE(source.PrintOrientation().has_value());
  EXPECT_EQ(source.Guesses().Delimiter, u';');
  EXPECT_THROW(source.SelectSheet(2), std::exception);
}

TEST(TextSheetSource, TheSheetIsNamedAfterTheFile) {
  const std::vector<std::pair<std::string, std::u16string>> names = {
      {"/home/me/contacts.csv", u"contacts"},
      {"Export 2024.01.tsv", u"Export 2024.01"},
      {"/data.csv/list", u"list"},
      {"/tmp/.csv", u".csv"},
      {"Adr\xC3\xA9sses.txt", u"Adr\u00e9sses"},
  };
  for (const auto& [path, name] : names) EXPECT_EQ(TextSheetName(path), name) << path;
}

}  // namespace
}  // namespace tabulon
