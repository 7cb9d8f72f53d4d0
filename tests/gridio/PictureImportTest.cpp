// The pictures of a sheet through the grid import with the window's
// settings: LibreOffice's workbooks (tests/fixtures/workbooks/
// make-picture-workbooks) and, for what no writer makes on demand,
// workbooks built in memory and handed to the import through a template
// store. For each picture: the kind and anchor the access layer gives, the
// start cell and spans in the grid, the size in pixels, and whether the
// cell picture exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "XlsAdapter/XlsSheetSource.h"
#include "XlsAdapter/XLSFile.h"
#include "gridio/WindowImport.h"
#include "tests/support/BiffBuilder.h"
#include "tests/support/EscherBuilder.h"
#include "tests/support/MacPictureBook.h"
#include "tests/support/MemoryTemplateStore.h"
#include "tests/support/TestFiles.h"

namespace tabulon {
namespace {

using testing::Bytes;
using testing::kBofGlobals;
using testing::kBofWorksheet;
using testing::TBiffStream;

// A workbook of one sheet whose drawing holds `shapes` over an image store
// of `images` (none: the workbook has no drawing group); `sheet` writes the
// sheet's own records before the drawing.
TBiffStream PictureBook(const std::vector<Bytes>& images, const std::vector<Bytes>& shapes,
                        const std::function<void(TBiffStream&)>& sheet = {}) {
  TBiffStream s;
  s.Bof(kBofGlobals).BoundSheet(u"Sheet1");
  if (!images.empty()) s.Record(0x00EB, testing::DggContainer(images));
  s.Eof().Bof(kBofWorksheet);
  if (sheet) sheet(s);
  for (const auto& [id, data] : testing::SheetDrawingRecords(testing::DgContainer(shapes)))
    s.Record(id, data);
  s.Eof();
  return s;
}

// A picture shape showing image `image` (1-based in the store) over the
// 0-based cells of `anchor`.
Bytes Picture(uint32_t shapeId, uint32_t image, const TClientAnchor& anchor) {
  return testing::PictureShape(shapeId, {testing::PictureProperty(image)}, anchor);
}

constexpr TClientAnchor kB2C3{.Col1 = 1, .Row1 = 1, .Col2 = 2, .Row2 = 2};

// One picture as the import should treat it.
struct TPictureExpectation {
  TXlsImgTypes Kind;      // as GetPicture gives it
  TPictureAnchor Anchor;  // 1-based
  bool Shown;             // whether the cell picture exists
  // For a shown picture: its grid cell, the block merged there and the
  // cell picture's kind and size in pixels.
  int32_t GridCol = 0, GridRow = 0;
  int32_t ColSpan = 0, RowSpan = 0;
  TCellPictureKind CellKind = pkPng;
  int32_t Width = 0, Height = 0;
};

TPictureExpectation Shown(TXlsImgTypes kind, TPictureAnchor anchor, int32_t col, int32_t row,
                          int32_t colSpan, int32_t rowSpan, TCellPictureKind cellKind,
                          int32_t width, int32_t height) {
  return {kind, anchor, true, col, row, colSpan, rowSpan, cellKind, width, height};
}
TPictureExpectation Dropped(TXlsImgTypes kind, TPictureAnchor anchor) { return {kind, anchor, false}; }

TPictureAnchor A(int32_t col1, int32_t dx1, int32_t row1, int32_t dy1, int32_t col2, int32_t dx2,
                 int32_t row2, int32_t dy2, int32_t flag = 0) {
  return {col1, dx1, row1, dy1, col2, dx2, row2, dy2, flag};
}

// The first bytes of a file of each kind: PNG and JPEG signatures, a
// bitmap's "BM", an EMF's header record (type 1), a WMF's placeable header
// key; an image of unknown kind is kept as stored, whatever it holds.
Bytes FileStart(TCellPictureKind kind) {
  switch (kind) {
    case pkPng: return {0x89, 'P', 'N', 'G'};
    case pkJpeg: return {0xFF, 0xD8, 0xFF};
    case pkBitmap: return {'B', 'M'};
    case pkEmf: return {1, 0, 0, 0};
    case pkWmf: return {0xD7, 0xCD, 0xC6, 0x9A};
    case pkUnknown: break;
  }
  return {};
}

struct TPictureCase {
  const char* Name;
  std::string File;  // a fixture, or "mem:" and a stored workbook's name
  std::vector<TPictureExpectation> Pictures;
  // The grid after the import.
  int32_t RowCount, ColCount;
  // The cells whose picture a shown picture's check does not cover and
  // that must hold none (a dropped picture's start cell).
  std::vector<std::pair<int32_t, int32_t>> NoPictureAt = {};
};

// A case is named by its name alone (test names stay the same from run to
// run).
void PrintTo(const TPictureCase& c, std::ostream* os) { *os << c.Name; }

class PictureImportTest : public ::testing::TestWithParam<TPictureCase> {
 protected:
  PictureImportTest() : Adapter(UsEnglishLocaleSettings()) {
    using namespace testing;
    Store.Add("dib.xls", PictureBook({Bse(kBlipDib, DibImage(24))}, {Picture(1025, 1, kB2C3)}));
    Store.Add("emf.xls", PictureBook({Bse(kBlipEmf, StoredMetafile(EmfBytes(), true))},
                                     {Picture(1025, 1, kB2C3)}));
    Store.Add("wmf.xls", PictureBook({Bse(kBlipWmf, StoredMetafile(WmfBytes(), false))},
                                     {Picture(1025, 1, kB2C3)}));
    Store.Add("pict.xls", PictureBook({Bse(kBlipPict, PngImage())}, {Picture(1025, 1, kB2C3)}));
    Store.Add("mac.xls", MacPictureBook());
    // A damaged picture and a shape with a picture and a picture fill:
    // both dropped, the PNG after them still shown.
    Store.Add("odd-then-good.xls",
              PictureBook({Bse(kBlipJpeg, PngImage()), Bse(kBlipPng, PngImage())},
                          {Picture(1025, 1, {.Col1 = 0, .Row1 = 20, .Col2 = 1, .Row2 = 21}),
                           PictureShape(1026, {PictureProperty(2), FillPictureProperty(2)},
                                        {.Col1 = 0, .Row1 = 30, .Col2 = 1, .Row2 = 31}),
                           Picture(1027, 2, kB2C3)}));
    // Column B hidden: a picture inside it is 0 pixels wide.
    Store.Add("hidden-column.xls",
              PictureBook({Bse(kBlipPng, PngImage())},
                          {Picture(1025, 1, {.Col1 = 1, .Row1 = 1, .Col2 = 1, .Dx2 = 1023, .Row2 = 2}),
                           Picture(1026, 1, {.Col1 = 2, .Row1 = 1, .Col2 = 3, .Row2 = 2})},
                          [](TBiffStream& s) { s.ColInfo(1, 1, 2340, 15, 0x01); }));
    // Starting past the middle of column B and of row 2: the picture starts
    // in C3.
    Store.Add("past-the-middle.xls",
              PictureBook({Bse(kBlipPng, PngImage())},
                          {Picture(1025, 1, {.Col1 = 1, .Dx1 = 600, .Row1 = 1, .Dy1 = 128, .Col2 = 3,
                                             .Row2 = 4})}));
    // Over the sheet's last two rows: the grid grows to its largest.
    Store.Add("last-rows.xls",
              PictureBook({Bse(kBlipPng, PngImage())},
                          {Picture(1025, 1, {.Col1 = 0, .Row1 = 65534, .Col2 = 1, .Row2 = 65535})}));
    // References the import must not follow: no image store at all, the
    // store's entry 0, an entry beyond the store.
    Store.Add("no-store.xls", PictureBook({}, {Picture(1025, 1, kB2C3)}));
    Store.Add("beyond-the-store.xls",
              PictureBook({Bse(kBlipPng, PngImage())}, {Picture(1025, 0, kB2C3), Picture(1026, 2, kB2C3)}));
    Adapter.SetTemplateStore(&Store);
  }

