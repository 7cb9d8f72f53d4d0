/*
 * Implements the shared text routines: backslash escaping, two quoted-printable codecs and the
 * reading and writing of TYPE-style parameters. The private helpers underneath do the work:
 * ReplaceAll does literal substitution, CharacterLength and CharacterBytes turn one UTF-16
 * character into the bytes of a charset, and DecodeBytes turns bytes back into text. QPEncode
 * walks the text one character at a time and counts the bytes on the current output line. QPDecode
 * gathers bytes and converts them in runs. The parameter parsers upper-case the parameters once
 * and then search for substrings anywhere in them, not parameter by parameter.
 */
#include "vcard/Encodings.h"

#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

// The result is built in a fresh string and the search resumes after each match, so inserted `to`
// text is never searched again and matches never overlap; "===" with "==" to "x" gives "x=".
void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to) {
  std::u16string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (;;) {
    const size_t hit = text.find(from, pos);
    if (hit == std::u16string::npos) break;
    out.append(text, pos, hit - pos);
    out += to;
    pos = hit + from.size();
  }
  out.append(text, pos);
  text = std::move(out);
}

// Each replacement in turn, each over the whole text.
std::u16string Replaced(
    std::u16string_view text,
    std::initializer_list<std::pair<std::u16string_view, std::u16string_view>> replacements) {
  std::u16string out(text);
  // Order matters: QPEncodeBreaks replaces "=" first, so the "=" that "=0D" and "=0A" bring in is
  // not doubled into "=3D0D".
  for (const auto& [from, to] : replacements) ReplaceAll(out, from, to);
  return out;
}

bool Contains(std::u16string_view text, std::u16string_view word) {
  return text.find(word) != std::u16string_view::npos;
}

void AppendHexByte(std::u16string& out, uint8_t byte) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  out += u'=';
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// The bytes of one character (a surrogate pair counts as one) in `charset`.
std::string CharacterBytes(std::u16string_view character, TQPCharset charset) {
  return charset == qcUtf8 ? ToUtf8(character) : ToWindows1252(character);
}

size_t CharacterLength(std::u16string_view text, size_t pos) {
  // Only a high surrogate followed by a low one counts as 2. A lone surrogate counts as 1 and is
  // converted on its own.
  const bool pair = pos + 1 < text.size() && text[pos] >= 0xD800 && text[pos] <= 0xDBFF &&
                    text[pos + 1] >= 0xDC00 && text[pos + 1] <= 0xDFFF;
  return pair ? 2 : 1;
}

std::u16string DecodeBytes(std::string_view bytes, TQPCharset charset) {
  switch (charset) {
    case qcUtf8: return FromUtf8(bytes);
    case qcWindows1252: return FromWindows1252(bytes);
    case qcLatin1: break;
  }
  // qcLatin1 falls out of the switch to this line, as would any value outside the enum.
  return FromLatin1(bytes);
}

}  // namespace

std::u16string EscapeCommas(std::u16string_view text) { return EscapeText(text, u","); }

std::u16string EscapeText(std::u16string_view text, std::u16string_view special) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (special.find(c) != std::u16string_view::npos) out += u'\\';
    out += c;
  }
  return out;
}

std::u16string UnescapeText(std::u16string_view text, std::u16string_view special) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Skipping the backslash here appends the escaped character below. A backslash before any
    // other character, or at the end, is kept as text.
    if (text[i] == u'\\' && i + 1 < text.size() && special.find(text[i + 1]) != std::u16string_view::npos)
      ++i;
    out += text[i];
  }
  return out;
}

std::u16string UnescapeLines(std::u16string_view text, std::u16string_view special) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\\' && i + 1 < text.size()) {
      const char16_t next = text[i + 1];
      if (next == u'n' || next == u'N') {
        out += u'\n';
        ++i;
        continue;
      }
      if (special.find(next) != std::u16string_view::npos) {
        out += next;
        ++i;
        continue;
      }
    }
    // This runs only after the escape checks fail, so a raw CR LF pair is consumed as a single
    // break rather than two.
    if (c == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += u'\n';
      continue;
    }
    out += c;
  }
  return out;
}

size_t FindUnescaped(std::u16string_view text, char16_t c, size_t from) {
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] == c) return i;
    // Skipping the next character means that in a\\,b the backslashes pair up and the comma at
    // index 3 is found.
    if (text[i] == u'\\') ++i;  // whatever follows is escaped
  }
  return std::u16string_view::npos;
}

std::u16string QPEncodeBreaks(std::u16string_view text) {
  return Replaced(text, {{u"=", u"=3D"}, {u"\r", u"=0D"}, {u"\n", u"=0A"}});
}

std::u16string QPDecodeBreaks(std::u16string_view text) {
  return Replaced(text, {{u"=0D", u"\r"}, {u"=0A", u"\n"}, {u"=3D", u"="}});
}

