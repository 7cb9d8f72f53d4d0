// The UIDs of one export over many rows: distinct for every row, repeats
// included, and the same whatever the table of UIDs met had to grow by.
#include <gtest/gtest.h>

#include <set>

#include "app/ContactUid.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

TEST(ContactUidsTest, EveryRowGetsItsOwnUidWhateverTheSizeHint) {
  TCellGrid grid(UsEnglishLocaleSettings());
  constexpr int32_t kPeople = 300;
  grid.SetColCount(2);
  grid.SetRowCount(kPeople + 4);
  for (int32_t r = 2; r < kPeople + 2; ++r) grid.SetCells(1, r, FromUtf8("P" + std::to_string(r)));
  grid.SetCells(1, kPeople + 2, u"P2");  // repeats of the first rows
  grid.SetCells(1, kPeople + 3, u"P2");
  TFieldPairs pairs;
  pairs.Add(u"FirstName", u"1");
  const auto uids = [&](int32_t hint) {
    TContactUids maker(pairs, hint);
    std::vector<std::u16string> all;
    for (int32_t r = 2; r < grid.RowCount(); ++r) all.push_back(maker.Next(grid, r, vv30));
    return all;
  };
  const std::vector<std::u16string> grown = uids(0);
  EXPECT_EQ(std::set<std::u16string>(grown.begin(), grown.end()).size(), grown.size());
  EXPECT_EQ(uids(kPeople + 2), grown);
  // The first row keeps the UID it has alone.
  TContactUids alone(pairs);
  EXPECT_EQ(alone.Next(grid, kPeople + 2, vv30), grown[0]);
}

// The first phone of the name is the first phone cell's whole text, not
// its first value: a Google cell "a ::: b" gives two phones, but the UID
// it gave before it did stays, so address books keep updating the contact.
// Neither does a type column take part.
TEST(ContactUidsTest, AGoogleCellOfSeveralPhonesCountsWhole) {
  TCellGrid grid(UsEnglishLocaleSettings());
  grid.SetColCount(4);
  grid.SetRowCount(4);
  grid.SetCells(1, 2, u"+33 6 12 34 56 78 ::: +33 1 44 55 66 77");
  grid.SetCells(1, 3, u"+33 6 12 34 56 78");
  grid.SetCells(2, 2, u"Mobile");
  TFieldPairs pairs;
  pairs.Add(u"Other Phone", u"1");
  TContactUids maker(pairs);
  const std::u16string whole = maker.Next(grid, 2, vv30);
  EXPECT_NE(whole, maker.Next(grid, 3, vv30));
  ASSERT_TRUE(pairs.SetTypeColumn(u"1", u"2"));
  EXPECT_EQ(TContactUids(pairs).Next(grid, 2, vv30), whole);
}

}  // namespace
}  // namespace tabulon
