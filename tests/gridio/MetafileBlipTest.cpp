// Metafiles out of the image store: the placeable header of a WMF with its
// checksum, compressed data inflated within bounds, and each broken
// metafile refused with its message.
#include "XlsAdapter/MetafileBlip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "XlsAdapter/common/ExcelException.h"
#include "XlsAdapter/PictureMessages.h"
#include "tests/support/EscherBuilder.h"

namespace tabulon {
namespace {

using testing::Bytes;
using testing::Concat;
using testing::TByteWriter;

Bytes Deflated(const Bytes& data, int level) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level),
            Z_OK);
  out.resize(size);
  return out;
}

// A metafile header: declared size, bounds, EMU size, stored size,
// compression and filter bytes; then `data` as it is.
struct THeader {
  uint32_t DeclaredSize = 0;
  int32_t Left = 0, Top = 0, Right = 100, Bottom = 50;
  uint8_t Compression = 0xFE;
};
Bytes Stored(const THeader& h, const Bytes& data) {
  return Concat({TByteWriter().U32(h.DeclaredSize)
                     .U32(static_cast<uint32_t>(h.Left)).U32(static_cast<uint32_t>(h.Top))
                     .U32(static_cast<uint32_t>(h.Right)).U32(static_cast<uint32_t>(h.Bottom))
                     .U32(1270000).U32(635000).U32(static_cast<uint32_t>(data.size()))
                     .U8(h.Compression).U8(0xFE).Take(),
                 data});
}

Bytes Compressed(const Bytes& metafile, uint32_t declaredSize, int level = Z_BEST_COMPRESSION) {
  return Stored({.DeclaredSize = declaredSize, .Compression = 0}, Deflated(metafile, level));
}

std::string FailureOf(const Bytes& stored, TXlsImgTypes kind) {
  try {
    MetafileFromBlip(stored, kind);
  } catch (const EExcelException& e) {
    return e.what();
  }
  return "no failure";
}

TEST(WmfPlaceableHeader, HoldsKeyBoundsUnitsAndChecksum) {
  // Checksum: 0xCDD7 ^ 0x9AC6 ^ 100 ^ 50 ^ 96 = 0x5727.
  const Bytes expected = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0,  0, 0, 0, 0, 100, 0,
                          50,   0,    96,   0,    0, 0, 0, 0, 0x27, 0x57};
  EXPECT_EQ(WmfPlaceableHeader(0, 0, 100, 50), expected);
}

TEST(WmfPlaceableHeader, KeepsTheLowSixteenBitsOfEachBound) {
  // -10 is 0xFFF6; 70000 is 0x11170. Checksum: 0xCDD7 ^ 0x9AC6 ^ 0xFFF6 ^
  // 0x0005 ^ 0x1170 ^ 0x0200 ^ 0x0060 = 0xBBF2.
  const Bytes header = WmfPlaceableHeader(-10, 5, 70000, 0x200);
  const Bytes expected = {0xD7, 0xCD, 0xC6, 0x9A, 0,    0, 0xF6, 0xFF, 5,    0,    0x70,
                          0x11, 0x00, 0x02, 96,   0,    0, 0,    0,    0,    0xF2, 0xBB};
  EXPECT_EQ(header, expected);
}

TEST(MetafileFromBlip, GivesAWmfItsPlaceableHeaderBeforeTheData) {
  const Bytes wmf = testing::WmfBytes();
  for (const bool compress : {false, true}) {
    SCOPED_TRACE(compress ? "compressed" : "stored");
    const Bytes stored = compress ? Compressed(wmf, static_cast<uint32_t>(wmf.size()))
                                  : Stored({.DeclaredSize = 18}, wmf);
    EXPECT_EQ(MetafileFromBlip(stored, xli_Wmf), Concat({WmfPlaceableHeader(0, 0, 100, 50), wmf}));
  }
}

TEST(MetafileFromBlip, GivesAnEmfItsDataAlone) {
  const Bytes emf = testing::EmfBytes();
  EXPECT_EQ(MetafileFromBlip(testing::StoredMetafile(emf, true), xli_Emf), emf);
  EXPECT_EQ(MetafileFromBlip(testing::StoredMetafile(emf, false), xli_Emf), emf);
  // Any compression byte but 0 means the data is stored as it is.
  EXPECT_EQ(MetafileFromBlip(Stored({.Compression = 1}, emf), xli_Emf), emf);
}

TEST(MetafileFromBlip, InflatesUpToTheDeclaredSize) {
  const Bytes emf = testing::EmfBytes();
  const auto size = static_cast<uint32_t>(emf.size());
  EXPECT_EQ(MetafileFromBlip(Compressed(emf, size), xli_Emf), emf);
  // A header may declare more than the data holds.
  EXPECT_EQ(MetafileFromBlip(Compressed(emf, size + 1000), xli_Emf), emf);
  EXPECT_EQ(MetafileFromBlip(Compressed(emf, 0xFFFFFFFF), xli_Emf), emf);
  // Bytes after the end of the stream are not part of it.
  EXPECT_EQ(MetafileFromBlip(Concat({Compressed(emf, size), {1, 2, 3}}), xli_Emf), emf);
  EXPECT_EQ(MetafileFromBlip(Compressed({}, 0), xli_Emf), Bytes{});
}

