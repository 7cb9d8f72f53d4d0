/*
 * Builds the workbook stream of MacPictureBook: globals with one sheet and a drawing group of
 * three BSEs, then a worksheet whose drawing has three picture shapes. The shapes reference BSEs 1
 * to 3 in order and are cut into MSODRAWING and OBJ records.
 */
#include "tests/support/MacPictureBook.h"

namespace tabulon::testing {

Bytes MacStoredPict() { return StoredMetafile(PictBytes(), true); }

TBiffStream MacPictureBook(const Bytes& wmf) {
  TBiffStream s;
  s.Bof(kBofGlobals).BoundSheet(u"Mac");
  // RecordType puts a PICT image record under BSEs typed WMF and EMF. The third BSE holds the
  // given WMF uncompressed.
  s.Record(0x00EB,
           DggContainer({Bse({.Type = kBlipWmf, .Image = MacStoredPict(), .RecordType = kBlipPict}),
                         Bse({.Type = kBlipEmf, .Image = MacStoredPict(), .RecordType = kBlipPict}),
                         Bse(kBlipWmf, StoredMetafile(wmf, false))}));
  s.Eof().Bof(kBofWorksheet);
  const Bytes tree = DgContainer(
      {PictureShape(1025, {PictureProperty(1), NameProperty(u"Logo")}, {.Col1 = 1, .Row1 = 1, .Col2 = 2, .Row2 = 2}),
       PictureShape(1026, {PictureProperty(2)}, {.Col1 = 4, .Row1 = 1, .Col2 = 5, .Row2 = 2}),
       PictureShape(1027, {PictureProperty(3), NameProperty(u"Map")}, {.Col1 = 1, .Row1 = 4, .Col2 = 2, .Row2 = 5})});
  for (const auto& [id, data] : SheetDrawingRecords(tree)) s.Record(id, data);
  s.Eof();
  return s;
}

}  // namespace tabulon::testing
