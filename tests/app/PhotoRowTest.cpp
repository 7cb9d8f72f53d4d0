// A row's photo: the JPEG or PNG picture anchored in its Photo cell (or,
// that cell blank, elsewhere in the row), or,
// when the user allows it, the image file that cell names below the
// workbook's folder. Whatever else the cell holds is reported and the
// contact written without a photo.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/RowContact.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"
#include "tests/support/TempFolder.h"
#include "vcard/Contact.h"

namespace tabulon {
namespace {

namespace fs = std::filesystem;

const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(60, 'j');
const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(60, 'p');

TCellPicture Picture(const std::string& bytes, TCellPictureKind kind) {
  return {std::vector<uint8_t>(bytes.begin(), bytes.end()), kind, 10, 10};
}

class PhotoRowTest : public test::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    FDir = fs::absolute(FDir);
    fs::create_directories(FDir / "book" / "photos");
    std::ofstream(FDir / "book/photos/ann.png", std::ios::binary) << kPng;
    std::ofstream(FDir / "book/photos/bob.jpg", std::ios::binary) << kJpeg;
    std::ofstream(FDir / "book/photos/gif.gif", std::ios::binary) << "GIF89a" + std::string(60, 'g');
    std::ofstream(FDir / "secret.jpg", std::ios::binary) << kJpeg;
    // A name, the Photo column, and one more for pictures beside it.
    FGrid.SetColCount(4);
    FGrid.SetRowCount(8);
    FPairs.Add(u"Given Name", u"1");
    FPairs.Add(u"Photo", u"2");
  }
  // Row `row`: a name and, in the Photo column, `cell`.
  void Row(int32_t row, std::u16string_view cell) {
    FGrid.SetCells(1, row, u"Someone");
    FGrid.SetCells(2, row, cell);
  }
  std::unique_ptr<TvContact> Fill(int32_t row, std::vector<std::u16string>* reports = nullptr) {
    auto contact = std::make_unique<TvContact>();
    FillContactFromRow(FGrid, row, FPairs, *contact, reports);
    return contact;
  }
  TCellGrid FGrid{UsEnglishLocaleSettings()};
  TFieldPairs FPairs{8};
};

TEST_F(PhotoRowTest, AJpegOrPngPictureInThePhotoCellIsThePhoto) {
  Row(2, u"");
  FGrid.SetCellPicture(2, 2, Picture(kJpeg, pkJpeg));
  Row(3, u"");
  FGrid.SetCellPicture(2, 3, Picture(kPng, pkPng));
  EXPECT_EQ(Fill(2)->Photo().Kind(), ikJPEG);
  EXPECT_EQ(Fill(2)->Photo().Bytes(), kJpeg);
  EXPECT_EQ(Fill(2)->PhotoType(), itJPEG);
  EXPECT_EQ(Fill(3)->Photo().Kind(), ikPNG);
  EXPECT_EQ(Fill(3)->PhotoType(), itPNG);
  // A picture alone makes the row a contact.
  FGrid.SetCells(1, 3, u"");
  EXPECT_TRUE(RowHasContactData(FGrid, 3, FPairs));
  EXPECT_TRUE(RowReports(FGrid, FPairs).empty());
}

// Sheets often keep their photos in a column of their own: with the Photo
// cell blank, the leftmost picture anchored in the row is the photo; a
// picture in the Photo cell wins, a Photo cell naming a file is read as a
// name, and no row lends its picture to another.
TEST_F(PhotoRowTest, APictureElsewhereInTheRowIsThePhotoWhenThePhotoCellIsBlank) {
  Row(2, u"");
  FGrid.SetCellPicture(3, 2, Picture(kJpeg, pkJpeg));
  Row(3, u"");
  FGrid.SetCellPicture(1, 3, Picture(kJpeg, pkJpeg));
  FGrid.SetCellPicture(2, 3, Picture(kPng, pkPng));
  Row(4, u"photos/ann.png");
  FGrid.SetCellPicture(3, 4, Picture(kJpeg, pkJpeg));
  Row(5, u"");
  Row(6, u"");
  FGrid.SetCellPicture(1, 6, Picture("BM" + std::string(60, 'b'), pkBitmap));
  FGrid.SetCellPicture(3, 6, Picture(kJpeg, pkJpeg));

  EXPECT_EQ(Fill(2)->Photo().Kind(), ikJPEG);
  EXPECT_EQ(Fill(3)->Photo().Kind(), ikPNG);
  EXPECT_TRUE(Fill(4)->Photo().Empty());
  EXPECT_TRUE(Fill(5)->Photo().Empty());
  // The leftmost one is taken even when it cannot be carried: which
  // picture is the photo does not depend on its kind.
  EXPECT_TRUE(Fill(6)->Photo().Empty());
  // A picture alone makes the row a contact, wherever in the row it is.
  FGrid.SetCells(1, 2, u"");
  EXPECT_TRUE(RowHasContactData(FGrid, 2, FPairs));
  FGrid.SetCells(1, 5, u"");
  EXPECT_FALSE(RowHasContactData(FGrid, 5, FPairs));
  const std::vector<std::u16string> reports = RowReports(FGrid, FPairs);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[0].find(u"Row 4, column 2 (Photo)"), std::u16string::npos);
  EXPECT_NE(reports[1].find(u"Row 6, column 2 (Photo): a bitmap picture"), std::u16string::npos);
}

