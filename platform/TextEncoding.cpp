#include "TextEncoding.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace tabulon {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80-0x9F; 0 marks the five undefined ones.
constexpr std::array<char16_t, 32> kHigh1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Writes the UTF-8 bytes of `cp` at `p` and returns the position after them.
char* EncodeUtf8(char* p, char32_t cp) {
  if (cp < 0x80) {
    *p++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *p++ = static_cast<char>(0xC0 | (cp >> 6));
    *p++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *p++ = static_cast<char>(0xE0 | (cp >> 12));
    *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *p++ = static_cast<char>(0xF0 | (cp >> 18));
    *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return p;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

// Decodes one UTF-8 sequence at `pos`; on a malformed one returns false and
// advances past the longest prefix that could have started a valid sequence
// (one byte at least), so each malformed sequence yields one U+FFFD.
bool DecodeUtf8At(std::string_view s, size_t& pos, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    cp = b0;
    ++pos;
    return true;
  }
  int len;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++pos;
    return false;
  }
  size_t i = pos + 1;
  for (int k = 1; k < len; ++k, ++i) {
    if (i >= s.size()) {
      pos = i;
      return false;
    }
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) {
      pos = i;
      return false;
    }
    cp = (cp << 6) | (b & 0x3F);
    // Reject overlong forms, surrogates and values past U+10FFFF as soon as
    // the second byte shows them.
    if (k == 1) {
      const char32_t partial = cp << (6 * (len - 2));
      if ((len == 3 && partial < 0x800) || (len == 4 && partial < 0x10000) ||
          (len == 3 && partial >= 0xD800 && partial <= 0xDFFF) ||
          (len == 4 && partial > 0x10FFFF)) {
        pos = i;
        return false;
      }
    }
  }
  pos = i;
  return cp >= min;
}

}  // namespace

namespace {

// Copies the ASCII units that begin the `size` units of `text` to `out`,
// four at a time while all four are; returns how many it copied.
size_t CopyAscii(const char16_t* text, size_t size, char* out) {
  size_t i = 0;
  for (; i + 4 <= size; i += 4) {
    uint64_t units;
    std::memcpy(&units, text + i, sizeof units);
    if (units & 0xFF80FF80FF80FF80u) break;
    out[i] = static_cast<char>(text[i]);
    out[i + 1] = static_cast<char>(text[i + 1]);
    out[i + 2] = static_cast<char>(text[i + 2]);
    out[i + 3] = static_cast<char>(text[i + 3]);
  }
  for (; i < size && text[i] < 0x80; ++i) out[i] = static_cast<char>(text[i]);
  return i;
}


// Writes the UTF-8 of `text` at `p` (room for three bytes a unit, the most
// any takes: a pair takes four for two) and returns the end.
char* EncodeUtf8Text(std::u16string_view text, char* p) {
  size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (c < 0x80) {
      const size_t run = CopyAscii(text.data() + i, text.size() - i, p);
      p += run;
      i += run;
      continue;
    }
    ++i;
    if (c < 0x800) {
      // Latin, Greek, Cyrillic...: two bytes.
      *p++ = static_cast<char>(0xC0 | (c >> 6));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (IsHighSurrogate(c) && i < text.size() && IsLowSurrogate(text[i])) {
      p = EncodeUtf8(p, 0x10000 + ((char32_t{c} - 0xD800) << 10) + (text[i++] - 0xDC00));
    } else {
      p = EncodeUtf8(p, IsSurrogate(c) ? kReplacement : char32_t{c});
    }
  }
  return p;
}

}  // namespace

// `TBytes`: std::string or TPagedArray<char>.
template <class TBytes>
void AppendUtf8To(TBytes& out, std::u16string_view text) {
  // Encoded a piece at a time into a buffer on the stack and appended from
  // there: most texts (a contact's values, a cell's) are one short piece,
  // and the output is never sized beyond what it takes.
  constexpr size_t kPiece = 256;
  char buffer[3 * kPiece];
  while (!text.empty()) {
    size_t units = std::min(text.size(), kPiece);
    // A surrogate pair is never split between two pieces.
    if (units < text.size() && IsHighSurrogate(text[units - 1])) --units;
    const char* const end = EncodeUtf8Text(text.substr(0, units), buffer);
    out.append(buffer, static_cast<size_t>(end - buffer));
    text.remove_prefix(units);
  }
}

void AppendUtf8(std::string& out, std::u16string_view text) { AppendUtf8To(out, text); }
void AppendUtf8(TPagedArray<char>& out, std::u16string_view text) { AppendUtf8To(out, text); }

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  AppendUtf8(out, text);
  return out;
}

std::u16string FromUtf8(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  size_t pos = 0;
  while (pos < bytes.size()) {
    // Runs of ASCII, most of any text read, are copied without decoding
    // them byte by byte.
    size_t run = pos;
    while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80) ++run;
    if (run > pos) {
      const size_t at = out.size();
      out.resize(at + (run - pos));
      for (size_t i = pos; i < run; ++i) out[at + (i - pos)] = static_cast<char16_t>(bytes[i]);
      pos = run;
      continue;
    }
    char32_t cp = 0;
    AppendUtf16(out, DecodeUtf8At(bytes, pos, cp) ? cp : kReplacement);
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    // Eight ASCII bytes at a time: the text of a file is mostly ASCII.
    uint64_t word = 0;
    if (pos + sizeof word <= bytes.size()) {
      std::memcpy(&word, bytes.data() + pos, sizeof word);
      if ((word & 0x8080808080808080ULL) == 0) {
        pos += sizeof word;
        continue;
      }
    }
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {  // ASCII: valid as it is
      ++pos;
      continue;
    }
    char32_t cp = 0;
    if (!DecodeUtf8At(bytes, pos, cp)) return false;
  }
  return true;
}

bool IsWindows1252Char(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
  for (char16_t h : kHigh1252)
    if (h != 0 && h == c) return true;
  return false;
}

std::string ToWindows1252(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    char byte = '?';
    for (size_t i = 0; i < kHigh1252.size(); ++i)
      if (kHigh1252[i] != 0 && kHigh1252[i] == c) byte = static_cast<char>(0x80 + i);
    out += byte;
  }
  return out;
}

std::u16string FromWindows1252(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80 && b <= 0x9F && kHigh1252[b - 0x80] != 0)
      out += kHigh1252[b - 0x80];
    else
      out += static_cast<char16_t>(b);
  }
  return out;
}

std::u16string FromLatin1(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (char ch : bytes) out += static_cast<char16_t>(static_cast<unsigned char>(ch));
  return out;
}

std::u16string AsciiUpper(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return out;
}

std::u16string AsciiLower(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return out;
}

namespace {

// The C library's case tables for all of Unicode, from a locale object of
// our own: the process locale is neither consulted nor changed. C.UTF-8 is
// built into the C library, so no locale package is needed.
locale_t UnicodeCaseLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return locale;
}

}  // namespace

std::u16string UnicodeUpper(std::u16string_view text) {
  const locale_t locale = UnicodeCaseLocale();
  if (locale == locale_t{}) return AsciiUpper(text);
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    char32_t cp = c;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out += c;  // a lone surrogate has no case
      continue;
    }
    const wint_t upper = towupper_l(static_cast<wint_t>(cp), locale);
    AppendUtf16(out, upper <= 0x10FFFF ? static_cast<char32_t>(upper) : cp);
  }
  return out;
}

}  // namespace tabulon
