#include "vcard/IdentityReader.h"

#include <algorithm>
#include <cstring>

#include "platform/TextEncoding.h"
#include "vcard/Card.h"
#include "vcard/Contact.h"
#include "vcard/Encodings.h"
#include "vcard/Reader.h"
#include "vcard/ReaderLines.h"

namespace tabulon {
namespace {

constexpr size_t kNotFound = std::string_view::npos;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

// `line` begins with `prefix` (upper case) in any case of ASCII letters.
bool StartsUpper(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Upper(line[i]) != prefix[i]) return false;
  return true;
}

// StartsUpper with the blanks of `line` passed over, as the reader tells
// the lines that begin and end a contact.
bool StartsWithoutBlanks(std::string_view line, std::string_view prefix) {
  size_t at = 0;
  for (const char c : line) {
    if (at == prefix.size()) return true;
    if (c == ' ') continue;
    if (Upper(c) != prefix[at]) return false;
    ++at;
  }
  return at == prefix.size();
}

// An indented line that the reader does not take as the folded rest of
// the line before: one that begins or ends a contact.
bool IsIndentedBoundary(std::string_view line) {
  size_t start = 0;
  while (start < line.size() && IsBlankOrControl(line[start])) ++start;
  const std::string_view rest = line.substr(start);
  return StartsWithoutBlanks(rest, "BEGIN:VCARD") || StartsWithoutBlanks(rest, "END:VCARD");
}

std::string_view Trimmed(std::string_view text) {
  size_t start = 0, end = text.size();
  while (start < end && IsBlankOrControl(text[start])) ++start;
  while (end > start && IsBlankOrControl(text[end - 1])) --end;
  return text.substr(start, end - start);
}

// `bytes` (valid UTF-8) as UTF-16 in `out`, whose storage is reused.
void AssignUtf8(std::u16string& out, std::string_view bytes) {
  const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) {
    out = FromUtf8(bytes);
    return;
  }
  out.resize(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<char16_t>(bytes[i]);
}

// A line that may set a contact's name, UID or version, or hold a date
// the reader may refuse, other than in the plain forms ReadLine reads
// itself: the lines the reader reads as VERSION, UID, FN with parameters,
// BDAY, an anniversary, REV, or a grouped X-ABDATE. A wider net than the
// reader's tests (any line whose group is followed by X-ABDATE, say): what
// it catches is read in full.
bool MayMatter(std::string_view line) {
  if (line.empty()) return false;
  // By the first letter first: asked of every line.
  switch (Upper(line[0])) {
    case 'F':
      if (line.starts_with("FN;")) return true;
      break;
    case 'V':
      if (StartsUpper(line, "VERSION")) return true;
      break;
    case 'U':
      if (StartsUpper(line, "UID")) return true;
      break;
    case 'B':
      if (StartsUpper(line, "BDAY")) return true;
      break;
    case 'R':
      if (StartsUpper(line, "REV")) return true;
      break;
    case 'A':
    case 'X':
      for (const std::string_view name : kAnniversaryNames)
        if (StartsUpper(line, name)) return true;
      break;
    default:
      break;
  }
  const size_t colon = line.find(':');
  if (colon == kNotFound) return false;
  const size_t dot = line.substr(0, colon).find('.');
  return dot != kNotFound && StartsUpper(line.substr(dot + 1), "X-ABDATE");
}

// The lines of UTF-8 bytes as the reader's line list has them: ended by
// CR LF, CR or LF, without an empty line after the last break.
class TRawLines {
 public:
  explicit TRawLines(std::string_view bytes) : FBytes(bytes) { Scan(); }
  bool Eof() const { return FAt >= FBytes.size(); }
  // The next line, left to be read; the caller checks Eof first.
  std::string_view Peek() const { return FLine; }
  // The next line; the caller checks Eof first.
  std::string_view Next() {
    const std::string_view line = FLine;
    FAt = FNext;
    Scan();
    return line;
  }

