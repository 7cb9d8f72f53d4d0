// Loading a worksheet: the cell store, row and column settings, default
// sizes, merged ranges, remembered records and the records of formulas.
#include <gtest/gtest.h>

#include "XlsAdapter/biff/HLinkRecords.h"
#include "XlsAdapter/biff/WorkSheet.h"
#include "tests/biff/WorkbookTestUtil.h"
#include "tests/support/EscherBuilder.h"

namespace tabulon {
namespace {

using testing::Bytes;
using testing::TBiffStream;
using testing::TByteWriter;

using TBody = std::function<void(TBiffStream&)>;

// Every test reads the sheet at index 0 of the workbook that LoadOneSheet builds.
const TWorkSheet& Sheet(const std::unique_ptr<TWorkbook>& workbook) {
  return workbook->GetWorkSheets(0);
}

// Returns the text FailureOf reports while a sheet is loaded from the records that body writes, so
// a test can compare the loader's message as a string.
std::string SheetFailure(const TBody& body) {
  return FailureOf([&] { LoadOneSheet(body); });
}

TEST(CellStore, CellsOnlyInRowTen) {
  const auto workbook = LoadOneSheet([](TBiffStream& s) { s.Number(10, 0, 15, 1.5); });
  const TCells& cells = Sheet(workbook).Cells();
  // The cell list has one entry per row up to the last row with cells, so a cell in row 10 gives
  // 11 entries and rows 0 to 9 stay empty.
  EXPECT_EQ(cells.CellList().Count(), 11u);
  EXPECT_EQ(cells.CellList().GetItems(3).Count(), 0u);
  EXPECT_GE(cells.RowList().Count(), 11u);
  ASSERT_TRUE(cells.RowList().HasRow(10));
  const TRowEntry row = cells.RowList().GetItems(10);  // a standard ROW record
  // Height 255 is also what a row without a ROW record reports in RowRecords below, so the made-up
  // record changes no row height.
  EXPECT_EQ(row.Height, 255);
  EXPECT_EQ(row.Options, 0x0100);
  EXPECT_EQ(row.GetXF(), 15);
  EXPECT_FALSE(cells.RowList().HasRow(9));
  // Only rows with cells get a made-up record, and GetItems on any other row throws instead of
  // returning a default.
  EXPECT_EQ(FailureOf([&] { cells.RowList().GetItems(9); }), "Missing ROW Record for row 9");
}

// Rows are in column order from the load on, whatever order the file gives.
TEST(CellStore, CellsOutOfColumnOrderAreInColumnOrder) {
  const auto workbook = LoadOneSheet([](TBiffStream& s) {
    s.Number(0, 5, 15, 5).Number(0, 2, 15, 2).Number(0, 9, 15, 9);
  });
  const TCellRecordList row = Sheet(workbook).Cells().CellList().GetItems(0);
  // The lowest column, 2, comes first, although it was written second.
  EXPECT_EQ(row.GetItems(0).Column(), 2);
  size_t index = 99;
  EXPECT_TRUE(row.Find(5, index));
  EXPECT_EQ(index, 1u);
  // A failed Find leaves index where the column would be inserted. Column 3 falls between column 2
  // (at 0) and column 5 (at 1), so index is 1.
  EXPECT_FALSE(row.Find(3, index));
  EXPECT_EQ(index, 1u);
  // Column 10 sorts after column 9, so the insertion index is 3, which is the row's count.
  EXPECT_FALSE(row.Find(10, index));
  EXPECT_EQ(index, 3u);
  EXPECT_EQ(row.GetItems(1).Column(), 5);
  EXPECT_EQ(row.GetItems(2).Column(), 9);
}

TEST(CellStore, ValuesOfCellsByAddress) {
  const auto workbook = LoadOneSheet(
      [](TBiffStream& s) {
        s.Label(0, 0, 16, u"Name").LabelSst(0, 1, 17, 1).Blank(1, 0, 18);
        // Each pair is an XF and an RK word, for columns 3 and 4. The two words are different
        // encodings, and the table expects 1.0 from both.
        s.MulRk(2, 3, {{20, 0x3FF00000}, {21, 0x00000193}});
        // Blanks go to columns 0 and 1 of row 3 with XFs 22 and 23. Column 1 reads as empty but
        // keeps its XF.
        s.MulBlank(3, 0, {22, 23});
        // With the error flag set, the byte is taken as an error code, and the table expects it to
        // read as the text "#DIV/0!".
        s.BoolErr(4, 0, 15, 0x07, true);
      },
      [](TBiffStream& g) { g.Sst({u"zero", u"Phone"}); });
  const TCellList& cells = Sheet(workbook).Cells().CellList();
  // Each case is an address with its expected value and XF. XF -1 marks an address without a cell
  // record, such as (1,1) or the last cell of the sheet at row 65535, column 255.
  const struct {
    int Row, Col;
    TCellVariant Value;
    int32_t XF;
  } cases[] = {
      {0, 0, u"Name", 16}, {0, 1, u"Phone", 17}, {1, 0, std::monostate{}, 18},
      {2, 3, 1.0, 20},     {2, 4, 1.0, 21},      {3, 1, std::monostate{}, 23},
      {4, 0, u"#DIV/0!", 15}, {1, 1, std::monostate{}, -1}, {65535, 255, std::monostate{}, -1},
  };
  for (const auto& c : cases) {
    const TXlsCellValue value = cells.GetValue(c.Row, c.Col);
    EXPECT_EQ(value.Value, c.Value) << c.Row << ',' << c.Col;
    EXPECT_EQ(value.XF, c.XF) << c.Row << ',' << c.Col;
  }
  // Addresses outside rows 0-65535 and columns 0-255 throw, and the message names the bad value.
  EXPECT_EQ(FailureOf([&] { cells.GetValue(0, 256); }), "Invalid Column (256)");
  EXPECT_EQ(FailureOf([&] { cells.GetValue(65536, 0); }), "Invalid Row (65536)");
  EXPECT_EQ(FailureOf([&] { cells.GetValue(-1, 0); }), "Invalid Row (-1)");
}

// Rows far apart, in any order: each row's cells are one range of the
// table, found by row; rows between them hold nothing.
TEST(CellStore, RowsFarApartInAnyOrder) {
  const auto workbook = LoadOneSheet([](TBiffStream& s) {
    s.Number(65535, 3, 15, 1).Number(5, 0, 15, 2).Number(1000, 7, 15, 3).Number(5, 1, 15, 4);
    s.Number(1000, 2, 15, 5);
  });
  const TCellList& cells = Sheet(workbook).Cells().CellList();
  // Count is the last row with cells plus one, 65535 + 1, while CellCount counts only the five
  // records.
  EXPECT_EQ(cells.Count(), 65536u);
  EXPECT_EQ(cells.CellCount(), 5u);
  EXPECT_EQ(cells.GetItems(5).Count(), 2u);
  EXPECT_EQ(cells.GetItems(1000).Count(), 2u);
  // Column 2 leads row 1000, although column 7 was written first.
  EXPECT_EQ(cells.GetItems(1000).GetItems(0).Column(), 2);
  EXPECT_EQ(cells.GetItems(999).Count(), 0u);
  // A row past Count, such as 70000, reads as an empty row instead of failing the way GetValue
  // does.
  EXPECT_EQ(cells.GetItems(70000).Count(), 0u);
  EXPECT_EQ(cells.GetValue(65535, 3).Value, TCellVariant(1.0));
  EXPECT_EQ(cells.GetValue(1000, 7).Value, TCellVariant(3.0));
  EXPECT_EQ(cells.GetValue(5, 1).Value, TCellVariant(4.0));
  // Cell(i) walks every cell by row, then by column within the row, whatever order the records
  // came in.
  const std::vector<std::pair<int, int>> order = {{5, 0}, {5, 1}, {1000, 2}, {1000, 7}, {65535, 3}};
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(cells.Cell(i).Row(), order[i].first) << i;
    EXPECT_EQ(cells.Cell(i).Column(), order[i].second) << i;
  }
  // FixRows: a standard ROW record for every row with cells.
  EXPECT_TRUE(Sheet(workbook).Cells().RowList().HasRow(1000));
  // Row 999 holds no cells, so no record is made for it.
  EXPECT_FALSE(Sheet(workbook).Cells().RowList().HasRow(999));
}

// A cell address is printed whole in its message, never cut to an int.
TEST(CellStore, AddressesBeyondTheSheetKeepTheirNumberInTheMessage) {
  const auto workbook = LoadOneSheet([](TBiffStream& s) { s.Number(0, 0, 15, 1); });
  const TCellList& cells = Sheet(workbook).Cells().CellList();
  // Cut to 32 bits, 2^32 + 5 = 4294967301 would become row 5, a real row, so the message must keep
  // the whole number.
  EXPECT_EQ(FailureOf([&] { cells.GetValue(4294967296LL + 5, 0); }), "Invalid Row (4294967301)");
  // In the same way, -2^32 would become column 0 if it were cut to 32 bits.
  EXPECT_EQ(FailureOf([&] { cells.GetValue(0, -4294967296LL); }), "Invalid Column (-4294967296)");
  // 1 << 33 = 8589934592 likewise keeps every digit in the ROW message.
  EXPECT_EQ(FailureOf([&] { Sheet(workbook).Cells().RowList().GetItems(size_t{1} << 33); }),
            "Missing ROW Record for row 8589934592");
}

TEST(CellStore, ALaterRecordForACellOverridesAnEarlierOne) {
  const auto workbook = LoadOneSheet([](TBiffStream& s) {
    s.Blank(0, 1, 15).Number(0, 0, 15, 1).Label(0, 1, 16, u"later");
  });
  const TXlsCellValue value = Sheet(workbook).Cells().CellList().GetValue(0, 1);
  EXPECT_EQ(value.Value, TCellVariant(u"later"));
  EXPECT_EQ(value.XF, 16);
  // Both are kept, the later one first; a search finds it.
  const TCellRecordList row = Sheet(workbook).Cells().CellList().GetItems(0);
  // The three entries are column 0, then the LABEL, then the earlier BLANK for column 1. A
  // repeated cell is added to the row, not merged.
  ASSERT_EQ(row.Count(), 3u);
  size_t index = 99;
  EXPECT_TRUE(row.Find(1, index));
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(row.GetItems(1).Kind(), TCellKind::Record);
  EXPECT_EQ(row.GetItems(2).Kind(), TCellKind::Blank);
  // Column 2 sorts after both column-1 entries, so the insertion index is 3.
  EXPECT_FALSE(row.Find(2, index));
  EXPECT_EQ(index, 3u);
}

TEST(CellStore, RowRecords) {
  const auto workbook = LoadOneSheet([](TBiffStream& s) {
    s.Row(0, 400, 0x0160 | 0x0080, 21);  // hidden, height set by hand, formatted
    s.Row(0, 500);                       // a second record for row 0: the first counts
    s.Row(20, 300, 0x0100);
    for (uint16_t r = 0; r <= 10; ++r) s.Number(r, 0, 15, r);
  });
  const TWorkSheet& sheet = Sheet(workbook);
  const TCells& cells = sheet.Cells();
  // 21 row positions are not fewer than 11 cell rows: no standard records.
  EXPECT_EQ(cells.RowList().Count(), 21u);
  EXPECT_EQ(cells.CellList().Count(), 11u);
  EXPECT_FALSE(cells.RowList().HasRow(5));
  EXPECT_EQ(sheet.GetRowHeight(0), 400);
  // With the second argument true, a hidden row reports height 0; without it, the row reports the
  // stored 400.
  EXPECT_EQ(sheet.GetRowHeight(0, true), 0);
  EXPECT_TRUE(sheet.GetRowHidden(0));
  EXPECT_FALSE(sheet.IsAutoRowHeight(0));
  EXPECT_EQ(sheet.GetRowFormat(0), 21);
  EXPECT_EQ(sheet.GetRowFormat(20), -1);  // not formatted
  EXPECT_EQ(sheet.GetRowHeight(20, true), 300);
  // A row without a ROW record.
  EXPECT_EQ(sheet.GetRowHeight(5), 255);
  EXPECT_FALSE(sheet.GetRowHidden(5));
  EXPECT_TRUE(sheet.IsAutoRowHeight(5));
  EXPECT_EQ(sheet.GetRowFormat(5), -1);
  // A negative row is not an error here, and it reads the default height.
  EXPECT_EQ(sheet.GetRowHeight(-1), 255);

  // Out of order: of two records for one row the first one read still
  // counts; the XF index is the low 12 bits.
  const auto unordered = LoadOneSheet([](TBiffStream& s) {
    s.Row(20, 300).Row(3, 400, 0x0180, 0xF015).Row(3, 500).Row(1, 600);
  });
  const TRowRecordList& rows = Sheet(unordered).Cells().RowList();
  // Count follows the highest row with a record, 20, plus one, even though row 20 was read first.
  EXPECT_EQ(rows.Count(), 21u);
  // Row 3 holds the first record's 400, not the later 500, and its XF is 0xF015 & 0x0FFF = 0x015.
  EXPECT_EQ(rows.GetItems(3), (TRowEntry{3, 400, 0x0180, 0x015}));
  EXPECT_EQ(rows.GetItems(1).Height, 600);
  EXPECT_EQ(rows.GetItems(20).Height, 300);
  EXPECT_FALSE(rows.HasRow(2));
  // The format is returned because options 0x0180 include bit 0x0080, as row 0's options did. Row
  // 20's 0x0100 alone gave -1.
  EXPECT_EQ(Sheet(unordered).GetRowFormat(3), 0x015);
}

TEST(WorkSheet, DefaultSizes) {
  // Column width is DEFCOLWIDTH times 293: 12 gives 3516, and 10 gives 2930, the same as no
  // record. STANDARDWIDTH's 2340 wins with DEFCOLWIDTH 8 and is ignored with 10, in either record
  // order.
  const struct {
    const char* Label;
    TBody Body;
    int32_t ColWidth;
    int32_t RowHeight;
  } cases[] = {
      {"no record", [](TBiffStream&) {}, 2930, 255},
      {"DEFCOLWIDTH 8, STANDARDWIDTH", [](TBiffStream& s) { s.DefColWidth(8).StandardWidth(2340); },
       2340, 255},
      {"STANDARDWIDTH, DEFCOLWIDTH 8", [](TBiffStream& s) { s.StandardWidth(2340).DefColWidth(8); },
       2340, 255},
      {"DEFCOLWIDTH 10, STANDARDWIDTH", [](TBiffStream& s) { s.DefColWidth(10).StandardWidth(2340); },
       2930, 255},
      {"STANDARDWIDTH, DEFCOLWIDTH 10", [](TBiffStream& s) { s.StandardWidth(2340).DefColWidth(10); },
       2930, 255},
      {"DEFCOLWIDTH 12", [](TBiffStream& s) { s.DefColWidth(12); }, 12 * 293, 255},
      {"DEFAULTROWHEIGHT", [](TBiffStream& s) { s.DefaultRowHeight(300); }, 2930, 300},
  };
  for (const auto& c : cases) {
    const auto workbook = LoadOneSheet(c.Body);
    EXPECT_EQ(Sheet(workbook).DefColWidth(), c.ColWidth) << c.Label;
    EXPECT_EQ(Sheet(workbook).DefRowHeight(), c.RowHeight) << c.Label;
    // Column 40 and row 40 have no records of their own, so they show the sheet defaults.
    EXPECT_EQ(Sheet(workbook).GetColWidth(40), c.ColWidth) << c.Label;
    EXPECT_EQ(Sheet(workbook).GetRowHeight(40), c.RowHeight) << c.Label;
  }
}

TEST(WorkSheet, ColumnSettingsPerColumn) {
  const auto workbook = LoadOneSheet([](TBiffStream& s) {
    // Sets columns 2-4 to width 3000, XF 17 and option 0x0001, which the checks below show as
    // hidden.
    s.ColInfo(2, 4, 3000, 17, 0x0001);
    s.ColInfo(4, 5, 1000, 18);     // column 4 again: the later record counts
    s.ColInfo(9, 8, 5000);         // last column below the first: nothing
    s.ColInfo(250, 0xFFFF, 4000);  // columns beyond the sheet are not kept
  });
  const TWorkSheet& sheet = Sheet(workbook);
  EXPECT_EQ(sheet.GetColWidth(3), 3000);
  // A hidden column reports width 0 when the second argument is true.
  EXPECT_EQ(sheet.GetColWidth(3, true), 0);
  EXPECT_TRUE(sheet.GetColHidden(3));
  EXPECT_EQ(sheet.GetColFormat(3), 17);
  EXPECT_EQ(sheet.GetColWidth(4, true), 1000);
  EXPECT_EQ(sheet.GetColFormat(5), 18);
  EXPECT_EQ(sheet.GetColWidth(6), 2930);
  EXPECT_FALSE(sheet.GetColHidden(6));
  EXPECT_EQ(sheet.GetColFormat(6), -1);
  // Column 8 lies in the reversed range 9-8, which is ignored, so it keeps the default width.
  EXPECT_EQ(sheet.GetColWidth(8), 2930);
  EXPECT_EQ(sheet.GetColWidth(255), 4000);
  // Columns 2-5 give four entries and columns 250-255 give six, so the record's last column 0xFFFF
  // stops at 255.
  EXPECT_EQ(sheet.Columns().Count(), 4u + 6u);
  // In column order.
  EXPECT_EQ(sheet.Columns().GetItems(3).Column, 5);
  EXPECT_EQ(sheet.Columns().GetItems(4).Column, 250);
  EXPECT_EQ(sheet.Columns().GetItems(2).Width, 1000);
  // Columns is indexed by entry, not by column number, so 10 entries allow indexes 0-9.
  EXPECT_EQ(FailureOf([&] { sheet.Columns().GetItems(10); }),
            "The index \"10\" of the property \"Items\" is not in the range 0-9");
}

TEST(WorkSheet, MergedRanges) {
  const auto workbook = LoadOneSheet([](TBiffStream& s) {
    // Each range is written as first row, last row, first column, last column. The TXlsCellRange
    // results list first column, first row, last column, last row.
    s.MergedCells({{0, 1, 0, 1}, {4, 6, 2, 3}});
    s.Record(0x01B0, TByteWriter().U16(0).U16(0).Fill(8).U16(0).Take());  // CONDFMT between
    s.MergedCells({{10, 10, 0, 4}, {12, 13, 1, 1}, {20, 21, 5, 6}});
  });
  const TWorkSheet& sheet = Sheet(workbook);
  // Row 5, column 3 lies in rows 4-6, columns 2-3, so that whole range comes back. Cell (7,7) lies
  // in no range and gets a range of itself.
  EXPECT_EQ(sheet.CellMergedBounds(5, 3), (TXlsCellRange{2, 4, 3, 6}));
  EXPECT_EQ(sheet.CellMergedBounds(13, 1), (TXlsCellRange{1, 12, 1, 13}));
  EXPECT_EQ(sheet.CellMergedBounds(7, 7), (TXlsCellRange{7, 7, 7, 7}));
  // The count spans both MERGEDCELLS records, 2 + 3, even with the CONDFMT between them.
  EXPECT_EQ(sheet.CellMergedListCount(), 5);
  // Index 2 is the first range of the second record: row 10, columns 0-4.
  EXPECT_EQ(sheet.CellMergedList(2), (TXlsCellRange{0, 10, 4, 10}));
  EXPECT_EQ(sheet.CellMergedList(4), (TXlsCellRange{5, 20, 6, 21}));
  // Indexes outside 0-4 give an empty range instead of throwing.
  EXPECT_EQ(sheet.CellMergedList(5), TXlsCellRange{});
  EXPECT_EQ(sheet.CellMergedList(-1), TXlsCellRange{});
  // Ranges keeps the records themselves: the two MERGEDCELLS records and the CONDFMT.
  EXPECT_EQ(sheet.Ranges().size(), 3u);
  const auto& first = dynamic_cast<const TMergedCells&>(*sheet.Ranges()[0]);
  // A record's own index runs only over that record's ranges, which number two here.
  EXPECT_EQ(FailureOf([&] { first.MergedCell(2); }),
            "The index \"2\" of the property \"Items\" is not in the range 0-1");
}

TEST(WorkSheet, MergedRangesRunningOnIntoContinueRecords) {
  // The data is a count of 2, then two ranges of four words each, 18 bytes in all.
  const Bytes data = TByteWriter().U16(2).U16(1).U16(2).U16(3).U16(4).U16(5).U16(6).U16(7).U16(8).Take();
  const auto workbook = LoadOneSheet([&](TBiffStream& s) {
    // The cut after 7 bytes falls inside the first range's third word, so one value has to be read
    // across the CONTINUE boundary.
    s.RecordWithContinues(0x00E5, {Bytes(data.begin(), data.begin() + 7), Bytes(data.begin() + 7, data.end())});
  });
  // The second range, rows 5-6 and columns 7-8, reads whole after the join.
  EXPECT_EQ(Sheet(workbook).CellMergedList(1), (TXlsCellRange{7, 5, 8, 6}));
  // A count of 2 with only one range's 8 bytes fails as a short record.
  EXPECT_EQ(SheetFailure([](TBiffStream& s) { s.Record(0x00E5, TByteWriter().U16(2).Fill(8).Take()); }),
            "Error reading record");
}

TEST(WorkSheet, RememberedRecordsAndTheirDefaults) {
  const auto plain = LoadOneSheet([](TBiffStream&) {});
  const TWorkSheet& p = Sheet(plain);
  EXPECT_TRUE(p.ShowGridLines());
  EXPECT_TRUE(p.ShowGridHeaders());
  EXPECT_TRUE(p.PrintGridLines());
  EXPECT_FALSE(p.Selected());
  EXPECT_EQ(p.SheetZoom(), 100);
  // With no HEADER record, the header is empty text rather than a failure.
  EXPECT_EQ(p.PageHeader(), u"");
  EXPECT_FALSE(p.IsR1C1());
  EXPECT_EQ(p.Margins(), (TXlsMargins{0.7480314960629921, 0.984251968503937, 0.7480314960629921,
                                      0.984251968503937, 0, 0}));

  // The words are paper size 9, scale 85, a third word, fit width 2, fit height 3, then options
  // 0x0002. That options value lacks the 0x0004 bit, which SetupRecord shows turns values into
  // defaults. Next come two resolutions, the two F64 values that appear as the last two margins,
  // and the copy count 2.
  const Bytes setup = TByteWriter().U16(9).U16(85).U16(1).U16(2).U16(3).U16(0x0002).U16(600)
                          .U16(600).F64(0.3).F64(0.4).U16(2).Take();
  const auto set = LoadOneSheet([&](TBiffStream& s) {
    s.Record(0x0014, testing::XlString(u"&CContacts"));
    s.Record(0x0015, {});                    // FOOTER without data
    s.Record(0x002B, {0, 0});                // grid lines not printed
    s.Record(0x000F, {0, 0});                // R1C1
    s.Record(0x0026, TByteWriter().F64(1.25).Take());
    s.Record(0x0029, TByteWriter().F64(2.5).Take());
    s.Record(0x00A1, setup);
    s.Window2(0x0200 | 0x0004);              // selected, headers, no grid lines
    s.Scl(1, 2).Scl(3, 2);                   // the later one counts
  });
  const TWorkSheet& q = Sheet(set);
  EXPECT_EQ(q.PageHeader(), u"&CContacts");
  EXPECT_EQ(q.PageFooter(), u"");
  EXPECT_FALSE(q.PrintGridLines());
  EXPECT_TRUE(q.IsR1C1());
  // Records 0x0026 and 0x0029 set the first and fourth margins. The second and third keep their
  // defaults, and the last two come from SETUP.
  EXPECT_EQ(q.Margins(), (TXlsMargins{1.25, 0.984251968503937, 0.7480314960629921, 2.5, 0.3, 0.4}));
  EXPECT_TRUE(q.Selected());
  EXPECT_FALSE(q.ShowGridLines());
  EXPECT_TRUE(q.ShowGridHeaders());
  // SCL 3/2 gives 150, replacing the earlier 1/2.
  EXPECT_EQ(q.SheetZoom(), 150);
  ASSERT_NE(q.Setup(), nullptr);
  EXPECT_EQ(q.Setup()->PaperSize(), 9);
  EXPECT_EQ(q.Setup()->Scale(), 85);
  EXPECT_EQ(q.Setup()->Copies(), 2);
  // Records before WINDOW2 and from WINDOW2 on are kept apart.
  EXPECT_EQ(q.MiscRecords2().GetItems(0).Id(), 0x023E);
  // HEADER was written first, so it heads the records kept before WINDOW2.
  EXPECT_EQ(q.MiscRecords1().GetItems(0).Id(), 0x0014);
}

TEST(SetupRecord, NoPrinterSettingsReadAsDefaults) {
  const auto setup = MakeRecord<TSetupRecord>(
      0x00A1, TByteWriter().U16(9).U16(85).U16(1).U16(2).U16(3).U16(0x0004).U16(600).U16(300)
                  .F64(0.3).F64(0.4).U16(2).Take());
  // Options 0x0004 make paper size, scale, both resolutions and copies read as 0, 100, 100, 100
  // and 1, while fit width and fit height keep 2 and 3.
  EXPECT_EQ(setup->PaperSize(), 0);
  EXPECT_EQ(setup->Scale(), 100);
  EXPECT_EQ(setup->HResolution(), 100);
  EXPECT_EQ(setup->VResolution(), 100);
  EXPECT_EQ(setup->Copies(), 1);
  EXPECT_EQ(setup->FitWidth(), 2);
  EXPECT_EQ(setup->FitHeight(), 3);
}

TEST(SCLRecord, ZoomRoundsHalvesToEven) {
  const struct {
    uint16_t Numerator, Denominator;
    int32_t Zoom;
  } cases[] = {{3, 2, 150}, {1, 3, 33}, {1, 8, 12}, {3, 8, 38}, {5, 8, 62}, {2, 3, 67},
               {3, 4, 75}, {1, 0, 100}, {65535, 1, 6553500}};
  // Zoom is 100 x numerator / denominator, rounded half to even: 1/8 = 12.5 gives 12, 3/8 = 37.5
  // gives 38 and 5/8 = 62.5 gives 62. A zero denominator gives 100, and 65535/1 gives 6553500
  // without overflow.
  for (const auto& c : cases) {
    const auto scl = MakeRecord<TSCLRecord>(0x00A0, TByteWriter().U16(c.Numerator).U16(c.Denominator).Take());
    EXPECT_EQ(scl->Zoom(), c.Zoom) << c.Numerator << '/' << c.Denominator;
  }
}

TEST(WorkSheet, FrozenPanesAndSplitWindow) {
  // A PANE counts as frozen when WINDOW2 has flag 0x0008 or when there is no WINDOW2 at all. Its
  // first value is then the frozen column and its second the row; without that flag, the two
  // values are the split's x and y.
  const struct {
    const char* Label;
    TBody Body;
    int32_t FrozenRow, FrozenCol, SplitX, SplitY;
  } cases[] = {
      {"no PANE", [](TBiffStream& s) { s.Window2(0x0006); }, 0, 0, 0, 0},
      {"PANE without WINDOW2", [](TBiffStream& s) { s.Pane(2, 3); }, 3, 2, 0, 0},
      {"frozen", [](TBiffStream& s) { s.Window2(0x0008).Pane(1, 4); }, 4, 1, 0, 0},
      {"split", [](TBiffStream& s) { s.Window2(0x0000).Pane(1200, 900); }, 0, 0, 1200, 900},
  };
  for (const auto& c : cases) {
    const auto workbook = LoadOneSheet(c.Body);
    // Every output starts at -1, so a zero in the checks shows that the getter wrote it.
    int32_t row = -1, col = -1, x = -1, y = -1;
    Sheet(workbook).GetFrozenPanes(row, col);
    Sheet(workbook).GetSplitWindow(x, y);
    EXPECT_EQ(row, c.FrozenRow) << c.Label;
    EXPECT_EQ(col, c.FrozenCol) << c.Label;
    EXPECT_EQ(x, c.SplitX) << c.Label;
    EXPECT_EQ(y, c.SplitY) << c.Label;
  }
}

TEST(WorkSheet, FormulaRecords) {
  // A shared formula: the SHRFMLA record follows the first formula of its
  // range; the others refer to it with an exp token.
  const Bytes shared = TByteWriter().U16(0).U16(2).U8(1).U8(1).U16(0).U16(3).U8(0x1E).U16(7).Take();
  const Bytes exp = {0x01, 0, 0, 1, 0};
  const auto workbook = LoadOneSheet([&](TBiffStream& s) {
    s.FormulaText(0, 0, 15, u"Hello");
    s.Formula(0, 1, 15, 7, exp).Record(0x04BC, shared);
    s.Formula(1, 1, 15, 7, exp);
    s.Formula(2, 1, 15, 7, {0x01, 9, 0, 9, 0});  // no SHRFMLA with that key
    s.Formula(3, 0, 15, 0).Record(0x0221, Bytes(14, 0));
  });
  const TCellList& cells = Sheet(workbook).Cells().CellList();
  EXPECT_EQ(cells.GetValue(0, 0).Value, TCellVariant(u"Hello"));
  // The cached text result "Hello" reads as the value, and the cell is marked as a formula.
  EXPECT_TRUE(cells.GetValue(0, 0).IsFormula);
  const auto tokens = [&](int row, int col) {
    const TCellRecordList cellsOfRow = cells.GetItems(row);
    size_t index = 0;
    EXPECT_TRUE(cellsOfRow.Find(col, index));
    const TCellRecord* record = cellsOfRow.GetItems(index).Record();
    // From offset 20 on, a FORMULA record holds its token length and tokens, so this returns what
    // the loader put in place of the exp token.
    return Bytes(record->Data().begin() + 20, record->Data().end());
  };
  const Bytes mixed = {3, 0, 0x1E, 7, 0};
  // Cell (1,1) now holds the SHRFMLA's three token bytes after their length.
  EXPECT_EQ(tokens(1, 1), mixed);
  // No SHRFMLA is keyed at row 9, column 9, so the exp token and its length 5 stay as they were.
  EXPECT_EQ(tokens(2, 1), (Bytes{5, 0, 0x01, 9, 0, 9, 0}));
  const auto& array = dynamic_cast<const TFormulaRecord&>(*cells.GetItems(3).GetItems(0).Record());
  // The ARRAY record after the formula at (3,0) is attached to that formula.
  EXPECT_NE(array.ArrayRecord(), nullptr);
}

TEST(WorkSheet, FormulaRecordsWithoutAFormula) {
  // In each case the record follows a NUMBER, or nothing, instead of a FORMULA, and the load must
  // stop with the invalid-file message.
  const struct {
    const char* Label;
    TBody Body;
  } cases[] = {
      {"STRING", [](TBiffStream& s) { s.Number(0, 0, 15, 1).Record(0x003C, {1}).String(u"x"); }},
      {"ARRAY", [](TBiffStream& s) { s.Number(0, 0, 15, 1).Record(0x003C, {1}).Record(0x0221, Bytes(14, 0)); }},
      {"SHRFMLA", [](TBiffStream& s) { s.Record(0x04BC, Bytes(10, 0)); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SheetFailure(c.Body), "Error reading Excel records. File invalid") << c.Label;
  }
}

TEST(WorkSheet, ConditionalFormatsReadTheirRules) {
  // The data starts with the number of CF records that must follow, 2. Then come a word, the
  // bounds rows 0-9 and columns 0-3, a range count of 1 and that one range.
  const Bytes condFmt = TByteWriter().U16(2).U16(1).U16(0).U16(9).U16(0).U16(3).U16(1)
                            .U16(0).U16(9).U16(0).U16(3).Take();
  const auto workbook = LoadOneSheet([&](TBiffStream& s) {
    s.Record(0x01B0, condFmt).Record(0x01B1, Bytes(12, 0)).Record(0x01B1, Bytes(12, 0));
    s.Number(0, 0, 15, 1);
  });
  const auto* block = dynamic_cast<const TCondFmt*>(Sheet(workbook).Ranges().at(0).get());
  ASSERT_NE(block, nullptr);
  // The two CF records after the CONDFMT become its rules, and the NUMBER after them is still read
  // as a cell.
  EXPECT_EQ(block->Rules().Count(), 2u);
  EXPECT_EQ(block->Ranges(), (std::vector<TXlsCellRange>{{0, 0, 3, 9}}));
  EXPECT_EQ(Sheet(workbook).Cells().CellList().Count(), 1u);

  // A NUMBER where the second announced CF record should be fails the load.
  EXPECT_EQ(SheetFailure([&](TBiffStream& s) {
              s.Record(0x01B0, condFmt).Record(0x01B1, Bytes(12, 0)).Number(0, 0, 15, 1);
            }),
            "Invalid conditional format record");
}

TEST(WorkSheet, ConditionalFormatCountsBeyondTheFileFail) {
  const struct {
    const char* Label;
    TBody Body;
    const char* Message;
  } cases[] = {
      {"a range list longer than the record",
       [](TBiffStream& s) { s.Record(0x01B0, TByteWriter().U16(0).U16(1).Fill(8).U16(0xFFFF).Fill(8).Take()); },
       "Error reading record"},
      {"more CF records announced than the stream holds",
       [](TBiffStream& s) {
         s.Record(0x01B0, TByteWriter().U16(0xFFFF).U16(1).Fill(8).U16(0).Take()).Record(0x01B1, Bytes(12, 0));
       },
       "Invalid conditional format record"},
  };
  // The first case's 0xFFFF ranges would need 524280 bytes that the record lacks. The second case
  // announces 0xFFFF CF records where only one follows.
  for (const auto& c : cases) EXPECT_EQ(SheetFailure(c.Body), c.Message) << c.Label;
}

TEST(WorkSheet, NotesHyperlinksPageBreaksAndDimensions) {
  const auto workbook = LoadOneSheet([](TBiffStream& s) {
    s.Record(0x0200, TByteWriter().U32(1).U32(9).U16(2).U16(7).U16(0).Take());
    s.Record(0x001C, TByteWriter().U16(3).U16(1).U16(0).U16(1).Take());
    s.Record(0x001C, TByteWriter().U16(3).U16(4).U16(0).U16(2).Take());
    s.Record(0x001C, TByteWriter().U16(8).U16(0).U16(0).U16(3).Take());
    s.Record(0x01B8, Bytes(32, 0)).Record(0x0800, Bytes(10, 0));
    s.Record(0x001B, TByteWriter().U16(1).U16(5).U16(0).U16(255).Take());
    s.Record(0x00D7, Bytes(4, 0));  // DBCELL: ignored, released
  });
  const TWorkSheet& sheet = Sheet(workbook);
  // The five DIMENSIONS fields are kept as they were read.
  EXPECT_EQ(sheet.OriginalDimensions(), (TDimensionsRec{1, 9, 2, 7, 0}));
  // Notes are grouped by row, here rows 3 and 8, and the second row-3 note joins the first.
  ASSERT_EQ(sheet.Notes().size(), 2u);
  EXPECT_EQ(sheet.Notes().at(3).Count(), 2u);
  EXPECT_EQ(sheet.Notes().at(8).Count(), 1u);
  ASSERT_EQ(sheet.HLinks().Count(), 1u);
  // The record after the HLINK becomes its hint.
  EXPECT_NE(dynamic_cast<const THLinkRecord&>(sheet.HLinks().GetItems(0)).Hint(), nullptr);
  EXPECT_EQ(sheet.HPageBreaks().Count(), 1u);
  // None of these records, DBCELL included, lands in the remembered records.
  EXPECT_EQ(sheet.MiscRecords1().Count(), 0u);
  EXPECT_EQ(sheet.Cells().CellList().Count(), 0u);
}

// A NOTE's data is row, column, a zero word, the object id and another zero word.
Bytes Note(uint16_t row, uint16_t col, uint16_t objId) {
  return TByteWriter().U16(row).U16(col).U16(0).U16(objId).U16(0).Take();
}

TEST(WorkSheet, NotesTakeTheTextOfTheirTextBox) {
  // Two notes' shapes (objects 1 and 2) with their text boxes; the NOTE
  // records before and after the drawing name them, an object without a
  // box, or no object at all.
  const Bytes tree = testing::DgContainer({testing::TextShape(1025, {.Col1 = 1, .Row1 = 3}),
                                           testing::TextShape(1026, {.Col1 = 4, .Row1 = 3})});
  const std::u16string wide = u"Rufen Sie ab f\u00fcnf an \u260e";
  const auto workbook = LoadOneSheet([&](TBiffStream& s) {
    s.Record(0x001C, Note(3, 4, 2));
    size_t texts = 0;
    // Each TXO (0x01B6) in the drawing gets text: the first gets the plain string, the second the
    // wide one with characters beyond one byte. The checks expect object 1's note to get the first
    // text and object 2's note the second.
    for (const auto& [id, data] : testing::SheetDrawingRecords(tree, {25, 25})) {
      if (id != 0x01B6) {
        s.Record(id, data);
      } else if (texts++ == 0) {
        s.RecordWithContinues(0x01B6, testing::TxoWithText(u"Met at the fair", false));
      } else {
        s.RecordWithContinues(0x01B6, testing::TxoWithText(wide, true));
      }
    }
    // Object 9 has no shape in the drawing.
    s.Record(0x001C, Note(3, 1, 1)).Record(0x001C, Note(7, 0, 9));
    // A NOTE of only three words ends before the object id, so ObjId reads as none and the text as
    // empty.
    s.Record(0x001C, TByteWriter().U16(8).U16(2).U16(0).Take());
  });
  const TWorkSheet& sheet = Sheet(workbook);
  ASSERT_EQ(sheet.Notes().size(), 3u);
  const auto& row3 = sheet.Notes().at(3);
  ASSERT_EQ(row3.Count(), 2u);
  // Row 3's notes keep the order they were read in, column 4 before column 1.
  EXPECT_EQ(row3.GetItems(0).Column(), 4);
  EXPECT_EQ(row3.GetItems(0).Text(), wide);
  EXPECT_EQ(row3.GetItems(1).Text(), u"Met at the fair");
  EXPECT_EQ(sheet.Notes().at(7).GetItems(0).Text(), u"");  // object 9 has no text box
  EXPECT_EQ(sheet.Notes().at(8).GetItems(0).ObjId(), std::nullopt);
  EXPECT_EQ(sheet.Notes().at(8).GetItems(0).Text(), u"");
  // A sheet of notes has no pictures.
  EXPECT_EQ(sheet.DrawingCount(), 0);
  // With no pictures, anchor 0 is past the end.
  EXPECT_EQ(FailureOf([&] { sheet.GetAnchor(0); }), "Index out of range");
}

TEST(WorkSheet, ABofInsideTheSheetFails) {
  // A worksheet BOF within the sheet's own records fails the load.
  EXPECT_EQ(SheetFailure([](TBiffStream& s) { s.Bof(testing::kBofWorksheet); }),
            "Error reading Excel records. File invalid");
}

TEST(WorkSheet, CodeNameOfTheSheet) {
  const auto workbook = LoadOneSheet([](TBiffStream& s) {
    // Of the two CODENAME records, the later one is kept.
    s.Record(0x01BA, testing::XlString(u"Sheet1Old")).Record(0x01BA, testing::XlString(u"Feuil1"));
  });
  EXPECT_EQ(Sheet(workbook).CodeName(), u"Feuil1");
}

}  // namespace
}  // namespace tabulon
