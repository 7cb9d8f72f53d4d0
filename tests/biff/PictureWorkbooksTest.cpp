// Workbooks with pictures written by LibreOffice Calc
// (tests/fixtures/workbooks/make-picture-workbooks): their drawings read as
// the workbook's loaders hand them over.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "XlsAdapter/biff/EscherClientObjects.h"
#include "XlsAdapter/biff/EscherShapeRecords.h"
#include "XlsAdapter/biff/WorkbookFile.h"
#include "platform/FileSource.h"
#include "tests/support/DrawingWalk.h"

namespace tabulon {
namespace {

std::string FixturePath(const std::string& name) {
  return std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/workbooks/" + name;
}

testing::Bytes FixtureBytes(const std::string& name) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  return testing::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

testing::TStreamDrawings FixtureDrawings(const std::string& name) {
  TFileSource source(FixturePath(name));
  TOle2File file(source);
  SelectWorkbookStream(file);
  return testing::LoadStreamDrawings(file);
}

// The objects of a drawing's client-data records, by object type.
std::vector<uint16_t> ObjectTypes(const TEscherDrawing& drawing) {
  std::vector<uint16_t> types;
  for (const TEscherClientDataRecord* record : drawing.RecordCache().Obj) {
    const auto* object = dynamic_cast<const TMsObj*>(record->ClientData());
    types.push_back(object ? object->Obj().ObjectType().value_or(0xFFFF) : 0xFFFF);
  }
  return types;
}

// The text of the note whose OBJ record has `objId`: the TXO of its
// shape's client text box.
std::u16string NoteText(const TEscherDrawing& drawing, uint16_t objId) {
  const TEscherClientTextBoxRecord* box = drawing.FindTextBox(objId);
  const auto* text = box ? dynamic_cast<const TTXO*>(box->ClientData()) : nullptr;
  return text ? text->Text() : u"(no text)";
}

TEST(PictureWorkbooks, CalcPictures) {
  const testing::TStreamDrawings drawings = FixtureDrawings("calc-pictures.xls");
  ASSERT_NE(drawings.Group, nullptr);
  ASSERT_EQ(drawings.Sheets.size(), 1u);
  ASSERT_NE(drawings.Sheets[0], nullptr);
  const TEscherDrawing& drawing = *drawings.Sheets[0];
  const testing::Bytes png = FixtureBytes("calc-pictures.png");
  const testing::Bytes jpeg = FixtureBytes("calc-pictures.jpg");
  const struct {
    std::u16string Name;
    TXlsImgTypes Kind;
    TClientAnchor Anchor;  // cells only; offsets as written
    const testing::Bytes& Bytes;
  } expected[] = {
      {u"Logo", xli_Png, {.Col1 = 1, .Row1 = 2, .Col2 = 3, .Row2 = 7}, png},             // B3:D8
      {u"Photo", xli_Jpeg, {.Col1 = 5, .Row1 = 1, .Col2 = 6, .Row2 = 4}, jpeg},          // F2:G5
      {u"Grouped logo", xli_Png, {.Col1 = 1, .Row1 = 11, .Col2 = 4, .Row2 = 17}, png},   // the group's B12:E18
  };
  ASSERT_EQ(drawing.DrawingCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    const auto& e = expected[i];
    testing::Bytes bytes;
    EXPECT_EQ(drawing.GetDrawingFromStream(i, bytes), e.Kind) << i;
    EXPECT_EQ(bytes, e.Bytes) << i;
    EXPECT_EQ(drawing.GetDrawingName(i), e.Name) << i;
    const TClientAnchor anchor = drawing.GetAnchor(i);
    EXPECT_EQ((std::array{anchor.Col1, anchor.Row1, anchor.Col2, anchor.Row2}),
              (std::array{e.Anchor.Col1, e.Anchor.Row1, e.Anchor.Col2, e.Anchor.Row2})) << i;
    EXPECT_EQ(drawing.GetDrawingRow(i), e.Anchor.Row1) << i;
  }
  // Objects: the note (25), two pictures (8), the group (0) with its
  // picture and rectangle (2), the chart (5) with its substream.
  EXPECT_EQ(ObjectTypes(drawing), (std::vector<uint16_t>{25, 8, 8, 0, 8, 2, 5}));
  EXPECT_EQ(NoteText(drawing, 1), u"Met at the fair");
  const auto* chart = dynamic_cast<const TMsObj*>(drawing.RecordCache().Obj[6]->ClientData());
  ASSERT_NE(chart, nullptr);
  EXPECT_NE(chart->Chart(), nullptr);
}

TEST(PictureWorkbooks, CalcNoteAndChartHaveNoPicture) {
  const testing::TStreamDrawings drawings = FixtureDrawings("calc-note-chart.xls");
  ASSERT_EQ(drawings.Sheets.size(), 1u);
  ASSERT_NE(drawings.Sheets[0], nullptr);
  const TEscherDrawing& drawing = *drawings.Sheets[0];
  EXPECT_EQ(drawing.DrawingCount(), 0);
  EXPECT_EQ(ObjectTypes(drawing), (std::vector<uint16_t>{25, 5}));
  EXPECT_EQ(NoteText(drawing, 1), u"Met at the fair");
}

TEST(PictureWorkbooks, LoadAsWorkbooks) {
  // The workbook model opens them as it opens any workbook.
  for (const char* name : {"calc-pictures.xls", "calc-note-chart.xls"}) {
    EXPECT_NO_THROW(OpenWorkbookFile(FixturePath(name), UsEnglishLocaleSettings())) << name;
  }
}

}  // namespace
}  // namespace tabulon