 private:
  void Scan() {
    if (Eof()) {
      FLine = {};
      FNext = FAt;
      return;
    }
    const char* const begin = FBytes.data();
    const char* const end = begin + FBytes.size();
    // The LF first, then a CR before it (CR LF, or a CR alone).
    const void* lf = std::memchr(begin + FAt, '\n', static_cast<size_t>(end - (begin + FAt)));
    const char* p = lf ? static_cast<const char*>(lf) : end;
    if (const void* cr = std::memchr(begin + FAt, '\r', static_cast<size_t>(p - (begin + FAt))))
      p = static_cast<const char*>(cr);
    FLine = FBytes.substr(FAt, static_cast<size_t>(p - (begin + FAt)));
    FNext = static_cast<size_t>(p - begin);
    if (p < end) FNext += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
  }

  std::string_view FBytes;
  size_t FAt = 0;            // where the next line begins
  size_t FNext = 0;          // where the one after it begins
  std::string_view FLine;    // the next line
};

}  // namespace

std::span<const TvIdentity> TvIdentityReader::Read(std::string_view bytes) {
  FCount = 0;
  FInContact = false;
  FVersion = vv30;
  // The reader reads valid UTF-8 without a byte-order mark as UTF-8; the
  // rest (a mark, another charset) it reads itself.
  if (bytes.starts_with("\xEF\xBB\xBF") || !IsValidUtf8(bytes)) {
    ReadWithReader(bytes);
    return {FIdentities.data(), FCount};
  }
  TRawLines lines(bytes);
  while (!lines.Eof()) {
    std::string_view line = lines.Next();
    bool joined = false;
    // A quoted-printable line that ends in "=" goes on in the next line.
    if (!line.empty() && line.back() == '=') {
      AssignUtf8(FLine, line);
      if (DeclaresQuotedPrintable(FLine)) {
        FJoined.assign(line);
        joined = true;
        while (!FJoined.empty() && FJoined.back() == '=' && !lines.Eof()) {
          FJoined.pop_back();
          FJoined += lines.Next();
        }
      }
    }
    // A line that begins with a blank or a tab goes on the line before,
    // without that character, unless it begins or ends a contact.
    while (!lines.Eof()) {
      const std::string_view next = lines.Peek();
      if (next.empty() || (next[0] != ' ' && next[0] != '\t') || IsIndentedBoundary(next)) break;
      if (!joined) {
        FJoined.assign(line);
        joined = true;
      }
      FJoined.append(next.substr(1));
      lines.Next();
    }
    ReadLine(joined ? std::string_view(FJoined) : line);
  }
  return {FIdentities.data(), FCount};
}

void TvIdentityReader::BeginContact() {
  if (FCount == FIdentities.size()) {
    FIdentities.emplace_back();
  } else {
    FIdentities[FCount].FullName.clear();
    FIdentities[FCount].ID.clear();
  }
  ++FCount;
  FInContact = true;
  FVersion = vv30;
}

void TvIdentityReader::ReadLine(std::string_view line) {
  // The line that begins a contact, or ends one, says nothing else of it.
  if (StartsWithoutBlanks(line, "BEGIN:VCARD")) {
    BeginContact();
    return;
  }
  if (StartsWithoutBlanks(line, "END:VCARD")) {
    FInContact = false;
    return;
  }
  if (!FInContact || line.empty()) return;
  // The plain forms the writer writes, whose name is followed by ":" and
  // so whose value nothing decodes first.
  if (line.starts_with("FN:")) {
    const std::string_view value = Trimmed(line.substr(3));
    if (value.find('\\') == kNotFound) {
      AssignUtf8(Current().FullName, value);
    } else {
      AssignUtf8(FLine, value);
      Current().FullName = UnescapeText(FLine, PlainTextEscapes(FVersion));
    }
    return;
  }
  if (StartsUpper(line, "UID:")) {
    std::string_view value = line.substr(4);
    const size_t colon = value.rfind(':');
    if (colon != kNotFound) value = value.substr(colon + 1);
    AssignUtf8(Current().ID, value);
    return;
  }
  if (StartsUpper(line, "VERSION:")) {
    FVersion = line.find("3.0") != kNotFound ? vv30 : line.find("4.0") != kNotFound ? vv40 : vv21;
    return;
  }
  if (StartsUpper(line, "REV:")) {
    const std::string_view value = line.substr(4);
    if (value.find_first_of(";\"\\") == kNotFound) {
      AssignUtf8(FLine, Trimmed(value));
      ParseDateTime(FLine);  // raises what the reader raises
      return;
    }
  }
  if (MayMatter(line)) ReadLineInFull(line);
}

