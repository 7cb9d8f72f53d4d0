// A conversion run without a window: how a pair's column is found among
// the offered items, and what each run ends with.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/BatchConversion.h"
#include "app/ConverterTexts.h"
#include "platform/LocaleSettings.h"
#include "tests/app/FakeImport.h"
#include "tests/support/TempFolder.h"
#include "vcard/Card.h"

namespace tabulon {
namespace {

// Each item goes in at the current end, so an item's index is its place in the list.
TPlainCombo Items(std::initializer_list<std::u16string_view> items) {
  TPlainCombo combo;
  for (const auto item : items) combo.Insert(combo.Count(), item);
  return combo;
}

TEST(FindColumnItemTest, NamesAnItemByNumberOrByItsOneHeader) {
  // Items are "number - header"; some share a header, hold a line break or a backslash, or have "
  // - " inside the header, which the cases below probe.
  const TPlainCombo champs = Items({u"1 - Name", u"10 - Tel", u"12 - Two\r\nlines", u"2 - Tel",
                                    u"3 - a\\b", u"4 - x - y", u"5 - 7"});
  struct TCase {
    std::u16string_view Column;
    int Item;
  };
  // Each case gives a column text and the item FindColumnItem must return, -1 for none: "010"
  // reads as 10, too long a number names nothing, headers match only with the exact case, a whole
  // item text matches nothing, and a header with a line break or a backslash is also found by its
  // escaped form.
  const TCase cases[] = {
      {u"1", 0},           {u"10", 1},          {u"010", 1},  {u"2", 3},
      {u"7", -1},          // a number names a column, never a header
      {u"9", -1},          {u"99999999999999", -1},
      {u"Name", 0},        {u"Tel", -1},        // two columns carry it
      {u"Two\r\nlines", 2}, {u"Two\\nlines", 2}, {u"a\\b", 4}, {u"a\\\\b", 4},
      {u"x - y", 5},       {u"name", -1},       {u"", -1},    {u"1 - Name", -1},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FindColumnItem(champs, c.Column), c.Item) << std::string(c.Column.begin(), c.Column.end());
  }
}

TEST(FindColumnItemTest, EscapesLineBreaksAndBackslashes) {
  // CRLF, a lone CR and a lone LF each become the two characters backslash and n; a backslash is
  // doubled.
  EXPECT_EQ(EscapedItemText(u"a\r\nb\rc\nd\\e"), u"a\\nb\\nc\\nd\\\\e");
}

class BatchConversionTest : public test::TempFolder {
 protected:
  // The initialisers follow the order the members are declared in: the import is built over the
  // grid, and the converter over the view, grid and import, which already exist by then.
  BatchConversionTest() : FGrid(UsEnglishLocaleSettings()), FImport(FGrid), FLogic(FView, FGrid, FImport) {
    // Two columns are headed "Mobile", so a pair that names that column by its header cannot say
    // which one.
    FImport.AddBook("book.xls", test::TFakeSheet({{u"Name", u"Mobile", u"Mobile"},
                                                  {u"Smith", u"06", u"07"}}));
  }
  std::u16string Run(std::vector<TFieldColumn> pairs, int version = 1) {
    // The request stays in a member so each test can check the output path after the run.
    FRequest = {"book.xls", (FDir / "out.vcf").string(), version, std::move(pairs)};
    return RunConversion(FLogic, FView, FRequest);
  }

  TCellGrid FGrid;
  test::TFakeImport FImport;
  TPlainView FView;
  TConverter FLogic;
  TConversionRequest FRequest;
};

TEST_F(BatchConversionTest, WritesTheFileThroughTheHandlers) {
  // One pair names column 1 by its header, the other column 3 by its number, so the phone must be
  // "07", not the "06" of column 2; version 2 must give a file read back as vCard 4.0.
  EXPECT_EQ(Run({{u"LastName", u"Name"}, {u"Cell Phone", u"3"}}, 2), kMsgSaved);
  EXPECT_TRUE(std::filesystem::exists(FRequest.Out));
  TvCard back;
  back.LoadFromFile(FRequest.Out);
  ASSERT_EQ(back.vContacts().Count(), 1);
  const TvContact& c = back.vContacts().GetvContact(0);
  EXPECT_EQ(c.vCardVersion(), vv40);
  EXPECT_EQ(c.FirstName(), u"Smith");
  EXPECT_EQ(c.PhoneNumbers().GetItem(0).PhoneNumber(), u"07");
}

TEST_F(BatchConversionTest, StopsAtTheFirstMessage) {
  // Each case is a whole run of its own: it must return that message and leave no output file.
  const std::vector<std::pair<std::vector<TFieldColumn>, std::u16string_view>> cases = {
      {{{u"Surname", u"1"}}, kMsgMissingField},                         // no such field
      {{{u"LastName", u"Mobile"}}, kMsgMissingField},                   // two columns named so
      {{{u"LastName", u"1"}, {u"FirstName", u"1"}}, kMsgMissingField},  // column already paired
      {{{u"LastName", u"1"}, {u"LastName", u"2"}}, kMsgMissingField},   // field already paired
      {{}, kMsgNoFieldsAdded},
  };
  for (const auto& [pairs, message] : cases) {
    EXPECT_EQ(Run(pairs), message);
    EXPECT_FALSE(std::filesystem::exists(FRequest.Out));
  }
}

}  // namespace
}  // namespace tabulon
