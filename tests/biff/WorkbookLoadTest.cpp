// The whole-workbook load: substreams by BOF type, the stop rules, chart
// nesting, embedded charts and the refusals between substreams.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "XlsAdapter/biff/EscherClientObjects.h"
#include "XlsAdapter/biff/EscherShapeRecords.h"
#include "XlsAdapter/biff/TextCellRecords.h"
#include "XlsAdapter/biff/WorkbookFile.h"
#include "platform/MemorySource.h"
#include "tests/biff/WorkbookTestUtil.h"
#include "tests/support/EscherBuilder.h"

namespace tabulon {
namespace {

using testing::Bytes;
using testing::kBofChart;
using testing::kBofGlobals;
using testing::kBofMacroSheet;
using testing::kBofWorksheet;
using testing::TBiffStream;

TBiffStream Globals(const std::vector<std::u16string>& sheets) {
  TBiffStream stream;
  stream.Bof(kBofGlobals);
  for (const auto& name : sheets) stream.BoundSheet(name);
  stream.Eof();
  return stream;
}

std::string LoadFailure(const TBiffStream& stream) {
  return FailureOf([&] { LoadWorkbook(stream.Data()); });
}

TEST(WorkbookLoad, SheetsByTheirBofType) {
  TBiffStream s = Globals({u"One", u"Macros", u"Chart", u"Two"});
  s.Bof(kBofWorksheet).Number(0, 0, 15, 1).Eof();
  s.Bof(kBofMacroSheet).Label(0, 0, 15, u"macro").Eof();
  s.Bof(kBofChart).Begin().Record(0x1001, Bytes(4, 0)).End().Eof();
  s.Bof(kBofWorksheet).Number(0, 0, 15, 2).Eof();
  const auto workbook = LoadWorkbook(s.Data());
  ASSERT_EQ(workbook->SheetCount(), 4u);
  EXPECT_TRUE(workbook->IsWorksheet(0));
  EXPECT_FALSE(workbook->IsWorksheet(1));
  EXPECT_FALSE(workbook->IsWorksheet(2));
  EXPECT_TRUE(workbook->IsWorksheet(3));
  EXPECT_FALSE(workbook->IsWorksheet(4));
  EXPECT_NE(dynamic_cast<const TZylUnsupportedSheet*>(&workbook->GetSheet(1)), nullptr);
  const auto& chart = dynamic_cast<const TZylChart&>(workbook->GetSheet(2));
  EXPECT_EQ(chart.ChartRecords().Count(), 3u);
  EXPECT_EQ(workbook->GetWorkSheets(3).Cells().CellList().GetValue(0, 0).Value, TCellVariant(2.0));
  // Asked of the wrong kind or out of range: the reader's messages, never a
  // C++ library exception.
  EXPECT_EQ(FailureOf([&] { workbook->GetWorkSheets(1); }), "Sheet 1 is not a worksheet");
  EXPECT_EQ(FailureOf([&] { workbook->GetWorkSheets(2); }), "Sheet 2 is not a worksheet");
  EXPECT_EQ(FailureOf([&] { workbook->GetSheet(4); }),
            "The index \"4\" of the property \"Items\" is not in the range 0-3");
  EXPECT_EQ(FailureOf([&] { workbook->GetWorkSheets(9); }),
            "The index \"9\" of the property \"Items\" is not in the range 0-3");
  EXPECT_EQ(workbook->GetWorkSheets(0).BOF()->BOFType(), kBofWorksheet);
  EXPECT_NE(workbook->GetWorkSheets(0).EOFRecord(), nullptr);
}

TEST(WorkbookLoad, StopRulesAndTolerances) {
  const struct {
    const char* Label;
    Bytes Stream;
    size_t Sheets;
  } cases[] = {
      {"zero padding after the last EOF",
       testing::Concat({TBiffStream(Globals({u"A"})).Bof(kBofWorksheet).Eof().Data(), Bytes(300, 0)}), 1},
      {"more substreams than BOUNDSHEET records: the rest is not read",
       TBiffStream(Globals({u"A"})).Bof(kBofWorksheet).Eof().Raw({0x55, 0x66, 0x02, 0x00, 1, 2}).Data(), 1},
      {"the stream ends before every declared sheet",
       TBiffStream(Globals({u"A", u"B", u"C"})).Bof(kBofWorksheet).Eof().Data(), 1},
      {"the last EOF is missing",
       TBiffStream(Globals({u"A", u"B"})).Bof(kBofWorksheet).Eof().Bof(kBofWorksheet)
           .Number(0, 0, 15, 1).Data(), 2},
      {"a stray EOF between substreams",
       TBiffStream(Globals({u"A"})).Eof().Eof().Bof(kBofWorksheet).Eof().Data(), 1},
      {"globals without BOUNDSHEET: every substream is read",
       TBiffStream(Globals({})).Bof(kBofWorksheet).Eof().Bof(kBofWorksheet).Eof().Data(), 2},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TWorkbook> workbook;
    EXPECT_EQ(FailureOf([&] { workbook = LoadWorkbook(c.Stream); }), "no failure") << c.Label;
    if (workbook) {
      EXPECT_EQ(workbook->SheetCount(), c.Sheets) << c.Label;
    }
  }
}

TEST(WorkbookLoad, RefusalsWithTheirMessages) {
  const struct {
    const char* Label;
    TBiffStream Stream;
    const char* Message;
  } cases[] = {
      {"a record between substreams", TBiffStream(Globals({u"A"})).Number(0, 0, 15, 1),
       "Error reading Excel records. File invalid"},
      {"a BOF inside a worksheet", TBiffStream(Globals({u"A"})).Bof(kBofWorksheet).Bof(kBofWorksheet),
       "Error reading Excel records. File invalid"},
      {"a BOF inside a chart", TBiffStream(Globals({u"A"})).Bof(kBofChart).Bof(kBofChart),
       "Error reading Excel records. File invalid"},
      {"a BOF inside an unsupported sheet",
       TBiffStream(Globals({u"A"})).Bof(kBofMacroSheet).Bof(kBofWorksheet),
       "Error reading Excel records. File invalid"},
      {"a BIFF5 BOF", TBiffStream().Bof(kBofGlobals, 0x0500),
       "Template file is saved with an invalid Excel version"},
      {"a protected workbook", TBiffStream().Bof(kBofGlobals).Record(0x002F, Bytes(54, 0)),
       "File is password protected"},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadFailure(c.Stream), c.Message) << c.Label;
  EXPECT_EQ(FailureOf([] { LoadWorkbook({0x09, 0x08, 0x10}); }),
            "End of stream reached with 1 bytes left to read");
}

// Sheet and workbook-structure protection need no password to open: the
// records that hold them (PROTECT, PASSWORD, WINPROTECT) are read as any
// other, and only FILEPASS refuses a workbook.
TEST(WorkbookLoad, ProtectionWithoutAPasswordToOpenLoads) {
  const auto workbook = LoadOneSheet(
      [](TBiffStream& s) {
        s.Record(0x0012, {1, 0}).Record(0x0013, {0x4B, 0xCC}).Number(0, 0, 15, 5);
      },
      [](TBiffStream& s) {
        s.Record(0x0012, {1, 0}).Record(0x0019, {1, 0}).Record(0x0013, {0x4B, 0xCC});
      });
  EXPECT_EQ(workbook->GetWorkSheets(0).Cells().CellList().GetValue(0, 0).Value, TCellVariant(5.0));
}

TEST(WorkbookLoad, ChartNestingClosesOnlyTheCurrentLevel) {
  // An END or EOF inside an open BEGIN block closes that block only: the
  // chart goes on to its own EOF.
  TBiffStream s = Globals({u"Chart", u"After"});
  s.Bof(kBofChart).Window2(0x0200);
  s.Begin().Begin().Scl(1, 2).End().Eof();  // EOF at level 1: closes the outer block
  s.Scl(3, 4).Eof();
  s.Bof(kBofWorksheet).Number(0, 0, 15, 1).Eof();
  const auto workbook = LoadWorkbook(s.Data());
  ASSERT_EQ(workbook->SheetCount(), 2u);
  const auto& chart = dynamic_cast<const TZylChart&>(workbook->GetSheet(0));
  // Only records at the outermost level are remembered.
  EXPECT_EQ(chart.SheetZoom(), 75);
  EXPECT_TRUE(chart.Selected());
  EXPECT_TRUE(workbook->IsWorksheet(1));
}

TEST(WorkbookLoad, AnEndOutsideAnyBlockClosesTheChart) {
  // Level 0 is closed by END as by EOF: the chart ends there without an EOF
  // record of its own, and the EOF after it stands between substreams.
  TBiffStream s = Globals({u"Chart", u"After"});
  s.Bof(kBofChart).Begin().End().End().Eof();
  s.Bof(kBofWorksheet).Number(0, 0, 15, 1).Eof();
  const auto workbook = LoadWorkbook(s.Data());
  ASSERT_EQ(workbook->SheetCount(), 2u);
  const auto& chart = dynamic_cast<const TZylChart&>(workbook->GetSheet(0));
  EXPECT_EQ(chart.ChartRecords().Count(), 3u);
  EXPECT_EQ(chart.EOFRecord(), nullptr);
  EXPECT_TRUE(workbook->IsWorksheet(1));
}

TEST(WorkbookLoad, ChartKeepsItsSharedStringCells) {
  // A LABELSST record of a chart is attached to the shared strings and kept
  // among the chart's records, at any level.
  TBiffStream s;
  s.Bof(kBofGlobals).BoundSheet(u"Chart").Sst({u"label"}).Eof();
  s.Bof(kBofChart).LabelSst(0, 0, 15, 0).Begin().LabelSst(1, 0, 15, 0).End().Eof();
  const auto workbook = LoadWorkbook(s.Data());
  const auto& chart = dynamic_cast<const TZylChart&>(workbook->GetSheet(0));
  ASSERT_EQ(chart.ChartRecords().Count(), 4u);
  const auto& label = dynamic_cast<const TLabelSSTRecord&>(chart.ChartRecords().GetItems(2));
  EXPECT_EQ(label.CellValue(nullptr).Value, TCellVariant(u"label"));
  const TSST& sst = workbook->Globals().SST();
  EXPECT_EQ(sst.RefCount(sst.EntryAt(0)), 2);
}

TEST(WorkbookLoad, DeepChartNestingNeedsNoRecursion) {
  TBiffStream s = Globals({u"Chart"});
  s.Bof(kBofChart);
  for (int i = 0; i < 200000; ++i) s.Begin();
  for (int i = 0; i < 200000; ++i) s.End();
  s.Eof();
  const auto workbook = LoadWorkbook(s.Data());
  EXPECT_EQ(dynamic_cast<const TZylChart&>(workbook->GetSheet(0)).ChartRecords().Count(), 400000u);
}

TEST(WorkbookLoad, ChartKeepsTheDataContinuingItsEof) {
  TBiffStream s = Globals({u"Chart"});
  s.Bof(kBofChart).Eof().Record(0x003C, {1, 2, 3});
  const auto workbook = LoadWorkbook(s.Data());
  const auto& chart = dynamic_cast<const TZylChart&>(workbook->GetSheet(0));
  ASSERT_NE(chart.RemainingData(), nullptr);
  EXPECT_EQ(chart.RemainingData()->Data(), (Bytes{1, 2, 3}));
}

// A sheet's drawing records: the tree of a chart, a picture and a note,
// cut after each client record, with the chart's substream after its OBJ
// record and an IMDATA record after the picture's.
void SheetDrawing(TBiffStream& s) {
  const Bytes tree = testing::DgContainer({testing::PictureShape(1025, {}, {}),
                                           testing::PictureShape(1026, {testing::PictureProperty(1)}, {}),
                                           testing::TextShape(1027, {})});
  for (const auto& [id, data] : testing::SheetDrawingRecords(tree, {5, 8, 25})) {
    s.Record(id, data);
    if (id != 0x005D) continue;
    if (data.at(4) == 5) s.Bof(kBofChart).Begin().Window2(0).End().Eof();
    if (data.at(4) == 8) s.Record(0x007F, Bytes(8, 0));
  }
}

TEST(WorkbookLoad, EmbeddedChartFollowsItsDrawingObject) {
  TBiffStream s;
  s.Bof(kBofGlobals).BoundSheet(u"Sheet").BoundSheet(u"Next");
  s.Record(0x00EB, testing::DggContainer({testing::Bse(testing::kBlipPng, testing::PngImage())}));
  s.Eof();
  s.Bof(kBofWorksheet).Number(0, 0, 15, 1);
  SheetDrawing(s);
  s.Number(1, 0, 15, 2).Eof();
  s.Bof(kBofWorksheet).Eof();
  const auto workbook = LoadWorkbook(s.Data());
  ASSERT_EQ(workbook->SheetCount(), 2u);
  const TWorkSheet& sheet = workbook->GetWorkSheets(0);
  const TEscherDrawing* drawing = sheet.Drawing().Tree();
  ASSERT_NE(drawing, nullptr);
  EXPECT_EQ(sheet.DrawingCount(), 1);
  const auto* chart = dynamic_cast<const TMsObj*>(drawing->FindObjId(1)->ClientData());
  ASSERT_NE(chart, nullptr);
  EXPECT_NE(chart->Chart(), nullptr);
  EXPECT_NE(dynamic_cast<const TMsObj*>(drawing->FindObjId(2)->ClientData())->ImData(), nullptr);
  EXPECT_NE(sheet.Drawing().FindText(3), nullptr);
  EXPECT_EQ(sheet.MiscRecords1().Count(), 0u);
  EXPECT_EQ(sheet.Cells().CellList().GetValue(1, 0).Value, TCellVariant(2.0));
  EXPECT_EQ(sheet.Window2(), nullptr);  // the chart's WINDOW2 is the chart's own
  EXPECT_EQ(workbook->GetWorkSheets(1).Drawing().Tree(), nullptr);
  EXPECT_EQ(workbook->GetWorkSheets(1).DrawingCount(), 0);
}

TEST(WorkbookLoad, ObjectsOutsideTheDrawing) {
  // A chart's OBJ record without a drawing still brings its substream; a
  // TXO record there is kept as read.
  TBiffStream s = Globals({u"Sheet"});
  s.Bof(kBofWorksheet).Obj(5).Bof(kBofChart).Begin().Window2(0).End().Eof();
  s.Record(0x01B6, testing::TxoData()).Number(0, 0, 15, 1).Eof();
  const auto workbook = LoadWorkbook(s.Data());
  const TWorkSheet& sheet = workbook->GetWorkSheets(0);
  EXPECT_EQ(sheet.Drawing().Tree(), nullptr);
  ASSERT_EQ(sheet.Drawing().LooseObjects().size(), 1u);
  EXPECT_NE(sheet.Drawing().LooseObjects()[0]->Chart(), nullptr);
  ASSERT_EQ(sheet.MiscRecords1().Count(), 1u);
  EXPECT_EQ(sheet.MiscRecords1().GetItems(0).Id(), 0x01B6);
  EXPECT_EQ(sheet.Cells().CellList().GetValue(0, 0).Value, TCellVariant(1.0));

  TBiffStream noBof = Globals({u"Sheet"});
  noBof.Bof(kBofWorksheet).Obj(5).Number(0, 0, 15, 1).Eof();
  EXPECT_EQ(LoadFailure(noBof), "Error reading Excel records. File invalid");
}

TEST(WorkbookLoad, ASecondDrawingOnASheetFails) {
  TBiffStream s = Globals({u"Sheet"});
  const Bytes tree = testing::DgContainer({});
  s.Bof(kBofWorksheet).Record(0x00EC, tree).Number(0, 0, 15, 1).Record(0x00EC, tree).Eof();
  EXPECT_EQ(LoadFailure(s), "Error reading Excel records. File invalid");
}

// Globals with a drawing group whose store holds one image of `type`.
void GlobalsWithImage(TBiffStream& s, uint8_t type, const Bytes& image) {
  s.Bof(kBofGlobals).BoundSheet(u"A").BoundSheet(u"B");
  s.Record(0x00EB, testing::DggContainer({testing::Bse(type, image)})).Eof();
}

void SheetWithPicture(TBiffStream& s) {
  const Bytes tree = testing::DgContainer({testing::PictureShape(1025, {testing::PictureProperty(1)}, {})});
  s.Bof(kBofWorksheet);
  for (const auto& [id, data] : testing::SheetDrawingRecords(tree)) s.Record(id, data);
  s.Eof();
}

TEST(WorkbookLoad, ASecondGlobalsSubstreamLeavesEarlierPicturesReadable) {
  // The first sheet's picture points into the first globals' image store,
  // which the second globals substream replaces.
  TBiffStream s;
  GlobalsWithImage(s, testing::kBlipPng, testing::PngImage());
  SheetWithPicture(s);
  GlobalsWithImage(s, testing::kBlipJpeg, testing::JpegImage());
  SheetWithPicture(s);
  const auto workbook = LoadWorkbook(s.Data());
  ASSERT_EQ(workbook->SheetCount(), 2u);
  std::vector<uint8_t> first;
  std::vector<uint8_t> second;
  EXPECT_EQ(workbook->GetWorkSheets(0).GetDrawingFromStream(0, first), xli_Png);
  EXPECT_EQ(first, testing::PngImage());
  EXPECT_EQ(workbook->GetWorkSheets(1).GetDrawingFromStream(0, second), xli_Jpeg);
  EXPECT_EQ(second, testing::JpegImage());
}

TEST(WorkbookLoad, ActiveSheetAndASecondGlobalsSubstream) {
  TBiffStream s;
  s.Bof(kBofGlobals).BoundSheet(u"Old").Window1(1).Eof();
  s.Bof(kBofGlobals).BoundSheet(u"A").BoundSheet(u"B").Window1(1).Sst({u"x"}).Eof();
  s.Bof(kBofWorksheet).LabelSst(0, 0, 15, 0).Eof().Bof(kBofWorksheet).Eof();
  const auto workbook = LoadWorkbook(s.Data());
  EXPECT_EQ(workbook->Globals().SheetCount(), 2);
  EXPECT_EQ(workbook->Globals().SheetName(0), u"A");
  EXPECT_EQ(workbook->GetActiveSheet(), 1);
  EXPECT_EQ(workbook->GetWorkSheets(0).Cells().CellList().GetValue(0, 0).Value, TCellVariant(u"x"));
}

// Nothing reads the shared strings in sorted order: they stay in file order,
// each counting the cells that refer to it (what a saved copy needs).
TEST(WorkbookLoad, SharedStringsStayInFileOrderAndCountTheirCells) {
  TBiffStream s;
  s.Bof(kBofGlobals).BoundSheet(u"A").Sst({u"pear", u"fig", u"apple"}).Eof();
  s.Bof(kBofWorksheet).LabelSst(0, 0, 15, 0).LabelSst(0, 1, 15, 2).LabelSst(1, 1, 15, 2).Eof();
  const auto workbook = LoadWorkbook(s.Data());
  const TSST& sst = workbook->Globals().SST();
  ASSERT_EQ(sst.Count(), 3u);
  EXPECT_FALSE(sst.Sorted());
  EXPECT_EQ(sst.GetString(sst.EntryAt(0)), u"pear");
  EXPECT_EQ(sst.GetString(sst.EntryAt(1)), u"fig");
  EXPECT_EQ(sst.GetString(sst.EntryAt(2)), u"apple");
  EXPECT_EQ(sst.RefCount(sst.EntryAt(0)), 1);
  EXPECT_EQ(sst.RefCount(sst.EntryAt(1)), 0);
  EXPECT_EQ(sst.RefCount(sst.EntryAt(2)), 2);
  const TCellList& cells = workbook->GetWorkSheets(0).Cells().CellList();
  EXPECT_EQ(cells.GetValue(0, 0).Value, TCellVariant(u"pear"));
  EXPECT_EQ(cells.GetValue(0, 1).Value, TCellVariant(u"apple"));
}

// A sheet's cells are counted at the end of its load: the counts add up
// over sheets, and one past 0xFFFF stays there.
TEST(WorkbookLoad, SharedStringCountsAddUpOverSheetsAndStopAtTheMost) {
  TBiffStream s;
  s.Bof(kBofGlobals).BoundSheet(u"A").BoundSheet(u"B").Sst({u"many", u"two"}).Eof();
  s.Bof(kBofWorksheet).LabelSst(0, 0, 15, 1);
  for (int row = 0; row < 300; ++row) {
    for (int col = 0; col < 220; ++col) s.LabelSst(row + 1, col, 15, 0);
  }
  s.Eof();
  s.Bof(kBofWorksheet).LabelSst(0, 0, 15, 1).LabelSst(0, 1, 15, 0).Eof();
  const auto workbook = LoadWorkbook(s.Data());
  const TSST& sst = workbook->Globals().SST();
  EXPECT_EQ(sst.RefCount(sst.EntryAt(0)), 0xFFFF) << "66,001 cells";
  EXPECT_EQ(sst.RefCount(sst.EntryAt(1)), 2);
}

// The process's resident memory in KiB.
size_t ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stoul(line.substr(6));
  }
  return 0;
}

