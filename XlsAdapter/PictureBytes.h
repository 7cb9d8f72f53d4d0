// A picture as an image file, made from its bytes as the workbook stores
// them. Nothing here links an image library, so this checks what it can
// without one and fails on what it can tell is broken, so that the import
// drops that one picture and goes on:
// - PNG and JPEG are kept as they are, once they begin with their
//   signatures;
// - a bitmap is kept as it is, once its 14-byte file header ("BM") points
//   at the pixels where its DIB header says they begin;
// - a metafile (EMF, WMF) becomes a file of its own (XlsAdapter/MetafileBlip.h);
// - an image of another kind (xli_Unknown) is kept as it is, as an Unknown
//   picture:
//   nothing reads it, and its cell shows that a picture is there.
// Every failure raises EExcelException with a text of
// XlsAdapter/PictureMessages.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "XlsAdapter/common/DrawingTypes.h"
#include "SheetSource/SheetPicture.h"

namespace tabulon {

struct TPictureFile {
  std::vector<uint8_t> Bytes;
  TSheetPictureKind Kind = TSheetPictureKind::Png;
};

// The image file and its kind from the bytes and kind that the
// access layer's GetPicture yields.
TPictureFile PictureFileFromBlip(std::span<const uint8_t> bytes, TXlsImgTypes kind);

// The most bytes PictureFileFromBlip makes of these bytes, whether it
// succeeds or fails: what making the file costs.
size_t PictureFileSizeBound(std::span<const uint8_t> bytes, TXlsImgTypes kind);

// The most bytes of pictures one sheet's import reads and makes: the bytes
// GetPicture gives and PictureFileSizeBound of them, added up over the
// sheet's pictures in order. A small file can show one large image in
// thousands of places, and each cell picture keeps a file of its own:
// a picture that would take the sum past this is dropped, with every
// picture after it.
inline constexpr size_t kMaxSheetPictureBytes = size_t{256} << 20;

}  // namespace tabulon
