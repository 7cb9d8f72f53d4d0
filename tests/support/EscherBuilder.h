// Builds OfficeArt ([MS-ODRAW]) drawing trees in memory: records with their
// headers, the image store with its BSE records and the images inside them,
// and the shapes of a sheet's drawing.
//
//   const Bytes group = DggContainer({Bse(kBlipPng, PngImage())});
//   const Bytes sheet = DgContainer({PictureShape(1025, 1, anchor, u"Logo")});
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "XlsAdapter/common/DrawingTypes.h"
#include "tests/support/ByteWriter.h"

namespace tabulon::testing {

// An atom: header (version 0) and data.
Bytes EscherAtom(uint16_t id, const Bytes& data, uint16_t instance = 0);
// A container (version 0xF) of the records given.
Bytes EscherContainer(uint16_t id, const std::vector<Bytes>& children, uint16_t instance = 0);

// The image types of a BSE record (byte 0).
inline constexpr uint8_t kBlipEmf = 2;
inline constexpr uint8_t kBlipWmf = 3;
inline constexpr uint8_t kBlipPict = 4;
inline constexpr uint8_t kBlipJpeg = 5;
inline constexpr uint8_t kBlipPng = 6;
inline constexpr uint8_t kBlipDib = 7;
inline constexpr uint8_t kBlipTiff = 0x11;
inline constexpr uint8_t kBlipCmykJpeg = 0x12;

// A BSE record holding `image` (for a metafile or a PICT: its 34-byte
// header and its data), with a name of `nameLength` bytes before the image
// record, and a second 16-byte identifier in that record when
// `secondIdentifier`. The image record is of the kind `Type` names, or of
// the kind `RecordType` names when that is set (as Excel for Mac stores a
// PICT under a BSE naming a Windows metafile).
struct TBseFields {
  uint8_t Type = kBlipPng;
  Bytes Image;
  uint8_t NameLength = 0;
  bool SecondIdentifier = false;
  uint8_t RecordType = 0;
};
Bytes Bse(const TBseFields& fields);
inline Bytes Bse(uint8_t type, const Bytes& image) { return Bse({.Type = type, .Image = image}); }

// Images: PNG and JPEG bytes with their signatures; a DIB (BITMAPINFOHEADER
// of `bitCount` bits, `colorsUsed` colours, `compression`) with its colour
// table, masks and 2 x 2 pixels; a metafile as the store keeps it (34-byte
// header with the sizes, compression 0 deflate or 0xFE none, then the
// data).
Bytes PngImage();
Bytes JpegImage();
Bytes DibImage(uint16_t bitCount, uint32_t colorsUsed = 0, uint32_t compression = 0);
// The same pixels behind a 12-byte BITMAPCOREHEADER.
Bytes CoreDibImage(uint16_t bitCount);
Bytes StoredMetafile(const Bytes& metafile, bool compress);
// A small EMF and a WMF (header and end record); a QuickDraw PICT
// (version 2: size, frame, version and header opcodes, end).
Bytes EmfBytes();
Bytes WmfBytes();
Bytes PictBytes();

// A shape property: id, flags (image reference, complex) and value; a
// complex property's data follows the entries (its value is then its size
// unless given).
struct TOptProperty {
  uint16_t Id = 0;
  bool Blip = false;
  bool Complex = false;
  uint32_t Value = 0;
  Bytes ComplexData{};
};
Bytes Opt(const std::vector<TOptProperty>& properties);
// The picture property (0x0104) referencing BSE `position` (1-based), and
// the shape name (0x0380) with its terminating zero.
TOptProperty PictureProperty(uint32_t position);
TOptProperty FillPictureProperty(uint32_t position);
TOptProperty NameProperty(std::u16string_view name);

Bytes Sp(uint32_t shapeId, uint32_t flags = 0x0A00);
Bytes ClientAnchor(const TClientAnchor& anchor);
Bytes ClientData();
Bytes ClientTextBox();

// A shape container: shape record, properties (when any), anchor, client
// data.
Bytes PictureShape(uint32_t shapeId, const std::vector<TOptProperty>& properties,
                   const TClientAnchor& anchor);
// A shape without properties (such as a note's box), with client data and
// a client text box.
Bytes TextShape(uint32_t shapeId, const TClientAnchor& anchor);
// A group: its own shape (with the group's anchor), then its members.
Bytes GroupShape(uint32_t shapeId, const TClientAnchor& anchor, const std::vector<Bytes>& members);

// The drawing group: drawing-group record and image store of the BSEs.
Bytes DggContainer(const std::vector<Bytes>& bses);
// A sheet's drawing: drawing record, patriarch group (with its own shape)
// holding the shapes, and `extra` records after the patriarch (such as a
// solver container).
Bytes DgContainer(const std::vector<Bytes>& shapes, const std::vector<Bytes>& extra = {});

// Where each client-data (0xF011) and client-text-box (0xF00D) record of a
// tree ends, in file order: a sheet's drawing is cut there, for the OBJ or
// TXO record of its object.
struct TClientRecordEnd {
  size_t Offset;
  uint16_t Type;
};
std::vector<TClientRecordEnd> ClientRecordEnds(const Bytes& tree);

// OBJ data with common object data of the given type and id; TXO data of
// an empty text.
Bytes ObjData(uint16_t objectType, uint16_t objectId);
Bytes TxoData();
// The pieces of a TXO record holding `text` (one byte a character unless
// `wide`): the record, then the CONTINUE data of its characters and of its
// formatting runs.
std::vector<Bytes> TxoWithText(std::u16string_view text, bool wide);

// The BIFF records of a sheet's drawing, as (id, data): the tree cut into
// MSODRAWING records after each client record, each followed by the OBJ
// record of its object (types from `objectTypes` in order, then pictures;
// ids 1, 2, ...) or by a TXO record.
std::vector<std::pair<uint16_t, Bytes>> SheetDrawingRecords(
    const Bytes& tree, const std::vector<uint16_t>& objectTypes = {});

// Pieces of `bytes` cut at the given positions.
std::vector<Bytes> Cut(const Bytes& bytes, const std::vector<size_t>& positions);

}  // namespace tabulon::testing
