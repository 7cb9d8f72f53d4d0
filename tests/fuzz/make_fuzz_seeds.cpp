// Writes the seed inputs of every fuzz target, so that fuzzing starts from
// inputs that reach deep into the code: a workbook stream with a record of
// nearly every kind the record factory knows, a long stream whose shared
// strings and cells run over many CONTINUE records and sectors, the workbook
// streams of the fixture workbooks, compound documents of each layout the
// container reader knows (DIFAT sectors, 4096-byte sectors, a free DIFAT
// slot, a mini stream), number formats of every kind, vCard and XML texts,
// delimited text (the LibreOffice fixtures behind an options byte),
// and sheets for the converter's workflow (the contacts fixture's grid).
// Nothing is kept in the repository: `make fuzz` writes the seeds afresh,
// so they always follow the code that makes them.
//
//   make_fuzz_seeds SEEDS_DIR FIXTURES_DIR [CORPUS_DIR]
//
// The targets that take whole workbook files (fuzz_dump, fuzz_picture_stream)
// also start from the fixture workbooks and from the workbooks of
// CORPUS_DIR that hold pictures, when it is given.
//
// Every workbook seed is opened as the fuzz targets open it before it is
// written: a seed that the reader refuses would stop the fuzzer at its first
// records.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "XlsAdapter/XlsSheetSource.h"
#include "XlsAdapter/biff/WorkbookFile.h"
#include "XlsAdapter/common/ExcelException.h"
#include "gridio/CellGrid.h"
#include "gridio/WindowImport.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"
#include "platform/FileSource.h"
#include "platform/MemorySource.h"
#include "tests/support/BiffBuilder.h"
#include "tests/support/CompoundBuilder.h"
#include "tests/support/DrawingWalk.h"
#include "tests/support/EscherBuilder.h"
#include "tests/support/RecordWalk.h"

namespace {

using namespace tabulon;
using testing::Bytes;
using testing::Concat;
using testing::TBiffStream;
using testing::TByteWriter;
using testing::TCompoundBuilder;
using testing::TCompoundOptions;
using testing::XlString;

// An RSTRING cell: the text, then its runs.
Bytes RStringData(uint16_t row, uint16_t col, std::u16string_view text) {
  return TByteWriter().U16(row).U16(col).U16(15).Raw(XlString(text))
      .U16(2).U16(0).U16(1).U16(2).U16(2).Take();
}

// A NAME of a built-in print area over A1:C10 of the first sheet.
Bytes NameData() {
  const Bytes formula = TByteWriter().U8(0x3B).U16(0).U16(0).U16(9).U16(0).U16(2).Take();
  return TByteWriter().U16(0x0020).U8(0).U8(1).U16(static_cast<uint16_t>(formula.size()))
      .U16(0).U16(1).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0x06).Raw(formula).Take();
}

void Globals(TBiffStream& s) {
  s.Bof(testing::kBofGlobals);
  s.Record(0x00E1, {0xB0, 0x04});                  // INTERFACEHDR (kept as bytes)
  s.Record(0x0042, TByteWriter().U16(1200).Take());  // CODEPAGE
  s.Window1(0).DateMode(false);
  s.Record(0x000E, TByteWriter().U16(1).Take());  // PRECISION
  s.Record(0x000F, TByteWriter().U16(1).Take());  // REFMODE
  s.Record(0x00DA, TByteWriter().U16(0).Take());  // BOOKBOOL
  s.Record(0x00D3, {});                           // OBPROJ
  s.Record(0x01BA, XlString(u"ThisWorkbook"));    // CODENAME
  s.Record(0x013D, TByteWriter().U16(1).U16(2).U16(3).Take());  // TABID
  for (int i = 0; i < 5; ++i) s.Font({.Height = static_cast<uint16_t>(200 + 20 * i)});
  s.Font({.Attributes = 0x0002, .Weight = 700, .Underline = 1, .Name = u"Times \u0150"});
  s.Format(164, u"0.00%").Format(165, u"[$-409]d/m/yy h:mm;@").Format(166, u"#,##0.00 \u20AC");
  for (uint16_t i = 0; i < 21; ++i) {
    s.Xf({.Font = static_cast<uint16_t>(i % 6), .Format = static_cast<uint16_t>(i < 16 ? 0 : 164 + i % 3),
          .Protection = static_cast<uint16_t>(i < 16 ? 0xFFF5 : 0x0001),
          .BorderStyles = {1, 2, 3, 4}, .BorderColors = {8, 9, 10, 11, 12}, .Pattern = 1});
  }
  s.Record(0x0293, TByteWriter().U16(0x8000).U8(0).U8(0xFF).Take());  // STYLE
  std::vector<uint32_t> colors;
  for (uint32_t i = 0; i < 56; ++i) colors.push_back(i * 0x040404);
  s.Palette(colors);
  s.Record(0x0060, {});  // TEMPLATE
  s.BoundSheet(u"Contacts").BoundSheet(u"Chart1", 0x0200).BoundSheet(u"Macro1", 0x0100);
  s.Record(0x01AE, TByteWriter().U16(3).U16(0x0401).Take());  // SUPBOOK of this workbook
  s.Record(0x01AE, TByteWriter().U16(1).U16(0x3A01).Take());  // SUPBOOK of add-in functions
  s.Record(0x0023, TByteWriter().U16(0).U32(0).Raw(XlString(u"EUROCONVERT", 1)).U16(2)
                       .U8(0x1C).U8(0x17).Take());  // EXTERNNAME
  s.Record(0x0017, TByteWriter().U16(2).U16(0).U16(0).U16(0).U16(1).U16(0xFFFE).U16(0xFFFE)
                       .Take());  // EXTERNSHEET
  s.Record(0x0018, NameData());
  s.Record(0x00EB, TByteWriter().U16(0x000F).U16(0xF000).U32(8).U16(0).U16(0xF006).U32(0)
                       .Take());  // MSODRAWINGGROUP
  s.Record(0x0059, TByteWriter().U16(1).U16(0).Take());        // XCT
  s.Record(0x005A, TByteWriter().U8(0).U8(0).U16(0).Take());   // CRN
  s.Record(0x01C1, TByteWriter().U16(0x01C1).U16(0).U32(0x0001BFEC).Take());  // RECALCID
  // Split inside the characters of a 16-bit string and between strings.
  s.Sst({u"Name", u"Phone", u"E-mail", u"J\u00F6rg \u0141ukasz", u"", u"Street"}, 20);
  s.Record(0x00FF, TByteWriter().U16(8).U32(0).U16(12).U16(0).Take());  // EXTSST
  s.Eof();
}

