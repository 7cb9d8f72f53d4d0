// A metafile picture as a file of its own. The drawing's image store keeps
// a metafile (EMF, WMF) behind a 34-byte header ([MS-ODRAW]
// OfficeArtMetafileHeader): its uncompressed size (u32), its bounds (four
// signed 32-bit values: left, top, right, bottom), its size in EMUs (two
// signed 32-bit values), its stored size (u32), a compression byte (0:
// DEFLATE in a zlib stream; any other value: stored as it is) and a filter
// byte. The file is the data, inflated when compressed; a WMF gets in
// front the 22-byte placeable header ([MS-WMF] META_PLACEABLE) that image
// readers expect, made from the bounds of the metafile header.
//
// Inflating is bounded: never beyond the size the header declares, nor
// beyond kMaxMetafileSize. Failures raise EExcelException with a text of
// XlsAdapter/PictureMessages.h: a header shorter than 34 bytes, a WMF whose
// placeable header would frame nothing (right <= left or bottom <= top), a
// truncated or corrupt stream, a stream longer than declared, a declared
// size beyond the cap that the stream goes past.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "XlsAdapter/common/DrawingTypes.h"

namespace tabulon {

inline constexpr size_t kMetafileHeaderSize = 34;
inline constexpr size_t kWmfPlaceableHeaderSize = 22;
// The most bytes a compressed metafile inflates to, whatever its header
// declares.
inline constexpr size_t kMaxMetafileSize = size_t{64} << 20;

// The metafile's file from its bytes in the image store (the metafile
// header, then the data). `kind` must be xli_Emf or xli_Wmf.
std::vector<uint8_t> MetafileFromBlip(std::span<const uint8_t> bytes, TXlsImgTypes kind);

// The most bytes MetafileFromBlip makes of these bytes, whether it succeeds
// or fails on the way: a compressed metafile inflates to at most the size
// its header declares, capped at kMaxMetafileSize; a stored one is copied.
// A WMF's placeable header is counted in.
size_t MetafileSizeBound(std::span<const uint8_t> bytes);

// The placeable header of a WMF framed by these bounds: the key
// 0x9AC6CDD7, handle 0, the bounding box as the low 16 bits of each bound,
// 96 units per inch, 0, and the checksum: the exclusive or of the ten
// 16-bit words before it.
std::vector<uint8_t> WmfPlaceableHeader(int32_t left, int32_t top, int32_t right, int32_t bottom);

}  // namespace tabulon