TQPCharset ParseQPCharset(std::u16string_view params) {
  const std::u16string upper = AsciiUpper(params);
  const size_t at = upper.find(u"CHARSET=");
  if (at == std::u16string::npos) return qcLatin1;
  // 8 is the length of "CHARSET=".
  const size_t start = at + 8;
  // With no ';' after it, find gives npos and substr takes the rest. The name is not trimmed or
  // unquoted, so CHARSET="UTF-8" gives qcLatin1.
  const std::u16string name = upper.substr(start, upper.find(u';', start) - start);
  if (name == u"UTF-8") return qcUtf8;
  if (name == u"WINDOWS-1252" || name == u"ISO-8859-1") return qcWindows1252;
  return qcLatin1;
}

bool FitsWindows1252(std::u16string_view text) {
  for (char16_t c : text)
    if (!IsWindows1252Char(c)) return false;
  return true;
}

std::u16string QPEncode(std::u16string_view text, TQPCharset charset, bool softLineBreaks) {
  std::u16string out;
  // `n` is the byte count of the current output line. `soft` turns on at the first soft break and
  // stays on, so from then on blanks and tabs are hex-encoded.
  int n = 0;
  bool soft = false;
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = CharacterLength(text, pos);
    for (char ch : CharacterBytes(text.substr(pos, length), charset)) {
      const auto byte = static_cast<uint8_t>(ch);
      ++n;
      if (byte == ' ' || byte == '\t') {
        if (soft)
          AppendHexByte(out, byte);
        else
          out += static_cast<char16_t>(byte);
      } else if (byte == '\r' || byte == '\n') {
        AppendHexByte(out, byte);
        // An encoded CR or LF ends the counted line, just as a real break would.
        n = 0;
        soft = false;
      } else if ((byte >= 33 && byte <= 60) || (byte >= 62 && byte <= 126)) {
        out += static_cast<char16_t>(byte);
      } else {
        AppendHexByte(out, byte);
      }
    }
    pos += length;
    // The check comes only after a whole character, so a 3-byte UTF-8 character taking the count
    // from 75 to 78 is followed by the break and not split by it.
    if (softLineBreaks && n > 76) {
      out += u"=\r\n";
      n = 0;
      soft = true;
    }
  }
  return out;
}

std::u16string QPDecode(std::u16string_view text, bool qp, TQPCharset charset) {
  if (!qp) return std::u16string(text);
  std::u16string out;
  std::string bytes;  // decoded bytes and ASCII waiting to be read in `charset`
  auto flush = [&] {
    out += DecodeBytes(bytes, charset);
    bytes.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'=') {
      if (i + 2 < text.size()) {
        // A non-hex digit counts as 0, so "=ZZ" yields byte 0.
        bytes += static_cast<char>(HexToInt(text.substr(i + 1, 2)) & 0xFF);
        i += 2;
      }
    } else if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else {
      // Flushing first keeps the gathered bytes ahead of this character in the output.
      flush();
      out += c;
    }
  }
  flush();
  return out;
}

uint32_t HexToInt(std::u16string_view text) {
  uint32_t value = 0;
  // For "3D": 3*16 + 13 = 61.
  for (char16_t c : text) value = value * 16 + static_cast<uint32_t>(HexDigitValue(c));
  return value;
}

int HexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return 0;
}

std::u16string PrefParam(bool preferred, TvCardVersion version) {
  if (!preferred) return {};
  return version == vv21 ? u";PREF" : u";TYPE=PREF";
}

std::u16string_view FieldTypeText(TvFieldType type, TvCardVersion version) {
  const bool work = type == ftWork;
  const bool home = type == ftHome;
  switch (version) {
    case vvNone: return work ? u"WORK" : home ? u"HOME" : u"OTHER";
    case vv21: return work ? u";WORK" : home ? u";HOME" : u"";
    case vv30:
    case vv40: break;
  }
  // An item of no kind says nothing: an empty TYPE= only puzzles readers.
  return work ? u";TYPE=WORK" : home ? u";TYPE=HOME" : u"";
}

bool IsPreferred(std::u16string_view params) {
  // A substring test, so any parameter text containing PREF counts.
  return Contains(AsciiUpper(params), u"PREF");
}

TvFieldType ParseFieldType(std::u16string_view params) {
  const std::u16string upper = AsciiUpper(params);
  // HOME is tested first, so parameters naming both HOME and WORK give ftHome.
  if (Contains(upper, u"HOME")) return ftHome;
  if (Contains(upper, u"WORK")) return ftWork;
  return ftOther;
}

TvPhoneTypes ParsePhoneTypes(std::u16string_view params) {
  std::u16string upper = AsciiUpper(params);
  TvPhoneTypes types;
  if (Contains(upper, u"TEXTPHONE")) {
    types.Include(ptTextPhone);
    // Replacing with a blank rather than nothing stops the letters on either side from joining
    // into a word that would then match.
    ReplaceAll(upper, u"TEXTPHONE", u" ");
  }
  static constexpr struct {
    std::u16string_view word;
    TvPhoneType type;
  } kWords[] = {{u"TEXT", ptText},   {u"VOICE", ptVoice}, {u"FAX", ptFax},
                {u"CELL", ptCell},   {u"VIDEO", ptVideo}, {u"PAGER", ptPager}};
  // Every word found is included, so "CELL,VOICE" gives both ptCell and ptVoice.
  for (const auto& w : kWords)
    if (Contains(upper, w.word)) types.Include(w.type);
  return types;
}

}  // namespace tabulon
