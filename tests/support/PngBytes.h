// A PNG made in the test from its pixels, so that a test shows what it
// feeds an image reader.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

namespace tabulon::test {

// A PNG of `width` x `height` pixels of 8-bit RGBA (colour type 6) whose
// rows are `rows` (each a filter byte, then the pixels); `rows` may be
// shorter than the size says, for a broken image.
inline std::string Png(uint32_t width, uint32_t height, const std::string& rows) {
  const auto be32 = [](uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  };
  const auto chunk = [&](const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size());
    return be32(static_cast<uint32_t>(data.size())) + body + be32(static_cast<uint32_t>(crc));
  };
  uLongf packedSize = compressBound(rows.size());
  std::string packed(packedSize, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
           reinterpret_cast<const Bytef*>(rows.data()), rows.size());
  packed.resize(packedSize);
  const std::string header = be32(width) + be32(height) + std::string{8, 6, 0, 0, 0};
  return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) +
         chunk("IEND", "");
}

}  // namespace tabulon::test