void Worksheet(TBiffStream& s) {
  s.Bof(testing::kBofWorksheet);
  s.Record(0x020B, TByteWriter().U32(0).U32(0).U32(12).U32(0).Take());  // INDEX
  s.Record(0x000D, TByteWriter().U16(1).Take());                        // CALCMODE
  s.Record(0x002B, TByteWriter().U16(0).Take());                        // PRINTGRIDLINES
  s.Record(0x0080, TByteWriter().U16(0).U16(0).U16(0).U16(0).Take());   // GUTS
  s.DefaultRowHeight(300);
  s.Record(0x0081, TByteWriter().U16(0x04C1).Take());                   // WSBOOL
  s.Record(0x001B, TByteWriter().U16(1).U16(5).U16(0).U16(255).Take());  // HORIZONTALPAGEBREAKS
  s.Record(0x001A, TByteWriter().U16(1).U16(3).U16(0).U16(65535).Take());  // VERTICALPAGEBREAKS
  s.Record(0x0014, XlString(u"&CContacts"));                            // HEADER
  s.Record(0x0015, XlString(u"&CPage &P"));                             // FOOTER
  s.Record(0x0083, TByteWriter().U16(1).Take());                        // HCENTER
  s.Record(0x0084, TByteWriter().U16(0).Take());                        // VCENTER
  for (uint16_t id = 0x0026; id <= 0x0029; ++id) s.Record(id, TByteWriter().F64(0.75).Take());
  s.Record(0x004D, Bytes(40, 0x11));                                    // PLS
  s.Record(0x00A1, TByteWriter().U16(9).U16(100).U16(1).U16(1).U16(1).U16(0x0044).U16(600)
                       .U16(600).F64(0.5).F64(0.5).U16(1).Take());      // SETUP
  s.Record(0x009D, TByteWriter().U16(3).Take());                        // AUTOFILTERINFO
  s.DefColWidth(10).StandardWidth(2560).ColInfo(0, 0, 4000).ColInfo(1, 3, 3000, 16, 0x0001);
  s.Record(0x0200, TByteWriter().U32(0).U32(12).U16(0).U16(8).U16(0).Take());  // DIMENSIONS
  for (uint16_t row = 0; row < 12; ++row) s.Row(row, 300, row == 4 ? 0x01A0 : 0x0100, 16);

  s.LabelSst(0, 0, 15, 0).LabelSst(0, 1, 15, 1).LabelSst(0, 2, 15, 2).LabelSst(0, 3, 15, 5);
  s.Label(1, 0, 16, u"Ann Smith").Label(1, 1, 15, u"\u0416\u0435\u043D\u044F");
  s.Record(0x00D6, RStringData(1, 2, u"rich text"));
  s.LabelSst(1, 3, 15, 3);
  s.Blank(2, 0, 15).Number(2, 1, 17, 1234.5).Rk(2, 2, 18, 0x00000193).Rk(2, 3, 19, 0x3FF00001);
  s.BoolErr(3, 0, 15, 1, false).BoolErr(3, 1, 15, 0x07, true).BoolErr(3, 2, 15, 0x2A, true);
  s.MulRk(4, 0, {{15, 0x0000000A}, {16, 0x3FF00000}, {20, 0xFFFFFFFE}});
  s.MulBlank(5, 0, {15, 16, 17, 18, 19, 20});
  s.FormulaText(6, 0, 15, u"total");
  s.FormulaRaw(6, 1, 15, {1, 0, 1, 0, 0, 0, 0xFF, 0xFF});  // true
  s.FormulaRaw(6, 2, 15, {2, 0, 0x17, 0, 0, 0, 0xFF, 0xFF});  // #REF!
  s.FormulaRaw(6, 3, 15, {3, 0, 0, 0, 0, 0, 0xFF, 0xFF});  // empty text
  // A shared formula: the SHRFMLA follows the first formula of its range.
  const Bytes exp = {0x01, 7, 0, 0, 0};
  s.Formula(7, 0, 15, 3, exp);
  s.Record(0x04BC, TByteWriter().U16(7).U16(9).U8(0).U8(0).U8(0).U8(3).U16(11)
                       .Raw({0x4C, 0xFF, 0xFF, 0x01, 0xC0, 0x1E, 2, 0, 0x03, 0x19, 0x01}).Take());
  s.Formula(8, 0, 15, 4, exp).Formula(9, 0, 15, 5, exp);
  // Array and table formulas.
  s.Formula(10, 0, 15, 6, {0x01, 10, 0, 0, 0});
  s.Record(0x0221, TByteWriter().U16(10).U16(10).U8(0).U8(1).U16(0).U32(0).U16(3)
                       .Raw({0x1E, 6, 0}).Take());  // ARRAY
  s.String(u"array text");
  s.Formula(11, 0, 15, 7, {0x02, 11, 0, 0, 0});
  s.Record(0x0236, TByteWriter().U16(11).U16(11).U8(0).U8(0).U16(0).U16(0).U16(0).U16(1)
                       .U16(1).Take());  // TABLE
  s.Record(0x00D7, TByteWriter().U32(100).U16(0).U16(20).Take());  // DBCELL

  // Drawing: a picture with its IMDATA, a text box with its text in
  // CONTINUE records, a note's box, and an embedded chart last.
  const Bytes tree = testing::DgContainer({testing::PictureShape(1025, {}, {}), testing::TextShape(1026, {}),
                                           testing::TextShape(1027, {}), testing::PictureShape(1028, {}, {})});
  for (const auto& [id, data] : testing::SheetDrawingRecords(tree, {8, 6, 25, 5})) {
    if (id == 0x01B6) {
      s.Record(id, TByteWriter().U16(0x0212).U16(0).Fill(6).U16(5).U16(16).U32(0).Take());  // TXO
      s.Record(0x003C, TByteWriter().U8(0).Raw({'h', 'e', 'l', 'l', 'o'}).Take());
      s.Record(0x003C, TByteWriter().U16(0).U16(0).U32(0).U16(5).U16(0).U32(0).Take());  // runs
      continue;
    }
    s.Record(id, data);
    if (id != 0x005D) continue;
    if (data.at(4) == 8) {
      s.Record(0x007F, TByteWriter().U16(0x0009).U16(1).U32(12).U32(0x000C).U16(2).U16(2).U16(1)
                           .U16(1).Take());  // IMDATA
    } else if (data.at(4) == 5) {
      s.Bof(testing::kBofChart).Begin().Record(0x1060, TByteWriter().U16(5).Take()).End().Eof();
    }
  }
  s.Record(0x001C, TByteWriter().U16(1).U16(1).U16(0).U16(3).Raw(XlString(u"Ann")).U8(0)
                       .Take());  // NOTE

  s.Record(0x01B8, TByteWriter().U16(1).U16(1).U16(0).U16(0).Fill(16, 0xD0).U32(2).U32(0x17)
                       .Take());  // HLINK
  s.Record(0x0800, TByteWriter().U16(0x0800).U16(1).U16(1).U16(0).U16(0).Chars16(u"tip")
                       .U16(0).Take());  // HLINKTOOLTIP
  s.MergedCells({{9, 9, 1, 3}, {10, 11, 1, 1}});
  s.Record(0x01B0, TByteWriter().U16(1).U16(1).U16(2).U16(5).U16(1).U16(3).U16(1).U16(2)
                       .U16(5).U16(1).U16(3).Take());  // CONDFMT
  s.Record(0x01B1, TByteWriter().U8(1).U8(1).U16(3).U16(0).U32(0x003FFFFF).U16(0)
                       .Raw({0x1E, 5, 0}).Take());  // CF
  s.Record(0x01B2, TByteWriter().U16(0).U32(0).U32(0).U32(0xFFFFFFFF).U32(1).Take());  // DVAL
  s.Window2(0x06B6).Scl(3, 4).Pane(1, 1);
  s.Record(0x0862, TByteWriter().U16(0x0862).Fill(10).Take());  // not in the table
  s.Eof();
}

