// xls2vcf convert --photo-files: a Photo cell naming an image below the
// workbook's folder is embedded as each version spells a photo; anything
// else is reported on stderr, the contact written without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// TempFolder.h first: RunXls2vcf.h declares tabulon::testing, which would
// hide ::testing from it.
#include "tests/support/TempFolder.h"
#include "tests/cli/RunXls2vcf.h"
#include "tests/cli/TempWorkbook.h"
#include "tests/support/BiffBuilder.h"
#include "tests/support/EscherBuilder.h"
#include "vcard/Base64.h"

namespace tabulon {
namespace {

using testing::RunXls2vcf;
using testing::TCliOutcome;

namespace fs = std::filesystem;

// Each test gets a book folder with two images under photos/, a secret.jpg one level above it, and
// a CSV whose data rows 2 to 6 are Ann, Bob, Cy, Di and Ed, each naming its picture differently.
class PhotoFilesCommandTest : public test::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    fs::create_directories(FDir / "book" / "photos");
    // The trailing name makes each image's bytes, and so its base64, distinct from the others.
    Write("book/photos/ann.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + "ann");
    Write("book/photos/bob.png", std::string("\x89PNG\r\n\x1A\n", 8) + "bob");
    Write("secret.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + "secret");
    // cy.jpg sits inside photos/ by name but leads to the file above the book folder. The expected
    // error for row 4 shows that the check follows the link, not just the path text.
    fs::create_symlink(FDir / "secret.jpg", FDir / "book/photos/cy.jpg");
    Write("book/people.csv",
          "Name,Picture\r\nAnn,photos/ann.jpg\r\nBob,photos/bob.png\r\nCy,photos/cy.jpg\r\n"
          "Di,https://example.org/di.jpg\r\nEd,../secret.jpg\r\n");
  }
  // Written in binary so that the image bytes reach the file unchanged.
  void Write(const std::string& name, const std::string& bytes) { std::ofstream(FDir / name, std::ios::binary) << bytes; }
  // Pairs the Name column with Given Name and Picture with Photo. --photo-files is added only when
  // asked, so one fixture serves both tests.
  TCliOutcome Convert(const std::string& version, bool photoFiles) {
    std::vector<std::string> args = {"convert", (FDir / "book/people.csv").string(), "-o", (FDir / "out.vcf").string(),
                                     "--vcard", version, "--pair", "Given Name=Name", "--pair", "Photo=Picture"};
    if (photoFiles) args.push_back("--photo-files");
    return RunXls2vcf(args);
  }
  // Reads the whole output in binary so that the CRLF line ends and folded lines compare byte for
  // byte.
  std::string Card() const {
    std::ifstream in(FDir / "out.vcf", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(PhotoFilesCommandTest, ImagesBelowTheFolderAreEmbeddedAsEachVersionSpellsThem) {
  struct TCase {
    std::string Version;
    std::vector<std::string> Photos;
  };
  // The base64 of the JPEG "FF D8 FF E0 ann" and the PNG "89 PNG... bob".
  const TCase cases[] = {
      {"2.1", {"PHOTO;ENCODING=b;TYPE=JPEG:\r\n /9j/4GFubg==\r\n", "PHOTO;ENCODING=b;TYPE=PNG:\r\n iVBORw0KGgpib2I=\r\n"}},
      {"3.0",
       {"PHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n /9j/4GFubg==\r\n", "PHOTO;ENCODING=BASE64;TYPE=PNG:\r\n iVBORw0KGgpib2I=\r\n"}},
      {"4.0",
       {"PHOTO:data:image/jpeg;base64,\r\n /9j/4GFubg==\r\n", "PHOTO:data:image/png;base64,\r\n iVBORw0KGgpib2I=\r\n"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Version);
    const TCliOutcome run = Convert(c.Version, true);
    ASSERT_EQ(run.Exit, 0) << run.Err;
    // Cy, Di and Ed count as rows with problems, yet all five contacts are written, each of those
    // three without a photo.
    EXPECT_EQ(run.Out, "File successfully saved.\n5 contacts written, 0 rows skipped as empty, 3 rows with problems.\n");
    const std::string card = Card();
    for (const std::string& photo : c.Photos) EXPECT_NE(card.find(photo), std::string::npos) << card;
    // Only Ann's and Bob's: the link leading out, the URL and ".." give none.
    size_t photos = 0;
    // Counts every occurrence by searching again one past each match.
    for (size_t at = card.find("PHOTO"); at != std::string::npos; at = card.find("PHOTO", at + 1)) ++photos;
    EXPECT_EQ(photos, 2u) << card;
    EXPECT_EQ(card.find("secret"), std::string::npos);
    // Rows are numbered with the header as row 1, so Cy is row 4 and Ed row 6. Photo is the second
    // paired column.
    EXPECT_EQ(run.Err,
              "Row 4, column 2 (Photo): \"photos/cy.jpg\": the file is not below the workbook's folder; no photo "
              "written.\n"
              "Row 5, column 2 (Photo): a URL, which is never fetched; no photo written.\n"
              "Row 6, column 2 (Photo): \"../secret.jpg\": the file is not below the workbook's folder; no photo "
              "written.\n");
  }
}

TEST_F(PhotoFilesCommandTest, WithoutTheFlagNoFileIsRead) {
  const TCliOutcome run = Convert("3.0", false);
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(Card().find("PHOTO"), std::string::npos);
  // Row 2 is Ann's: with the flag off, even an image below the folder is only reported.
  EXPECT_NE(run.Err.find("Row 2, column 2 (Photo): a file name, and image files named in cells are read only "
                         "when allowed; no photo written.\n"),
            std::string::npos)
      << run.Err;
}

// A workbook whose Photo column holds pictures: Ann's a JPEG in B2, Bob's
// a bitmap in B3; the JPEG becomes Ann's photo as the sheet stores it,
// and Bob's is said on stderr.
TEST_F(PhotoFilesCommandTest, APictureAnchoredInThePhotoCellIsThePhoto) {
  using namespace testing;
  // The globals carry a drawing group with two picture entries, the JPEG first and the bitmap
  // second. PictureProperty(n) below picks entry n.
  TBiffStream s;
  s.Bof(kBofGlobals).BoundSheet(u"People");
  s.Record(0x00EB, DggContainer({Bse(kBlipJpeg, JpegImage()), Bse(kBlipDib, DibImage(24))}));
  s.Eof();
  // Label takes the row and column zero-based, so Ann lands in A2 and Bob in A3.
  s.Bof(kBofWorksheet).Label(0, 0, 15, u"Name").Label(0, 1, 15, u"Photo").Label(1, 0, 15, u"Ann");
  s.Label(2, 0, 15, u"Bob");
  // Both anchors start and end in column 1, so each picture lies within B2 or B3, the Photo cells
  // of Ann's and Bob's rows.
  const std::vector<Bytes> shapes = {
      PictureShape(1025, {PictureProperty(1)}, {.Col1 = 1, .Row1 = 1, .Col2 = 1, .Dx2 = 800, .Row2 = 1, .Dy2 = 200}),
      PictureShape(1026, {PictureProperty(2)}, {.Col1 = 1, .Row1 = 2, .Col2 = 1, .Dx2 = 800, .Row2 = 2, .Dy2 = 200})};
  // The drawing is split into records that are appended to the worksheet in order.
  for (const auto& [id, data] : SheetDrawingRecords(DgContainer(shapes))) s.Record(id, data);
  s.Eof();
  const TTempWorkbook book(s);
  const TCliOutcome run = RunXls2vcf({"convert", book.Path(), "-o", (FDir / "out.vcf").string(), "--pair",
                                      "Given Name=Name", "--pair", "Photo=Photo"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Err, "Row 3, column 2 (Photo): a bitmap picture, which is not carried (only JPEG and PNG are); no "
                     "photo written.\n");
  const std::string card = Card();
  const Bytes jpeg = JpegImage();
  const std::string base64 = Base64Encode(std::string(jpeg.begin(), jpeg.end()));
  std::string folded;
  // Builds the expected photo lines: every 74 base64 characters form one line, led by a space and
  // ended by CRLF. For example, 150 characters give lines of 74, 74 and 2.
  for (size_t at = 0; at < base64.size(); at += 74) folded += " " + base64.substr(at, 74) + "\r\n";
  EXPECT_NE(card.find("N:;Ann;;;\r\n"), std::string::npos) << card;
  EXPECT_NE(card.find("PHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n" + folded), std::string::npos) << card;
  // The first and last match coincide, so the card holds exactly one photo.
  EXPECT_EQ(card.find("PHOTO"), card.rfind("PHOTO")) << card;
  // Bob's contact is still written, only without a photo.
  EXPECT_NE(card.find("N:;Bob;;;\r\n"), std::string::npos) << card;
}

}  // namespace
}  // namespace tabulon