TEST_F(PhotoRowTest, OtherPicturesAreReportedNotCarried) {
  Row(2, u"");
  FGrid.SetCellPicture(2, 2, Picture("BM" + std::string(60, 'b'), pkBitmap));
  Row(3, u"");
  FGrid.SetCellPicture(2, 3, Picture("\x01\x00\x00\x00" + std::string(60, 'e'), pkEmf));
  // Said to be a JPEG, but not one.
  Row(4, u"");
  FGrid.SetCellPicture(2, 4, Picture("not a jpeg", pkJpeg));
  // A JPEG larger than a photo may be.
  Row(5, u"");
  FGrid.SetCellPicture(2, 5, Picture(kJpeg + std::string(10 * 1024 * 1024, 'j'), pkJpeg));
  for (const int32_t row : {2, 3, 4, 5}) EXPECT_TRUE(Fill(row)->Photo().Empty()) << row;
  std::vector<std::u16string> reports;
  Fill(2, &reports);
  EXPECT_EQ(reports, (std::vector<std::u16string>{
                         u"Row 2, column 2 (Photo): a bitmap picture, which is not carried (only JPEG and PNG are); "
                         u"no photo written."}));
  const std::vector<std::u16string> all = RowReports(FGrid, FPairs);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[3], u"Row 5, column 2 (Photo): a picture larger than 10 MB, which is not carried; no photo written.");
}

TEST_F(PhotoRowTest, FileNamesAreReadOnlyWhenAskedAndOnlyBelowTheFolder) {
  Row(2, u"photos/ann.png");
  Row(3, u" photos/bob.jpg ");
  Row(4, u"https://lh3.example/photo.jpg");
  Row(5, u"../secret.jpg");
  Row(6, u"photos/gif.gif");
  Row(7, u"photos/none.jpg");
  // Not allowed: names are not read, and said so.
  EXPECT_TRUE(Fill(2)->Photo().Empty());
  FGrid.SetCells(1, 7, u"");
  EXPECT_FALSE(RowHasContactData(FGrid, 7, FPairs));
  std::vector<std::u16string> reports;
  Fill(2, &reports);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], u"Row 2, column 2 (Photo): a file name, and image files named in cells are read only when "
                       u"allowed; no photo written.");

  FPairs.SetPhotoFolder((FDir / "book").string());
  EXPECT_TRUE(RowHasContactData(FGrid, 7, FPairs));
  EXPECT_EQ(Fill(2)->Photo().Bytes(), kPng);
  EXPECT_EQ(Fill(3)->Photo().Bytes(), kJpeg);
  for (const int32_t row : {4, 5, 6, 7}) EXPECT_TRUE(Fill(row)->Photo().Empty()) << row;
  std::vector<std::string> lines;
  for (const std::u16string& report : RowReports(FGrid, FPairs)) lines.push_back(ToUtf8(report));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Row 4, column 2 (Photo): a URL, which is never fetched; no photo written.",
                       "Row 5, column 2 (Photo): \"../secret.jpg\": the file is not below the workbook's folder; "
                       "no photo written.",
                       "Row 6, column 2 (Photo): \"photos/gif.gif\" is not a JPEG or PNG image; no photo written.",
                       "Row 7, column 2 (Photo): \"photos/none.jpg\": no such file; no photo written.",
                   }));
}

TEST_F(PhotoRowTest, AFileOverTenMegabytesIsRefusedUnread) {
  {
    std::ofstream big(FDir / "book/photos/big.jpg", std::ios::binary);
    big << kJpeg;
  }
  fs::resize_file(FDir / "book/photos/big.jpg", 10 * 1024 * 1024 + 1);
  Row(2, u"photos/big.jpg");
  FPairs.SetPhotoFolder((FDir / "book").string());
  std::vector<std::u16string> reports;
  EXPECT_TRUE(Fill(2, &reports)->Photo().Empty());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find(u"larger than 10 MB"), std::u16string::npos) << ToUtf8(reports[0]);
}

}  // namespace
}  // namespace tabulon
