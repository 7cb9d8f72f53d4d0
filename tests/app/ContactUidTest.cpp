// The UIDs of one export over many rows: distinct for every row, repeats
// included, and the same whatever the table of UIDs met had to grow by.
#include <gtest/gtest.h>

#include <set>
#include <vector>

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

// A key column keeps a contact's identity in the user's own records: the
// UID is the key's alone, so a rename or a new e-mail keeps it; a blank key
// falls back to the UID of the row's name; repeated keys, like repeated
// names, get distinct UIDs.
TEST(ContactUidsTest, AKeyColumnGivesTheUidOfTheKeyAlone) {
  TCellGrid grid(UsEnglishLocaleSettings());
  grid.SetColCount(4);
  grid.SetRowCount(8);
  const std::vector<std::vector<std::u16string>> rows = {
      {u"Smith", u"anna@x.org", u"CRM-0042"},       // 2
      {u"Smith-Jones", u"anna@y.org", u" CRM-0042 "},  // 3: renamed, new mail, same key
      {u"Doe", u"doe@x.org", u""},                   // 4: no key
      {u"Roe", u"roe@x.org", u"K1"},                 // 5
      {u"Poe", u"poe@x.org", u"K1"},                 // 6: the same key again
      {u"Doe", u"doe@x.org", u"  "},                 // 7: a blank key is none
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t c = 0; c < rows[i].size(); ++c) {
      grid.SetCells(static_cast<int32_t>(c + 1), static_cast<int32_t>(i + 2), rows[i][c]);
    }
  }
  TFieldPairs pairs;
  pairs.Add(u"FirstName", u"1");
  pairs.Add(u"Email", u"2");
  const auto uidOf = [&](int32_t keyColumn, int32_t row) {
    // A maker of its own: no repeat of an earlier row counts.
    return TContactUids(pairs, 0, keyColumn).Next(grid, row, vv30);
  };
  // The version 5 UUID of the key in the keys' namespace, as any other
  // program can make it again.
  EXPECT_EQ(uidOf(3, 2), u"1aba980b-2b2c-513c-9944-aa7134865472");
  EXPECT_EQ(uidOf(3, 3), uidOf(3, 2));
  EXPECT_NE(uidOf(0, 3), uidOf(0, 2));
  EXPECT_EQ(uidOf(3, 4), uidOf(0, 4));
  EXPECT_EQ(uidOf(3, 7), uidOf(0, 7));
  // 4.0 gives it as a URN.
  EXPECT_EQ(TContactUids(pairs, 0, 3).Next(grid, 2, vv40), u"urn:uuid:1aba980b-2b2c-513c-9944-aa7134865472");
  // In one export: rows 2 and 3 share a key, 5 and 6 too, 4 and 7 a name.
  TContactUids maker(pairs, 0, 3);
  std::vector<std::u16string> all;
  for (int32_t r = 2; r < 8; ++r) all.push_back(maker.Next(grid, r, vv30));
  EXPECT_EQ(std::set<std::u16string>(all.begin(), all.end()).size(), all.size());
  EXPECT_EQ(all[0], uidOf(3, 2));
  EXPECT_EQ(all[3], uidOf(3, 5));
  // The repeats are the same from run to run, and in the two-step form the
  // export's threads use.
  TContactUids again(pairs, 0, 3);
  for (int32_t r = 2; r < 8; ++r) {
    const TUuid plain = TContactUids(pairs, 0, 3).Plain(grid, r);
    EXPECT_EQ(TContactUids::IdText(again.Resolve(plain, grid, r), vv30), all[static_cast<size_t>(r - 2)]) << r;
  }
}

// A key column the grid does not have (a sheet with fewer columns) gives
// every row the UID of its name.
TEST(ContactUidsTest, AKeyColumnOutsideTheGridIsNone) {
  TCellGrid grid(UsEnglishLocaleSettings());
  grid.SetColCount(2);
  grid.SetRowCount(3);
  grid.SetCells(1, 2, u"Smith");
  TFieldPairs pairs;
  pairs.Add(u"FirstName", u"1");
  EXPECT_EQ(TContactUids(pairs, 0, 9).Next(grid, 2, vv30), TContactUids(pairs).Next(grid, 2, vv30));
}

}  // namespace
}  // namespace tabulon