void ChartAndMacroSheets(TBiffStream& s) {
  s.Bof(testing::kBofChart).Begin();
  s.Record(0x1051, TByteWriter().U8(1).U8(2).U16(0).U16(0).U16(0).Take());  // AI
  s.Record(0x1060, TByteWriter().U16(5).Take());                            // FONTX
  s.Begin().End().End().Eof();
  s.Bof(testing::kBofMacroSheet).Number(0, 0, 15, 1).Eof();
}

// A record of nearly every kind, in the places real files put them.
Bytes EveryRecordStream() {
  TBiffStream s;
  Globals(s);
  Worksheet(s);
  ChartAndMacroSheets(s);
  return s.Data();
}

// Many shared strings over many CONTINUE records, and many rows of cells of
// every kind that refer to them: long enough to cross two hundred sectors
// and, with one FAT sector named in the header, to need a DIFAT sector.
Bytes LongStream() {
  std::vector<std::u16string> strings;
  for (int i = 0; i < 1000; ++i) {
    std::u16string text = u"Contact " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
    if (i % 3 == 0) text += u" \u00E9\u00E8";
    if (i % 7 == 0) text += u" \u0410\u0411";
    strings.push_back(text + std::u16string(static_cast<size_t>(i % 40), u'x'));
  }
  TBiffStream s;
  s.Bof(testing::kBofGlobals).Window1(0).Font({}).Font({.Weight = 700});
  for (int i = 0; i < 16; ++i) s.Xf({});
  s.BoundSheet(u"Long").Sst(strings).Eof();
  s.Bof(testing::kBofWorksheet).DefColWidth(12);
  for (uint16_t row = 0; row < 500; ++row) {
    s.Row(row, 255);
    s.LabelSst(row, 0, 15, row).LabelSst(row, 1, 15, 999 - row);
    s.Label(row, 2, 15, row % 2 == 0 ? u"even row" : u"\u043D\u0435\u0447\u0451\u0442");
    s.MulRk(row, 3, {{15, 0x00000002u + 4u * row}, {15, 0x3FF00000}});
    s.Number(row, 5, 15, row * 1.5);
    if (row % 100 == 0) {
      s.Formula(row, 6, 15, row, {0x01, static_cast<uint8_t>(row & 0xFF),
                                  static_cast<uint8_t>(row >> 8), 6, 0});
      s.Record(0x04BC, TByteWriter().U16(row).U16(row + 99).U8(6).U8(6).U8(0).U8(1).U16(5)
                           .Raw({0x2C, 0xFF, 0xFF, 0x05, 0xC0}).Take());
    } else {
      s.Formula(row, 6, 15, row, {0x01, static_cast<uint8_t>((row / 100 * 100) & 0xFF),
                                  static_cast<uint8_t>((row / 100 * 100) >> 8), 6, 0});
    }
  }
  s.Window2(0x06B6).Eof();
  return s.Data();
}

