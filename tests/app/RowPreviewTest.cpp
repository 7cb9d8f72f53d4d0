// A row's preview is the contact the export writes for it, byte for byte
// but for the time of writing, whichever row is shown first; rows that
// give no contact say why.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ContactExport.h"
#include "app/RowPreview.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"
#include "tests/support/CardTexts.h"
#include "tests/support/TempFolder.h"
#include "vcard/CardFileWriter.h"

namespace tabulon {
namespace {

using Rows = std::vector<std::vector<std::u16string>>;
using test::Contacts;
using test::WithoutRev;

// Row 1 holds the headers; the grid's rows and columns from 1.
void Fill(TCellGrid& grid, const Rows& rows) {
  size_t columns = 0;
  for (const auto& row : rows) columns = std::max(columns, row.size());
  grid.SetColCount(static_cast<int32_t>(columns) + 1);
  grid.SetRowCount(static_cast<int32_t>(rows.size()) + 1);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      grid.SetCells(static_cast<int32_t>(c) + 1, static_cast<int32_t>(r) + 1, rows[r][c]);
}

const Rows kPeople = {
    {u"Given", u"Family", u"Mail", u"Note"},
    {u"Ann", u"Lee", u"ann@x.org", u"first"},
    {},  // a spacing row: no contact, and no part in the UIDs
    {u"Bob", u"Ray", u"", u"two\nlines"},
    {u"Ann", u"Lee", u"ann@x.org", u"the same person again"},
    {u"Zo\u00EB", u"\u00C4rger-Wolkenkratzer-Hausmeister-Stellvertreterin-von-und-zu-Oberammergau", u"z@x.org"},
    {u"Ann", u"Lee", u"ann@x.org", u"and a third time"},
};

class RowPreviewTest : public test::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    Fill(FGrid, kPeople);
    FPairs.Resize(8);
    FPairs.Add(u"LastName", u"1");
    FPairs.Add(u"FirstName", u"2");
    FPairs.Add(u"Email", u"3");
    FPairs.Add(u"Note", u"4");
    FCard.SetProdID(u"-//Test//Preview//EN");
  }

  std::vector<std::string> Exported(TvCardVersion version) {
    const std::string file = (FDir / "out.vcf").string();
    TvCardFileWriter out(FCard, file);
    WriteRowContacts(FGrid, FPairs, &version, out, nullptr);
    out.Commit();
    return Contacts(test::Slurp(file));
  }

  TCellGrid FGrid{UsEnglishLocaleSettings()};
  TFieldPairs FPairs;
  TvCard FCard;
  TExportSettings FSettings;
};

// The rows shown last to first, then first to last, with one previewer:
// the UIDs of repeated rows come out as the export's whatever the order.
TEST_F(RowPreviewTest, EveryRowShowsTheContactTheExportWritesForIt) {
  const int32_t rows[] = {2, 4, 5, 6, 7};  // row 3 is the spacing row
  for (const TvCardVersion version : {vv21, vv30, vv40}) {
    SCOPED_TRACE(static_cast<int>(version));
    const std::vector<std::string> exported = Exported(version);
    ASSERT_EQ(exported.size(), std::size(rows));
    TRowPreviewer previewer(FCard);
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < std::size(rows); ++i) {
        const size_t k = pass == 0 ? std::size(rows) - 1 - i : i;
        const TRowPreview preview = previewer.Preview(FGrid, FPairs, rows[k], &version, FSettings);
        EXPECT_EQ(preview.Row, rows[k]);
        EXPECT_EQ(WithoutRev(preview.Bytes), WithoutRev(exported[k])) << rows[k];
      }
    }
    // A fresh previewer asked for the last repeat first agrees too.
    TRowPreviewer fresh(FCard);
    EXPECT_EQ(WithoutRev(fresh.Preview(FGrid, FPairs, 7, &version, FSettings).Bytes), WithoutRev(exported[4]));
  }
}

// The cells change under the previewer: Forget makes it read them again;
// other pairs it notices by itself.
TEST_F(RowPreviewTest, ChangedCellsAfterForgetAndChangedPairsAreFollowed) {
  const TvCardVersion version = vv30;
  TRowPreviewer previewer(FCard);
  const std::string before = previewer.Preview(FGrid, FPairs, 7, &version, FSettings).Bytes;
  FGrid.SetCells(1, 5, u"Eve");  // row 7 is no longer the third Ann Lee
  previewer.Forget();
  EXPECT_EQ(WithoutRev(previewer.Preview(FGrid, FPairs, 7, &version, FSettings).Bytes),
            WithoutRev(Exported(version)[4]));
  EXPECT_NE(WithoutRev(previewer.Preview(FGrid, FPairs, 7, &version, FSettings).Bytes), WithoutRev(before));

  ASSERT_TRUE(FPairs.Remove(u"Note", u"4"));
  const std::string noNote = previewer.Preview(FGrid, FPairs, 2, &version, FSettings).Bytes;
  EXPECT_EQ(noNote.find("NOTE"), std::string::npos) << noNote;
  EXPECT_EQ(WithoutRev(noNote), WithoutRev(Exported(version)[0]));
}

