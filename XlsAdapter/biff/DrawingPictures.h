// Reading a stored image out of its BSE record, as the bytes of an image
// file: PNG and JPEG as stored, a DIB behind the 14-byte file header that
// makes it a .bmp file, a metafile (EMF, WMF) with the 34-byte metafile
// header that precedes its data in the store (the data may be compressed;
// the grid import turns it into a picture), any other image (PICT, TIFF,
// an image record of another kind than its BSE names) as stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "XlsAdapter/common/DrawingTypes.h"

namespace tabulon {

class TEscherBSERecord;

// The kind of an image by its BSE record's image type for Windows.
TXlsImgTypes BlipKind(uint8_t aWinBlipType);

// Where a stored image begins in its BSE record's data, and its kind.
struct TBlipImage {
  TXlsImgTypes Kind;
  size_t Offset;
};

// The image of a BSE record's data, per [MS-ODRAW]: it begins after the
// 36 fixed bytes, the name (its length at byte 33), the embedded image
// record's 8-byte header, its identifier (a second 16-byte one when the
// record's instance is odd: 0x3D5 EMF, 0x217 WMF, 0x543 PICT, 0x46B and
// 0x6E3 JPEG, 0x6E1 PNG, 0x7A9 DIB, 0x6E5 TIFF) and, for JPEG, PNG and DIB,
// one tag byte.
// The kind is the one byte 0 names, when the image record is of that kind
// (0xF01A EMF, 0xF01B WMF, 0xF01D or 0xF02A JPEG, 0xF01E PNG, 0xF01F DIB);
// otherwise xli_Unknown, whose bytes are the image record's data after its
// identifiers, as stored. Excel for Mac names a Windows metafile in byte 0
// and stores a QuickDraw PICT (0xF01C): read as the metafile it is not,
// its bytes would reach the metafile readers behind a metafile's header.
// None when the data is too short for the image record's header and
// identifiers, its tag byte or, for a metafile, its 34-byte header.
std::optional<TBlipImage> LocateBlipImage(std::span<const uint8_t> aBseData);

// Offset of the pixels in a DIB: its header, colour table and colour masks.
// None when the bytes do not start with a DIB header whose parts lie
// inside them.
std::optional<uint32_t> DibPixelOffset(std::span<const uint8_t> aDib);

// Appends the image's bytes to `aStream` and returns its kind. Fails with
// "Error processing Escher record" when the record does not hold a
// readable image.
TXlsImgTypes ReadBlipImage(const TEscherBSERecord& aBse, std::vector<uint8_t>& aStream);

}  // namespace tabulon
