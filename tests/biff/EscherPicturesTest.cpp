// The pictures of a sheet's drawing: which shapes they are and in what
// order, their anchors, rows and names, and their image bytes by kind.
#include <gtest/gtest.h>

#include "XlsAdapter/biff/DrawingPictures.h"
#include "XlsAdapter/biff/EscherBStoreRecords.h"
#include "XlsAdapter/biff/EscherOptRecord.h"
#include "platform/LittleEndian.h"
#include "tests/biff/BiffTestUtil.h"
#include "tests/biff/EscherTestUtil.h"

namespace tabulon {
namespace {

using namespace testing;

// Column and row indices of an anchor whose Dx and Dy offsets are left at their defaults. Tests
// compare GetAnchor against it to show that an anchor comes back field for field as stored.
const TClientAnchor kAnchorB3D8{.Col1 = 1, .Row1 = 2, .Col2 = 3, .Row2 = 7};

// The image bytes of the only picture of a sheet whose image store holds
// `bse`.
std::pair<TXlsImgTypes, Bytes> ReadOnlyPicture(const Bytes& bse) {
  // The image store holds only `bse`, so PictureProperty(1) below refers to it. Store entries are
  // counted from 1, and the test of unresolved references shows that entry 0 gives no picture.
  const auto group = LoadGroup(DggContainer({bse}));
  // One picture shape, id 1025, with an empty anchor, so picture index 0 is this shape and nothing
  // else.
  const auto drawing = LoadSheet(group.get(), DgContainer({PictureShape(1025, {PictureProperty(1)}, {})}));
  Bytes bytes;
  // GetDrawingFromStream fills `bytes` and returns the kind. On an unreadable image it throws, and
  // callers wrap this helper in FailureOf to see the message.
  const TXlsImgTypes kind = drawing->GetDrawingFromStream(0, bytes);
  return {kind, bytes};
}

// A BSE record whose image record's instance is made odd: it then says
// that a second identifier follows the first.
Bytes WithOddInstance(Bytes bse) {
  // The image record starts after the BSE record's 8-byte header, its 36 fixed data bytes and the
  // name, whose length is data byte 33. For example, a name length of 12 puts the image record at
  // 8 + 36 + 12 = 56.
  const size_t blip = 8 + 36 + bse[8 + 33];
  // The first byte of an Escher header holds the 4 version bits and the lowest 4 instance bits.
  // OR-ing 0x10 sets the instance's lowest bit without touching its other bits.
  bse[blip] |= 0x10;
  return bse;
}

// A .bmp file of a DIB whose pixels start `pixelOffset` bytes into it.
Bytes BmpFile(const Bytes& dib, uint32_t pixelOffset) {
  // The 14-byte BMP file header is "BM", the file size (14 plus the DIB), 4 reserved zero bytes,
  // then the pixel offset from the file start. For an 8-bit DIB with 256 four-byte colours, that
  // offset is 14 + 40 + 1024 = 1078.
  return Concat({TByteWriter().U8('B').U8('M').U32(static_cast<uint32_t>(14 + dib.size())).U32(0)
                     .U32(14 + pixelOffset).Take(),
                 dib});
}

// Each expected BMP offset is header size plus colour table. A 16-bit DIB with masks adds 3 × 4 =
// 12, a 24-bit DIB with 2 used colours adds 8, and a 4-bit core header adds 16 three-byte entries,
// 48. Every other kind comes back as the stored bytes.
TEST(EscherPictures, ImageBytesByKind) {
  const Bytes emf = StoredMetafile(EmfBytes(), true);
  const Bytes wmf = StoredMetafile(WmfBytes(), false);
  const Bytes dib8 = DibImage(8);
  const Bytes dib24 = DibImage(24);
  const Bytes dib16 = DibImage(16, 0, 3);
  const Bytes dib8of3 = DibImage(8, 3);
  const Bytes dib24used = DibImage(24, 2);
  const Bytes core4 = CoreDibImage(4);
  // Forty bytes with no header of any known kind, so that the PICT case shows the bytes handed
  // back unchanged under xli_Unknown.
  const Bytes pict = Bytes(40, 0x50);
  const struct {
    const char* Label;
    TBseFields Fields;
    TXlsImgTypes Kind;
    Bytes Expected;
  } cases[] = {
      {"PNG", {.Type = kBlipPng, .Image = PngImage()}, xli_Png, PngImage()},
      {"JPEG", {.Type = kBlipJpeg, .Image = JpegImage()}, xli_Jpeg, JpegImage()},
      {"PNG after a name of 12 bytes", {.Type = kBlipPng, .Image = PngImage(), .NameLength = 12},
       xli_Png, PngImage()},
      {"JPEG with a second identifier",
       {.Type = kBlipJpeg, .Image = JpegImage(), .SecondIdentifier = true}, xli_Jpeg, JpegImage()},
      {"PNG with a name and a second identifier",
       {.Type = kBlipPng, .Image = PngImage(), .NameLength = 3, .SecondIdentifier = true},
       xli_Png, PngImage()},
      {"compressed EMF: metafile header, then the data as stored", {.Type = kBlipEmf, .Image = emf},
       xli_Emf, emf},
      {"EMF with a second identifier", {.Type = kBlipEmf, .Image = emf, .SecondIdentifier = true},
       xli_Emf, emf},
      {"uncompressed WMF", {.Type = kBlipWmf, .Image = wmf}, xli_Wmf, wmf},
      {"WMF with a name and a second identifier",
       {.Type = kBlipWmf, .Image = wmf, .NameLength = 7, .SecondIdentifier = true}, xli_Wmf, wmf},
      {"PICT", {.Type = kBlipPict, .Image = pict}, xli_Unknown, pict},
      {"DIB of 8 bits: 256 colours", {.Type = kBlipDib, .Image = dib8}, xli_Bmp,
       BmpFile(dib8, 40 + 1024)},
      {"DIB of 24 bits: no colour table", {.Type = kBlipDib, .Image = dib24}, xli_Bmp,
       BmpFile(dib24, 40)},
      {"DIB of 16 bits with colour masks", {.Type = kBlipDib, .Image = dib16}, xli_Bmp,
       BmpFile(dib16, 40 + 12)},
      {"DIB of 8 bits using 3 colours", {.Type = kBlipDib, .Image = dib8of3}, xli_Bmp,
       BmpFile(dib8of3, 40 + 12)},
      {"DIB of 24 bits with a colour table of 2", {.Type = kBlipDib, .Image = dib24used}, xli_Bmp,
       BmpFile(dib24used, 40 + 8)},
      {"DIB with a core header of 4 bits", {.Type = kBlipDib, .Image = core4}, xli_Bmp,
       BmpFile(core4, 12 + 48)},
      {"DIB with a second identifier", {.Type = kBlipDib, .Image = dib24, .SecondIdentifier = true},
       xli_Bmp, BmpFile(dib24, 40)},
  };
  // Each case builds a BSE from its fields and reads it through a one-picture sheet. The label
  // names the case that fails.
  for (const auto& c : cases) {
    const auto [kind, bytes] = ReadOnlyPicture(Bse(c.Fields));
    EXPECT_EQ(kind, c.Kind) << c.Label;
    EXPECT_EQ(bytes, c.Expected) << c.Label;
  }
}

// The kind is the one the BSE names only when its image record holds that
// kind; any other image is unknown, and its bytes are the record's data
// after its identifiers, as stored (a tag byte included). Excel for Mac
// names a Windows metafile and stores a QuickDraw PICT.
TEST(EscherPictures, AnImageRecordOfAnotherKindThanItsBseNamesIsUnknown) {
  const Bytes pict = StoredMetafile(PictBytes(), true);
  const Bytes wmf = StoredMetafile(WmfBytes(), false);
  const Bytes emf = StoredMetafile(EmfBytes(), false);
  // What follows the identifier of an image record with a tag byte.
  const auto tagged = [](const Bytes& image) { return Concat({Bytes{0xFF}, image}); };
  const struct {
    const char* Label;
    TBseFields Fields;
    TXlsImgTypes Kind;
    Bytes Expected;
  } cases[] = {
      {"PICT under a BSE naming EMF", {.Type = kBlipEmf, .Image = pict, .RecordType = kBlipPict},
       xli_Unknown, pict},
      {"PICT under a BSE naming WMF", {.Type = kBlipWmf, .Image = pict, .RecordType = kBlipPict},
       xli_Unknown, pict},
      {"PICT with a name and a second identifier under a BSE naming WMF",
       {.Type = kBlipWmf, .Image = pict, .NameLength = 5, .SecondIdentifier = true,
        .RecordType = kBlipPict},
       xli_Unknown, pict},
      // Too short for a metafile's header, which it does not have.
      {"PICT of 10 bytes under a BSE naming EMF",
       {.Type = kBlipEmf, .Image = Bytes(10, 0x50), .RecordType = kBlipPict}, xli_Unknown,
       Bytes(10, 0x50)},
      {"WMF under a BSE naming EMF", {.Type = kBlipEmf, .Image = wmf, .RecordType = kBlipWmf},
       xli_Unknown, wmf},
      {"EMF under a BSE naming WMF", {.Type = kBlipWmf, .Image = emf, .RecordType = kBlipEmf},
       xli_Unknown, emf},
      {"JPEG under a BSE naming PNG", {.Type = kBlipPng, .Image = JpegImage(), .RecordType = kBlipJpeg},
       xli_Unknown, tagged(JpegImage())},
      {"PNG under a BSE naming JPEG", {.Type = kBlipJpeg, .Image = PngImage(), .RecordType = kBlipPng},
       xli_Unknown, tagged(PngImage())},
      {"DIB under a BSE naming PNG", {.Type = kBlipPng, .Image = DibImage(24), .RecordType = kBlipDib},
       xli_Unknown, tagged(DibImage(24))},
      {"TIFF under a BSE naming DIB", {.Type = kBlipDib, .Image = Bytes(12, 0x49), .RecordType = kBlipTiff},
       xli_Unknown, tagged(Bytes(12, 0x49))},
      {"PNG under a BSE naming EMF", {.Type = kBlipEmf, .Image = PngImage(), .RecordType = kBlipPng},
       xli_Unknown, tagged(PngImage())},
      // The kinds that match.
      {"CMYK JPEG under a BSE naming JPEG",
       {.Type = kBlipJpeg, .Image = JpegImage(), .RecordType = kBlipCmykJpeg}, xli_Jpeg, JpegImage()},
      {"WMF under a BSE naming WMF", {.Type = kBlipWmf, .Image = wmf, .RecordType = kBlipWmf}, xli_Wmf,
       wmf},
      {"PICT under a BSE naming PICT", {.Type = kBlipPict, .Image = pict}, xli_Unknown, pict},
  };
  // A record kind that matches the BSE decodes normally. CMYK JPEG counts as JPEG, while PICT
  // stays unknown even under a PICT BSE.
  for (const auto& c : cases) {
    const auto [kind, bytes] = ReadOnlyPicture(Bse(c.Fields));
    EXPECT_EQ(kind, c.Kind) << c.Label;
    EXPECT_EQ(bytes, c.Expected) << c.Label;
  }
}

// Each case breaks one layer of the BSE or its image, and every one must fail with the single
// Escher processing message rather than read past the data.
TEST(EscherPictures, UnreadableImagesFailTheirPicture) {
  const Bytes png = Bse(kBlipPng, PngImage());
  // BSE data starts after its 8-byte header.
  auto bseWith = [&](size_t dataSize, uint8_t type, uint8_t nameLength) {
    // The data of a valid PNG BSE is the base. Its type byte 0 and name-length byte 33 are then
    // overwritten, and resize cuts the data or pads it with zeros.
    Bytes data = Bytes(png.begin() + 8, png.end());
    data[0] = type;
    data[33] = nameLength;
    data.resize(dataSize);
    // Wrapping the data again as a 0xF007 atom makes the record length agree with the cut data, so
    // only the inner layout is wrong.
    return EscherAtom(0xF007, data);
  };
  Bytes badDibHeader = DibImage(24);
  // A header size of 11 matches neither the 12-byte core header nor a 40-byte or larger info
  // header.
  SetU32(badDibHeader.data(), 11);
  Bytes dibTooManyColors = DibImage(8);
  // Offset 32 of a 40-byte info header is the count of used colours. At 0x40000000 four-byte
  // entries, the colour table reaches far past the image.
  SetU32(dibTooManyColors.data() + 32, 0x40000000);
  const struct {
    const char* Label;
    Bytes Bse;
  } cases[] = {
      {"BSE shorter than its 36 fixed bytes", bseWith(35, kBlipPng, 0)},
      {"name running past the record", bseWith(36 + 20, kBlipPng, 200)},
      {"image record header cut short", bseWith(36 + 7, kBlipPng, 0)},
      {"identifier cut short", bseWith(36 + 8 + 15, kBlipPng, 0)},
      {"tag byte missing", bseWith(36 + 8 + 16, kBlipPng, 0)},
      {"metafile header shorter than 34 bytes",
       Bse(kBlipEmf, Cut(StoredMetafile(EmfBytes(), true), {33})[0])},
      {"second identifier of a metafile past the record",
       WithOddInstance(Bse(kBlipWmf, Bytes(40, 0)))},
      {"DIB header of 11 bytes", Bse(kBlipDib, badDibHeader)},
      {"DIB header longer than the image", Bse(kBlipDib, Bytes{0x28, 0, 0, 0, 1, 2})},
      {"DIB colour table past the image", Bse(kBlipDib, dibTooManyColors)},
  };
  for (const auto& c : cases) {
    // With 36 + 7 bytes the 8-byte image header is cut. With 36 + 8 + 15 the 16-byte identifier is
    // cut, and 36 + 8 + 16 ends just before the tag byte.
    EXPECT_EQ(FailureOf([&] { ReadOnlyPicture(c.Bse); }), "Error processing Escher record") << c.Label;
  }
}

// An odd instance makes the reader skip 16 more bytes after the first identifier, for tagged and
// metafile kinds alike.
TEST(EscherPictures, TheImageRecordsInstanceTellsWhetherASecondIdentifierFollows) {
  // Built with one identifier, read as if the 16 bytes after it were the
  // second one.
  const Bytes padding(16, 0x33);
  const Bytes emf = StoredMetafile(EmfBytes(), false);
  const struct {
    uint8_t Type;
    Bytes Image;
  } cases[] = {{kBlipPng, PngImage()}, {kBlipJpeg, JpegImage()}, {kBlipEmf, emf},
               {kBlipWmf, StoredMetafile(WmfBytes(), true)}};
  for (const auto& c : cases) {
    // Only PNG and JPEG records are read with a tag byte here, so only they need the padding
    // arranged around it.
    const bool tag = c.Type == kBlipPng || c.Type == kBlipJpeg;
    // The tag byte goes where the reader expects it after two identifiers.
    const Bytes image = tag ? Concat({Bytes(15, 0x33), Bytes{0xFF}, c.Image}) : Concat({padding, c.Image});
    const Bytes bse = WithOddInstance(Bse(c.Type, image));
    // The image comes back without the padding only if the reader took all 16 bytes as an
    // identifier.
    EXPECT_EQ(ReadOnlyPicture(bse).second, c.Image) << int{c.Type};
  }
}

// The first shape refers to two store entries, through a fill picture and a picture property, and
// it counts as one picture. The second shape refers to one.
TEST(EscherPictures, AShapeWithTwoImagesIsOnePictureThatCannotBeRead) {
  const auto group = LoadGroup(DggContainer({Bse(kBlipPng, PngImage()), Bse(kBlipJpeg, JpegImage())}));
  const auto drawing = LoadSheet(
      group.get(), DgContainer({PictureShape(1025, {FillPictureProperty(2), PictureProperty(1)}, kAnchorB3D8),
                                PictureShape(1026, {PictureProperty(2)}, {})}));
  ASSERT_EQ(drawing->DrawingCount(), 2);
  Bytes bytes;
  // Its read fails while its anchor is still returned, so one bad picture does not hide the
  // others.
  EXPECT_EQ(FailureOf([&] { drawing->GetDrawingFromStream(0, bytes); }), "Error processing Escher record");
  EXPECT_EQ(drawing->GetAnchor(0), kAnchorB3D8);
  EXPECT_EQ(drawing->GetDrawingFromStream(1, bytes), xli_Jpeg);
  EXPECT_EQ(bytes, JpegImage());
  // The cached blip of the first picture lists two positions. The single-reference picture at
  // index 1 reads as JPEG.
  const auto& both = *drawing->RecordCache().Blip[0];
  EXPECT_EQ(both.BlipPos(), (std::vector<uint32_t>{2, 8}));
}

TEST(EscherPictures, ReferencesThatCannotBeResolvedAreIgnored) {
  // A reference with no image store, to entry 0, beyond the store, or to
  // an entry that is no BSE: the load goes on, the shape is no picture.
  const Bytes bse = Bse(kBlipPng, PngImage());
  // Entry 1 of this store is the BSE and entry 2 is a 0xF118 atom, so position 2 names an entry
  // that is no BSE.
  const Bytes storeWithAtom = EscherContainer(
      0xF000, {EscherContainer(0xF001, {bse, EscherAtom(0xF118, Bytes(4, 0))})});
  const struct {
    const char* Label;
    std::optional<Bytes> Group;
    uint32_t Position;
  } cases[] = {
      {"no drawing group", std::nullopt, 1},
      {"a group without image store", DggContainer({}), 1},
      {"entry 0", DggContainer({bse}), 0},
      {"beyond the store", DggContainer({bse}), 2},
      {"far beyond the store", DggContainer({bse}), 0xFFFFFFFF},
      {"an entry that is no BSE", storeWithAtom, 2},
  };
  for (const auto& c : cases) {
    // "no drawing group" passes a null group to LoadSheet.
    const auto group = c.Group ? LoadGroup(*c.Group) : nullptr;
    std::unique_ptr<TEscherDrawing> drawing;
    ASSERT_EQ(FailureOf([&] {
                drawing = LoadSheet(group.get(), DgContainer({PictureShape(1025, {PictureProperty(c.Position)}, {})}));
              }),
              "no failure") << c.Label;
    // The shape still loads, but an unresolved reference leaves no picture, so the count is 0, not
    // 1.
    EXPECT_EQ(drawing->DrawingCount(), 0) << c.Label;
  }
  // A good reference beside a bad one: one picture, which reads.
  const auto group = LoadGroup(DggContainer({bse}));
  // The fill reference to entry 7 is beyond the one-entry store. The picture reference to entry 1
  // alone makes the picture.
  const auto drawing = LoadSheet(
      group.get(), DgContainer({PictureShape(1025, {FillPictureProperty(7), PictureProperty(1)}, {})}));
  ASSERT_EQ(drawing->DrawingCount(), 1);
  Bytes bytes;
  EXPECT_EQ(drawing->GetDrawingFromStream(0, bytes), xli_Png);
}

TEST(EscherPictures, OrderAnchorsRowsAndNames) {
  const auto group = LoadGroup(DggContainer({Bse(kBlipPng, PngImage()), Bse(kBlipJpeg, JpegImage())}));
  const TClientAnchor wide{.Col1 = 0, .Dx1 = 700, .Row1 = 40, .Dy1 = 128, .Col2 = 0, .Dx2 = 1023,
                           .Row2 = 41, .Dy2 = 255};
  const TClientAnchor groupAnchor{.Col1 = 4, .Row1 = 12, .Col2 = 8, .Row2 = 30};
  // The text shape is skipped. Pictures inside a group take the outermost group's anchor, so the
  // anchors given to shapes 1028 and 1029 are never returned.
  const Bytes tree = DgContainer(
      {TextShape(1025, {.Row1 = 1}),  // a note: no picture
       PictureShape(1026, {PictureProperty(1), NameProperty(u"Logo \u00e9")}, kAnchorB3D8),
       GroupShape(1027, groupAnchor,
                  {PictureShape(1028, {PictureProperty(2)}, {.Col1 = 9, .Row1 = 99}),
                   GroupShape(1029, {.Row1 = 50}, {PictureShape(1030, {PictureProperty(1)}, {})})}),
       PictureShape(1031, {PictureProperty(2), NameProperty(u"")}, wide)});
  const auto drawing = LoadSheet(group.get(), tree, {25});
  // Four pictures: 1026, 1028, 1030 and 1031, in tree order.
  ASSERT_EQ(drawing->DrawingCount(), 4);
  const struct {
    TClientAnchor Anchor;
    std::u16string Name;
    TXlsImgTypes Kind;
  } expected[] = {
      {kAnchorB3D8, u"Logo \u00e9", xli_Png},
      {groupAnchor, u"", xli_Jpeg},  // inside a group: the group's anchor
      {groupAnchor, u"", xli_Png},   // in a group inside the group: the outer group's
      {wide, u"", xli_Jpeg},         // offsets kept as stored (Dx1 past the middle)
  };
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(drawing->GetAnchor(i), expected[i].Anchor) << i;
    // The row of a picture is the Row1 of the anchor it is given, 2, 12, 12 and 40 here.
    EXPECT_EQ(drawing->GetDrawingRow(i), expected[i].Anchor.Row1) << i;
    EXPECT_EQ(drawing->GetDrawingName(i), expected[i].Name) << i;
    Bytes bytes;
    EXPECT_EQ(drawing->GetDrawingFromStream(i, bytes), expected[i].Kind) << i;
  }
  // -1 is below range, 4 equals the count, and 1000 is far past it. Each of the three accessors
  // checks the index.
  for (const int32_t index : {-1, 4, 1000}) {
    Bytes bytes;
    EXPECT_EQ(FailureOf([&] { drawing->GetDrawingFromStream(index, bytes); }), "Index out of range");
    EXPECT_EQ(FailureOf([&] { drawing->GetAnchor(index); }), "Index out of range");
    EXPECT_EQ(FailureOf([&] { drawing->GetDrawingName(index); }), "Index out of range");
  }
}

TEST(EscherPictures, PicturesOutsideTheShapeTreeHaveNoAnchor) {
  const auto group = LoadGroup(DggContainer({Bse(kBlipPng, PngImage())}));
  // A shape straight under the drawing container, and a drawing without a
  // group container at all.
  const Bytes loose = EscherContainer(0xF002, {EscherAtom(0xF008, Bytes(8, 0), 1),
                                               PictureShape(1025, {PictureProperty(1)}, kAnchorB3D8)});
  const Bytes flat = EscherContainer(0xF002, {PictureShape(1025, {PictureProperty(1)}, kAnchorB3D8)});
  // This shape container has only its Sp and Opt records and no anchor record at all.
  const Bytes anchorless = DgContainer({EscherContainer(0xF004, {Sp(1025), Opt({PictureProperty(1)})})});
  for (const Bytes& tree : {loose, flat, anchorless}) {
    const auto drawing = LoadSheet(group.get(), tree);
    ASSERT_EQ(drawing->DrawingCount(), 1);
    // Each tree still gives one picture, but the anchor is default-constructed and the row is 0.
    EXPECT_EQ(drawing->GetAnchor(0), TClientAnchor{});
    EXPECT_EQ(drawing->GetDrawingRow(0), 0);
  }
}

TEST(EscherPictures, ShapeNamesAreReadOnlyInsideTheRecord) {
  const auto group = LoadGroup(DggContainer({Bse(kBlipPng, PngImage())}));
  // "Chart" in UTF-16 plus a zero terminator is 12 bytes, far less than the 5000 the second case
  // declares.
  const Bytes name = TByteWriter().Chars16(u"Chart").U16(0).Take();
  const struct {
    const char* Label;
    std::vector<TOptProperty> Properties;
    std::u16string Name;
  } cases[] = {
      {"after complex data of another property",
       {PictureProperty(1), {.Id = 0x0145, .Complex = true, .ComplexData = Bytes(10, 1)},
        NameProperty(u"Second")},
       u"Second"},
      {"a name longer than the record", {PictureProperty(1), {.Id = 0x0380, .Complex = true, .Value = 5000, .ComplexData = name}}, u""},
      {"complex data sizes that pass the record",
       {PictureProperty(1), {.Id = 0x0145, .Complex = true, .Value = 0xFFFFFFF0}, NameProperty(u"Lost")},
       u""},
      {"a name length of 2 (the terminating zero only)",
       {PictureProperty(1), {.Id = 0x0380, .Complex = true, .Value = 2, .ComplexData = {0, 0}}}, u""},
      {"a name property without complex data", {PictureProperty(1), {.Id = 0x0380, .Value = 12}}, u""},
  };
  for (const auto& c : cases) {
    const auto drawing = LoadSheet(group.get(), DgContainer({PictureShape(1025, c.Properties, {})}));
    ASSERT_EQ(drawing->DrawingCount(), 1) << c.Label;
    EXPECT_EQ(drawing->GetDrawingName(0), c.Name) << c.Label;
  }
}

TEST(EscherPictures, PixelOffsetsOfDibHeaders) {
  Bytes v5 = DibImage(32);
  // A 124-byte header is a BITMAPV5HEADER. The 84 inserted zero bytes make the DIB that long, and
  // compression 3 puts the bit-field masks inside the header, so pixels start at 124.
  SetU32(v5.data(), 124);
  v5.insert(v5.begin() + 40, 84, 0);  // the rest of a BITMAPV5HEADER, masks inside
  SetU32(v5.data() + 16, 3);
  Bytes alpha = DibImage(32);
  // Compression 6 with a 40-byte header puts four 4-byte masks after the header, giving 40 + 16.
  SetU32(alpha.data() + 16, 6);
  alpha.insert(alpha.begin() + 40, 16, 0);
  const struct {
    const char* Label;
    Bytes Dib;
    std::optional<uint32_t> Offset;
  } cases[] = {
      {"1 bit", DibImage(1), 40 + 8},
      {"4 bits", DibImage(4), 40 + 64},
      {"32 bits", DibImage(32), 40},
      {"V5 header with bit fields inside", v5, 124},
      {"alpha bit fields after a 40-byte header", alpha, 40 + 16},
      {"core header, 1 bit", CoreDibImage(1), 12 + 6},
      {"core header, 24 bits", CoreDibImage(24), 12},
      {"3 bytes", Bytes{40, 0, 0}, std::nullopt},
      {"header size 0", Bytes(40, 0), std::nullopt},
      {"header size 4 GB", Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, std::nullopt},
  };
  // The colour table is 2^bits entries for 1, 4 and 8 bits, at 4 bytes each, or 3 each after a
  // core header: 1 bit gives 40 + 8 or 12 + 6. Data too short for its header size, or with size 0
  // or 0xFFFFFFFF, gives no offset.
  for (const auto& c : cases) EXPECT_EQ(DibPixelOffset(c.Dib), c.Offset) << c.Label;
}

}  // namespace
}  // namespace tabulon
