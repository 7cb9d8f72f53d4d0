// TXLSFile over workbooks built in memory: 1-based reads of cells, formats,
// fonts, sizes, merged ranges, names and notes, the fallbacks of chart and
// missing sheets, the sheet choice that leaves the workbook as it was read,
// and the ways of opening a file.
#include "XlsAdapter/XLSFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/MemorySource.h"
#include "tests/support/EscherBuilder.h"
#include "tests/support/MacPictureBook.h"
#include "tests/support/BiffBuilder.h"
#include "tests/support/CompoundBuilder.h"
#include "tests/support/MemoryTemplateStore.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace tabulon {
namespace {

using testing::Bytes;
using testing::kBofChart;
using testing::kBofGlobals;
using testing::kBofWorksheet;
using testing::TBiffStream;
using testing::TByteWriter;

using test::MessageOf;
using testing::MakeWorkbookFile;

// Connect must come before reading; reads on an unconnected file throw logic_error.
std::unique_ptr<TXLSFile> Load(const Bytes& image, TXLSAdapter* adapter = nullptr) {
  auto file = std::make_unique<TXLSFile>(adapter, UsEnglishLocaleSettings());
  file->Connect();
  TMemorySource source(image);
  file->LoadFromStream(source);
  return file;
}

// NAME of a 3-D area on the sheet of EXTERNSHEET entry `ixti`.
Bytes NameData(std::u16string_view name, uint16_t ixti, uint16_t r1, uint16_t r2, uint16_t c1,
               uint16_t c2) {
  TByteWriter data;
  // The name's length goes in one byte before its 8-bit characters.
  data.U16(0).U8(0).U8(static_cast<uint8_t>(name.size())).U16(11).U16(0).U16(0).U32(0).U8(0);
  data.Chars8(name);
  // The area's rows and columns are 0-based here; GetRange* reads them 1-based, so 1,9,1,2 comes
  // back as 2,10,2,3.
  data.U8(0x3B).U16(ixti).U16(r1).U16(r2).U16(c1).U16(c2);
  return data.Take();
}

// NOTE at a 0-based cell.
Bytes NoteData(uint16_t row, uint16_t col, uint16_t objectId) {
  // Row and column are 0-based; GetCommentColumn counts from 1, so column 1 reads as 2.
  return TByteWriter().U16(row).U16(col).U16(0).U16(objectId).U16(0).U8(0).U8(0).Take();
}

// SETUP with the given option flags.
Bytes SetupData(uint16_t options) {
  // The options go in the sixth field, which PrintOptions returns as written: 0x0002 reads as
  // 0x02.
  return TByteWriter().U16(9).U16(100).U16(1).U16(1).U16(1).U16(options).U16(600).U16(600)
      .F64(0.5).F64(0.5).U16(1).Take();
}

// Fonts 0-3, then the record the file calls font 5: the file format has no
// font 4.
void Fonts(TBiffStream& s) {
  // These take font numbers 0-3. The next one is numbered 5, and GetFontList(4) falls back to font
  // 0.
  for (const char16_t* name : {u"Arial", u"Arial Bold", u"Arial Italic", u"Courier"})
    s.Font({.Name = name});
  s.Font({.Height = 280, .Name = u"Fifth"});
}

// A book of three sheets: "Contacts" (a worksheet with a bit of
// everything), a chart sheet, and "Plain", the active one.
Bytes ThreeSheetBook() {
  TBiffStream s;
  s.Bof(kBofGlobals);
  // The active tab is given 0-based: tab 2 is the third sheet, which ActiveSheet reports as 3.
  s.Window1(2);
  Fonts(s);
  // Sixteen XFs fill numbers 0-15, so the one after them is XF 16.
  for (int i = 0; i < 16; ++i) s.Xf({});
  // The number format 164 is attached only to XF 16, which is the XF that cell A2, row 10 and
  // column B use.
  s.Format(164, u"0.00%");
  s.Xf({.Format = 164});  // XF 16
  // The flag given to "Chart" makes IsWorksheet(2) false.
  s.BoundSheet(u"Contacts").BoundSheet(u"Chart", 0x0200).BoundSheet(u"Plain");
  s.Record(0x01AE, TByteWriter().U16(3).U16(0x0401).Take());  // SUPBOOK of this workbook
  s.Record(0x0017, TByteWriter().U16(1).U16(0).U16(0).U16(0).Take());  // EXTERNSHEET: sheet 0
  s.Record(0x0018, NameData(u"Phones", 0, 1, 9, 1, 2));         // Contacts!B2:C10
  // LabelSst cells refer to these strings by index: 0 is "Name" and 1 is "Phone".
  s.Sst({u"Name", u"Phone"});
  s.Eof();

  s.Bof(kBofWorksheet);
  // Rows without a ROW record report this height: GetRowHeight(2) is 300.
  s.DefaultRowHeight(300);
  // Columns are 0-based: column 1 is B, which reads back as width 3000 with XF 16.
  s.ColInfo(1, 1, 3000, 16, 0);     // column B: own width and format
  // A hidden column keeps its width of 5000, and only GetColumnWidthHiddenIsZero reports 0.
  s.ColInfo(3, 3, 5000, 15, 0x01);  // column D hidden
  // Row 0 is row 1 to the reader, with height 400.
  s.Row(0, 400);
  s.Row(2, 500, 0x0120 | 2);        // hidden, outline level 2
  // Row 9 has no cells but makes MaxRow 10.
  s.Row(9, 255, 0x0180, 16);        // formatted row 10 (XF 16), no cells
  s.LabelSst(0, 0, 15, 0).LabelSst(0, 1, 15, 1);
  // A2 holds 0.25 with XF 16, so GetCellFormat(2, 1) is 16.
  s.Number(1, 0, 16, 0.25);
  // Row 4 is stored out of column order: column F before column B.
  s.Number(3, 5, 15, 6).Number(3, 1, 15, 2);
  // Only the cached result 42 is stored, so GetCellFormula returns empty text.
  s.Formula(4, 0, 15, 42.0);
  s.MergedCells({{5, 6, 1, 2}});    // B6:C7
  s.Label(5, 1, 15, u"merged");
  // Notes on B1 and D1 give row 1 two comments, in columns 2 and 4.
  s.Record(0x001C, NoteData(0, 1, 1));
  s.Record(0x001C, NoteData(0, 3, 2));
  s.Record(0x00A1, SetupData(0x0002));  // portrait
  // A zoom of 3/4 reads as SheetZoom 75.
  s.Scl(3, 4);
  s.Eof();

  // The chart substream holds no cells, rows or columns.
  s.Bof(kBofChart).Begin().End().Eof();

  s.Bof(kBofWorksheet).Label(0, 0, 15, u"plain").Eof();
  return MakeWorkbookFile(s.Data());
}

class XLSFileTest : public ::testing::Test {
 protected:
  // Each test loads a fresh book, which opens on sheet 3, and switches to sheet 1, "Contacts".
  XLSFileTest() : File(Load(ThreeSheetBook())) { File->SetActiveSheet(1); }
  std::unique_ptr<TXLSFile> File;
};

TEST_F(XLSFileTest, OpensOnTheActiveTabAndCountsEverySheet) {
  const std::unique_ptr<TXLSFile> fresh = Load(ThreeSheetBook());
  EXPECT_EQ(fresh->ActiveSheet(), 3);
  EXPECT_EQ(fresh->SheetCount(), 3);
  EXPECT_TRUE(fresh->IsWorksheet(1));
  EXPECT_FALSE(fresh->IsWorksheet(2));
  // Sheets count from 1; sheet 4 is past the end and just reads as not a worksheet.
  EXPECT_FALSE(fresh->IsWorksheet(4));
  EXPECT_FALSE(fresh->IsFileModified());
  fresh->SetActiveSheet(2);
  // Switching to a chart sheet is allowed, and its name still reads.
  EXPECT_EQ(fresh->ActiveSheetName(), u"Chart");
}

TEST_F(XLSFileTest, ReadsCellsFromRow1Column1) {
  EXPECT_EQ(File->GetCellValue(1, 1), TCellVariant(u"Name"));
  EXPECT_EQ(File->GetCellValue(1, 2), TCellVariant(u"Phone"));
  EXPECT_EQ(File->GetCellValue(2, 1), TCellVariant(0.25));
  const TXlsCellValue formula = File->GetCellValueX(5, 1);
  EXPECT_EQ(formula.Value, TCellVariant(42.0));
  EXPECT_TRUE(formula.IsFormula);
  // The formula's text is not stored, so only its value and the IsFormula flag are known.
  EXPECT_EQ(File->GetCellFormula(5, 1), u"");
  // A cell never written.
  EXPECT_EQ(File->GetCellValue(2, 2), TCellVariant());
  // An unwritten cell has format -1 and XF -1.
  EXPECT_EQ(File->GetCellFormat(2, 2), -1);
  EXPECT_EQ(File->GetCellValueX(2, 2).XF, -1);
  EXPECT_EQ(File->GetCellFormat(2, 1), 16);
  // Without SetBounds the window starts at column 1, so offset 1 reads B1.
  EXPECT_EQ(File->GetCellData(1, 1), TCellVariant(u"Phone"));  // window from column 1
}

TEST_F(XLSFileTest, CellsOutsideTheSheetFailWithTheirZeroBasedNumber) {
  // The messages give 0-based numbers. Row 0 becomes -1, and 65537 becomes 65536, one past the
  // 65536 rows; columns stop at 256.
  EXPECT_EQ(MessageOf([&] { File->GetCellValue(0, 1); }), "Invalid Row (-1)");
  EXPECT_EQ(MessageOf([&] { File->GetCellValue(65537, 1); }), "Invalid Row (65536)");
  EXPECT_EQ(MessageOf([&] { File->GetCellValueX(1, 257); }), "Invalid Column (256)");
  EXPECT_EQ(MessageOf([&] { File->GetCellValue(1, 0); }), "Invalid Column (-1)");
}

TEST_F(XLSFileTest, MaxColIsTheLargestColumnWhateverTheOrderOfARowsCells) {
  EXPECT_EQ(File->MaxRow(), 10);  // the formatted row 10
  EXPECT_EQ(File->MaxCol(), 6);
  File->SetActiveSheet(3);
  EXPECT_EQ(File->MaxRow(), 1);
  EXPECT_EQ(File->MaxCol(), 1);
}

TEST_F(XLSFileTest, FormatsFontsAndPalette) {
  EXPECT_EQ(File->FormatListCount(), 17);
  EXPECT_EQ(File->GetFormatList(16).Format, u"0.00%");
  // An index of -1 or one past the end falls back to entry 0.
  EXPECT_EQ(File->GetFormatList(-1), File->GetFormatList(0));
  EXPECT_EQ(File->GetFormatList(File->FormatListCount()), File->GetFormatList(0));
  // The count is 5 although the highest font number is 5, because font 4 does not exist.
  EXPECT_EQ(File->FontListCount(), 5);
  EXPECT_EQ(File->GetFontList(4), File->GetFontList(0));
  EXPECT_EQ(File->GetFontList(5).Name, u"Fifth");
  EXPECT_EQ(File->GetFontList(3).Name, u"Courier");
  EXPECT_EQ(File->GetFontList(99), File->GetFontList(0));
  EXPECT_EQ(File->GetColorPalette(1), 0x000000u);
  // Palette indexes count from 1. The colour's red is in the low byte, so 3 reads 0x0000FF.
  EXPECT_EQ(File->GetColorPalette(3), 0x0000FFu);  // red in the low byte
  // The index 57 becomes 56 after the shift to 0-based, just past the 56 entries 0-55.
  EXPECT_EQ(MessageOf([&] { File->GetColorPalette(57); }),
            "The index \"56\" of the property \"Palette index\" is not in the range 0-55");
  EXPECT_EQ(File->DefaultFormatId(), 15);
  EXPECT_FALSE(File->Options1904Dates());
  int32_t color = 0;
  // 0.5 with "0.0%" gives "50.0%". The colour out-parameter is only required by the call.
  EXPECT_EQ(File->FormatValue1904(0.5, u"0.0%", color), u"50.0%");
}

TEST_F(XLSFileTest, RowAndColumnSettings) {
  EXPECT_EQ(File->GetRowHeight(1), 400);
  EXPECT_EQ(File->GetRowHeight(2), 300);  // the sheet's default
  EXPECT_EQ(File->DefaultRowHeight(), 300);
  EXPECT_EQ(File->GetRowHeight(3), 500);
  // Row 3 is hidden: its height still reads 500, but the HiddenIsZero form gives 0.
  EXPECT_EQ(File->GetRowHeightHiddenIsZero(3), 0);
  EXPECT_TRUE(File->GetRowHidden(3));
  // The outline level comes from the low bits of the ROW flags, 0x0120 | 2.
  EXPECT_EQ(File->GetRowOutlineLevel(3), 2);
  EXPECT_EQ(File->GetRowOutlineLevel(1), 0);
  EXPECT_EQ(File->GetRowFormat(10), 16);
  EXPECT_EQ(File->GetRowFormat(1), -1);
  EXPECT_FALSE(File->IsEmptyRow(1));
  EXPECT_TRUE(File->IsEmptyRow(2));   // cells, but no ROW record
  EXPECT_TRUE(File->IsEmptyRow(10));  // beyond the cell rows
  EXPECT_EQ(File->GetColumnWidth(2), 3000);
  EXPECT_EQ(File->GetColumnFormat(2), 16);
  EXPECT_EQ(File->GetColumnFormat(3), -1);
  EXPECT_EQ(File->GetColumnWidth(4), 5000);
  EXPECT_EQ(File->GetColumnWidthHiddenIsZero(4), 0);
  EXPECT_TRUE(File->GetColumnHidden(4));
  EXPECT_FALSE(File->GetColumnHidden(0));
  // Columns outside 1-256 read as not hidden rather than failing.
  EXPECT_FALSE(File->GetColumnHidden(257));
  EXPECT_EQ(File->SheetZoom(), 75);
  EXPECT_EQ(File->PrintOptions(), 0x02);
}

TEST_F(XLSFileTest, MergedRangesAreOneBased) {
  EXPECT_EQ(File->CellMergedListCount(), 1);
  // The range reads as column, row, column, row, counted from 1: B6:C7 is {2, 6, 3, 7}.
  EXPECT_EQ(File->GetCellMergedList(0), (TXlsCellRange{2, 6, 3, 7}));
  // An index past the list gives an empty range.
  EXPECT_EQ(File->GetCellMergedList(1), TXlsCellRange{});
  // A cell inside a merged area gets the whole area; A1, outside any, gets a range of just itself.
  EXPECT_EQ(File->GetCellMergedBounds(7, 3), (TXlsCellRange{2, 6, 3, 7}));
  EXPECT_EQ(File->GetCellMergedBounds(1, 1), (TXlsCellRange{1, 1, 1, 1}));
}

TEST_F(XLSFileTest, NotesByRow) {
  EXPECT_EQ(File->GetCommentsCount(1), 2);
  EXPECT_EQ(File->GetCommentColumn(1, 0), 2);
  EXPECT_EQ(File->GetCommentColumn(1, 1), 4);
  EXPECT_EQ(File->GetCommentsCount(2), 0);
  // Row 2 has no note, yet asking for its first comment's column gives 1, not an error.
  EXPECT_EQ(File->GetCommentColumn(2, 0), 1);
}

TEST_F(XLSFileTest, DefinedNamesAndTheColumnWindow) {
  EXPECT_EQ(File->RangeCount(), 1);
  EXPECT_EQ(File->GetRangeName(1), u"Phones");
  EXPECT_EQ(File->GetRangeR1(1), 2);
  EXPECT_EQ(File->GetRangeR2(1), 10);
  EXPECT_EQ(File->GetRangeC1(1), 2);
  EXPECT_EQ(File->GetRangeC2(1), 3);
  // The name refers to EXTERNSHEET entry 0, which points to sheet 0, sheet 1 to the reader.
  EXPECT_EQ(File->GetRangeSheet(1), 1);
  EXPECT_EQ(MessageOf([&] { File->GetRangeName(2); }),
            "The index \"2\" of the property \"RangeName\" is not in the range 1-1");
  // After SetBounds(1) the window starts at column 2 (B): row 1 has two cells in it, row 11 none,
  // and offset 0 reads column B.
  File->SetBounds(1);
  EXPECT_EQ(File->GetFirstColumn(), 2);
  EXPECT_EQ(File->CellCount(1), 2);
  EXPECT_EQ(File->CellCount(11), 0);
  EXPECT_EQ(File->GetCellData(1, 0), TCellVariant(u"Phone"));
  EXPECT_EQ(File->GetCellDataX(4, 0).Value, TCellVariant(2.0));
}

TEST_F(XLSFileTest, AChartSheetGivesTheFallbacks) {
  File->SetActiveSheet(2);
  // A chart sheet has no cells: reads give empty values, formats -1, sizes 0, default column width
  // 10 and row height 255, and zoom 100.
  EXPECT_EQ(File->MaxRow(), 0);
  EXPECT_EQ(File->MaxCol(), 0);
  EXPECT_EQ(File->DefaultColWidth(), 10);
  EXPECT_EQ(File->DefaultRowHeight(), 255);
  EXPECT_EQ(File->GetCellValue(1, 1), TCellVariant());
  EXPECT_EQ(File->GetCellValueX(1, 1).XF, -1);
  EXPECT_EQ(File->GetCellFormat(1, 1), -1);
  // The row format here is 0, while a worksheet row without a format reads -1.
  EXPECT_EQ(File->GetRowFormat(1), 0);
  EXPECT_EQ(File->GetColumnFormat(1), -1);
  EXPECT_EQ(File->GetColumnWidth(1), 0);
  EXPECT_EQ(File->GetRowHeight(1), 0);
  EXPECT_TRUE(File->IsEmptyRow(1));
  EXPECT_EQ(File->CellMergedListCount(), 0);
  // A lone cell's bounds use the same column-first order: row 2, column 3 gives {3, 2, 3, 2}.
  EXPECT_EQ(File->GetCellMergedBounds(2, 3), (TXlsCellRange{3, 2, 3, 2}));
  EXPECT_EQ(File->GetCommentsCount(1), 0);
  EXPECT_EQ(File->GetCommentText(1, 0), u"");
  EXPECT_EQ(File->GetPicturesCount(-1), 0);
  EXPECT_EQ(File->GetPictureName(-1, 0), u"");
  TXlsImgTypes kind = xli_Png;
  // The kind and anchor start with values other than the defaults, so the test can show GetPicture
  // resets them.
  TPictureAnchor anchor{.Col1 = 5};
  std::vector<uint8_t> bytes;
  File->GetPicture(-1, 0, &bytes, kind, anchor);
  EXPECT_EQ(kind, xli_Unknown);
  EXPECT_EQ(anchor, TPictureAnchor{});
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(File->GetRowOutlineLevel(1), 0);
  EXPECT_EQ(File->SheetZoom(), 100);
  EXPECT_EQ(File->PrintOptions(), 0);
  EXPECT_EQ(File->CellCount(1), 0);
}

TEST_F(XLSFileTest, AnActiveSheetOutsideTheListFailsOnReading) {
  // SetActiveSheet accepts any number; the check comes when a read needs the sheet.
  File->SetActiveSheet(4);
  EXPECT_EQ(File->ActiveSheet(), 4);
  // Sheet 4 becomes the 0-based index 3, outside the sheet list's 0-2.
  EXPECT_EQ(MessageOf([&] { File->MaxRow(); }),
            "The index \"3\" of the property \"Items\" is not in the range 0-2");
  File->SetActiveSheet(0);
  EXPECT_EQ(MessageOf([&] { File->ActiveSheetName(); }),
            "The index \"-1\" of the property \"Items\" is not in the range 0-2");
}

TEST_F(XLSFileTest, SelectSheetRecordsTheChoiceAndLeavesTheWorkbookAsRead) {
  File->SelectSheet(1);
  // SelectSheet records its choice, and unlike SetActiveSheet it checks the index at once.
  EXPECT_EQ(File->SelectedSheet(), 1);
  // The workbook's own active tab is still the file's.
  const std::unique_ptr<TXLSFile> again = Load(ThreeSheetBook());
  EXPECT_EQ(again->ActiveSheet(), 3);
  EXPECT_EQ(MessageOf([&] { File->SelectSheet(4); }),
            "The index \"3\" of the property \"Items\" is not in the range 0-2");
}

// A book whose first sheet has a drawing: a PNG picture "Logo" and a JPEG
// picture starting in row 3 (0-based 2), a PNG on the sheet's last row, and
// the text box of a note on B3; then a plain sheet.
Bytes DrawingBook() {
  using namespace testing;
  TBiffStream s;
  s.Bof(kBofGlobals).BoundSheet(u"Pictures").BoundSheet(u"Plain");
  // The two images are stored in this order and numbered from 1: PictureProperty(1) refers to the
  // PNG and 2 to the JPEG.
  s.Record(0x00EB, DggContainer({Bse(kBlipPng, PngImage()), Bse(kBlipJpeg, JpegImage())}));
  s.Eof().Bof(kBofWorksheet);
  // Anchors are 0-based here. GetPicture reports columns and rows from 1 and leaves the offsets as
  // they are, so Col1 1, Row1 2 reads back as 2, 3.
  const Bytes tree = DgContainer(
      {PictureShape(1025, {PictureProperty(1), NameProperty(u"Logo")},
                    {.Col1 = 1, .Dx1 = 10, .Row1 = 2, .Dy1 = 20, .Col2 = 3, .Dx2 = 30, .Row2 = 7, .Dy2 = 40}),
       PictureShape(1026, {PictureProperty(1)}, {.Col1 = 0, .Row1 = 65535, .Col2 = 255, .Row2 = 65535}),
       PictureShape(1027, {PictureProperty(2)}, {.Col1 = 5, .Row1 = 2, .Col2 = 6, .Row2 = 4}),
       TextShape(1028, {.Col1 = 2, .Row1 = 1, .Col2 = 4, .Row2 = 5})});
  for (const auto& [id, data] : SheetDrawingRecords(tree)) {
    // The record with this id is replaced by one built by TxoWithText and written with its
    // continuation records. That record carries the text GetCommentText later returns.
    if (id == 0x01B6)
      s.RecordWithContinues(id, TxoWithText(u"Call after five", false));
    else
      s.Record(id, data);
  }
  // The note sits at 0-based row 2, column 1, which is row 3, column 2 to the reader.
  s.Record(0x001C, NoteData(2, 1, 4));
  s.Eof();
  s.Bof(kBofWorksheet).Label(0, 0, 15, u"plain").Eof();
  return MakeWorkbookFile(s.Data());
}

TEST(XLSFile, PicturesOfTheSheetByNumber) {
  const std::unique_ptr<TXLSFile> file = Load(DrawingBook());
  file->SetActiveSheet(1);
  // -1 counts every picture of the sheet, in shape order; the text box is not counted.
  ASSERT_EQ(file->GetPicturesCount(-1), 3);
  // Before BeginSheet, row 0 also gives the whole sheet's count.
  EXPECT_EQ(file->GetPicturesCount(0), 3);
  std::vector<uint8_t> bytes;
  TXlsImgTypes kind = xli_Unknown;
  TPictureAnchor anchor;
  file->GetPicture(-1, 0, &bytes, kind, anchor);
  EXPECT_EQ(kind, xli_Png);
  EXPECT_EQ(bytes, testing::PngImage());
  EXPECT_EQ(anchor, (TPictureAnchor{.Col1 = 2, .Dx1 = 10, .Row1 = 3, .Dy1 = 20, .Col2 = 4, .Dx2 = 30,
                                    .Row2 = 8, .Dy2 = 40}));
  EXPECT_EQ(file->GetPictureName(-1, 0), u"Logo");
  // A picture stored without a name gives empty text.
  EXPECT_EQ(file->GetPictureName(-1, 2), u"");
  // The sheet's last row and column, counted from 1, need 32 bits.
  file->GetPicture(-1, 1, nullptr, kind, anchor);
  EXPECT_EQ(kind, xli_Unknown);  // no stream: the bytes are not read
  // 65535 and 255 become 65536 and 256, values too large for 16 bits.
  EXPECT_EQ(anchor, (TPictureAnchor{.Col1 = 1, .Row1 = 65536, .Col2 = 256, .Row2 = 65536}));
  // Picture numbers run 0-2, so 3 is refused.
  EXPECT_EQ(MessageOf([&] { file->GetPicture(-1, 3, &bytes, kind, anchor); }), "Index out of range");
  EXPECT_EQ(MessageOf([&] { file->GetPictureName(-1, -1); }), "Index out of range");
}

TEST(XLSFile, BeginSheetIndexesTheSheetsPicturesByRow) {
  const std::unique_ptr<TXLSFile> file = Load(DrawingBook());
  file->SetActiveSheet(1);
  // Counting by row needs the index BeginSheet builds; before that, row 3 reads 0.
  EXPECT_EQ(file->GetPicturesCount(3), 0);  // not indexed yet
  file->BeginSheet();
  // The index is keyed by each picture's first row counted from 1: Logo and the JPEG start in row
  // 3, and one picture starts in row 65536.
  EXPECT_EQ(file->GetPicturesCount(3), 2);
  EXPECT_EQ(file->GetPicturesCount(4), 0);
  EXPECT_EQ(file->GetPicturesCount(65536), 1);
  std::vector<uint8_t> bytes;
  TXlsImgTypes kind = xli_Unknown;
  TPictureAnchor anchor;
  // Within a row, pictures keep shape order, so number 1 in row 3 is the JPEG, whose column 5
  // reads as 6.
  file->GetPicture(3, 1, &bytes, kind, anchor);
  EXPECT_EQ(kind, xli_Jpeg);
  EXPECT_EQ(anchor.Col1, 6);
  EXPECT_EQ(file->GetPictureName(3, 0), u"Logo");
  file->GetPicture(65536, 0, nullptr, kind, anchor);
  EXPECT_EQ(anchor.Row1, 65536);
  EXPECT_EQ(MessageOf([&] { file->GetPicture(3, 2, nullptr, kind, anchor); }), "Index out of range");
  EXPECT_EQ(MessageOf([&] { file->GetPicture(4, 0, nullptr, kind, anchor); }), "Index out of range");
  // Another sheet drops the index: no row addresses its pictures.
  file->SetActiveSheet(2);
  EXPECT_EQ(file->GetPicturesCount(3), 0);
  // Sheet 2 has no drawing, so even -1 counts nothing.
  EXPECT_EQ(file->GetPicturesCount(-1), 0);
  EXPECT_EQ(MessageOf([&] { file->GetPicture(-1, 0, nullptr, kind, anchor); }), "Index out of range");
  file->SetActiveSheet(1);
  // Coming back does not rebuild the index; BeginSheet has to be called again.
  EXPECT_EQ(file->GetPicturesCount(3), 0);
}

// Excel for Mac names a Windows metafile and stores a QuickDraw PICT: the
// picture is of unknown kind and its bytes are the PICT as stored, with no
// metafile's header made for it; a WMF stored as it should be keeps its
// kind.
TEST(XLSFile, APictSavedOnAMacUnderAMetafilesNameIsUnknown) {
  // The book holds three pictures: two stored under a metafile's name but holding PICT bytes, then
  // one real WMF.
  const std::unique_ptr<TXLSFile> file = Load(MakeWorkbookFile(testing::MacPictureBook().Data()));
  file->SetActiveSheet(1);
  ASSERT_EQ(file->GetPicturesCount(-1), 3);
  const struct {
    TXlsImgTypes Kind;
    Bytes Stored;
    TPictureAnchor Anchor;
  } expected[] = {
      {xli_Unknown, testing::MacStoredPict(), {.Col1 = 2, .Row1 = 2, .Col2 = 3, .Row2 = 3}},
      {xli_Unknown, testing::MacStoredPict(), {.Col1 = 5, .Row1 = 2, .Col2 = 6, .Row2 = 3}},
      {xli_Wmf, testing::StoredMetafile(testing::WmfBytes(), false), {.Col1 = 2, .Row1 = 5, .Col2 = 3, .Row2 = 6}},
  };
  for (int32_t i = 0; i < 3; ++i) {
    std::vector<uint8_t> bytes;
    // The kind starts as PNG so the test shows it is overwritten.
    TXlsImgTypes kind = xli_Png;
    TPictureAnchor anchor;
    file->GetPicture(-1, i, &bytes, kind, anchor);
    EXPECT_EQ(kind, expected[i].Kind) << "picture " << i;
    // The bytes are compared as stored: the PICT with no header added, and the WMF in its stored
    // form.
    EXPECT_EQ(bytes, expected[i].Stored) << "picture " << i;
    EXPECT_EQ(anchor, expected[i].Anchor) << "picture " << i;
  }
  EXPECT_EQ(file->GetPictureName(-1, 0), u"Logo");
}

TEST(XLSFile, ANotesTextIsTheTextOfItsBox) {
  const std::unique_ptr<TXLSFile> file = Load(DrawingBook());
  file->SetActiveSheet(1);
  // The note at row 3, column 2 gets its text from the drawing's text box.
  ASSERT_EQ(file->GetCommentsCount(3), 1);
  EXPECT_EQ(file->GetCommentColumn(3, 0), 2);
  EXPECT_EQ(file->GetCommentText(3, 0), u"Call after five");
  // An index past the row's notes, or a row without notes, gives empty text rather than an error.
  EXPECT_EQ(file->GetCommentText(3, 1), u"");
  EXPECT_EQ(file->GetCommentText(2, 0), u"");
}

TEST(XLSFile, LibreOfficesNoteOnA2) {
  // Both fixture workbooks, written by another spreadsheet program, hold one note on A2 with the
  // same text.
  for (const char* name : {"calc-note-chart.xls", "calc-pictures.xls"}) {
    TXLSFile file(nullptr, UsEnglishLocaleSettings());
    file.Connect();
    file.OpenFile(test::FixtureWorkbook(name));
    file.SetActiveSheet(1);
    ASSERT_EQ(file.GetCommentsCount(2), 1) << name;
    EXPECT_EQ(file.GetCommentColumn(2, 0), 1) << name;
    EXPECT_EQ(file.GetCommentText(2, 0), u"Met at the fair") << name;
  }
}

TEST(XLSFile, ASheetTheStreamEndedBeforeIsEmpty) {
  TBiffStream s;
  // The globals list two sheets, but the stream holds a substream for only the first.
  s.Bof(kBofGlobals).BoundSheet(u"One").BoundSheet(u"Lost").Eof();
  s.Bof(kBofWorksheet).Label(0, 0, 15, u"one").Eof();
  const std::unique_ptr<TXLSFile> file = Load(MakeWorkbookFile(s.Data()));
  // The sheet missing from the stream is still counted and named; it just reads as empty.
  EXPECT_EQ(file->SheetCount(), 2);
  file->SetActiveSheet(2);
  EXPECT_EQ(file->ActiveSheetName(), u"Lost");
  EXPECT_EQ(file->MaxRow(), 0);
  EXPECT_EQ(file->GetCellValue(1, 1), TCellVariant());
}

TEST(XLSFile, CellsBeyondColumn256AreOutsideTheSheet) {
  TBiffStream s;
  s.Bof(kBofGlobals).BoundSheet(u"Wide").Eof();
  // The labels at 0-based columns 299 and 300 lie beyond the 256 columns and are left out, so
  // MaxCol comes from C1 alone.
  s.Bof(kBofWorksheet).Label(0, 2, 15, u"C1").Label(0, 299, 15, u"far").Label(1, 300, 15, u"far").Eof();
  const std::unique_ptr<TXLSFile> file = Load(MakeWorkbookFile(s.Data()));
  file->SetActiveSheet(1);
  EXPECT_EQ(file->MaxCol(), 3);
}

TEST(XLSFile, RichTextRunsCountFromOne) {
  TBiffStream s;
  s.Bof(kBofGlobals).BoundSheet(u"S");
  // One shared string with two runs: from character 0 in font 1, and from character 4 in font 0.
  s.Record(0x00FC, TByteWriter().U32(1).U32(1).Raw(testing::TXlString{
      .Text = u"Bold text", .Runs = {{0, 1}, {4, 0}}}.Encode()).Take());
  s.Eof().Bof(kBofWorksheet).LabelSst(0, 0, 15, 0).Eof();
  const std::unique_ptr<TXLSFile> file = Load(MakeWorkbookFile(s.Data()));
  file->SetActiveSheet(1);
  TXlsCellValue value;
  TRTFRunList runs;
  file->GetCellValueX2(1, 1, value, runs);
  EXPECT_EQ(value.Value, TCellVariant(u"Bold text"));
  // Run positions are shifted to count from 1 (0 becomes 1, 4 becomes 5), while the font numbers
  // are kept.
  EXPECT_EQ(runs, (TRTFRunList{{1, 1}, {5, 0}}));
}

TEST(XLSFile, ReadsBeforeConnectAreMisuse) {
  TXLSFile file(nullptr, UsEnglishLocaleSettings());
  // SheetCount needs a connection; CanOptimizeRead and AllowOverwritingFiles answer without one.
  EXPECT_THROW(file.SheetCount(), std::logic_error);
  EXPECT_EQ(file.CanOptimizeRead(), true);
  EXPECT_FALSE(file.AllowOverwritingFiles());
}

// --- Opening --------------------------------------------------------------------

class XLSFileOpening : public test::TempFolder {
 protected:
  std::string WriteBook(const std::string& name) {
    const Bytes image = ThreeSheetBook();
    // The book's bytes go into a file in the temporary folder, and the file's path is returned.
    return File(name, std::string(image.begin(), image.end()));
  }
};

TEST_F(XLSFileOpening, OpensAFileByItsName) {
  const std::string path = WriteBook("book.xls");
  TXLSFile file(nullptr, UsEnglishLocaleSettings());
  file.Connect();
  file.OpenFile(path);
  EXPECT_EQ(file.ActiveSheet(), 3);
  EXPECT_EQ(file.GetCellValue(1, 1), TCellVariant(u"plain"));
  file.CloseFile();
  file.Disconnect();
  // After CloseFile and Disconnect, reads are misuse again.
  EXPECT_THROW(file.SheetCount(), std::logic_error);
}

TEST_F(XLSFileOpening, AMissingFileFailsWithTheOpenMessage) {
  TXLSFile file(nullptr, UsEnglishLocaleSettings());
  file.Connect();
  const std::string path = (FDir / "none.xls").string();
  // The message ends with the system's error text for the failed open.
  EXPECT_EQ(MessageOf([&] { file.OpenFile(path); }),
            "Cannot open file \"" + path + "\". No such file or directory");
}

TEST_F(XLSFileOpening, OpenFileAndSearchLooksInTheAdaptersFolder) {
  WriteBook("book.xls");
  TXLSAdapter adapter(UsEnglishLocaleSettings());
  // The workbook the adapter makes takes over its base folder and overwriting flag.
  adapter.SetBasePathToOpen(FDir.string());
  adapter.SetAllowOverwritingFiles(true);
  const std::unique_ptr<TExcelFile> file = adapter.GetWorkbook();
  EXPECT_TRUE(dynamic_cast<TXLSFile&>(*file).AllowOverwritingFiles());
  file->Connect();
  // The relative name is looked up in the adapter's folder; a missing one gets SearchFileName's
  // message.
  file->OpenFileAndSearch("book.xls");
  EXPECT_EQ(file->SheetCount(), 3);
  EXPECT_EQ(MessageOf([&] { file->OpenFileAndSearch("other.xls"); }),
            "Can't find the file \"" + FDir.string() + "/other.xls\"");
}

TEST_F(XLSFileOpening, WithoutAnAdapterTheNameIsUsedAsItIs) {
  TXLSFile file(nullptr, UsEnglishLocaleSettings());
  file.Connect();
  // Without an adapter there is no search: the open itself fails, with the open message rather
  // than "Can't find".
  EXPECT_EQ(MessageOf([&] { file.OpenFileAndSearch("relative-none.xls"); }),
            "Cannot open file \"relative-none.xls\". No such file or directory");
}

TEST_F(XLSFileOpening, ATemplateStoreGivesTheFilesBytes) {
  testing::TMemoryTemplateStore store;
  store.Files["stored.xls"] = ThreeSheetBook();
  TXLSAdapter adapter(UsEnglishLocaleSettings());
  adapter.SetTemplateStore(&store);
  const std::unique_ptr<TExcelFile> file = adapter.GetWorkbook();
  file->Connect();
  // The bytes come from the store by name, not from the file system; a name the store lacks gets
  // the store's own message.
  file->OpenFile("stored.xls");
  EXPECT_EQ(file->SheetCount(), 3);
  EXPECT_EQ(MessageOf([&] { file->OpenFile("absent.xls"); }), "no stored file absent.xls");
}

TEST_F(XLSFileOpening, ForgetsAnAdapterOrStoreThatGoesAway) {
  WriteBook("book.xls");
  auto store = std::make_unique<testing::TMemoryTemplateStore>();
  auto adapter = std::make_unique<TXLSAdapter>(UsEnglishLocaleSettings());
  adapter->SetTemplateStore(store.get());
  store.reset();
  // Destroying the store clears the adapter's pointer to it.
  EXPECT_EQ(adapter->TemplateStore(), nullptr);
  adapter->SetBasePathToOpen(FDir.string());
  const std::unique_ptr<TExcelFile> file = adapter->GetWorkbook();
  // Destroying the adapter also takes away its base folder, so the later search has none.
  adapter.reset();
  file->Connect();
  // No adapter any more: the name is used as it is.
  EXPECT_EQ(MessageOf([&] { file->OpenFileAndSearch("book.xls"); }),
            "Cannot open file \"book.xls\". No such file or directory");
}

}  // namespace
}  // namespace tabulon
