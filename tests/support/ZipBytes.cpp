/*
 * Writes ZIP archives by hand for tests. Entries are kept as given until Bytes lays out, for each
 * one, a local header and its data, then the central directory that points back at every header,
 * then the end record. Deflated compresses a whole string in one call. DeflatedRun streams a long
 * run of one letter through zlib, so a small entry can inflate huge. Every multi-byte field goes
 * through U16 and U32, which write low byte first.
 */
#include "tests/support/ZipBytes.h"

#include <zlib.h>

#include <stdexcept>

namespace tabulon::testing {

namespace {

// Low byte first, and bits above 16 are dropped: U16(out, 20) appends 0x14 then 0x00.
void U16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Low half first, so U32(out, 0x04034B50) appends 50 4B 03 04.
void U32(std::string& out, uint32_t v) {
  U16(out, v & 0xFFFF);
  U16(out, v >> 16);
}

}  // namespace

std::string Deflated(const std::string& data) {
  z_stream stream{};
  // Raw deflate (negative window bits): ZIP stores no zlib header.
  if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // deflateBound is the worst case for this input, so the single Z_FINISH call below has room to
  // finish; any other result throws.
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate");
  // Trimmed to what deflate actually wrote.
  out.resize(stream.total_out);
  return out;
}

std::string DeflatedRun(char letter, uint64_t size) {
  z_stream stream{};
  if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  const std::string block(1 << 20, letter);
  std::string out;
  char buffer[1 << 16];
  uint64_t left = size;
  int flush = Z_NO_FLUSH;
  // One reused 1 MiB block is fed per pass, so memory stays fixed whatever `size` is. For 2.5 MiB
  // the passes take 1, 1 and 0.5 MiB, the last with Z_FINISH. A size of 0 makes one pass with no
  // input and Z_FINISH.
  do {
    const uint64_t take = left < block.size() ? left : block.size();
    left -= take;
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
    stream.avail_in = static_cast<uInt>(take);
    // A full 64 KiB buffer means deflate may have more to give, so it is drained until a call
    // leaves room.
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer);
      stream.avail_out = sizeof buffer;
      deflate(&stream, flush);
      out.append(buffer, sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&stream);
  return out;
}

// No declared size, no encryption flag, no precompressed bytes; returns the builder so calls
// chain.
TZipBytes& TZipBytes::Add(std::string name, std::string data, TZipMethod method) {
  return Add(TZipBytesEntry{std::move(name), std::move(data), method, std::nullopt, false, std::nullopt});
}

TZipBytes& TZipBytes::Add(TZipBytesEntry entry) {
  FEntries.push_back(std::move(entry));
  return *this;
}

std::string TZipBytes::Bytes() const {
  std::string out;
  std::string directory;
  for (const TZipBytesEntry& entry : FEntries) {
    const std::string stored =
        entry.Compressed ? *entry.Compressed : entry.Method == kDeflated ? Deflated(entry.Data) : entry.Data;
    // Always the CRC of Data, even when Compressed supplies the stored bytes.
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(entry.Data.data()), static_cast<uInt>(entry.Data.size())));
    // Only the uncompressed size can lie; the compressed size written is always the stored length.
    const uint32_t size = entry.DeclaredSize.value_or(static_cast<uint32_t>(entry.Data.size()));
    const uint16_t flags = (entry.Encrypted ? 1 : 0) | 0x0800;  // bit 11: the name is UTF-8
    // Taken before the header is written, because the directory entry records where this local
    // header starts.
    const uint32_t offset = static_cast<uint32_t>(out.size());

    U32(out, 0x04034B50);
    U16(out, 20);
    U16(out, flags);
    U16(out, entry.Method);
    U16(out, 0);
    U16(out, 0x21);
    U32(out, crc);
    U32(out, static_cast<uint32_t>(stored.size()));
    U32(out, size);
    U16(out, static_cast<uint32_t>(entry.Name.size()));
    U16(out, 0);
    out += entry.Name;
    out += stored;

    U32(directory, 0x02014B50);
    U16(directory, 20);
    U16(directory, 20);
    U16(directory, flags);
    U16(directory, entry.Method);
    U16(directory, 0);
    U16(directory, 0x21);
    U32(directory, crc);
    U32(directory, static_cast<uint32_t>(stored.size()));
    U32(directory, size);
    U16(directory, static_cast<uint32_t>(entry.Name.size()));
    U16(directory, 0);
    U16(directory, 0);
    U16(directory, 0);
    U16(directory, 0);
    U32(directory, 0);
    U32(directory, offset);
    directory += entry.Name;
  }
  const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
  out += directory;
  // The end record gives the entry count twice, then the directory's size and offset, then an
  // empty comment.
  U32(out, 0x06054B50);
  U16(out, 0);
  U16(out, 0);
  U16(out, static_cast<uint32_t>(FEntries.size()));
  U16(out, static_cast<uint32_t>(FEntries.size()));
  U32(out, static_cast<uint32_t>(directory.size()));
  U32(out, directoryOffset);
  U16(out, 0);
  return out;
}

}  // namespace tabulon::testing