// Opens a workbook stream as fuzz_biff_records and fuzz_workbook do.
void CheckStream(const Bytes& stream) {
  testing::TOpenedStream opened(stream);
  testing::LoadAllRecords(opened.File());
  const Bytes image = testing::MakeWorkbookFile(stream);
  TMemorySource source(image);
  OpenWorkbook(source, UsEnglishLocaleSettings());
}

// A workbook whose drawing group stores an image of every kind (one with a
// name, one with a second identifier, and a PICT under an entry naming WMF
// as Excel for Mac stores it), over an MSODRAWINGGROUP record with
// a CONTINUE record and a second MSODRAWINGGROUP record, and whose sheet's
// drawing holds pictures, a note with its text, a group with a picture, an
// embedded chart whose EOF record carries the drawing on, and a solver.
Bytes DrawingStream() {
  using namespace testing;
  const Bytes group = DggContainer(
      {Bse(kBlipPng, PngImage()), Bse({.Type = kBlipJpeg, .Image = JpegImage(), .NameLength = 4}),
       Bse({.Type = kBlipDib, .Image = DibImage(8), .SecondIdentifier = true}),
       Bse(kBlipEmf, StoredMetafile(EmfBytes(), true)), Bse(kBlipWmf, StoredMetafile(WmfBytes(), false)),
       Bse({.Type = kBlipWmf, .Image = StoredMetafile(PictBytes(), true), .RecordType = kBlipPict})});
  const std::vector<Bytes> groupPieces = Cut(group, {group.size() / 3, 2 * group.size() / 3});
  const Bytes solver = EscherContainer(
      0xF005, {EscherAtom(0xF012, TByteWriter().U32(1).U32(1025).U32(1026).U32(1027).U32(0).U32(0).Take())});
  const Bytes tree = DgContainer(
      {PictureShape(1025, {PictureProperty(1), NameProperty(u"Logo")}, {.Col1 = 1, .Row1 = 2, .Col2 = 3, .Row2 = 7}),
       TextShape(1026, {.Col1 = 4, .Row1 = 1, .Col2 = 6, .Row2 = 4}),
       PictureShape(1027, {}, {.Col1 = 0, .Row1 = 10, .Col2 = 5, .Row2 = 20}),
       GroupShape(1028, {.Col1 = 6, .Row1 = 8, .Col2 = 9, .Row2 = 12},
                  {PictureShape(1029, {PictureProperty(3)}, {}), PictureShape(1030, {PictureProperty(4)}, {})}),
       PictureShape(1031, {PictureProperty(5), FillPictureProperty(2)}, {.Dx1 = 700, .Row1 = 30}),
       PictureShape(1032, {PictureProperty(6)}, {.Col1 = 2, .Row1 = 32, .Col2 = 4, .Row2 = 36})},
      {solver});
  TBiffStream s;
  s.Bof(kBofGlobals).BoundSheet(u"Pictures");
  s.RecordWithContinues(0x00EB, {groupPieces[0], groupPieces[1]}).Record(0x00EB, groupPieces[2]).Eof();
  s.Bof(kBofWorksheet);
  // Objects: picture, note, chart, group, grouped pictures, last picture.
  // The note's TXO holds a text and its runs; the piece after the chart
  // goes on the CONTINUE record of the chart's EOF.
  bool afterChart = false;
  for (const auto& [id, data] : SheetDrawingRecords(tree, {8, 25, 5, 0, 8, 8, 8})) {
    if (afterChart && id == 0x00EC) {
      s.Record(0x003C, data);
      afterChart = false;
      continue;
    }
    if (id == 0x01B6) {
      s.Record(id, TByteWriter().U16(0x0212).U16(0).Fill(6).U16(4).U16(16).U32(0).Take());
      s.Record(0x003C, TByteWriter().U8(0).Raw({'N', 'o', 't', 'e'}).Take());
      s.Record(0x003C, Bytes(16, 0));
      continue;
    }
    s.Record(id, data);
    if (id == 0x005D && data.at(4) == 5) {
      s.Bof(kBofChart).Begin().Record(0x1060, TByteWriter().U16(5).Take()).End();
      s.Record(0x000A, {});
      afterChart = true;
    }
  }
  s.Window2(0x06B6).Eof();
  return s.Data();
}

