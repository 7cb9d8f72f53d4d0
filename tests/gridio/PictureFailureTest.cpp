// A picture the source cannot read is dropped and the import goes on,
// whichever reader failed: the .xls reader, the .ods or .xlsx reader, the
// package layer under them.
#include <gtest/gtest.h>

#include <vector>

#include "gridio/CellGrid.h"
#include "gridio/SheetImport.h"
#include "tests/gridio/FakeSheetSource.h"

namespace tabulon {
namespace {

TEST(PictureFailure, AnUnreadablePictureIsDroppedAndTheNextRead) {
  fake::TFakeSheetSource source;
  source.Texts = {{{1, 1}, u"Ada"}, {{2, 1}, u"Bo"}};
  source.Pictures = {{TSheetPictureKind::Png, {9}, {2, 0, 1, 0, 2, 1023, 1, 255}},
                     {TSheetPictureKind::Png, {1, 2, 3}, {2, 0, 2, 0, 2, 1023, 2, 255}}};
  source.PictureFailures = {{0, "The picture links to \"file:///etc/passwd\", outside the file; it is not opened."}};
  TCellGrid grid(UsEnglishLocaleSettings());
  TSheetImportSettings settings;
  settings.Options.ImportClearCells = false;
  ImportSheet(source, grid, settings);
  EXPECT_EQ(grid.Cells(1, 1), u"Ada");
  EXPECT_EQ(grid.Cells(1, 2), u"Bo");
  EXPECT_EQ(grid.CellPicture(2, 1), nullptr);
  const TCellPicture* next = grid.CellPicture(2, 2);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Bytes, (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace tabulon