  testing::TMemoryTemplateStore Store;
  TXLSAdapter Adapter;
};

TEST_P(PictureImportTest, PlacesEachPictureAsTheWindowDoes) {
  const TPictureCase& c = GetParam();
  std::string name = c.File;
  const bool inMemory = name.starts_with("mem:");
  name = inMemory ? name.substr(4) : test::FixtureWorkbook(name);

  // What the access layer gives the import.
  TXLSFile file(inMemory ? &Adapter : nullptr, UsEnglishLocaleSettings());
  file.Connect();
  file.OpenFile(name);
  file.SetActiveSheet(1);
  ASSERT_EQ(file.GetPicturesCount(-1), static_cast<int32_t>(c.Pictures.size()));
  for (size_t i = 0; i < c.Pictures.size(); ++i) {
    std::vector<uint8_t> bytes;
    TXlsImgTypes kind = xli_Unknown;
    TPictureAnchor anchor;
    try {
      file.GetPicture(-1, static_cast<int32_t>(i), &bytes, kind, anchor);
    } catch (const std::exception&) {
      file.GetPicture(-1, static_cast<int32_t>(i), nullptr, kind, anchor);
      kind = xli_Unknown;
    }
    EXPECT_EQ(kind, c.Pictures[i].Kind) << "picture " << i;
    EXPECT_EQ(anchor, c.Pictures[i].Anchor) << "picture " << i;
  }

  // What the import makes of it.
  TCellGrid grid(UsEnglishLocaleSettings());
  const std::unique_ptr<TGridExcelIO> io = NewWindowXlsIO(grid, XlsSheetOpener(UsEnglishLocaleSettings()));
  if (inMemory) io->SetOpener(XlsSheetOpener(UsEnglishLocaleSettings(), &Adapter));
  io->XLSImport(name);
  EXPECT_EQ(grid.RowCount(), c.RowCount);
  EXPECT_EQ(grid.ColCount(), c.ColCount);
  for (size_t i = 0; i < c.Pictures.size(); ++i) {
    const TPictureExpectation& p = c.Pictures[i];
    if (!p.Shown) continue;
    const TCellPicture* picture = grid.CellPicture(p.GridCol, p.GridRow);
    ASSERT_NE(picture, nullptr) << "picture " << i;
    EXPECT_EQ(picture->Kind, p.CellKind) << "picture " << i;
    EXPECT_EQ(picture->Width, p.Width) << "picture " << i;
    EXPECT_EQ(picture->Height, p.Height) << "picture " << i;
    const Bytes start = FileStart(p.CellKind);
    EXPECT_TRUE(picture->Bytes.size() > start.size() &&
                std::equal(start.begin(), start.end(), picture->Bytes.begin()))
        << "picture " << i;
    if (p.ColSpan > 1 || p.RowSpan > 1) {
      EXPECT_EQ(grid.MergedBlock(p.GridCol, p.GridRow),
                (TCellBlock{p.GridCol, p.GridRow, p.ColSpan, p.RowSpan}))
          << "picture " << i;
    } else {
      EXPECT_EQ(grid.MergedBlock(p.GridCol, p.GridRow), std::nullopt) << "picture " << i;
    }
  }
  for (const auto& [col, row] : c.NoPictureAt) {
    EXPECT_EQ(grid.CellPicture(col, row), nullptr) << "grid column " << col << ", row " << row;
    EXPECT_EQ(grid.MergedBlock(col, row), std::nullopt) << "grid column " << col << ", row " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Workbooks, PictureImportTest,
    ::testing::Values(
        // A PNG over B3:D8, a JPEG over F2:G5, a PNG in a group over
        // B12:E18 (the group's anchor, flags 3: move and size with cells);
        // a note and a chart that are no pictures. Columns of 2,581 units
        // (70.6 pixels), rows of 256 twips (17.1 pixels): the PNG is 2
        // columns and 978/1024 of D wide, 5 rows and 199/255 of row 8 high.
        TPictureCase{"LibreOfficePictures",
                     "calc-pictures.xls",
                     {Shown(xli_Png, A(2, 0, 3, 0, 4, 978, 8, 199, 3), 2, 3, 3, 6, pkPng, 209, 99),
                      Shown(xli_Jpeg, A(6, 0, 2, 0, 7, 978, 5, 199, 3), 6, 2, 2, 4, pkJpeg, 138, 65),
                      Shown(xli_Png, A(2, 0, 12, 0, 5, 978, 18, 200, 3), 2, 12, 4, 7, pkPng, 279, 116)},
                     20,
                     13},
        TPictureCase{"NoteAndChartAreNoPictures", "calc-note-chart.xls", {}, 5, 13},
        // DIB, EMF and WMF over B2:C3: one column of the default 2,926
        // units (80 pixels) and one row of 255 twips (17 pixels), the last
        // cell's offsets 0.
        TPictureCase{"Dib", "mem:dib.xls",
                     {Shown(xli_Bmp, A(2, 0, 2, 0, 3, 0, 3, 0), 2, 2, 2, 2, pkBitmap, 80, 17)}, 5, 5},
        TPictureCase{"CompressedEmf", "mem:emf.xls",
                     {Shown(xli_Emf, A(2, 0, 2, 0, 3, 0, 3, 0), 2, 2, 2, 2, pkEmf, 80, 17)}, 5, 5},
        TPictureCase{"Wmf", "mem:wmf.xls",
                     {Shown(xli_Wmf, A(2, 0, 2, 0, 3, 0, 3, 0), 2, 2, 2, 2, pkWmf, 80, 17)}, 5, 5},
        // A kind the grid cannot draw holds its place, for the window's
        // placeholder.
        TPictureCase{"Pict", "mem:pict.xls",
                     {Shown(xli_Unknown, A(2, 0, 2, 0, 3, 0, 3, 0), 2, 2, 2, 2, pkUnknown, 80, 17)}, 5, 5},
        // Saved on a Mac: a PICT under entries naming WMF and EMF is of
        // unknown kind, never a metafile; the true WMF after them is one.
        TPictureCase{"MacPictUnderMetafileNames", "mem:mac.xls",
                     {Shown(xli_Unknown, A(2, 0, 2, 0, 3, 0, 3, 0), 2, 2, 2, 2, pkUnknown, 80, 17),
                      Shown(xli_Unknown, A(5, 0, 2, 0, 6, 0, 3, 0), 5, 2, 2, 2, pkUnknown, 80, 17),
                      Shown(xli_Wmf, A(2, 0, 5, 0, 3, 0, 6, 0), 2, 5, 2, 2, pkWmf, 80, 17)},
                     8,
                     8},
        TPictureCase{"OddPicturesAreDroppedAndTheImportGoesOn", "mem:odd-then-good.xls",
                     {Dropped(xli_Jpeg, A(1, 0, 21, 0, 2, 0, 22, 0)),
                      Dropped(xli_Unknown, A(1, 0, 31, 0, 2, 0, 32, 0)),
                      Shown(xli_Png, A(2, 0, 2, 0, 3, 0, 3, 0), 2, 2, 2, 2, pkPng, 80, 17)},
                     5,
                     5,
                     {{1, 21}, {1, 31}}},
        // Skipped for its width, after growing the grid; the next one shows.
        TPictureCase{"HiddenColumn", "mem:hidden-column.xls",
                     {Dropped(xli_Png, A(2, 0, 2, 0, 2, 1023, 3, 0)),
                      Shown(xli_Png, A(3, 0, 2, 0, 4, 0, 3, 0), 3, 2, 2, 2, pkPng, 80, 17)},
                     5,
                     6,
                     {{2, 2}}},
        // 2 columns of 80 pixels less 600/1024 of B; 3 rows of 17 less
        // 128/255 of row 2.
        TPictureCase{"StartsPastTheMiddle", "mem:past-the-middle.xls",
                     {Shown(xli_Png, A(2, 600, 2, 128, 4, 0, 5, 0), 3, 3, 2, 3, pkPng, 113, 42)},
                     7,
                     6,
                     {{2, 2}}},
        TPictureCase{"LastRowsOfTheSheet", "mem:last-rows.xls",
                     {Shown(xli_Png, A(1, 0, 65535, 0, 2, 0, 65536, 0), 1, 65535, 2, 2, pkPng, 80, 17)},
                     65537,
                     4},
        TPictureCase{"ImageReferenceWithoutAStore", "mem:no-store.xls", {}, 1, 1, {{2, 2}}},
        TPictureCase{"ImageReferencesOutsideTheStore", "mem:beyond-the-store.xls", {}, 1, 1, {{2, 2}}}),
    [](const ::testing::TestParamInfo<TPictureCase>& row) { return row.param.Name; });

}  // namespace
}  // namespace tabulon
