/*
 * Tests how cell records decode, both as records made by CreateRecord and as cells a worksheet
 * reads from its bytes. A worksheet is built with LoadOneSheet, whose first lambda writes the
 * sheet's records and optional second the globals such as the shared strings. The tests cover RK
 * numbers, the value, XF and formula flag of each cell kind, and the messages a sheet load fails
 * with. They also cover the expansion of packed MULRK/MULBLANK records into single cells and when
 * a formula takes over a shared formula's tokens. Failures are compared by message through
 * FailureOf.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "XlsAdapter/biff/CellRecord.h"
#include "XlsAdapter/biff/FormulaRecords.h"
#include "XlsAdapter/biff/MultipleValueRecords.h"
#include "XlsAdapter/biff/RecordFactory.h"
#include "XlsAdapter/biff/TextCellRecords.h"
#include "XlsAdapter/biff/ValueCellRecords.h"
#include "platform/Printf.h"
#include "tests/biff/BiffTestUtil.h"
#include "tests/biff/WorkbookTestUtil.h"

namespace tabulon {
namespace {

using testing::Bytes;
using testing::Concat;
using testing::TByteWriter;

// The start of every cell here: row 3, column 4 and the XF index as three 16-bit fields; the tests
// expect XF 15 unless they pass another.
Bytes Head(uint16_t xf = 15) { return TByteWriter().U16(3).U16(4).U16(xf).Take(); }

// release() gives up the base pointer, so the returned pointer is the record's only owner; without
// it both pointers would delete the same object.
std::unique_ptr<TCellRecord> MakeCell(uint16_t id, const Bytes& data) {
  std::unique_ptr<TBaseRecord> record = CreateRecord(id, data);
  auto* cell = dynamic_cast<TCellRecord*>(record.get());
  EXPECT_NE(cell, nullptr);
  record.release();
  return std::unique_ptr<TCellRecord>(cell);
}

// Worked numbers: 0x0000000A has bit 1 set, so it is an integer, 10 >> 2 = 2. 0x00000193 is 403:
// integer 100, and bit 0 divides it by 100, giving 1.0. 0x3FF00001 takes the high half of the
// double 1.0 and is then divided by 100.
TEST(RKToDouble, DecodesBothFormsAndTheHundredthFlag) {
  const std::pair<uint32_t, double> cases[] = {
      {0x3FF00000, 1.0}, {0x3FF00001, 0.01},  {0x0000000A, 2.0}, {0xFFFFFFFE, -1.0},
      {0x00000193, 1.0}, {0x00000192, 100.0}, {0x7FFFFFFE, 536870911.0},
      {0x80000002, -536870912.0}, {0xC0000000, -2.0}};
  // The RK is printed in hex with a failure, so the case can be found.
  for (const auto& [rk, value] : cases) EXPECT_EQ(RKToDouble(rk), value) << std::hex << rk;
}

// Each case is checked twice: from the record CreateRecord makes, and from a one-sheet workbook
// that decodes the same bytes.
TEST(CellRecords, ValuesByKind) {
  const auto cell = [](const Bytes& tail) { return Concat({Head(), tail}); };
  // The result's 8 bytes come first; the token array is short and of no interest to the value.
  const auto formula = [](const Bytes& result8) {
    return testing::FormulaData(3, 4, 15, result8, {0x1E, 1, 0});
  };
  struct Case {
    const char* Label;
    uint16_t Id;
    Bytes Data;
    TCellVariant Value;
  };
  // When a formula result ends in 0xFF 0xFF, its first byte picks the kind: 0 text, 1 boolean, 2
  // error, 3 empty text. Only 1 counts as true. An unknown error code gives #NULL! in BOOLERR but
  // no value in FORMULA. A text result is the empty string, since its text is not in the record.
  const Case cases[] = {
      {"BLANK", 0x0201, cell({}), std::monostate{}},
      {"NUMBER", 0x0203, cell(TByteWriter().F64(-2.5).Take()), -2.5},
      {"RK", 0x027E, cell(TByteWriter().U32(0x3FF00000).Take()), 1.0},
      {"BOOLERR true", 0x0205, cell({2, 0}), true},
      {"BOOLERR false", 0x0205, cell({0, 0}), false},
      {"BOOLERR #DIV/0!", 0x0205, cell({0x07, 1}), u"#DIV/0!"},
      {"BOOLERR #N/A", 0x0205, cell({0x2A, 1}), u"#N/A"},
      {"BOOLERR unknown code", 0x0205, cell({0x05, 1}), u"#NULL!"},
      {"LABEL", 0x0204, cell(testing::XlString(u"Smith")), u"Smith"},
      {"RSTRING", 0x00D6, cell(Concat({testing::XlString(u"Ann"), {1, 0, 0, 0, 2, 0}})), u"Ann"},
      {"FORMULA number", 0x0006, formula(TByteWriter().F64(7).Take()), 7.0},
      {"FORMULA text", 0x0006, formula({0, 0, 0, 0, 0, 0, 0xFF, 0xFF}), u""},
      {"FORMULA true", 0x0006, formula({1, 0, 1, 0, 0, 0, 0xFF, 0xFF}), true},
      {"FORMULA 2 is not true", 0x0006, formula({1, 0, 2, 0, 0, 0, 0xFF, 0xFF}), false},
      {"FORMULA error", 0x0006, formula({2, 0, 0x17, 0, 0, 0, 0xFF, 0xFF}), u"#REF!"},
      {"FORMULA unknown error", 0x0006, formula({2, 0, 0x05, 0, 0, 0, 0xFF, 0xFF}), std::monostate{}},
      {"FORMULA empty text", 0x0006, formula({3, 0, 0, 0, 0, 0, 0xFF, 0xFF}), std::monostate{}},
  };
  for (const Case& c : cases) {
    const auto record = MakeCell(c.Id, c.Data);
    EXPECT_EQ(record->GetValue(), c.Value) << c.Label;
    // Only FORMULA (0x0006) carries the formula flag.
    EXPECT_EQ(record->CellValue().IsFormula, c.Id == 0x0006) << c.Label;
    EXPECT_EQ(record->CellValue().XF, 15) << c.Label;
    // A worksheet decodes most cells from their bytes without the record:
    // the table gives what the record gives, trailing bytes or not.
    for (const Bytes& data : {c.Data, Concat({c.Data, {0xEE, 0xEE}})}) {
      const auto workbook = LoadOneSheet([&](testing::TBiffStream& s) { s.Record(c.Id, data); });
      const TXlsCellValue value = workbook->GetWorkSheets(0).Cells().CellList().GetValue(3, 4);
      EXPECT_EQ(value.Value, c.Value) << c.Label;
      EXPECT_EQ(value.XF, 15) << c.Label;
      EXPECT_EQ(value.IsFormula, c.Id == 0x0006) << c.Label;
    }
  }
}

// LabelSst(row, column, XF, index): index 1 names "second", index 0 "first".
TEST(CellRecords, SharedStringCellsInATable) {
  const auto workbook = LoadOneSheet(
      [](testing::TBiffStream& s) { s.LabelSst(3, 4, 21, 1).LabelSst(3, 5, 22, 0); },
      [](testing::TBiffStream& g) { g.Sst({u"first", u"second"}); });
  const TCellList& cells = workbook->GetWorkSheets(0).Cells().CellList();
  EXPECT_EQ(cells.GetValue(3, 4).Value, TCellVariant(u"second"));
  EXPECT_EQ(cells.GetValue(3, 4).XF, 21);
  EXPECT_EQ(cells.GetValue(3, 5).Value, TCellVariant(u"first"));
  // Row 3's first cell stays a reference to the shared strings rather than a copied text.
  EXPECT_EQ(cells.GetItems(3).GetItems(0).Kind(), TCellKind::SharedString);
}

// Cells decoded from their bytes are refused as their records are: too
// short for their layout, an index beyond the shared strings, or a record
// after them that only a formula or a hyperlink may have.
TEST(CellRecords, CellsDecodedInPlaceAreRefusedAsTheirRecords) {
  using testing::TBiffStream;
  // Every load here has a two-string table, so LABELSST indices 0 and 1 are valid and 2 is past
  // the end.
  const auto sheetFailure = [](const std::function<void(TBiffStream&)>& body) {
    return FailureOf([&] { LoadOneSheet(body, [](TBiffStream& g) { g.Sst({u"a", u"b"}); }); });
  };
  // LABELSST, BLANK, NUMBER, BOOLERR, RK, ROW.
  const std::pair<uint16_t, size_t> shortest[] = {{0x00FD, 10}, {0x0201, 6}, {0x0203, 14},
                                                   {0x0205, 8},  {0x027E, 10}, {0x0208, 16}};
  // Each record loads at its shortest size; one byte less fails with its id in hex.
  for (const auto& [id, size] : shortest) {
    EXPECT_EQ(sheetFailure([&](TBiffStream& s) { s.Record(id, Bytes(size, 0)); }), "no failure")
        << std::hex << id;
    EXPECT_EQ(sheetFailure([&](TBiffStream& s) { s.Record(id, Bytes(size - 1, 0)); }),
              Printf("Record with ID 0x%x is invalid", id));
  }
  const char kInvalid[] = "Error reading Excel records. File invalid";
  const struct {
    const char* Label;
    std::function<void(TBiffStream&)> Body;
    std::string Failure;
  } cases[] = {
      {"LABELSST past the strings", [](TBiffStream& s) { s.LabelSst(0, 0, 15, 2); }, kInvalid},
      {"STRING after NUMBER", [](TBiffStream& s) { s.Number(0, 0, 15, 1).String(u"x"); }, kInvalid},
      {"TABLE after RK", [](TBiffStream& s) { s.Rk(0, 0, 15, 2).Record(0x0236, Bytes(16, 0)); },
       kInvalid},
      {"ARRAY after LABELSST",
       [](TBiffStream& s) { s.LabelSst(0, 0, 15, 0).Record(0x0221, Bytes(14, 0)); }, kInvalid},
      {"HLINKTOOLTIP after BLANK",
       [](TBiffStream& s) { s.Blank(0, 0, 15).Record(0x0800, Bytes(10, 0)); }, kInvalid},
      {"TABLE after a continued NUMBER is not looked at",
       [](TBiffStream& s) {
         // The CONTINUE between the NUMBER and the TABLE means the TABLE is not checked against
         // the cell before it.
         s.RecordWithContinues(0x0203, {Concat({Head(), TByteWriter().F64(1).Take()}), {1, 2}});
         s.Record(0x0236, Bytes(16, 0));
       },
       "no failure"},
  };
  for (const auto& c : cases) EXPECT_EQ(sheetFailure(c.Body), c.Failure) << c.Label;
  // The CONTINUE records after a cell are read and dropped: the next record
  // is read as usual.
  const auto workbook = LoadOneSheet([](TBiffStream& s) {
    s.RecordWithContinues(0x0203, {Concat({Head(), TByteWriter().F64(1).Take()}), {1, 2}, {3}});
    s.Number(3, 5, 16, 2);
  });
  const TCellList& cells = workbook->GetWorkSheets(0).Cells().CellList();
  // The cell's value comes from its first piece; 2.0 shows the record after the CONTINUEs is read
  // as usual.
  EXPECT_EQ(cells.GetValue(3, 4).Value, TCellVariant(1.0));
  EXPECT_EQ(cells.GetValue(3, 5).Value, TCellVariant(2.0));
}

// An RSTRING's runs follow its text: a count, then pairs of 16-bit fields.
TEST(CellRecords, CellValueCarriesTheXFAndTheRuns) {
  const auto blank = MakeCell(0x0201, Head(21));
  const TXlsCellValue value = blank->CellValue();
  EXPECT_TRUE(std::holds_alternative<std::monostate>(value.Value));
  EXPECT_EQ(value.XF, 21);
  EXPECT_FALSE(value.IsFormula);

  // Run count 2, then (0, 3) and (1, 4), expected back in that order.
  const auto rstring = MakeCell(0x00D6, Concat({Head(), testing::XlString(u"Ann"),
                                                TByteWriter().U16(2).U16(0).U16(3).U16(1).U16(4).Take()}));
  TRTFRunList runs;
  EXPECT_EQ(rstring->CellValue(&runs).Value, TCellVariant(u"Ann"));
  EXPECT_EQ(runs, (TRTFRunList{{0, 3}, {1, 4}}));
  // Runs announced beyond the record.
  const auto broken = MakeCell(0x00D6, Concat({Head(), testing::XlString(u"Ann"), {5, 0, 0, 0}}));
  EXPECT_EQ(FailureOf([&] { broken->CellValue(&runs); }), "Error reading record");
}

// Both records are made from all-zero data, so the factory itself sets these bytes: 0x02 in the
// formula's byte 14, 0x03 in the table's byte 6.
TEST(CellRecords, FormulaAndTableSetTheirRecalculationBits) {
  const auto formula = MakeCell(0x0006, testing::FormulaData(0, 0, 0, Bytes(8, 0), {}));
  EXPECT_EQ(formula->Data()[14], 0x02);
  const auto table = CreateRecord(0x0236, Bytes(16, 0));
  EXPECT_EQ(table->Data()[6], 0x03);
}

TEST(CellRecords, StringRecordHoldsTheFormulaText) {
  const auto record = CreateRecord(0x0207, testing::XlString(u"total"));
  EXPECT_EQ(dynamic_cast<const TStringRecord&>(*record).Value(), u"total");
}

// One cell taken out of a packed record, compared field by field.
struct Expanded {
  uint16_t Id;
  uint16_t Row, Col, XF;
  TCellVariant Value;
  bool operator==(const Expanded&) const = default;
};

// Takes cells out one by one until the packed record reports Eof; an empty vector means none were
// made.
std::vector<Expanded> Expand(uint16_t id, const Bytes& data) {
  auto record = CreateRecord(id, data);
  auto& packed = dynamic_cast<TMultipleValueRecord&>(*record);
  std::vector<Expanded> cells;
  while (!packed.Eof()) {
    const auto cell = packed.ExtractOneRecord();
    cells.push_back({cell->Id(), cell->Row(), cell->Column(), cell->XF(), cell->GetValue()});
  }
  return cells;
}

// Layout: row, first column, then one XF and one RK (6 bytes) per cell, then a last-column field.
// 24 bytes = 4 + 3 × 6 + 2.
TEST(TMultipleValueRecord, ExpandsEntriesByDataSizeAlone) {
  // MULRK of 24 bytes: 3 entries, whatever the last-column field says.
  const Bytes mulrk = TByteWriter().U16(7).U16(2).U16(20).U32(0x0000000A).U16(21).U32(0x3FF00000)
                          .U16(22).U32(0x00000193).U16(0).Take();
  EXPECT_EQ(Expand(0x00BD, mulrk), (std::vector<Expanded>{{0x027E, 7, 2, 20, 2.0},
                                                            {0x027E, 7, 3, 21, 1.0},
                                                            {0x027E, 7, 4, 22, 1.0}}));
  // 10 bytes = 4 + 2 × 2 + 2: two blanks with XFs 30 and 31 at columns 0 and 1.
  const Bytes mulblank = TByteWriter().U16(1).U16(0).U16(30).U16(31).U16(1).Take();
  EXPECT_EQ(Expand(0x00BE, mulblank), (std::vector<Expanded>{{0x0201, 1, 0, 30, std::monostate{}},
                                                             {0x0201, 1, 1, 31, std::monostate{}}}));
  // Data too short for one entry, or even for the row and column, gives no cells rather than a
  // failure.
  EXPECT_TRUE(Expand(0x00BE, Bytes(6, 0)).empty());
  EXPECT_TRUE(Expand(0x00BD, Bytes(10, 0)).empty());
  EXPECT_TRUE(Expand(0x00BD, Bytes(3, 0)).empty());
}

// Columns 254 to 257 are announced; only 254 and 255 fit a sheet.
TEST(TMultipleValueRecord, DropsEntriesPastColumn255) {
  const Bytes mulblank = TByteWriter().U16(1).U16(254).U16(30).U16(31).U16(32).U16(33).U16(257).Take();
  const auto cells = Expand(0x00BE, mulblank);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells.back().Col, 255);
  // A first column of 300 leaves no entry on the sheet.
  EXPECT_TRUE(Expand(0x00BE, TByteWriter().U16(1).U16(300).U16(30).U16(300).Take()).empty());
}

TEST(TFormulaRecord, SharedFormulaKeyAndTokens) {
  const Bytes exp = {0x01, 0x05, 0x00, 0x02, 0x00};  // row 5, column 2
  auto record = CreateRecord(0x0006, testing::FormulaData(9, 2, 15, TByteWriter().F64(4).Take(), exp));
  auto& formula = dynamic_cast<TFormulaRecord&>(*record);
  uint32_t key = 0;
  ASSERT_TRUE(formula.IsExp(key));
  // The key packs row and column: 5 + 2 × 65536 = 131077.
  EXPECT_EQ(key, 5u + 2u * 65536u);
  EXPECT_FALSE(dynamic_cast<TFormulaRecord&>(*CreateRecord(
                   0x0006, testing::FormulaData(0, 0, 0, Bytes(8, 0), {0x1E, 1, 0})))
                   .IsExp(key));

  struct Case {
    const char* Label;
    Bytes Tokens;
    bool Taken;
  };
  // Merged size = 20 + (10 + n − 8) = 22 + n for n token bytes: 8202 gives 8224, which is taken;
  // 8203 goes one past and is refused. Unknown tokens or tokens running past the array refuse the
  // merge too.
  const Case cases[] = {
      {"refn plus int", {0x4C, 0, 0, 0, 0xC0, 0x1E, 1, 0, 0x03}, true},
      {"unknown token", {0x4C, 0, 0, 0, 0xC0, 0x18, 0x03}, false},
      {"token past the array", {0x1F, 0, 0}, false},
      {"string with runs", {0x17, 2, 0x08, 1, 0, 'a', 'b', 0, 0, 1, 0}, true},
      {"attr choose", {0x19, 0x04, 1, 0, 0, 0, 0, 0}, true},
      // 20 bytes of the formula, then the SHRFMLA data from its byte 8 on.
      {"merged formula of 8224 bytes, the largest record", Bytes(8202, 0x03), true},
      {"merged formula of 8225 bytes", Bytes(8203, 0x03), false},
      {"merged formula of 65535 bytes", Bytes(65513, 0x03), false},
  };
  for (const Case& c : cases) {
    auto copy = CreateRecord(0x0006, testing::FormulaData(9, 2, 15, TByteWriter().F64(4).Take(), exp));
    auto& target = dynamic_cast<TFormulaRecord&>(*copy);
    // Eight bytes of shared-formula header, then the token length and the tokens, so that merged
    // data starts at byte 8.
    const Bytes shared = TByteWriter().U16(5).U16(9).U8(2).U8(2).U8(0).U8(3)
                             .U16(static_cast<uint16_t>(c.Tokens.size())).Raw(c.Tokens).Take();
    EXPECT_EQ(target.MixShared(TShrFmlaRecord(0x04BC, shared)), c.Taken) << c.Label;
    const Bytes expected = c.Taken ? Concat({Bytes(copy->Data().begin(), copy->Data().begin() + 20),
                                             Bytes(shared.begin() + 8, shared.end())})
                                   : copy->Data();
    EXPECT_EQ(copy->Data(), expected) << c.Label;
    // shared.size() + 12 equals 22 + n; a refused merge keeps the formula's own 27 bytes.
    EXPECT_EQ(copy->DataSize(), c.Taken ? shared.size() + 12 : 27u) << c.Label;
    // The cached result is kept whether or not the tokens were taken.
    EXPECT_EQ(target.GetValue(), TCellVariant(4.0)) << c.Label;
  }
  // Shared data too short for its token array length, or for the length itself.
  EXPECT_FALSE(formula.MixShared(TShrFmlaRecord(0x04BC, TByteWriter().Fill(8).U16(4).U8(0x03).Take())));
  EXPECT_FALSE(formula.MixShared(TShrFmlaRecord(0x04BC, Bytes(9, 0))));
  EXPECT_EQ(formula.DataSize(), 27);
}

TEST(TFormulaRecord, ShortFormulasNamingOneLongSharedFormulaKeepTheirOwnTokens) {
  // Taken over, each 27-byte formula would grow into a copy of the 64 KB of
  // shared tokens: these 70 KB of records would ask for 13 MB, a 1 MB file
  // for gigabytes.
  const Bytes exp = {0x01, 0, 0, 0, 0};
  // 65513 tokens make the largest merged size, 65535 bytes.
  const Bytes shared = TByteWriter().U16(0).U16(200).U8(0).U8(0).U16(0).U16(65513)
                           .Raw(Bytes(65513, 0x03)).Take();
  const auto workbook = LoadOneSheet([&](testing::TBiffStream& s) {
    // The shared record follows the first formula; each later formula names it with the same token
    // array.
    s.Formula(0, 0, 15, 0, exp).Record(0x04BC, shared);
    for (uint16_t row = 1; row < 200; ++row) s.Formula(row, 0, 15, row, exp);
  });
  const TCellList& cells = workbook->GetWorkSheets(0).Cells().CellList();
  for (uint16_t row = 0; row < 200; ++row) {
    const TCellRecord& formula = *cells.GetItems(row).GetItems(0).Record();
    EXPECT_EQ(formula.DataSize(), 27) << row;
    // Each formula keeps its own result, its row number.
    EXPECT_EQ(formula.GetValue(), TCellVariant(static_cast<double>(row))) << row;
  }
}

// Rows 0 to 65535 and columns 0 to 255 pass. When both are out of range, the row is reported.
TEST(CheckCellAddress, RefusesRowsAndColumnsOutsideTheSheet) {
  EXPECT_EQ(FailureOf([] { CheckCellAddress(65535, 255); }), "no failure");
  EXPECT_EQ(FailureOf([] { CheckCellAddress(0, 256); }), "Invalid Column (256)");
  EXPECT_EQ(FailureOf([] { CheckCellAddress(-1, 0); }), "Invalid Row (-1)");
  EXPECT_EQ(FailureOf([] { CheckCellAddress(65536, 300); }), "Invalid Row (65536)");
}

}  // namespace
}  // namespace tabulon