// The reader's ReadLine, of what it does to a contact's name, UID and
// version and of the dates it may refuse, in its order.
void TvIdentityReader::ReadLineInFull(std::string_view bytes) {
  std::u16string& line = FLine;
  std::u16string& upper = FUpper;
  AssignUtf8(line, bytes);
  upper = AsciiUpper(line);
  if (DecodesWholeValue(line, upper)) {
    const size_t colon = ValueColon(line);
    if (colon != kNotFound) {
      const TQPCharset charset = ParseQPCharset(ParamsBefore(line, colon));
      line = line.substr(0, colon + 1) + QPDecode(std::u16string_view(line).substr(colon + 1), true, charset);
      upper = AsciiUpper(line);
    }
  }
  if (upper.starts_with(u"VERSION"))
    FVersion = line.find(u"3.0") != kNotFound ? vv30 : line.find(u"4.0") != kNotFound ? vv40 : vv21;
  if (upper.starts_with(u"UID:") || upper.starts_with(u"UID;")) Current().ID = std::u16string(UidValue(line));
  // N;... and FN;... lose their parameters, which name the charset and
  // encoding of FN's value.
  bool qp = false;
  TQPCharset charset = qcLatin1;
  const auto takeParameters = [&](std::u16string_view bare) {
    qp = DeclaresQuotedPrintable(line);
    const size_t colon = ValueColon(line);
    charset = ParseQPCharset(ParamsBefore(line, colon));
    if (colon == kNotFound) return;
    line = std::u16string(bare) + line.substr(colon + 1);
    upper = AsciiUpper(line);
  };
  if (upper.starts_with(u"N;")) takeParameters(u"N:");
  qp = false;
  charset = qcLatin1;
  if (line.starts_with(u"FN;")) takeParameters(u"FN:");
  if (line.starts_with(u"FN:"))
    Current().FullName = UnescapeText(QPDecode(RawValue(line), qp, charset), PlainTextEscapes(FVersion));
  // The dates: only whether the reader refuses one matters here.
  if (upper.starts_with(u"BDAY")) ParseDateMaybeYearless(LineValue(line));
  if (IsAnniversaryLine(upper)) ParseDateMaybeYearless(LineValue(line));
  const size_t colon = upper.find(u':');
  const size_t dot = upper.find(u'.');
  if (colon != kNotFound && dot != kNotFound && dot < colon) {
    const std::u16string_view name = std::u16string_view(upper).substr(dot + 1);
    constexpr std::u16string_view kDate = u"X-ABDATE";
    if (name.starts_with(kDate) && name.size() > kDate.size() &&
        (name[kDate.size()] == u':' || name[kDate.size()] == u';'))
      ParseDateMaybeYearless(LineValue(line));
  }
  if (upper.starts_with(u"REV")) ParseDateTime(LineValue(line));
}

void TvIdentityReader::ReadWithReader(std::string_view bytes) {
  TvCard card;
  ReadVCard(card, bytes);
  const TvContactsCollection& contacts = card.vContacts();
  for (int i = 0; i < contacts.Count(); ++i) {
    BeginContact();
    Current().FullName = contacts.GetvContact(i).FullName();
    Current().ID = contacts.GetvContact(i).ID();
  }
  FInContact = false;
}

}  // namespace tabulon