// Loads the drawings of a workbook stream as fuzz_drawings does.
void CheckDrawings(const Bytes& stream) {
  testing::TOpenedStream opened(stream);
  const testing::TStreamDrawings drawings = testing::LoadStreamDrawings(opened.File());
  if (!drawings.Group || drawings.Sheets.size() != 1 || !drawings.Sheets[0] ||
      drawings.Sheets[0]->DrawingCount() != 5) {
    throw EExcelException("the drawing seed lost its drawings");
  }
  CheckStream(stream);
}

// Opens a compound document as fuzz_ole2 does.
void CheckContainer(const Bytes& image) {
  TMemorySource source(image);
  TOle2File file(source);
  file.SelectStream(u"Workbook");
  std::vector<uint8_t> all(static_cast<size_t>(file.Length()));
  file.ReadMem(all.data(), all.size());
}

// The workbook stream of a workbook file.
Bytes WorkbookStreamOf(const std::filesystem::path& path) {
  TFileSource source(path.string());
  TOle2File file(source);
  SelectWorkbookStream(file);
  Bytes stream(static_cast<size_t>(file.Length()));
  file.ReadMem(stream.data(), stream.size());
  return stream;
}

// A fuzz_number_format input: the kind byte (bits 0-1: 0 number, 1 text,
// 2 Boolean; bit 2: 1904 dates), a double, the format in UTF-8; a text value
// comes before the format, ended by a NUL.
Bytes NumberFormatSeed(uint8_t kind, double value, std::string_view text) {
  TByteWriter seed;
  seed.U8(kind).F64(value);
  for (const char c : text) seed.U8(static_cast<uint8_t>(c));
  return seed.Take();
}

void NoCheck(const Bytes&) {}

// Opens a workbook file as fuzz_dump and fuzz_picture_stream do.
void CheckWorkbookFile(const Bytes& image) {
  TMemorySource source(image);
  OpenWorkbook(source, UsEnglishLocaleSettings());
}

Bytes FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether a workbook file loads and a worksheet of it holds pictures.
bool HasPictures(const Bytes& image) {
  try {
    TMemorySource source(image);
    const std::unique_ptr<TWorkbook> workbook = OpenWorkbook(source, UsEnglishLocaleSettings());
    for (size_t i = 0; i < workbook->SheetCount(); ++i) {
      if (workbook->IsWorksheet(i) && workbook->GetWorkSheets(i).DrawingCount() > 0) return true;
    }
  } catch (const EExcelException&) {
  }
  return false;
}

// The corpus seeds of the file targets are its workbooks with pictures up
// to this size: every seed is run once before the fuzzing starts, and the
// short fuzz runs of make test would spend their time on large ones.
constexpr size_t kMaxCorpusSeed = 512 << 10;