// A few bytes a sheet make tens of thousands of sheets: each sheet's cells
// take memory in proportion to them, not a page of their own (4 KiB a
// sheet would make this 1 MB file take 80 MB).
TEST(WorkbookLoad, ManySmallSheetsTakeMemoryInProportion) {
  constexpr int kSheets = 20000;
  TBiffStream s;
  s.Bof(kBofGlobals).Sst({u"x"}).Eof();
  for (int i = 0; i < kSheets; ++i) s.Bof(kBofWorksheet).Number(0, 0, 15, i).LabelSst(1, 0, 15, 0).Eof();
  const size_t before = ResidentKiB();
  const auto workbook = LoadWorkbook(s.Data());
  const size_t grown = ResidentKiB() - before;
  EXPECT_LT(grown, size_t{kSheets} * 3) << "KiB for " << s.Data().size() << " bytes";
  ASSERT_EQ(workbook->SheetCount(), size_t{kSheets});
  EXPECT_EQ(workbook->GetWorkSheets(kSheets - 1).Cells().CellList().GetValue(0, 0).Value,
            TCellVariant(double{kSheets - 1}));
  const TSST& sst = workbook->Globals().SST();
  EXPECT_EQ(sst.RefCount(sst.EntryAt(0)), kSheets);
}

// The workbook stream is "Workbook", or "Book" when there is none (some
// writers store BIFF8 records under the BIFF5 name).
TEST(OpenWorkbook, OpensTheWorkbookStreamOfAContainer) {
  TBiffStream biff8 = Globals({u"A"});
  biff8.Bof(kBofWorksheet).Number(0, 0, 15, 3).Eof();
  TBiffStream other = Globals({u"A"});
  other.Bof(kBofWorksheet).Number(0, 0, 15, 4).Eof();
  TBiffStream biff5;
  biff5.Bof(kBofGlobals, 0x0500).Eof();
  struct Case {
    const char* Label;
    std::vector<std::pair<std::u16string, Bytes>> Streams;
    std::string Outcome;  // the value of A1, or the failure
  };
  const Case cases[] = {
      {"Workbook", {{u"Workbook", biff8.Data()}}, "3"},
      {"BIFF8 under Book", {{u"Book", biff8.Data()}}, "3"},
      {"BIFF8 under BOOK", {{u"BOOK", biff8.Data()}}, "3"},
      {"Workbook before Book", {{u"Book", other.Data()}, {u"Workbook", biff8.Data()}}, "3"},
      {"BIFF5 under Book", {{u"Book", biff5.Data()}},
       "Template file is saved with an invalid Excel version"},
      {"neither stream", {{u"Workbook1", biff8.Data()}}, "The file \"\" is invalid"},
  };
  for (const Case& c : cases) {
    testing::TCompoundBuilder builder;
    for (const auto& [name, data] : c.Streams) builder.AddStream(name, data);
    const Bytes file = builder.Build().Data;
    TMemorySource source(file);
    std::string outcome;
    try {
      const auto workbook = OpenWorkbook(source, UsEnglishLocaleSettings());
      const TCellVariant a1 = workbook->GetWorkSheets(0).Cells().CellList().GetValue(0, 0).Value;
      outcome = std::to_string(static_cast<int>(std::get<double>(a1)));
    } catch (const EExcelException& e) {
      outcome = e.what();
    }
    EXPECT_EQ(outcome, c.Outcome) << c.Label;
  }
  const Bytes text(600, 'x');
  TMemorySource textSource(text);
  EXPECT_EQ(FailureOf([&] { OpenWorkbook(textSource, UsEnglishLocaleSettings()); }), "The file \"\" is invalid");
}

}  // namespace
}  // namespace tabulon
