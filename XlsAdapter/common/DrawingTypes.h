// The types in which a sheet's pictures leave the workbook model: where a
// picture sits on the sheet, and what kind of image its bytes are.
#pragma once

#include <cstdint>

namespace tabulon {

// A picture's placement as an OfficeArt client anchor stores it: the first
// and last cell it covers and the offsets of its corners inside them
// (columns in 1/1024 of the cell's width, rows in 1/256 of its height).
// Rows and columns are 0-based in the workbook model.
struct TClientAnchor {
  uint16_t Flag = 0;
  uint16_t Col1 = 0;
  uint16_t Dx1 = 0;
  uint16_t Row1 = 0;
  uint16_t Dy1 = 0;
  uint16_t Col2 = 0;
  uint16_t Dx2 = 0;
  uint16_t Row2 = 0;
  uint16_t Dy2 = 0;

  bool operator==(const TClientAnchor&) const = default;
};

// The kind of a picture's image bytes.
enum TXlsImgTypes : uint8_t { xli_Emf, xli_Wmf, xli_Jpeg, xli_Png, xli_Bmp, xli_Unknown };

}  // namespace tabulon