Bytes TextBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Contacts as the vCard reader meets them: every property it reads, in 2.1
// and in 4.0, with quoted-printable, charsets, labels and a folded photo
// whose lines end as a writer of the other kind ends them (CR LF).
constexpr std::string_view kCard21 = R"(BEGIN:VCARD
VERSION:2.1
N:Müller;Zoé;Anaïs;Dr;PhD
FN:Müller\, Zoé
ORG:Société Générale\, SA
TITLE:Chef de projet
BDAY:19800115
REV:2020-12-26T20:39:28Z
CATEGORIES:a,"b c"
NOTE;ENCODING=QUOTED-PRINTABLE:one=0D=0Atwo=3D3=0D=0A
GEO:48.85;2.35
SORT-STRING:Müller, Zoé
ADR;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE;HOME:;;12 rue de l'=C9glise, b=E2timent B;Orl=E9ans;Centre-Val de Loire;45000;France
LABEL;ENCODING=QUOTED-PRINTABLE:Zoé=0D=0AOrléans=0D=0A
ADR;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE;PREF;WORK:BP 7;B=E2t. C;5 =80 Stra=DFe, Hinterhaus, Aufgang 3, Erdgeschoss links, T=FCr 12 neben dem Caf=E9;K=F6ln;;50667;Deutschland
TEL;CELL:+33 6 12 34 56 78
TEL;VOICE,FAX;PREF:+33 1 40 00 00 00
TEL:555 0100
EMAIL;INTERNET;HOME:zoe.muller@example.fr
EMAIL;INTERNET;PREF;WORK:zoe@work.example
EMAIL;INTERNET:other@example.org
X-SOCIALPROFILE;type=chat;x-user=zoe:https://x
PHOTO;ENCODING=b;TYPE=PNG:)"
    "\r\n iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWj"
    "\r\n R9awAAAABJRU5ErkJggg==\r\nEND:VCARD\r\n";

constexpr std::string_view kCard40 = R"(BEGIN:VCARD
VERSION:4.0
N:Müller;Zoé;Anaïs;Dr;PhD
FN:Müller\, Zoé
ORG:Société Générale\, SA
TITLE:Chef de projet
BDAY:19800115
REV:2020-12-26T20:39:28Z
CATEGORIES:a,"b c"
NOTE:one\ntwo=3\n
GEO:geo:48.85,2.35
ADR;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE;TYPE=HOME;LABEL="Zoé\nOrléans\n":;;12 rue de l'=C9glise, b=E2timent B;Orl=E9ans;Centre-Val de Loire;45000;France
ADR;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE;TYPE=PREF;TYPE=WORK:BP 7;B=E2t. C;5 =80 Stra=DFe, Hinterhaus, Aufgang 3, Erdgeschoss links, T=FCr 12 neben dem Caf=E9;K=F6ln;;50667;Deutschland
TEL;TYPE=CELL:+33 6 12 34 56 78
TEL;TYPE=VOICE,FAX;TYPE=PREF:+33 1 40 00 00 00
TEL:555 0100
EMAIL;TYPE=INTERNET;TYPE=HOME:zoe.muller@example.fr
EMAIL;TYPE=INTERNET;TYPE=PREF;TYPE=WORK:zoe@work.example
EMAIL;TYPE=INTERNET;TYPE=:other@example.org
X-SOCIALPROFILE;type=chat;x-user=zoe:https://x
PHOTO;ENCODING=BASE64;TYPE=PNG:)"
    "\n\r\n iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWj"
    "\r\n R9awAAAABJRU5ErkJggg==\r\nEND:VCARD\r\n";

// The e-mail, phone and address lists of a contact in their XML form.
constexpr std::string_view kListsXml =
    "<webdavcollection><addresses><address><street>Rue</street><mailinglabel>a\r\nb</mailinglabel>"
    "<preferred>-1</preferred><pobox>B</pobox></address></addresses><phones><phone><iscell>True"
    "</iscell></phone></phones><emails><email><emailtype>work</emailtype></email></emails>"
    "</webdavcollection>";

// A fuzz_workflow_export input: the header bytes that choose the pair sets,
// then the sheet's rows, each ended by 0x1E, their cells by 0x1F.
Bytes WorkflowSeed(const Bytes& header, const std::vector<std::vector<std::string>>& rows) {
  Bytes seed = header;
  for (const auto& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) {
      if (c > 0) seed.push_back(0x1F);
      seed.insert(seed.end(), row[c].begin(), row[c].end());
    }
    seed.push_back(0x1E);
  }
  return seed;
}

// The sheet of a workbook as the window's import puts it into the grid.
std::vector<std::vector<std::string>> ImportedRows(const std::filesystem::path& book) {
  TCellGrid grid(UsEnglishLocaleSettings());
  NewWindowXlsIO(grid, XlsSheetOpener(UsEnglishLocaleSettings()))->XLSImport(book.string());
  std::vector<std::vector<std::string>> rows;
  for (int32_t r = 1; r < grid.RowCount(); ++r) {
    std::vector<std::string>& row = rows.emplace_back();
    for (int32_t c = 1; c < grid.ColCount(); ++c) row.push_back(ToUtf8(grid.Cells(c, r)));
  }
  return rows;
}

