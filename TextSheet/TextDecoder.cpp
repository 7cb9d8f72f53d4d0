/*
 * Turns bytes in a named encoding into UTF-16, block by block. EncodingNamed normalises a user's
 * name and checks it against iconv. TTextDecoder decodes UTF-8, UTF-16 and Windows-1252 itself,
 * and other code pages through an iconv handle it owns. Each Decode call returns how many bytes it
 * used, so the caller can keep an incomplete trailing character for the next block. Undecodable
 * input becomes U+FFFD and is counted in FReplaced, which Reset sets back when the caller rereads
 * from an earlier point.
 */
#include "TextSheet/TextDecoder.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "TextSheet/TextSheetError.h"
#include "platform/Printf.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;
const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

// Spaces and underscores become hyphens, ASCII letters become upper case, and outer hyphens are
// dropped: " cp_1251 " gives "CP-1251".
std::string CharsetNameKey(std::string_view name) {
  std::string upper;
  for (char c : name) {
    if (c == ' ' || c == '_') c = '-';
    upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  const size_t first = upper.find_first_not_of('-');
  const size_t last = upper.find_last_not_of('-');
  return first == std::string::npos ? std::string() : upper.substr(first, last - first + 1);
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A code point above U+FFFF becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600, which gives
// 0xD83D and 0xDE00.
void AppendCodePoint(uint32_t cp, std::u16string& out) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// What a user may name, for the message that refuses another name.
constexpr const char* kKnownEncodings =
    "Known encodings: UTF-8, UTF-16 (little endian, as Windows writes it), UTF-16BE, "
    "Windows-1250 to Windows-1258 (or 1250, cp1250...), ISO-8859-1 to ISO-8859-16, KOI8-R, "
    "KOI8-U, MACINTOSH, and the other names \"iconv --list\" shows.";

}  // namespace

TEncoding EncodingNamed(std::string_view name) {
  std::string upper = CharsetNameKey(name);
  if (upper == "UTF-8" || upper == "UTF8") return {EEncodingKind::Utf8, "UTF-8", {}};
  if (upper == "UTF-16" || upper == "UTF16" || upper == "UTF-16LE" || upper == "UTF16LE" ||
      upper == "UCS-2" || upper == "UNICODE")
    return {EEncodingKind::Utf16Le, "UTF-16LE", {}};
  if (upper == "UTF-16BE" || upper == "UTF16BE") return {EEncodingKind::Utf16Be, "UTF-16BE", {}};
  // Windows code pages by number alone or with their usual prefixes.
  std::string number;
  if (AllDigits(upper)) number = upper;
  // "CP-1251" matches the prefix "CP-" and gives the number 1251, so iconv is asked for "CP1251"
  // and the name shown is "Windows-1251".
  for (std::string_view prefix : {"WINDOWS-", "WINDOWS", "CP-", "CP", "WIN-", "WIN"})
    if (number.empty() && upper.starts_with(prefix) && AllDigits(upper.substr(prefix.size())))
      number = upper.substr(prefix.size());
  if (number == "1252") return {EEncodingKind::Windows1252, "Windows-1252", {}};
  std::string iconvName = number.empty() ? upper : "CP" + number;
  // The converter is opened only to check that iconv knows the name; TTextDecoder opens its own.
  const iconv_t cd = iconv_open("UTF-16LE", iconvName.c_str());
  if (cd == kNoIconv)
    throw ETextSheetError(Printf("The encoding \"%.*s\" is not one this program knows. %s",
                                 static_cast<int>(name.size()), name.data(), kKnownEncodings));
  iconv_close(cd);
  const std::string shown = number.size() == 4 && number.starts_with("125")
                                ? "Windows-" + number
                                : iconvName;
  return {EEncodingKind::CodePage, shown, iconvName};
}

TTextDecoder::TTextDecoder(const TEncoding& encoding) : FEncoding(encoding) {
  // Only the CodePage kind needs an iconv handle; every other kind is decoded in this file.
  if (FEncoding.Kind != EEncodingKind::CodePage) return;
  const iconv_t cd = iconv_open("UTF-16LE", FEncoding.IconvName.c_str());
  if (cd == kNoIconv)
    throw ETextSheetError(Printf("The encoding \"%s\" is not one this program knows.",
                                 FEncoding.Name.c_str()));
  FIconv = cd;
}

TTextDecoder::~TTextDecoder() {
  if (FIconv) iconv_close(static_cast<iconv_t>(FIconv));
}

void TTextDecoder::Reset(uint64_t replaced) {
  FReplaced = replaced;
  // Null arguments return iconv to its initial shift state, so a block read again decodes as it
  // did the first time.
  if (FIconv) iconv(static_cast<iconv_t>(FIconv), nullptr, nullptr, nullptr, nullptr);
}

// Returns the number of bytes used; any bytes after them are an incomplete character, left for the
// next call. Windows-1252 has one byte per character, so it always uses all of them.
size_t TTextDecoder::Decode(std::string_view bytes, bool last, std::u16string& out) {
  switch (FEncoding.Kind) {
    case EEncodingKind::Utf8:
      return DecodeUtf8(bytes, last, out);
    case EEncodingKind::Utf16Le:
      return DecodeUtf16(bytes, last, false, out);
    case EEncodingKind::Utf16Be:
      return DecodeUtf16(bytes, last, true, out);
    case EEncodingKind::Windows1252:
      out += FromWindows1252(bytes);
      return bytes.size();
    case EEncodingKind::CodePage:
      return DecodeCodePage(bytes, last, out);
  }
  return bytes.size();
}

// Each maximal part of an ill-formed sequence is one U+FFFD, as
// platform/TextEncoding's FromUtf8 does it.
size_t TTextDecoder::DecodeUtf8(std::string_view bytes, bool last, std::u16string& out) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    const uint8_t b = p[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    int need;
    uint32_t cp;
    uint8_t lo = 0x80, hi = 0xBF;
    // Bytes 80 to C1 and F5 to FF start no sequence and each becomes one U+FFFD. The leads E0, ED,
    // F0 and F4 narrow the second byte's range to rule out overlong forms, surrogates and code
    // points above U+10FFFF.
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2, cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3, cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      out.push_back(kReplacementCharacter);
      ++FReplaced;
      ++i;
      continue;
    }
    size_t j = i + 1;
    int got = 0;
    while (got < need && j < n && p[j] >= lo && p[j] <= hi) {
      cp = cp << 6 | (p[j] & 0x3F);
      ++j, ++got;
      lo = 0x80, hi = 0xBF;
    }
    // A sequence broken off gives one U+FFFD for its lead and the bytes taken so far, and decoding
    // resumes at the byte that broke it: E2 82 41 gives U+FFFD, then 'A'.
    if (got == need) {
      AppendCodePoint(cp, out);
    } else if (j == n && !last) {
      return i;  // cut off by the end of the block: finished by the next one
    } else {
      out.push_back(kReplacementCharacter);
      ++FReplaced;
    }
    i = j;
  }
  return n;
}

