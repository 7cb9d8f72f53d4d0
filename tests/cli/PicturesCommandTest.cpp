// Runs xls2vcf pictures on real workbooks and on workbooks built in
// memory: one line per picture, the files --extract writes, and a picture
// that cannot be read listed with its message among the others.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cli/RunXls2vcf.h"
#include "tests/cli/TempWorkbook.h"
#include "tests/support/BiffBuilder.h"
#include "tests/support/EscherBuilder.h"
#include "tests/support/MacPictureBook.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace tabulon {
namespace {

using test::FixtureWorkbook;
using test::Slurp;
using testing::Bytes;
using testing::RunXls2vcf;
using testing::TBiffStream;
using testing::TCliOutcome;
using testing::TTempWorkbook;

// Turns a byte vector into a string so it can be compared with what Slurp reads.
std::string Text(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

class PicturesCommand : public test::TempFolder {};

// Each line holds the picture's number, its type, the anchor's columns and rows counted from 1,
// four anchor offsets, the name, and the size in bytes or an error message.
TEST_F(PicturesCommand, ListsAndExtractsLibreOfficesPictures) {
  const TCliOutcome o = RunXls2vcf({"pictures", FixtureWorkbook("calc-pictures.xls"), "--extract", FDir.string()});
  ASSERT_EQ(o.Exit, 0) << o.Err;
  EXPECT_EQ(o.Out,
            "1\txli_Png\t2,3,4,8\t0,0,978,199\t\"Logo\"\t228\n"
            "2\txli_Jpeg\t6,2,7,5\t0,0,978,199\t\"Photo\"\t818\n"
            "3\txli_Png\t2,12,5,18\t0,0,978,200\t\"Grouped logo\"\t228\n");
  // The images LibreOffice was given, byte for byte.
  EXPECT_EQ(Slurp(FDir / "picture-1.png"), Slurp(FixtureWorkbook("calc-pictures.png")));
  // Extracted files are named picture-N after the listed number, with an extension chosen by the
  // type.
  EXPECT_EQ(Slurp(FDir / "picture-2.jpg"), Slurp(FixtureWorkbook("calc-pictures.jpg")));
  EXPECT_EQ(Slurp(FDir / "picture-3.png"), Slurp(FixtureWorkbook("calc-pictures.png")));
}

TEST_F(PicturesCommand, ASheetWithoutPicturesListsNothing) {
  const TCliOutcome o = RunXls2vcf({"pictures", FixtureWorkbook("calc-note-chart.xls")});
  // A sheet without drawings still succeeds and prints no line at all.
  EXPECT_EQ(o.Exit, 0) << o.Err;
  EXPECT_EQ(o.Out, "");
}

// Sheet 1: a WMF, a compressed EMF, a DIB, a JPEG entry holding PNG bytes
// and a shape showing two images, each over B2:C3; sheet 2: a PNG.
TBiffStream MixedBook() {
  using namespace testing;
  // The five entries are numbered 1 to 5 in this order, and PictureProperty(n) and
  // FillPictureProperty(n) refer to them by that number.
  TBiffStream s;
  s.Bof(kBofGlobals).BoundSheet(u"Mixed").BoundSheet(u"Second");
  s.Record(0x00EB, DggContainer({Bse(kBlipWmf, StoredMetafile(WmfBytes(), false)),
                                 Bse(kBlipEmf, StoredMetafile(EmfBytes(), true)),
                                 Bse(kBlipDib, DibImage(24)), Bse(kBlipJpeg, PngImage()),
                                 Bse(kBlipPng, PngImage())}));
  s.Eof();
  // The anchor is zero-based, so B2:C3 is listed as 2,2,3,3.
  const TClientAnchor b2c3{.Col1 = 1, .Row1 = 1, .Col2 = 2, .Row2 = 2};
  const auto sheet = [&](const std::vector<Bytes>& shapes) {
    s.Bof(kBofWorksheet);
    for (const auto& [id, data] : SheetDrawingRecords(DgContainer(shapes))) s.Record(id, data);
    s.Eof();
  };
  // The last shape names entry 5 twice, as picture and as fill. That is the shape showing two
  // images, listed as xli_Unknown with an Escher error.
  sheet({PictureShape(1025, {PictureProperty(1), NameProperty(u"Map")}, b2c3),
         PictureShape(1026, {PictureProperty(2)}, b2c3), PictureShape(1027, {PictureProperty(3)}, b2c3),
         PictureShape(1028, {PictureProperty(4)}, b2c3),
         PictureShape(1029, {PictureProperty(5), FillPictureProperty(5), NameProperty(u"Both")}, b2c3)});
  // Dx1 = 100 shows as the first listed offset in ChoosesTheSheetAsTheImportDoes; the column 3 and
  // row 4 show there as 4,5.
  sheet({PictureShape(1025, {PictureProperty(5)}, {.Col1 = 3, .Dx1 = 100, .Row1 = 4, .Col2 = 3, .Row2 = 4})});
  return s;
}

TEST_F(PicturesCommand, ListsEveryPictureWithTheMessageOfThoseThatCannotBeRead) {
  const TTempWorkbook book(MixedBook());
  const TCliOutcome o = RunXls2vcf({"pictures", book.Path(), "--extract", (FDir / "new").string()});
  ASSERT_EQ(o.Exit, 0) << o.Err;
  // The WMF grows by a 22-byte header, the EMF is listed at its inflated size, and the bitmap
  // gains 14 bytes in front of the DIB.
  const size_t wmfSize = 22 + testing::WmfBytes().size();
  const size_t emfSize = testing::EmfBytes().size();
  const size_t bmpSize = 14 + testing::DibImage(24).size();
  // Entry 4 is stored as a JPEG but holds PNG bytes, so it is listed with its message instead of a
  // size.
  EXPECT_EQ(o.Out,
            "1\txli_Wmf\t2,2,3,3\t0,0,0,0\t\"Map\"\t" + std::to_string(wmfSize) + "\n" +
                "2\txli_Emf\t2,2,3,3\t0,0,0,0\t\"\"\t" + std::to_string(emfSize) + "\n" +
                "3\txli_Bmp\t2,2,3,3\t0,0,0,0\t\"\"\t" + std::to_string(bmpSize) + "\n" +
                "4\txli_Jpeg\t2,2,3,3\t0,0,0,0\t\"\"\tThe picture is not a JPEG image\n" +
                "5\txli_Unknown\t2,2,3,3\t0,0,0,0\t\"Both\"\tError processing Escher record\n");
  // Metafiles as the import makes them: a WMF behind its placeable header,
  // an EMF inflated.
  const std::string wmf = Slurp(FDir / "new" / "picture-1.wmf");
  // The header's fixed leading bytes come first, and the stored metafile follows intact from
  // offset 22.
  EXPECT_EQ(wmf.substr(0, 4), "\xD7\xCD\xC6\x9A");
  EXPECT_EQ(wmf.substr(22), Text(testing::WmfBytes()));
  EXPECT_EQ(Slurp(FDir / "new" / "picture-2.emf"), Text(testing::EmfBytes()));
  EXPECT_EQ(Slurp(FDir / "new" / "picture-3.bmp").substr(0, 2), "BM");
  // A picture that cannot be read is listed but extracted to no file.
  EXPECT_FALSE(std::filesystem::exists(FDir / "new" / "picture-4.jpg"));
  EXPECT_FALSE(std::filesystem::exists(FDir / "new" / "picture-5.png"));
}

// Excel for Mac names a Windows metafile and stores a QuickDraw PICT: the
// picture is listed as unknown and written as stored to a .bin file,
// never as a metafile behind a header made for it.
TEST_F(PicturesCommand, APictSavedOnAMacIsUnknownAndExtractedAsStored) {
  const TTempWorkbook book(testing::MacPictureBook());
  const TCliOutcome o = RunXls2vcf({"pictures", book.Path(), "--extract", FDir.string()});
  ASSERT_EQ(o.Exit, 0) << o.Err;
  const std::string pict = Text(testing::MacStoredPict());
  const size_t wmfSize = 22 + testing::WmfBytes().size();
  // Both PICT shapes are listed at their stored size, with no 22 added as for the WMF in the third
  // line.
  EXPECT_EQ(o.Out, "1\txli_Unknown\t2,2,3,3\t0,0,0,0\t\"Logo\"\t" + std::to_string(pict.size()) + "\n" +
                       "2\txli_Unknown\t5,2,6,3\t0,0,0,0\t\"\"\t" + std::to_string(pict.size()) + "\n" +
                       "3\txli_Wmf\t2,5,3,6\t0,0,0,0\t\"Map\"\t" + std::to_string(wmfSize) + "\n");
  EXPECT_EQ(Slurp(FDir / "picture-1.bin"), pict);
  EXPECT_EQ(Slurp(FDir / "picture-2.bin"), pict);
  const std::string wmf = Slurp(FDir / "picture-3.wmf");
  EXPECT_EQ(wmf.substr(0, 4), "\xD7\xCD\xC6\x9A");
  EXPECT_EQ(wmf.substr(22), Text(testing::WmfBytes()));
  // No metafile file is written for either PICT.
  for (const char* name : {"picture-1.wmf", "picture-1.emf", "picture-2.wmf", "picture-2.emf"})
    EXPECT_FALSE(std::filesystem::exists(FDir / name)) << name;
}

TEST_F(PicturesCommand, ReadsNoMoreOfASheetsPicturesThanTheImport) {
  // Five pictures of one compressed EMF that may inflate to the cap
  // (64 MiB): three fit in the 256 MiB a sheet's pictures may take.
  using namespace testing;
  Bytes emf = StoredMetafile(EmfBytes(), true);
  // Overwrites the declared size with the largest value its four bytes can hold, so each picture
  // is budgeted at the cap, though the bytes inflate to far less.
  emf[0] = emf[1] = emf[2] = emf[3] = 0xFF;  // declared size
  std::vector<Bytes> shapes;
  // The empty anchor is all zero and is listed as 1,1,1,1.
  for (uint32_t i = 0; i < 5; ++i) shapes.push_back(PictureShape(1025 + i, {PictureProperty(1)}, {}));
  TBiffStream s;
  s.Bof(kBofGlobals).BoundSheet(u"Sheet1").Record(0x00EB, DggContainer({Bse(kBlipEmf, emf)})).Eof();
  s.Bof(kBofWorksheet);
  for (const auto& [id, data] : SheetDrawingRecords(DgContainer(shapes))) s.Record(id, data);
  s.Eof();
  const TTempWorkbook book(s);
  const TCliOutcome o = RunXls2vcf({"pictures", book.Path()});
  ASSERT_EQ(o.Exit, 0) << o.Err;
  // The first three are read in full and listed at their real inflated size.
  const std::string read = "\txli_Emf\t1,1,1,1\t0,0,0,0\t\"\"\t" + std::to_string(EmfBytes().size()) + "\n";
  // Once the budget is spent, the fourth and fifth are listed with the same message instead of a
  // size, and the fifth's type shows as xli_Unknown.
  EXPECT_EQ(o.Out, "1" + read + "2" + read + "3" + read +
                       "4\txli_Emf\t1,1,1,1\t0,0,0,0\t\"\"\tThe sheet's pictures take more than 256 MiB\n"
                       "5\txli_Unknown\t1,1,1,1\t0,0,0,0\t\"\"\tThe sheet's pictures take more than 256 MiB\n");
}

TEST_F(PicturesCommand, ChoosesTheSheetAsTheImportDoes) {
  const TTempWorkbook book(MixedBook());
  // --sheet counts from 1, so 2 picks "Second".
  TCliOutcome o = RunXls2vcf({"pictures", book.Path(), "--sheet", "2"});
  ASSERT_EQ(o.Exit, 0) << o.Err;
  EXPECT_EQ(o.Out, "1\txli_Png\t4,5,4,5\t100,0,0,0\t\"\"\t" + std::to_string(testing::PngImage().size()) + "\n");
  const std::string second = o.Out;
  // The sheet name matches regardless of case.
  o = RunXls2vcf({"pictures", book.Path(), "--sheet-name", "sECOND"});
  ASSERT_EQ(o.Exit, 0) << o.Err;
  EXPECT_EQ(o.Out, second);
  o = RunXls2vcf({"pictures", book.Path(), "--sheet-name", "Third"});
  EXPECT_EQ(o.Exit, 1);
  EXPECT_EQ(o.Err, "Invalid sheet name: \"Third\"\n");
  o = RunXls2vcf({"pictures", book.Path(), "--sheet-name", ""});
  EXPECT_EQ(o.Exit, 1);
  EXPECT_EQ(o.Err, "Invalid sheet name: \"\"\n");
  // An index out of range is reported against ActiveSheet with the valid range 1-2.
  o = RunXls2vcf({"pictures", book.Path(), "--sheet", "3"});
  EXPECT_EQ(o.Exit, 1);
  EXPECT_EQ(o.Err, "The index \"3\" of the property \"ActiveSheet\" is not in the range 1-2\n");
  // A missing file fails with exit 1, and the system's reason is appended.
  o = RunXls2vcf({"pictures", "/no/such/book.xls"});
  EXPECT_EQ(o.Exit, 1);
  EXPECT_EQ(o.Err, "Cannot open file \"/no/such/book.xls\". No such file or directory\n");
}

}  // namespace
}  // namespace tabulon
