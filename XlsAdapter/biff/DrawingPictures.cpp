#include "XlsAdapter/biff/DrawingPictures.h"

#include "XlsAdapter/biff/EscherBStoreRecords.h"
#include "XlsAdapter/biff/EscherErrors.h"
#include "platform/LittleEndian.h"

namespace tabulon {

namespace {

constexpr size_t kNameLengthOffset = 33;
constexpr size_t kIdentifierSize = 16;
constexpr size_t kMetafileHeaderSize = 34;
constexpr size_t kBitmapFileHeaderSize = 14;

bool HasTagByte(TXlsImgTypes aKind) {
  return aKind == xli_Jpeg || aKind == xli_Png || aKind == xli_Bmp;
}

bool IsMetafile(TXlsImgTypes aKind) { return aKind == xli_Emf || aKind == xli_Wmf; }

// The colour table: entries of 3 bytes behind a 12-byte core header, of 4
// behind the others; as many as the header says, or 2^bits up to 8 bits.
uint64_t ColorTableSize(uint32_t aHeaderSize, uint16_t aBitCount, uint32_t aColorsUsed) {
  uint64_t colors = aColorsUsed;
  if (colors == 0 && aBitCount >= 1 && aBitCount <= 8) colors = uint64_t{1} << aBitCount;
  return colors * (aHeaderSize == 12 ? 3 : 4);
}

// Colour masks that follow a 40-byte header with BI_BITFIELDS (3) or
// BI_ALPHABITFIELDS (6); the later headers hold them inside.
uint64_t MaskSize(uint32_t aHeaderSize, uint32_t aCompression) {
  if (aHeaderSize != 40) return 0;
  return aCompression == 3 ? 12 : aCompression == 6 ? 16 : 0;
}

// Whether an image record of this type ([MS-ODRAW] msofbtBlip*) holds an
// image of this kind.
bool RecordHoldsKind(uint16_t aRecordType, TXlsImgTypes aKind) {
  switch (aKind) {
    case xli_Emf: return aRecordType == 0xF01A;
    case xli_Wmf: return aRecordType == 0xF01B;
    case xli_Jpeg: return aRecordType == 0xF01D || aRecordType == 0xF02A;  // RGB or CMYK
    case xli_Png: return aRecordType == 0xF01E;
    case xli_Bmp: return aRecordType == 0xF01F;
    case xli_Unknown: break;
  }
  return true;
}

[[noreturn]] void FailPicture() { FailEscher(EscherMessages::ProcessingError); }

}  // namespace

TXlsImgTypes BlipKind(uint8_t aWinBlipType) {
  switch (aWinBlipType) {
    case 2: return xli_Emf;
    case 3: return xli_Wmf;
    case 5: return xli_Jpeg;
    case 6: return xli_Png;
    case 7: return xli_Bmp;
    default: return xli_Unknown;
  }
}

std::optional<TBlipImage> LocateBlipImage(std::span<const uint8_t> aBseData) {
  if (aBseData.size() < TEscherBSERecord::kFixedSize) return std::nullopt;
  const size_t blip = TEscherBSERecord::kFixedSize + aBseData[kNameLengthOffset];
  if (blip + 8 > aBseData.size()) return std::nullopt;
  const uint16_t instance = GetU16(aBseData.data() + blip) >> 4;
  const uint16_t recordType = GetU16(aBseData.data() + blip + 2);
  TXlsImgTypes kind = BlipKind(aBseData[0]);
  if (!RecordHoldsKind(recordType, kind)) kind = xli_Unknown;
  const size_t identifiers = (instance & 1) != 0 ? 2 * kIdentifierSize : kIdentifierSize;
  const size_t image = blip + 8 + identifiers + (HasTagByte(kind) ? 1 : 0);
  const size_t needed = image + (IsMetafile(kind) ? kMetafileHeaderSize : 0);
  if (needed > aBseData.size()) return std::nullopt;
  return TBlipImage{kind, image};
}

std::optional<uint32_t> DibPixelOffset(std::span<const uint8_t> aDib) {
  if (aDib.size() < 4) return std::nullopt;
  const uint32_t headerSize = GetU32(aDib.data());
  if (headerSize > aDib.size() || (headerSize != 12 && headerSize < 16)) return std::nullopt;
  uint16_t bitCount;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  if (headerSize == 12) {  // BITMAPCOREHEADER
    bitCount = GetU16(aDib.data() + 10);
  } else {  // BITMAPINFOHEADER and its longer forms
    bitCount = GetU16(aDib.data() + 14);
    if (headerSize >= 20) compression = GetU32(aDib.data() + 16);
    if (headerSize >= 36) colorsUsed = GetU32(aDib.data() + 32);
  }
  const uint64_t offset = uint64_t{headerSize} + ColorTableSize(headerSize, bitCount, colorsUsed) +
                          MaskSize(headerSize, compression);
  if (offset > aDib.size()) return std::nullopt;
  return static_cast<uint32_t>(offset);
}

TXlsImgTypes ReadBlipImage(const TEscherBSERecord& aBse, std::vector<uint8_t>& aStream) {
  const std::span<const uint8_t> data(aBse.Data());
  const std::optional<TBlipImage> blip = LocateBlipImage(data);
  if (!blip) FailPicture();
  const TXlsImgTypes kind = blip->Kind;
  const std::span<const uint8_t> image = data.subspan(blip->Offset);
  if (kind == xli_Bmp) {
    // A .bmp file is the DIB behind a file header that gives the file's
    // size and where its pixels start.
    const std::optional<uint32_t> pixels = DibPixelOffset(image);
    if (!pixels) FailPicture();
    uint8_t header[kBitmapFileHeaderSize] = {'B', 'M'};
    SetU32(header + 2, static_cast<uint32_t>(kBitmapFileHeaderSize + image.size()));
    SetU32(header + 10, static_cast<uint32_t>(kBitmapFileHeaderSize + *pixels));
    aStream.insert(aStream.end(), header, header + kBitmapFileHeaderSize);
  }
  aStream.insert(aStream.end(), image.begin(), image.end());
  return kind;
}

}  // namespace tabulon