size_t TTextDecoder::DecodeUtf16(std::string_view bytes, bool last, bool bigEndian,
                                 std::u16string& out) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  // Code units pass through as read. An odd last byte waits for the next block unless the file
  // ends there.
  const size_t even = bytes.size() & ~size_t{1};
  for (size_t i = 0; i < even; i += 2)
    out.push_back(bigEndian ? static_cast<char16_t>(p[i] << 8 | p[i + 1])
                            : static_cast<char16_t>(p[i + 1] << 8 | p[i]));
  if (even == bytes.size() || !last) return even;
  out.push_back(kReplacementCharacter);  // an odd byte at the end of the file
  ++FReplaced;
  return bytes.size();
}

size_t TTextDecoder::DecodeCodePage(std::string_view bytes, bool last, std::u16string& out) {
  const auto cd = static_cast<iconv_t>(FIconv);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char buffer[16384];
  while (inLeft > 0) {
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    // The converter writes UTF-16LE into buffer, and the loop below rebuilds each unit from two
    // bytes. E2BIG only means buffer is full, so the loop goes on with the input that is left.
    const size_t result = iconv(cd, &in, &inLeft, &o, &oLeft);
    const int error = errno;
    for (const char* u = buffer; u + 1 < o; u += 2)
      out.push_back(static_cast<char16_t>(static_cast<uint8_t>(u[1]) << 8 |
                                          static_cast<uint8_t>(u[0])));
    if (result != static_cast<size_t>(-1) || error == E2BIG) continue;
    // EINVAL is an incomplete character at the end of the input; it is kept for the next block
    // unless the file ends there.
    if (error == EINVAL && !last) return bytes.size() - inLeft;
    // A byte the code page does not define, or a character cut off by the
    // end of the file.
    out.push_back(kReplacementCharacter);
    ++FReplaced;
    if (error == EINVAL) return bytes.size();
    // On EILSEQ, the offending byte is skipped and the shift state reset before decoding goes on.
    ++in, --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return bytes.size();
}

bool IsUtf8Sample(std::string_view bytes) {
  // Leave out a character begun in the last three bytes and cut off.
  size_t end = bytes.size();
  for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto b = static_cast<uint8_t>(bytes[bytes.size() - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    // A sample ending in E2 82 has a three-byte lead with only two bytes, so both are dropped. A
    // sample ending in C3 A9 is whole and kept.
    if (length > back) end = bytes.size() - back;
    break;
  }
  return IsValidUtf8(bytes.substr(0, end));
}

}  // namespace tabulon