// Three pair sets over the contacts fixture: every field by column number;
// e-mail and the other phone by header text, the second as `xls2vcf columns`
// prints it ("Tel\nWork"); and a name the field list does not hold.
const Bytes kContactsPairs = {
    2,                                                                     // three sets
    11, 0, 5, 1, 8, 2, 3, 3, 7, 4, 9, 5, 4, 6, 2, 7, 1, 8, 12, 9, 11, 10, 6,  // by number
    3, 5, 0x80 | 3, 9, 0xC0 | 10, 7, 0x80 | 0,                             // by header
    2, 11, 1, 5, 4};                                                       // an unknown name

// Two pair sets, the fields in list order over the first columns: every
// field with its own column, then the address with its zip code and city.
const Bytes kTextPairs = {1, 11, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11,
                          3, 0, 1, 10, 11, 3, 4};

void Write(const std::filesystem::path& path, const Bytes& bytes,
           const std::function<void(const Bytes&)>& check) {
  try {
    check(bytes);
  } catch (const EExcelException& e) {
    throw std::runtime_error(path.string() + " is refused: " + e.what());
  }
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::cout << path.string() << ": " << bytes.size() << " bytes\n";
}

}  // namespace

// The workbook streams of a folder of real workbooks, for the long runs of
// the stream targets: each file the reader opens gives one seed, named after
// it, into DIR; files it refuses are passed over.
int WriteCorpusStreams(const std::filesystem::path& dir, const std::filesystem::path& corpus) {
  std::filesystem::create_directories(dir);
  int written = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() != ".xls") continue;
    try {
      const Bytes stream = WorkbookStreamOf(entry.path());
      if (stream.size() > (4u << 20)) continue;  // the targets' own input limit
      std::ofstream(dir / entry.path().stem(), std::ios::binary)
          .write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
      ++written;
    } catch (const std::exception&) {  // the reader's refusal, or a file gone
    }
  }
  return written;
}