// The name an address book shows: FN read back, whether 2.1 encodes it as
// quoted-printable or 3.0 folds a long one; the FN line joined again.
TEST_F(RowPreviewTest, TheTitleIsTheFormattedNameReadBack) {
  const std::u16string zoe =
      u"Zo\u00EB \u00C4rger-Wolkenkratzer-Hausmeister-Stellvertreterin-von-und-zu-Oberammergau";
  const struct {
    TvCardVersion Version;
    const char* LineStart;
  } cases[] = {{vv21, "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:"}, {vv30, "FN:"}, {vv40, "FN:"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.LineStart);
    TRowPreviewer previewer(FCard);
    const TRowPreview preview = previewer.Preview(FGrid, FPairs, 6, &c.Version, FSettings);
    EXPECT_EQ(preview.Title, zoe);
    EXPECT_EQ(ToUtf8(preview.FnLine).rfind(c.LineStart, 0), 0u) << ToUtf8(preview.FnLine);
    EXPECT_EQ(preview.FnLine.find(u'\n'), std::u16string::npos);
    if (c.Version != vv21) {
      EXPECT_EQ(preview.FnLine, u"FN:" + zoe);
    }
  }
  TRowPreviewer previewer(FCard);
  EXPECT_EQ(previewer.Preview(FGrid, FPairs, 2, nullptr, FSettings).Title, u"Ann Lee");
}

TEST_F(RowPreviewTest, RowsThatGiveNoContactSayWhy) {
  TFieldPairs titled = FPairs;
  titled.SetHeaderRow(2);
  const struct {
    const TFieldPairs* Pairs;
    int32_t Row;
    const char16_t* Why;
  } cases[] = {
      {&FPairs, 1, u"Row 1 is the header row: the data rows are 2 to 7."},
      {&titled, 1, u"Row 1 is above the header row: the data rows are 3 to 7."},
      {&FPairs, 8, u"The sheet has no row 8: the data rows are 2 to 7."},
      {&FPairs, 0, u"The sheet has no row 0: the data rows are 2 to 7."},
      {&FPairs, -3, u"The sheet has no row -3: the data rows are 2 to 7."},
      {&FPairs, 3, u"Row 3 holds nothing in its paired columns: it gives no contact, and the export leaves it out."},
      {&FPairs, 2, u""},
  };
  TRowPreviewer previewer(FCard);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Row);
    EXPECT_EQ(RowPreviewRefusal(FGrid, *c.Pairs, c.Row), c.Why);
    if (*c.Why != 0) {
      EXPECT_THROW(previewer.Preview(FGrid, *c.Pairs, c.Row, nullptr, FSettings), std::out_of_range);
    }
  }
  TFieldPairs none(8);
  EXPECT_EQ(RowPreviewRefusal(FGrid, none, 2), u"No column is paired with a field yet: no row gives a contact.");
  TFieldPairs last = FPairs;
  last.SetHeaderRow(7);
  EXPECT_EQ(RowPreviewRefusal(FGrid, last, 7), u"The sheet has no data row: nothing is below its header row 7.");
}

// A photo's hundreds of lines would bury the rest: the window shows its
// first lines and how many it left out; other values stay whole.
TEST(PreviewTextForViewTest, ALongFoldedValueIsCutShort) {
  std::string card = "BEGIN:VCARD\r\nFN:Ann\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n";
  for (int i = 0; i < 10; ++i) card += " QUFB" + std::to_string(i) + "\r\n";
  card += "NOTE:a long note\r\n  folded once\r\nEND:VCARD\r\n";
  EXPECT_EQ(PreviewTextForView(card, 4),
            u"BEGIN:VCARD\nFN:Ann\nPHOTO;ENCODING=BASE64;TYPE=JPEG:\n QUFB0\n QUFB1\n QUFB2\n QUFB3\n"
            u" [... 6 more lines of this value]\nNOTE:a long note\n  folded once\nEND:VCARD\n");
  EXPECT_EQ(PreviewTextForView("BEGIN:VCARD\r\nFN:Zo\xC3\xAB\r\nEND:VCARD\r\n"), u"BEGIN:VCARD\nFN:Zo\u00EB\nEND:VCARD\n");
}

}  // namespace
}  // namespace tabulon