TEST(MetafileFromBlip, InflatesALargeMetafileAcrossManySteps) {
  Bytes large(3 << 20);
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i * 7 / 1000);
  EXPECT_EQ(MetafileFromBlip(Compressed(large, static_cast<uint32_t>(large.size())), xli_Emf),
            large);
}

struct TBrokenCase {
  const char* Name;
  TXlsImgTypes Kind;
  Bytes Stored;
  const char* Message;
};

std::vector<TBrokenCase> BrokenCases() {
  const Bytes emf = testing::EmfBytes();
  const auto size = static_cast<uint32_t>(emf.size());
  const Bytes compressed = Compressed(emf, size);
  Bytes corrupt = compressed;
  corrupt[34 + 2] ^= 0xFF;  // the first deflate block's header
  Bytes badCheck = compressed;
  badCheck.back() ^= 0xFF;  // the stream's Adler-32
  Bytes wrongZlibHeader = compressed;
  wrongZlibHeader[34] = 0x00;
  const Bytes header = Stored({}, {});
  using namespace PictureMessages;
  return {
      {"header_of_33_bytes", xli_Emf, Bytes(header.begin(), header.begin() + 33),
       ShortMetafileHeader},
      {"wmf_header_of_33_bytes", xli_Wmf, Bytes(header.begin(), header.begin() + 33),
       ShortMetafileHeader},
      {"nothing", xli_Wmf, {}, ShortMetafileHeader},
      {"truncated_stream", xli_Emf, Bytes(compressed.begin(), compressed.end() - 6),
       DamagedMetafile},
      {"header_without_stream", xli_Emf, Stored({.DeclaredSize = 100, .Compression = 0}, {}),
       DamagedMetafile},
      {"corrupt_stream", xli_Emf, corrupt, DamagedMetafile},
      {"stream_checksum_wrong", xli_Emf, badCheck, DamagedMetafile},
      {"raw_deflate_without_zlib_header", xli_Emf, wrongZlibHeader, DamagedMetafile},
      {"stream_longer_than_declared", xli_Emf, Compressed(emf, size - 1), MetafileOverflow},
      {"declared_empty", xli_Emf, Compressed(emf, 0), MetafileOverflow},
      {"wmf_bounds_without_width", xli_Wmf, Stored({.Left = 10, .Right = 10}, emf),
       EmptyMetafile},
      {"wmf_bounds_upside_down", xli_Wmf, Stored({.Top = 50, .Bottom = 0}, emf), EmptyMetafile},
      // 0x10000 keeps 0 in the placeable header's 16 bits.
      {"wmf_bounds_wider_than_16_bits", xli_Wmf, Stored({.Right = 0x10000}, emf), EmptyMetafile},
  };
}

class BrokenMetafile : public ::testing::TestWithParam<TBrokenCase> {};

TEST_P(BrokenMetafile, IsRefusedWithItsMessage) {
  EXPECT_EQ(FailureOf(GetParam().Stored, GetParam().Kind), GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenMetafile, ::testing::ValuesIn(BrokenCases()),
                         [](const auto& instance) { return std::string(instance.param.Name); });

TEST(MetafileFromBlip, StopsInflatingAtTheCapWhateverTheHeaderDeclares) {
  // Zeros deflate about a thousandfold: a stream of some 64 KiB that would
  // inflate one byte past the cap.
  const Bytes zeros(kMaxMetafileSize + 1);
  EXPECT_EQ(FailureOf(Compressed(zeros, 0xFFFFFFFF, Z_BEST_SPEED), xli_Emf), PictureMessages::MetafileTooLarge);
}

// What making the file may cost, also when it then fails: the declared
// size of a compressed metafile (at most the cap), the data of a stored
// one, with room for a placeable header.
TEST(MetafileSizeBound, IsWhatInflatingOrCopyingMayMake) {
  const Bytes data(40, 7);
  EXPECT_EQ(MetafileSizeBound(Stored({.DeclaredSize = 1000, .Compression = 0}, data)), 22u + 1000);
  EXPECT_EQ(MetafileSizeBound(Stored({.DeclaredSize = 0xFFFFFFFF, .Compression = 0}, data)),
            22u + kMaxMetafileSize);
  EXPECT_EQ(MetafileSizeBound(Stored({.DeclaredSize = 1000, .Compression = 0xFE}, data)), 22u + 40);
  EXPECT_EQ(MetafileSizeBound(Bytes(33, 0)), 0u);
}

}  // namespace
}  // namespace tabulon