// The seeds of the targets that take whole workbook files: the fixture
// workbooks, a workbook with pictures of every kind, and the workbooks of
// the corpus (if any) that hold pictures.
void WriteFileSeeds(const std::filesystem::path& dir, const std::filesystem::path& fixtures,
                    const std::filesystem::path& corpus, const Bytes& drawingStream) {
  std::vector<std::pair<std::string, Bytes>> files{
      {"pictures", testing::MakeWorkbookFile(drawingStream)}};
  for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
    if (entry.path().extension() == ".xls") files.emplace_back(entry.path().stem(), FileBytes(entry.path()));
  }
  for (auto& [name, bytes] : files) {
    for (const char* target : {"fuzz_dump", "fuzz_picture_stream"})
      Write(dir / target / name, bytes, CheckWorkbookFile);
  }
  if (corpus.empty() || !std::filesystem::is_directory(corpus)) return;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() != ".xls" || entry.file_size() > kMaxCorpusSeed) continue;
    const Bytes bytes = FileBytes(entry.path());
    if (!HasPictures(bytes)) continue;
    for (const char* target : {"fuzz_dump", "fuzz_picture_stream"})
      Write(dir / target / ("corpus-" + entry.path().stem().string()), bytes, NoCheck);
  }
}

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "--corpus-streams") {
    std::cout << WriteCorpusStreams(argv[2], argv[3]) << " workbook streams written\n";
    return 0;
  }
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: make_fuzz_seeds SEEDS_DIR FIXTURES_DIR [CORPUS_DIR]\n"
                 "       make_fuzz_seeds --corpus-streams DIR CORPUS_DIR\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const std::filesystem::path fixtures = argv[2];
  const std::filesystem::path corpus = argc == 4 ? argv[3] : "";
  try {
    const Bytes every = EveryRecordStream();
    const Bytes longStream = LongStream();
    for (const char* target : {"fuzz_biff_records", "fuzz_workbook"}) {
      Write(dir / target / "every-record", every, CheckStream);
      Write(dir / target / "long", longStream, CheckStream);
      for (const char* name : {"calc-formulas", "xlwt-cells", "xlwt-1904"}) {
        Write(dir / target / name, WorkbookStreamOf(fixtures / (std::string(name) + ".xls")),
              CheckStream);
      }
    }

    const Bytes drawing = DrawingStream();
    Write(dir / "fuzz_drawings" / "pictures", drawing, CheckDrawings);
    WriteFileSeeds(dir, fixtures, corpus, drawing);
    Write(dir / "fuzz_drawings" / "every-record", every, CheckStream);

    Write(dir / "fuzz_ole2" / "small", testing::MakeWorkbookFile(Bytes(300, 0x41)),
          CheckContainer);
    Write(dir / "fuzz_ole2" / "big", testing::MakeWorkbookFile(every), CheckContainer);
    TCompoundOptions difat;  // FAT sectors named by DIFAT sectors, after an end-of-chain slot
    difat.HeaderFatSlots = 1;
    difat.EndHeaderSlotsWithEndOfChain = true;
    Write(dir / "fuzz_ole2" / "difat", testing::MakeWorkbookFile(longStream, difat), CheckContainer);
    TCompoundOptions big;  // 4096-byte sectors, the workbook in ordinary sectors
    big.SectorShift = 12;
    Write(dir / "fuzz_ole2" / "sectors-4096",
          TCompoundBuilder(big).AddStream(u"\u0005SummaryInformation", Bytes(200, 0x5A))
              .AddStream(u"Workbook", longStream).Build().Data,
          CheckContainer);
    TCompoundOptions free;  // a free DIFAT slot in front of the used one
    free.LeadingFreeFatSlots = 1;
    Write(dir / "fuzz_ole2" / "free-difat-slot", testing::MakeWorkbookFile(every, free),
          CheckContainer);
    Write(dir / "fuzz_ole2" / "mini-stream",
          TCompoundBuilder().AddStream(u"Workbook", Bytes(every.begin(), every.begin() + 3000))
              .AddStream(u"\u0001CompObj", Bytes(100, 1)).Build().Data,
          CheckContainer);

    // Numbers, negative ones among them, under formats of every kind.
    const char* const formats[] = {
        "#,##0.00", "\"$\"#,##0.00;[Red]\"$\"#,##0.00", "(###) ###-####",
        "[<=9999999]###-####;(###) ###-####", "00000-0000", "mm/dd/yyyy", "h:mm:ss AM/PM",
        "[h]:mm:ss", "mm:ss,0", "0.00E+00", "##0.0E+0", "dddd, mmmm d, yyyy", "[$-F800]",
        "[$\u20ac-407] #,##0.00", "0;-0;\"zero\";@", "0.0%"};
    for (size_t i = 0; i < std::size(formats); ++i) {
      const double value = i % 3 == 0 ? -45000.75 : 45000.75;
      char name[8];
      std::snprintf(name, sizeof name, "seed%02zu", i);
      Write(dir / "fuzz_number_format" / name, NumberFormatSeed(0, value, formats[i]), NoCheck);
    }
    Write(dir / "fuzz_number_format" / "seed_text",
          NumberFormatSeed(1, 0, std::string_view("Anne\0\"Name: \"@", 14)), NoCheck);

    Write(dir / "fuzz_vcard_reader" / "card21.vcf", TextBytes(kCard21), NoCheck);
    Write(dir / "fuzz_vcard_reader" / "card40.vcf", TextBytes(kCard40), NoCheck);
    Write(dir / "fuzz_vcard_xml" / "lists.xml", TextBytes(kListsXml), NoCheck);

    // The delimited-text fixtures LibreOffice wrote, each behind an options
    // byte (0: everything guessed), and quoting at its edges.
    const std::filesystem::path text = (fixtures / ".." / "text").lexically_normal();
    for (const auto& entry : std::filesystem::directory_iterator(text)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".csv" && extension != ".txt") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      Bytes seed = {0};
      seed.insert(seed.end(), std::istreambuf_iterator<char>(in), {});
      Write(dir / "fuzz_delimited_text" / entry.path().filename(), seed, NoCheck);
    }
    Bytes quoting = {0};
    const Bytes quotingText =
        TextBytes("sep=;\r\n\"a;\"\"b\"\"\";c\"d\r\n\"x\ny\"z;\n\n\"open;1\n2;3");
    quoting.insert(quoting.end(), quotingText.begin(), quotingText.end());
    Write(dir / "fuzz_delimited_text" / "quoting", quoting, NoCheck);

    const std::filesystem::path contacts = (fixtures / ".." / "contacts" / "contacts.xls").lexically_normal();
    Write(dir / "fuzz_workflow_export" / "contacts", WorkflowSeed(kContactsPairs, ImportedRows(contacts)),
          NoCheck);
    // Texts the vCard writer must escape or fold: ; , \ and line breaks of
    // every kind, non-ASCII text, blanks only, an empty row between others.
    Write(dir / "fuzz_workflow_export" / "escapes",
          WorkflowSeed(kTextPairs,
                       {{"Street", "Category", "Mobile", "Town", "Firm", "Mail", "First", "Last",
                         "Prefix", "Tel", "Zip"},
                        {"1; rue, du \\Port", "a;b", "+33\r\n6", "Lyon;", "A, B & C\\", "x@y;z",
                         "Jo\nhn", "Sm;ith", "Dr.", "1\r2", "69,001"},
                        {},
                        {"   ", "\t", "", "", "", "", "", "", "", "", ""},
                        {"Stra\u00dfe\r\nHof 2", "", "", "K\u00f6ln", "", "", "Zo\u00eb", "M\u00fcller"}}),
          NoCheck);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
