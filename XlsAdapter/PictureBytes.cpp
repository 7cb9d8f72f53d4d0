#include "XlsAdapter/PictureBytes.h"

#include <algorithm>
#include <array>

#include "XlsAdapter/biff/DrawingPictures.h"
#include "XlsAdapter/common/ExcelException.h"
#include "XlsAdapter/MetafileBlip.h"
#include "XlsAdapter/PictureMessages.h"
#include "platform/LittleEndian.h"

namespace tabulon {

namespace {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Start of image, then the marker of the next segment.
constexpr std::array<uint8_t, 3> kJpegSignature = {0xFF, 0xD8, 0xFF};
constexpr size_t kBitmapFileHeaderSize = 14;
constexpr size_t kPixelOffsetField = 10;

bool StartsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// A .bmp file: "BM", then a file header whose pixel offset is where the
// DIB behind it says its pixels begin. An offset anywhere else would make
// a reader take the colour table for pixels or read past the file.
bool IsBitmapFile(std::span<const uint8_t> bytes) {
  if (bytes.size() < kBitmapFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const std::optional<uint32_t> pixels = DibPixelOffset(bytes.subspan(kBitmapFileHeaderSize));
  return pixels && GetU32(bytes.data() + kPixelOffsetField) == kBitmapFileHeaderSize + *pixels;
}

std::vector<uint8_t> Copy(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

void FailPicture(const char* message) { throw EExcelException(message); }

TPictureFile PictureFileFromBlip(std::span<const uint8_t> bytes, TXlsImgTypes kind) {
  switch (kind) {
    case xli_Png:
      if (!StartsWith(bytes, kPngSignature)) FailPicture(PictureMessages::NotPng);
      return {Copy(bytes), TSheetPictureKind::Png};
    case xli_Jpeg:
      if (!StartsWith(bytes, kJpegSignature)) FailPicture(PictureMessages::NotJpeg);
      return {Copy(bytes), TSheetPictureKind::Jpeg};
    case xli_Bmp:
      if (!IsBitmapFile(bytes)) FailPicture(PictureMessages::BadBitmap);
      return {Copy(bytes), TSheetPictureKind::Bitmap};
    case xli_Emf:
      return {MetafileFromBlip(bytes, xli_Emf), TSheetPictureKind::Emf};
    case xli_Wmf:
      return {MetafileFromBlip(bytes, xli_Wmf), TSheetPictureKind::Wmf};
    case xli_Unknown:
      break;
  }
  return {Copy(bytes), TSheetPictureKind::Unknown};
}

size_t PictureFileSizeBound(std::span<const uint8_t> bytes, TXlsImgTypes kind) {
  if (kind == xli_Emf || kind == xli_Wmf) return MetafileSizeBound(bytes);
  return bytes.size();
}

}  // namespace tabulon
