// A conversion whose import reads only the columns its pairs name below the
// header row: it ends as the conversion of the whole sheet does (the same
// message, the same cause, the same file but for REV), whether a pair
// names its column by number, by item, by header or through a type column;
// and the columns it names are found as the conversion will find them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/BatchConversion.h"
#include "app/ConversionColumns.h"
#include "app/Converter.h"
#include "app/PlainView.h"
#include "app/WindowXlsIO.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"
#include "tests/support/TempFolder.h"

namespace tabulon {
namespace {

// A title row above the header row (row 2), then two contacts.
constexpr char kSheet[] =
    "Our contacts,,,,,,\n"
    "Name,Mobile,Mobile Type,Email,Notes - x,Company,Birthday\n"
    "Smith,06 12 34 56 78,Work,smith@example.com,\"two\nlines\",Acme,1975-03-05\n"
    "Doe,07 11 22 33 44,Home,doe@example.com,n2,\"Beta, Inc.\",05/03/1975\n"
    ",,,,,,\n"
    "Roe,,Home,,,Gamma,\n";

struct TOutcome {
  std::u16string Message;
  std::u16string Cause;
  std::string File;  // without its REV lines
  std::u16string Reports;   // what the file leaves out, a line each
  std::u16string Unpaired;  // what the grid holds in column 5 of the first contact
};

std::string WithoutRev(const std::string& text) {
  std::istringstream lines(text);
  std::string line, out;
  while (std::getline(lines, line))
    if (line.rfind("REV:", 0) != 0) out += line + '\n';
  return out;
}

class ConversionColumnsTest : public test::TempFolder {
 protected:
  TOutcome Convert(const TConversionRequest& given, bool onlyNamedColumns) {
    TConversionRequest request = given;
    request.Book = File("book.csv", kSheet);
    request.Out = (FDir / (onlyNamedColumns ? "some.vcf" : "all.vcf")).string();
    std::filesystem::remove(request.Out);  // an earlier case's
    TCellGrid grid(UsEnglishLocaleSettings());
    const std::unique_ptr<TWorkbookImport> import = MakeSheetImport(grid, UsEnglishLocaleSettings(), {});
    if (onlyNamedColumns) import->SetImportColumns(ConversionImportColumns(request));
    TPlainView view;
    TConverter converter(view, grid, *import);
    converter.SetCatalogueFields(true);
    TOutcome outcome;
    outcome.Message = RunConversion(converter, view, request, &outcome.Cause);
    outcome.File = WithoutRev(test::Slurp(request.Out));
    for (const std::u16string& report : converter.ExportReports()) outcome.Reports += report + u"\n";
    outcome.Unpaired = std::u16string(grid.Cells(5, 3));
    return outcome;
  }
};

TEST_F(ConversionColumnsTest, GivesTheFileOfTheWholeSheet) {
  struct TCase {
    const char* Name;
    TConversionRequest Request;
    bool Saved;
  };
  const TCase cases[] = {
      {"by number", {{}, {}, 1, {{u"Family Name", u"1"}, {u"Mobile Phone", u"2"}}, {}, 2}, true},
      {"by item and header",
       {{}, {}, 2, {{u"Family Name", u"1 - Name"}, {u"Email", u"Email"}, {u"Company", u"6 - Company"}}, {}, 2},
       true},
      {"a header holding \" - \"", {{}, {}, 0, {{u"Note", u"Notes - x"}, {u"Company", u"6"}}, {}, 2}, true},
      {"a type column in the pair",
       {{}, {}, 1, {{u"Family Name", u"Name"}, {u"Mobile Phone", u"Mobile", u"Mobile Type"}}, {}, 2}, true},
      {"a type column given apart",
       {{}, {}, 1, {{u"Family Name", u"1"}, {u"Mobile Phone", u"2"}}, {{u"2", u"3"}}, 2}, true},
      {"a date", {{}, {}, 2, {{u"Family Name", u"1"}, {u"Birthday", u"Birthday"}}, {}, 2}, true},
      // Stopped: the same message and cause, no file.
      {"a header not there", {{}, {}, 1, {{u"Family Name", u"1"}, {u"Email", u"E-mail"}}, {}, 2}, false},
      {"headers looked for in the title row", {{}, {}, 1, {{u"Family Name", u"Name"}}, {}, 0}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TOutcome all = Convert(c.Request, false);
    const TOutcome some = Convert(c.Request, true);
    EXPECT_EQ(ToUtf8(some.Message), ToUtf8(all.Message));
    EXPECT_EQ(ToUtf8(some.Cause), ToUtf8(all.Cause));
    EXPECT_EQ(some.File, all.File);
    EXPECT_EQ(ToUtf8(some.Reports), ToUtf8(all.Reports));
    EXPECT_EQ(!all.File.empty(), c.Saved);
    EXPECT_EQ(all.Unpaired, u"two\r\nlines");
  }
  // Not empty only because the import read the column after all.
  EXPECT_EQ(Convert(cases[0].Request, true).Unpaired, u"");
}

TEST(ConversionColumns, NamesTheColumnsThePairsAndTypeColumnsName) {
  TCellGrid grid(UsEnglishLocaleSettings());
  grid.SetColCount(6);
  grid.SetRowCount(3);
  const std::u16string headers[] = {u"Name", u"Tel", u"Tel", u"3 - x", u"Type"};
  for (int32_t col = 1; col <= 5; ++col) grid.SetCells(col, 1, headers[col - 1]);
  struct TCase {
    const char* Name;
    std::vector<TFieldColumn> Pairs;
    std::vector<TTypeColumn> Types;
    std::optional<std::vector<bool>> Columns;
  };
  const std::vector<bool> none(6, false);
  const auto with = [&none](std::initializer_list<int> columns) {
    std::vector<bool> out = none;
    for (const int c : columns) out[static_cast<size_t>(c)] = true;
    return out;
  };
  const TCase cases[] = {
      {"numbers", {{u"Email", u"2"}, {u"Note", u"005"}}, {}, with({2, 5})},
      {"a header", {{u"Email", u"Name"}}, {}, with({1})},
      // The item of column 3, and the header of column 4 read as an item.
      {"an item or a header holding \" - \"", {{u"Email", u"3 - Tel"}, {u"Note", u"3 - x"}}, {}, with({3, 4})},
      {"type columns", {{u"Mobile Phone", u"2", u"Type"}}, {{u"3", u"5"}}, with({2, 3, 5})},
      {"no pairs", {}, {}, none},
      {"a header two columns carry", {{u"Email", u"Name"}, {u"Note", u"Tel"}}, {}, std::nullopt},
      {"a column past the last", {{u"Email", u"6"}}, {}, std::nullopt},
      {"a type column naming none", {{u"Email", u"1"}}, {{u"1", u"Kind"}}, std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TConversionRequest request{"book.xls", "out.vcf", 1, c.Pairs, c.Types};
    EXPECT_EQ(ConversionColumns(grid, request, 1), c.Columns);
  }
  // A saved pairing may name any header: every column.
  const TSavedPairing saved;
  TConversionRequest request{"book.xls", "out.vcf", 1, {{u"Email", u"1"}}};
  request.Saved = &saved;
  EXPECT_EQ(ConversionColumns(grid, request, 1), std::nullopt);
}

}  // namespace
}  // namespace tabulon
