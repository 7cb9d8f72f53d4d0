// Bytes of a text file to UTF-16, block after block: a character split
// between two blocks is completed by the next one. Every byte sequence the
// encoding does not define becomes one U+FFFD and is counted, so that the
// caller can warn about it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tabulon {

enum class EEncodingKind { Utf8, Utf16Le, Utf16Be, Windows1252, CodePage };

// An encoding the decoder knows: one of its own, or a code page that glibc's
// iconv converts (Name is then iconv's name for it).
struct TEncoding {
  EEncodingKind Kind = EEncodingKind::Utf8;
  std::string Name;       // what to show: "UTF-8", "UTF-16LE", "Windows-1251"...
  std::string IconvName;  // a code page's name for iconv ("CP1251")
};

// The encoding a user or a locale names: "UTF-8", "utf8", "UTF-16" (little
// endian, as Windows writes it), "UTF-16BE", "Windows-1251", "cp1251",
// "1251", "ISO-8859-2", "KOI8-R"... Fails with ETextSheetError when iconv
// knows no such encoding.
TEncoding EncodingNamed(std::string_view name);

class TTextDecoder {
 public:
  explicit TTextDecoder(const TEncoding& encoding);
  ~TTextDecoder();
  TTextDecoder(const TTextDecoder&) = delete;
  TTextDecoder& operator=(const TTextDecoder&) = delete;

  // Appends the characters of `bytes` to `out` and returns how many bytes it
  // took: all of them, but for a character begun at the end and not
  // finished, which the caller passes again with the bytes that follow. When
  // `last` is set nothing follows: an unfinished character becomes U+FFFD.
  size_t Decode(std::string_view bytes, bool last, std::u16string& out);

  // Byte sequences replaced by U+FFFD so far.
  uint64_t Replaced() const { return FReplaced; }
  // Starts afresh at a character boundary with `replaced` counted so far.
  void Reset(uint64_t replaced);

 private:
  size_t DecodeUtf8(std::string_view bytes, bool last, std::u16string& out);
  size_t DecodeUtf16(std::string_view bytes, bool last, bool bigEndian, std::u16string& out);
  size_t DecodeCodePage(std::string_view bytes, bool last, std::u16string& out);

  TEncoding FEncoding;
  void* FIconv = nullptr;  // iconv_t of a code page
  uint64_t FReplaced = 0;
};

// The first `bytes` are well-formed UTF-8, allowing a character begun at the
// very end and cut off there (a sample taken from a longer file).
bool IsUtf8Sample(std::string_view bytes);

}  // namespace tabulon
