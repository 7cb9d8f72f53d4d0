/*
 * Serializes OfficeArt records into byte vectors with TByteWriter. Every record is an 8-byte
 * header (version and instance, id, data length) followed by its data. Builders nest: BSE entries
 * wrap an image record, shape builders feed DgContainer, and BSEs feed DggContainer.
 * SheetDrawingRecords then walks a finished tree for its client records and splits it into
 * MSODRAWING, OBJ and TXO record data. Cut splits any bytes into CONTINUE pieces.
 */
#include "tests/support/EscherBuilder.h"

#include <zlib.h>

#include <stdexcept>

namespace tabulon::testing {

namespace {

// Instance is the image record's instance with one identifier. Tag says whether one 0xFF byte
// follows the identifiers in the image record's data.
struct TBlipRecordKind {
  uint16_t Id;
  uint16_t Instance;  // with one identifier; + 1 with two
  bool Tag;
};

// Any type not listed, kBlipTiff included, takes the default row.
TBlipRecordKind BlipRecordKind(uint8_t type) {
  switch (type) {
    case kBlipEmf: return {0xF01A, 0x3D4, false};
    case kBlipWmf: return {0xF01B, 0x216, false};
    case kBlipPict: return {0xF01C, 0x542, false};
    case kBlipJpeg: return {0xF01D, 0x46A, true};
    case kBlipPng: return {0xF01E, 0x6E0, true};
    case kBlipDib: return {0xF01F, 0x7A8, true};
    case kBlipCmykJpeg: return {0xF02A, 0x6E2, true};
    default: return {0xF029, 0x6E4, true};  // TIFF
  }
}

// The first identifier is filled with 0x11 and the second with 0x22, so the two can be told apart.
Bytes Identifier(uint8_t fill) { return Bytes(16, fill); }

Bytes Pixels(uint16_t bitCount) {
  // Each row holds two pixels rounded up to whole 4-byte words. At 1 bit that is (2 + 31) / 32 * 4
  // = 4 bytes; at 24 bits it is (48 + 31) / 32 * 4 = 8 bytes. Two rows are returned.
  const size_t rowBytes = (2u * bitCount + 31) / 32 * 4;
  return Bytes(2 * rowBytes, 0xAB);
}

size_t PaletteEntries(uint16_t bitCount, uint32_t colorsUsed) {
  // A nonzero colorsUsed wins. Otherwise 1 to 8 bits give 2^bitCount entries (8 bits give 256),
  // and higher depths have no table.
  if (colorsUsed != 0) return colorsUsed;
  return bitCount >= 1 && bitCount <= 8 ? size_t{1} << bitCount : 0;
}

}  // namespace

Bytes EscherAtom(uint16_t id, const Bytes& data, uint16_t instance) {
  // The low nibble of the first field is the version, 0 for an atom, and the instance sits above
  // it. The cast keeps only 12 bits of instance.
  return TByteWriter().U16(static_cast<uint16_t>(instance << 4)).U16(id)
      .U32(static_cast<uint32_t>(data.size())).Raw(data).Take();
}

Bytes EscherContainer(uint16_t id, const std::vector<Bytes>& children, uint16_t instance) {
  TByteWriter data;
  for (const Bytes& child : children) data.Raw(child);
  // Version 0xF marks a container. Its length is the total size of the children, headers included.
  return TByteWriter().U16(static_cast<uint16_t>((instance << 4) | 0xF)).U16(id)
      .U32(static_cast<uint32_t>(data.Size())).Raw(data.Data()).Take();
}

Bytes Bse(const TBseFields& fields) {
  // A RecordType of 0 means the image record matches Type.
  const uint8_t recordType = fields.RecordType != 0 ? fields.RecordType : fields.Type;
  const TBlipRecordKind kind = BlipRecordKind(recordType);
  TByteWriter blipData;
  blipData.Raw(Identifier(0x11));
  if (fields.SecondIdentifier) blipData.Raw(Identifier(0x22));
  if (kind.Tag) blipData.U8(0xFF);
  blipData.Raw(fields.Image);
  // A second identifier raises the image record's instance by one.
  const Bytes blip = EscherAtom(kind.Id, blipData.Data(),
                                static_cast<uint16_t>(kind.Instance + (fields.SecondIdentifier ? 1 : 0)));
  // Byte 1, the type for Macintosh, names the kind the record holds.
  const Bytes data = TByteWriter().U8(fields.Type).U8(recordType).Raw(Identifier(0x11))
                         .U16(0x00FF).U32(static_cast<uint32_t>(blip.size())).U32(1).U32(0)
                         .U8(0).U8(fields.NameLength).U8(0).U8(0)
                         .Fill(fields.NameLength, 'n').Raw(blip).Take();
  // The BSE data holds both type bytes, the identifier, the image record's full size with its
  // 8-byte header, the name length and name bytes, and then the image record itself. The BSE's
  // instance is Type.
  return EscherAtom(0xF007, data, fields.Type);
}

Bytes PngImage() {
  // The length is written little-endian as 0x0D000000, so its bytes read big-endian as 13, the
  // IHDR data size. The 17 filler bytes are those 13 plus a 4-byte CRC.
  return TByteWriter().Raw({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}).U32(0x0D000000)
      .Raw({'I', 'H', 'D', 'R'}).Fill(17, 1).Take();
}

Bytes JpegImage() {
  // The APP0 length 0x0010 = 16 covers itself (2 bytes), "JFIF\0" (5) and the 9 filler bytes. The
  // image then ends with FF D9.
  return TByteWriter().Raw({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0})
      .Fill(9, 1).Raw({0xFF, 0xD9}).Take();
}

Bytes DibImage(uint16_t bitCount, uint32_t colorsUsed, uint32_t compression) {
  TByteWriter out;
  // The fields are: a 40-byte header, 2 x 2 pixels, one plane, the depth, the compression, the
  // image size (the pixel bytes), two resolution fields, the colour count and 0.
  out.U32(40).U32(2).U32(2).U16(1).U16(bitCount).U32(compression)
      .U32(static_cast<uint32_t>(Pixels(bitCount).size())).U32(2835).U32(2835).U32(colorsUsed).U32(0);
  out.Fill(4 * PaletteEntries(bitCount, colorsUsed), 0x40);
  // Compression 3 adds three 32-bit masks between the colour table and the pixels.
  if (compression == 3) out.U32(0xF800).U32(0x07E0).U32(0x001F);
  return out.Raw(Pixels(bitCount)).Take();
}

Bytes CoreDibImage(uint16_t bitCount) {
  TByteWriter out;
  // The core header uses 16-bit sizes, and its colour entries are 3 bytes each instead of 4.
  out.U32(12).U16(2).U16(2).U16(1).U16(bitCount);
  out.Fill(3 * PaletteEntries(bitCount, 0), 0x40);
  return out.Raw(Pixels(bitCount)).Take();
}

Bytes StoredMetafile(const Bytes& metafile, bool compress) {
  Bytes stored = metafile;
  if (compress) {
    // compressBound sizes the buffer. compress2 writes the real compressed length back into
    // `size`, and the buffer is then shrunk to it.
    uLongf size = compressBound(static_cast<uLong>(metafile.size()));
    stored.resize(size);
    if (compress2(stored.data(), &size, metafile.data(), static_cast<uLong>(metafile.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
      throw std::runtime_error("compress2 failed");
    }
    stored.resize(size);
  }
  // The header is 4 + 16 + 8 + 4 + 1 + 1 = 34 bytes. The first field is the uncompressed size, and
  // the later size field is the stored, possibly deflated, length.
  return TByteWriter().U32(static_cast<uint32_t>(metafile.size()))
      .U32(0).U32(0).U32(100).U32(50)          // bounds
      .U32(1270000).U32(635000)                // size in EMUs
      .U32(static_cast<uint32_t>(stored.size())).U8(compress ? 0x00 : 0xFE).U8(0xFE)
      .Raw(stored).Take();
}

Bytes EmfBytes() {
  TByteWriter out;
  // The file size field 88 + 20 counts the 88-byte header record plus the 20-byte end record.
  out.U32(1).U32(88).U32(0).U32(0).U32(99).U32(49)   // EMR_HEADER, bounds
      .U32(0).U32(0).U32(2645).U32(1322)             // frame (0.01 mm)
      .U32(0x464D4520).U32(0x00010000).U32(88 + 20).U32(2).U16(1).U16(0)
      .U32(0).U32(0).U32(0).U32(1920).U32(1080).U32(508).U32(286);
  out.U32(14).U32(20).U32(0).U32(16).U32(20);         // EMR_EOF
  return out.Take();
}

Bytes WmfBytes() {
  // The header is 9 words, or 18 bytes. The file size is 12 words: 9 for the header plus 3 for the
  // 6-byte end record, whose size field is also 3.
  return TByteWriter().U16(1).U16(9).U16(0x0300).U32(12).U16(0).U32(3).U16(0)
      .U32(3).U16(0x0000).Take();  // META_EOF
}

// The size 0x2A = 42 counts every byte: 2 + 8 + 4 + 6 + 20 + 2.
Bytes PictBytes() {
  // Big-endian, as QuickDraw writes it.
  return TByteWriter().Raw({0x00, 0x2A})                     // size (low 16 bits)
      .Raw({0x00, 0x00, 0x00, 0x00, 0x00, 0x32, 0x00, 0x64})  // frame 0,0 to 50,100
      .Raw({0x00, 0x11, 0x02, 0xFF})                           // version 2
      .Raw({0x0C, 0x00, 0xFF, 0xFE, 0x00, 0x00}).Fill(20)      // header
      .Raw({0x00, 0xFF})                                       // end
      .Take();
}

Bytes Opt(const std::vector<TOptProperty>& properties) {
  // All fixed 6-byte entries come first, and then the complex data of every property, in property
  // order.
  TByteWriter entries;
  TByteWriter complexData;
  for (const TOptProperty& p : properties) {
    const uint16_t opid = static_cast<uint16_t>(p.Id | (p.Blip ? 0x4000 : 0) | (p.Complex ? 0x8000 : 0));
    const uint32_t value =
        p.Complex && p.Value == 0 ? static_cast<uint32_t>(p.ComplexData.size()) : p.Value;
    entries.U16(opid).U32(value);
    complexData.Raw(p.ComplexData);
  }
  entries.Raw(complexData.Data());
  // The record's instance is the number of properties.
  return EscherAtom(0xF00B, entries.Data(), static_cast<uint16_t>(properties.size()));
}

TOptProperty PictureProperty(uint32_t position) {
  // The Blip flag makes the written id 0x4104. Positions count BSEs from 1.
  return {.Id = 0x0104, .Blip = true, .Value = position};
}

TOptProperty FillPictureProperty(uint32_t position) {
  return {.Id = 0x0186, .Blip = true, .Value = position};
}

TOptProperty NameProperty(std::u16string_view name) {
  // The name is UTF-16 plus a zero unit, so "Logo" gives 10 bytes, and that becomes the value.
  return {.Id = 0x0380, .Complex = true,
          .ComplexData = TByteWriter().Chars16(name).U16(0).Take()};
}

Bytes Sp(uint32_t shapeId, uint32_t flags) {
  return EscherAtom(0xF00A, TByteWriter().U32(shapeId).U32(flags).Take(), 75);
}

Bytes ClientAnchor(const TClientAnchor& a) {
  // Nine 16-bit fields in this order, 18 bytes in all.
  return EscherAtom(0xF010, TByteWriter().U16(a.Flag).U16(a.Col1).U16(a.Dx1).U16(a.Row1)
                                .U16(a.Dy1).U16(a.Col2).U16(a.Dx2).U16(a.Row2).U16(a.Dy2).Take());
}

Bytes ClientData() { return EscherAtom(0xF011, {}); }

Bytes ClientTextBox() { return EscherAtom(0xF00D, {}); }

Bytes PictureShape(uint32_t shapeId, const std::vector<TOptProperty>& properties,
                   const TClientAnchor& anchor) {
  // The order is shape record, properties only when there are any, anchor, then client data.
  std::vector<Bytes> children{Sp(shapeId)};
  if (!properties.empty()) children.push_back(Opt(properties));
  children.push_back(ClientAnchor(anchor));
  children.push_back(ClientData());
  return EscherContainer(0xF004, children);
}

Bytes TextShape(uint32_t shapeId, const TClientAnchor& anchor) {
  return EscherContainer(0xF004, {Sp(shapeId, 0x0A00), ClientAnchor(anchor), ClientData(),
                                  ClientTextBox()});
}

Bytes GroupShape(uint32_t shapeId, const TClientAnchor& anchor, const std::vector<Bytes>& members) {
  // The group's first child is a shape container for the group itself, holding a 16-byte all-zero
  // 0xF009 atom. The member shapes follow it.
  std::vector<Bytes> children{EscherContainer(
      0xF004, {EscherAtom(0xF009, Bytes(16, 0)), Sp(shapeId, 0x0201), ClientAnchor(anchor),
               ClientData()})};
  children.insert(children.end(), members.begin(), members.end());
  return EscherContainer(0xF003, children);
}

Bytes DggContainer(const std::vector<Bytes>& bses) {
  std::vector<Bytes> children{
      EscherAtom(0xF006, TByteWriter().U32(2050).U32(2).U32(2).U32(1).U32(1).U32(2).Take())};
  if (!bses.empty()) {
    // The image store's instance is its number of BSEs. With no BSEs the store is left out.
    children.push_back(EscherContainer(0xF001, bses, static_cast<uint16_t>(bses.size())));
  }
  return EscherContainer(0xF000, children);
}

Bytes DgContainer(const std::vector<Bytes>& shapes, const std::vector<Bytes>& extra) {
  std::vector<Bytes> patriarch{EscherContainer(
      0xF004, {EscherAtom(0xF009, Bytes(16, 0)), Sp(1024, 0x0005)})};
  patriarch.insert(patriarch.end(), shapes.begin(), shapes.end());
  std::vector<Bytes> children{
      EscherAtom(0xF008, TByteWriter().U32(static_cast<uint32_t>(shapes.size() + 1)).U32(1025 + shapes.size()).Take(), 1),
      EscherContainer(0xF003, patriarch)};
  children.insert(children.end(), extra.begin(), extra.end());
  return EscherContainer(0xF002, children);
}

namespace {
void FindClientRecordEnds(const Bytes& tree, size_t from, size_t to,
                          std::vector<TClientRecordEnd>& ends) {
  // A tail shorter than a header is ignored. Lengths are little-endian, and offsets stay absolute
  // in `tree`, so a container's children are searched within [from + 8, end).
  while (from + 8 <= to) {
    const uint16_t pre = static_cast<uint16_t>(tree[from] | (tree[from + 1] << 8));
    const uint16_t id = static_cast<uint16_t>(tree[from + 2] | (tree[from + 3] << 8));
    const size_t length = tree[from + 4] | (tree[from + 5] << 8) | (tree[from + 6] << 16) |
                          (size_t{tree[from + 7]} << 24);
    const size_t end = from + 8 + length;
    if ((pre & 0xF) == 0xF) {
      FindClientRecordEnds(tree, from + 8, end, ends);
    } else if (id == 0xF011 || id == 0xF00D) {
      // The offset just past the client record is where the MSODRAWING piece is cut.
      ends.push_back({end, id});
    }
    from = end;
  }
}
}  // namespace

std::vector<TClientRecordEnd> ClientRecordEnds(const Bytes& tree) {
  std::vector<TClientRecordEnd> ends;
  FindClientRecordEnds(tree, 0, tree.size(), ends);
  return ends;
}

Bytes ObjData(uint16_t objectType, uint16_t objectId) {
  // Common object data (type 0x15, 18 bytes), then the end sub-record.
  return TByteWriter().U16(0x15).U16(0x12).U16(objectType).U16(objectId).U16(0x6011).Fill(12)
      .U16(0).U16(0).Take();
}

Bytes TxoData() { return TByteWriter().U16(0x0212).U16(0).Fill(6).U16(0).U16(0).U32(0).Take(); }

std::vector<Bytes> TxoWithText(std::u16string_view text, bool wide) {
  // The fields after the 6 zero bytes are the character count and 16 bytes of formatting runs,
  // matching the 16-byte last piece.
  const Bytes txo = TByteWriter().U16(0x0212).U16(0).Fill(6).U16(static_cast<uint16_t>(text.size()))
                        .U16(16).U32(0).Take();
  TByteWriter chars;
  chars.U8(wide ? 1 : 0);
  // One flag byte precedes the characters. Narrow text keeps only each character's low byte.
  for (const char16_t c : text) wide ? chars.U16(c) : chars.U8(static_cast<uint8_t>(c));
  return {txo, chars.Take(), Bytes(16, 0)};
}

std::vector<std::pair<uint16_t, Bytes>> SheetDrawingRecords(
    const Bytes& tree, const std::vector<uint16_t>& objectTypes) {
  std::vector<std::pair<uint16_t, Bytes>> records;
  size_t from = 0;
  uint16_t objects = 0;
  // Each MSODRAWING runs from the previous cut to the end of the next client record.
  for (const TClientRecordEnd& end : ClientRecordEnds(tree)) {
    records.emplace_back(0x00EC, Bytes(tree.begin() + static_cast<std::ptrdiff_t>(from),
                                       tree.begin() + static_cast<std::ptrdiff_t>(end.Offset)));
    from = end.Offset;
    if (end.Type == 0xF00D) {
      records.emplace_back(0x01B6, TxoData());
    } else {
      // Objects past objectTypes get type 8. Ids count OBJ records from 1, and TXO records take no
      // id.
      const uint16_t type = objects < objectTypes.size() ? objectTypes[objects] : 8;
      ++objects;
      records.emplace_back(0x005D, ObjData(type, objects));
    }
  }
  // Bytes after the last client record form a final MSODRAWING. A tree without client records
  // still yields one record holding all of it.
  if (from < tree.size() || records.empty()) {
    records.emplace_back(0x00EC, Bytes(tree.begin() + static_cast<std::ptrdiff_t>(from), tree.end()));
  }
  return records;
}

std::vector<Bytes> Cut(const Bytes& bytes, const std::vector<size_t>& positions) {
  std::vector<Bytes> pieces;
  size_t from = 0;
  for (const size_t to : positions) {
    // Positions must not decrease and must not pass the end. n positions give n + 1 pieces, so {3}
    // on 10 bytes gives 3 and 7.
    if (to < from || to > bytes.size()) throw std::out_of_range("cut position");
    pieces.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                        bytes.begin() + static_cast<std::ptrdiff_t>(to));
    from = to;
  }
  pieces.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end());
  return pieces;
}

}  // namespace tabulon::testing
