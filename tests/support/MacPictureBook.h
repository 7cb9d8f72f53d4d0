// A workbook saved as Excel for Mac saves some pictures: QuickDraw PICT
// images in image-store entries that name a Windows metafile, beside a WMF
// stored as it should be.
//
// Sheet "Mac", pictures in this order:
//   1. "Logo": a PICT under an entry naming WMF, over B2:C3;
//   2. a PICT under an entry naming EMF, over E2:F3;
//   3. "Map": a WMF under an entry naming WMF, over B5:C6 (`wmf`, without a
//      placeable header, stored uncompressed).
#pragma once

#include "tests/support/BiffBuilder.h"
#include "tests/support/EscherBuilder.h"

namespace tabulon::testing {

TBiffStream MacPictureBook(const Bytes& wmf = WmfBytes());

// The PICT of pictures 1 and 2 as the image record stores it: 34-byte
// metafile header, then PictBytes() deflated.
Bytes MacStoredPict();

}  // namespace tabulon::testing
