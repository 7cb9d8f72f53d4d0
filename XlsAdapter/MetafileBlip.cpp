#include "XlsAdapter/MetafileBlip.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "XlsAdapter/PictureMessages.h"
#include "platform/LittleEndian.h"

namespace tabulon {

namespace {

constexpr size_t kDeclaredSizeOffset = 0;
constexpr size_t kBoundsOffset = 4;
constexpr size_t kCompressionOffset = 32;
constexpr uint8_t kDeflated = 0;

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint16_t kUnitsPerInch = 96;

// Output grows by this much at a time, so that a small stream that claims
// a large size costs no more memory than it really inflates to.
constexpr size_t kInflateStep = size_t{64} << 10;

int32_t GetI32(const uint8_t* p) { return static_cast<int32_t>(GetU32(p)); }

// Frees the inflate state however inflating ends.
class TInflater {
 public:
  TInflater() {
    if (inflateInit(&FStream) != Z_OK) FailPicture(PictureMessages::DamagedMetafile);
  }
  ~TInflater() { inflateEnd(&FStream); }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;

  // The whole stream `in` inflated, at most `limit` bytes. A stream that
  // ends early or is corrupt fails with DamagedMetafile, one that goes on
  // past `limit` with `overflowMessage`. Bytes after the end of the
  // stream are ignored.
  std::vector<uint8_t> Inflate(std::span<const uint8_t> in, size_t limit,
                               const char* overflowMessage);

 private:
  z_stream FStream{};
};

std::vector<uint8_t> TInflater::Inflate(std::span<const uint8_t> in, size_t limit,
                                        const char* overflowMessage) {
  std::vector<uint8_t> out;
  // zlib counts input in 32-bit units; a longer input is fed in pieces.
  constexpr size_t kMaxPiece = std::numeric_limits<uInt>::max();
  size_t consumed = 0;
  for (;;) {
    const size_t piece = std::min(in.size() - consumed, kMaxPiece);
    FStream.next_in = const_cast<Bytef*>(in.data() + consumed);
    FStream.avail_in = static_cast<uInt>(piece);
    // One byte of room beyond the limit: inflating into it shows a stream
    // that goes on past the limit.
    const size_t room = std::min(kInflateStep, limit + 1 - out.size());
    const size_t used = out.size();
    out.resize(used + room);
    FStream.next_out = out.data() + used;
    FStream.avail_out = static_cast<uInt>(room);
    const int result = inflate(&FStream, Z_NO_FLUSH);
    consumed += piece - FStream.avail_in;
    out.resize(out.size() - FStream.avail_out);
    if (out.size() > limit) FailPicture(overflowMessage);
    if (result == Z_STREAM_END) return out;
    const bool progressed = FStream.avail_out < room || FStream.avail_in < piece;
    // Z_BUF_ERROR without progress: the input has ended before the stream.
    if ((result != Z_OK && result != Z_BUF_ERROR) || !progressed)
      FailPicture(PictureMessages::DamagedMetafile);
  }
}

std::vector<uint8_t> InflateMetafile(std::span<const uint8_t> stream, uint32_t declaredSize) {
  const bool capped = declaredSize > kMaxMetafileSize;
  const size_t limit = capped ? kMaxMetafileSize : declaredSize;
  TInflater inflater;
  return inflater.Inflate(stream, limit,
                          capped ? PictureMessages::MetafileTooLarge
                                 : PictureMessages::MetafileOverflow);
}

}  // namespace

std::vector<uint8_t> WmfPlaceableHeader(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  std::vector<uint8_t> header(kWmfPlaceableHeaderSize);
  uint8_t* p = header.data();
  SetU32(p, kPlaceableKey);
  SetU16(p + 4, 0);
  SetU16(p + 6, static_cast<uint16_t>(left));
  SetU16(p + 8, static_cast<uint16_t>(top));
  SetU16(p + 10, static_cast<uint16_t>(right));
  SetU16(p + 12, static_cast<uint16_t>(bottom));
  SetU16(p + 14, kUnitsPerInch);
  SetU32(p + 16, 0);
  uint16_t checksum = 0;
  for (size_t word = 0; word < 10; ++word) checksum ^= GetU16(p + 2 * word);
  SetU16(p + 20, checksum);
  return header;
}

size_t MetafileSizeBound(std::span<const uint8_t> bytes) {
  if (bytes.size() < kMetafileHeaderSize) return 0;
  const size_t data = bytes[kCompressionOffset] == kDeflated
                          ? std::min<size_t>(GetU32(bytes.data() + kDeclaredSizeOffset), kMaxMetafileSize)
                          : bytes.size() - kMetafileHeaderSize;
  return kWmfPlaceableHeaderSize + data;
}

std::vector<uint8_t> MetafileFromBlip(std::span<const uint8_t> bytes, TXlsImgTypes kind) {
  if (bytes.size() < kMetafileHeaderSize) FailPicture(PictureMessages::ShortMetafileHeader);
  std::vector<uint8_t> file;
  if (kind == xli_Wmf) {
    int32_t bounds[4];
    for (size_t i = 0; i < 4; ++i) bounds[i] = GetI32(bytes.data() + kBoundsOffset + 4 * i);
    // The placeable header holds 16-bit bounds: an image reader scales the
    // picture by them, so ones that frame nothing leave nothing to draw.
    const auto low = [](int32_t bound) { return static_cast<int16_t>(bound); };
    if (low(bounds[2]) <= low(bounds[0]) || low(bounds[3]) <= low(bounds[1]))
      FailPicture(PictureMessages::EmptyMetafile);
    file = WmfPlaceableHeader(bounds[0], bounds[1], bounds[2], bounds[3]);
  }
  const std::span<const uint8_t> data = bytes.subspan(kMetafileHeaderSize);
  if (bytes[kCompressionOffset] == kDeflated) {
    const std::vector<uint8_t> inflated =
        InflateMetafile(data, GetU32(bytes.data() + kDeclaredSizeOffset));
    file.insert(file.end(), inflated.begin(), inflated.end());
  } else {
    file.insert(file.end(), data.begin(), data.end());
  }
  return file;
}

}  // namespace tabulon
