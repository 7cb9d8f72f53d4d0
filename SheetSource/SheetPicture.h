// A picture of a sheet as a sheet source gives it: a file of a kind an
// image reader knows, and where it lies on the sheet.
#pragma once

#include <cstdint>
#include <vector>

namespace tabulon {

// Unknown: an image no reader here draws; its bytes are as the source
// stores them, and its cell shows that a picture is there.
enum class TSheetPictureKind : uint8_t { Jpeg, Png, Bitmap, Emf, Wmf, Unknown };

// The first and last column and row a picture covers (counted from 1) and
// the offsets of its corners inside them: Dx in 1/1024 of the column's
// width, Dy in 1/256 of the row's height. Flag: how the picture moves with
// its cells, as the source tells it (0 when it does not).
struct TPictureAnchor {
  int32_t Col1 = 0;
  int32_t Dx1 = 0;
  int32_t Row1 = 0;
  int32_t Dy1 = 0;
  int32_t Col2 = 0;
  int32_t Dx2 = 0;
  int32_t Row2 = 0;
  int32_t Dy2 = 0;
  int32_t Flag = 0;

  bool operator==(const TPictureAnchor&) const = default;
};

struct TSheetPicture {
  TSheetPictureKind Kind = TSheetPictureKind::Unknown;
  // The image file: PNG, JPEG, a .bmp file (with its 14-byte file header),
  // an EMF, a WMF with its placeable header.
  std::vector<uint8_t> Bytes;
  TPictureAnchor Anchor;
};

}  // namespace tabulon
