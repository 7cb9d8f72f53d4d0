// The .ods files LibreOffice writes (tests/fixtures/ods, made by
// make-ods-fixtures), and the hand-made packages beside them that are
// broken in one way each.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "OdsSheet/OdsSheetSource.h"
#include "tests/support/TestFiles.h"

namespace tabulon {
namespace {

using ::testing::HasSubstr;
using test::MessageOf;

std::string OdsFixture(const std::string& name) {
  return std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/ods/" + name;
}

TEST(LibreOfficeOds, SheetsCellsAndValuesAsWritten) {
  auto source = OpenOdsSheetSource(OdsFixture("contacts.ods"));
  ASSERT_EQ(source->SheetCount(), 2);
  EXPECT_EQ(source->SheetName(1), u"Contacts");
  EXPECT_EQ(source->SheetName(2), u"Notes");
  source->SelectSheet(1);
  EXPECT_EQ(source->LastRow(), 10);
  EXPECT_EQ(source->LastColumn(), 8);

  struct TCase {
    int32_t Row;
    int32_t Col;
    std::u16string Text;
    TSheetValueKind Kind;
    double Number;
  };
  const TCase cases[] = {
      {1, 8, u"Photo", TSheetValueKind::Text, 0},
      {2, 1, u"Ada Lovelace", TSheetValueKind::Text, 0},
      {2, 3, u"01234", TSheetValueKind::Text, 0},
      {2, 4, u"01234", TSheetValueKind::Number, 1234},  // 1234 shown through 00000
      {2, 5, u"1815-12-10", TSheetValueKind::Date, -30701},
      {2, 6, u"12.5%", TSheetValueKind::Number, 0.125},
      {2, 7, u"1,234.50", TSheetValueKind::Number, 1234.5},
      {3, 1, u"Γιώργος Παπαδόπουλος", TSheetValueKind::Text, 0},
      {3, 5, u"1980-02-29", TSheetValueKind::Date, 29280},
      {4, 1, u"Ольга Иванова", TSheetValueKind::Text, 0},
      {4, 7, u"-42.00", TSheetValueKind::Number, -42},
      {5, 1, u"山田 太郎", TSheetValueKind::Text, 0},
      {5, 4, u"00100", TSheetValueKind::Number, 100},
      {6, 1, u"שרה כהן · محمد علي", TSheetValueKind::Text, 0},
      {6, 5, u"1900-03-01", TSheetValueKind::Date, 61},
      {7, 1, u"Spans two columns", TSheetValueKind::Text, 0},
      {7, 2, u"", TSheetValueKind::Empty, 0},
      {7, 3, u"after", TSheetValueKind::Text, 0},
      {10, 2, u"same", TSheetValueKind::Text, 0},
      {10, 3, u"", TSheetValueKind::Empty, 0},
  };
  for (const TCase& c : cases) {
    const TSheetCell cell = source->Cell(c.Row, c.Col, false);
    EXPECT_EQ(cell.Text, c.Text) << c.Row << "," << c.Col;
    EXPECT_EQ(cell.Kind, c.Kind) << c.Row << "," << c.Col;
    EXPECT_DOUBLE_EQ(cell.Number, c.Number) << c.Row << "," << c.Col;
  }
  EXPECT_EQ(source->MergedRangeCount(), 1);
  EXPECT_EQ(source->MergedRangeAt(7, 2), (TSheetCellRange{1, 7, 2, 7}));
  // Four centimetres: 113.4 points, 151.2 pixels.
  EXPECT_NEAR(source->ColumnWidth(1), 151.2 * 256 / 7, 2);
  EXPECT_NEAR(source->RowHeight(2), 1.2 / 2.54 * 72 * 20, 2);

  source->SelectSheet(2);
  EXPECT_EQ(source->Cell(1, 1, false).Text, u"Only a note");
}

TEST(LibreOfficeOds, PictureInItsCellFromThePackage) {
  auto source = OpenOdsSheetSource(OdsFixture("contacts.ods"));
  source->SelectSheet(1);
  ASSERT_EQ(source->PictureCount(), 1);
  const auto picture = source->Picture(0);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Kind, TSheetPictureKind::Png);
  EXPECT_EQ(picture->Anchor.Col1, 8);
  EXPECT_EQ(picture->Anchor.Row1, 2);
  EXPECT_EQ(picture->Anchor.Col2, 8);
  EXPECT_EQ(picture->Anchor.Row2, 2);
  EXPECT_GT(picture->Anchor.Dx2, 0);
  EXPECT_GT(picture->Anchor.Dy2, 0);
}

TEST(LibreOfficeOds, BrokenPackagesSayWhatIsWrong) {
  struct TCase {
    const char* File;
    const char* Message;
  };
  for (const TCase& c : {
           TCase{"bad-repeats.ods", "repeats cells"},
           TCase{"bad-no-content.ods", "has no \"content.xml\""},
           TCase{"bad-doctype.ods", "document type"},
           TCase{"bad-text-document.ods", "OpenDocument text document (.odt)"},
       }) {
    EXPECT_THAT(MessageOf([&] { OpenOdsSheetSource(OdsFixture(c.File)); }), HasSubstr(c.Message)) << c.File;
  }
  auto source = OpenOdsSheetSource(OdsFixture("bad-external-picture.ods"));
  source->SelectSheet(1);
  EXPECT_EQ(source->Cell(1, 1, false).Text, u"Ada");
  ASSERT_EQ(source->PictureCount(), 1);
  EXPECT_THAT(MessageOf([&] { source->Picture(0); }), HasSubstr("outside the file"));
}

}  // namespace
}  // namespace tabulon
