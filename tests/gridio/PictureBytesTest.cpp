// A picture's bytes as the cell picture keeps them: raster images checked
// and kept as they are, metafiles made into files of their own, and each
// broken picture refused with its message.
#include "XlsAdapter/PictureBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XlsAdapter/common/ExcelException.h"
#include "XlsAdapter/PictureMessages.h"
#include "tests/support/EscherBuilder.h"
#include "tests/support/MacPictureBook.h"

namespace tabulon {
namespace {

using testing::Bytes;
using testing::Concat;
using testing::TByteWriter;

// A .bmp file: "BM", the file size, 0, then the pixel offset; the DIB.
Bytes BitmapFile(const Bytes& dib, uint32_t pixelOffset) {
  // The size field counts the 14-byte file header ("BM", size, reserved word, pixel offset) plus
  // the DIB; e.g. a 24-bit DIB with offset 14 + 40 puts the pixels straight after a 40-byte
  // header, with no palette.
  return Concat({TByteWriter().U8('B').U8('M').U32(static_cast<uint32_t>(14 + dib.size()))
                     .U32(0).U32(pixelOffset).Take(),
                 dib});
}

// One input to PictureFileFromBlip, with either the kind it must keep the bytes under or the exact
// message it must throw.
struct TRasterCase {
  const char* Name;
  TXlsImgTypes Kind;
  Bytes Input;
  // Empty: the bytes are kept with the kind below.
  std::string Message;
  // Only read when Message is empty; refused cases leave the default.
  TSheetPictureKind Expected = TSheetPictureKind::Png;
};

// Pixel offsets follow each header's layout: 8 bits gives 14 + 40 + 1024 = 1078; the bit-field
// case reserves 12 bytes after its 40-byte header; a 12-byte core header with 16 colours of 3
// bytes gives 14 + 12 + 48 = 74.
std::vector<TRasterCase> RasterCases() {
  using testing::CoreDibImage;
  using testing::DibImage;
  const Bytes png = testing::PngImage();
  const Bytes jpeg = testing::JpegImage();
  // Only byte 1 of the signature changes, so the length and the rest still look like a PNG.
  Bytes damagedPng = png;
  damagedPng[1] = 'p';
  // Keeps FF D8 but zeroes the byte after it.
  Bytes jfifWithoutMarker = jpeg;
  jfifWithoutMarker[2] = 0x00;
  // 8 bits: 40-byte header, 256 colours of 4 bytes.
  const Bytes palette8 = DibImage(8);
  // Each refused bitmap differs from a valid one in one field, so each check that BadBitmap covers
  // is reached on its own.
  return {
      {"png", xli_Png, png, "", TSheetPictureKind::Png},
      {"png_damaged_signature", xli_Png, damagedPng, PictureMessages::NotPng},
      {"png_shorter_than_signature", xli_Png, Bytes(png.begin(), png.begin() + 7),
       PictureMessages::NotPng},
      {"png_empty", xli_Png, {}, PictureMessages::NotPng},
      {"jpeg_bytes_under_png_kind", xli_Png, jpeg, PictureMessages::NotPng},
      {"jpeg", xli_Jpeg, jpeg, "", TSheetPictureKind::Jpeg},
      {"jpeg_start_without_marker", xli_Jpeg, jfifWithoutMarker, PictureMessages::NotJpeg},
      {"jpeg_two_bytes", xli_Jpeg, {0xFF, 0xD8}, PictureMessages::NotJpeg},
      {"bitmap_8_bits", xli_Bmp, BitmapFile(palette8, 14 + 40 + 1024), "", TSheetPictureKind::Bitmap},
      {"bitmap_24_bits", xli_Bmp, BitmapFile(DibImage(24), 14 + 40), "", TSheetPictureKind::Bitmap},
      {"bitmap_bit_fields", xli_Bmp, BitmapFile(DibImage(16, 0, 3), 14 + 40 + 12), "",
       TSheetPictureKind::Bitmap},
      {"bitmap_core_header", xli_Bmp, BitmapFile(CoreDibImage(4), 14 + 12 + 3 * 16), "",
       TSheetPictureKind::Bitmap},
      // "BM" and twelve zero bytes: a reader would take the file header for
      // pixels.
      {"bitmap_pixel_offset_zero", xli_Bmp, BitmapFile(palette8, 0), PictureMessages::BadBitmap},
      {"bitmap_pixel_offset_past_palette", xli_Bmp, BitmapFile(palette8, 14 + 40 + 1024 + 4),
       PictureMessages::BadBitmap},
      {"bitmap_pixel_offset_in_palette", xli_Bmp, BitmapFile(DibImage(8), 14 + 40),
       PictureMessages::BadBitmap},
      {"bitmap_without_BM", xli_Bmp,
       [&] { Bytes b = BitmapFile(palette8, 14 + 40 + 1024); b[1] = 'A'; return b; }(),
       PictureMessages::BadBitmap},
      {"bitmap_file_header_only", xli_Bmp, BitmapFile({}, 14), PictureMessages::BadBitmap},
      {"bitmap_dib_header_longer_than_file", xli_Bmp,
       BitmapFile(TByteWriter().U32(124).Fill(36).Take(), 14 + 124), PictureMessages::BadBitmap},
      {"bitmap_palette_past_the_end", xli_Bmp,
       BitmapFile(Bytes(palette8.begin(), palette8.begin() + 40 + 512), 14 + 40 + 1024),
       PictureMessages::BadBitmap},
      // Nothing reads it: kept as stored, whatever it holds.
      {"unknown_kind", xli_Unknown, testing::MacStoredPict(), "", TSheetPictureKind::Unknown},
      {"unknown_kind_empty", xli_Unknown, {}, "", TSheetPictureKind::Unknown},
  };
}

// Holds no state: each instance runs one case from RasterCases.
class RasterPicture : public ::testing::TestWithParam<TRasterCase> {};

TEST_P(RasterPicture, IsKeptOrRefused) {
  const TRasterCase& c = GetParam();
  // An empty message picks the keep path; any other picks the refuse path.
  if (c.Message.empty()) {
    const TPictureFile file = PictureFileFromBlip(c.Input, c.Kind);
    EXPECT_EQ(file.Kind, c.Expected);
    // Raster bytes must come back unchanged, not re-encoded.
    EXPECT_EQ(file.Bytes, c.Input);
  } else {
    // If no exception is thrown, ADD_FAILURE marks the case failed. An exception of another type
    // is not caught here and also fails the case.
    try {
      PictureFileFromBlip(c.Input, c.Kind);
      ADD_FAILURE() << "no failure";
    } catch (const EExcelException& e) {
      // The message is compared whole, so any change to the PictureMessages text must also be made
      // here.
      EXPECT_EQ(std::string(e.what()), c.Message);
    }
  }
}

// Each case's Name becomes its test name, so names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(Kinds, RasterPicture, ::testing::ValuesIn(RasterCases()),
                         [](const auto& instance) { return std::string(instance.param.Name); });

// An EMF comes back as the bare metafile. A WMF comes back 22 bytes longer, with the original
// bytes after those 22.
TEST(MetafilePicture, TakesItsKindAndBecomesAFile) {
  const Bytes emf = testing::EmfBytes();
  const TPictureFile emfFile =
      PictureFileFromBlip(testing::StoredMetafile(emf, true), xli_Emf);
  EXPECT_EQ(emfFile.Kind, TSheetPictureKind::Emf);
  EXPECT_EQ(emfFile.Bytes, emf);

  const Bytes wmf = testing::WmfBytes();
  const TPictureFile wmfFile =
      PictureFileFromBlip(testing::StoredMetafile(wmf, false), xli_Wmf);
  EXPECT_EQ(wmfFile.Kind, TSheetPictureKind::Wmf);
  // Asserting the size first keeps begin() + 22 below inside the vector.
  ASSERT_EQ(wmfFile.Bytes.size(), 22 + wmf.size());
  EXPECT_EQ(Bytes(wmfFile.Bytes.begin() + 22, wmfFile.Bytes.end()), wmf);
}

}  // namespace
}  // namespace tabulon
