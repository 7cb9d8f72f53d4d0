#include "XlsxSheet/SheetDataScanner.h"

#include <algorithm>
#include <array>

namespace tabulon::xlsx {
namespace {

// The parser's piece of the part is searched for these: the sheetData
// start tag (where the reader first stands between rows), then the end of
// a row's tag (where it stands between rows again after reading some).
constexpr std::string_view kSheetData = "sheetData";
constexpr std::string_view kRowEnd = "row>";
// A start tag of sheetData longer than this is left to the parser rather
// than held back whole (a writer's is a dozen bytes).
constexpr size_t kMaxSheetDataTag = 4096;
// A row longer than this goes to the parser rather than being held back
// whole until its end arrives.
constexpr size_t kMaxHeldRow = size_t{1} << 20;
// More attributes than this on one element go to the parser (so that the
// check for duplicates stays cheap).
constexpr size_t kMaxAttributes = 32;

// What each byte is to the scanner, looked up rather than worked out on
// every byte of a large part.
enum : uint8_t {
  kNameStart = 1,      // ASCII letters and '_'
  kNameCharacter = 2,  // and digits, '-', '.'
  kPlain = 4,          // in text or a value, a byte with nothing to check
};

constexpr std::array<uint8_t, 256> kClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    const bool name = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
    const bool plain = c >= 0x20 && c < 0x80 && c != '<' && c != '&' && c != '"' && c != '\'' && c != ']';
    classes[static_cast<size_t>(c)] =
        static_cast<uint8_t>((start ? kNameStart : 0) | (name ? kNameCharacter : 0) | (plain ? kPlain : 0));
  }
  return classes;
}();

bool Is(char c, uint8_t kind) { return (kClasses[static_cast<unsigned char>(c)] & kind) != 0; }

bool IsNameStart(char c) { return Is(c, kNameStart); }

bool IsNameCharacter(char c) { return Is(c, kNameCharacter); }

// The element a child of `parent` (empty: of sheetData) may be here;
// `parent` is one this has allowed, so its length says which.
bool Allowed(std::string_view parent, std::string_view local) {
  switch (parent.size()) {
    case 0: return local == "row";
    case 3: return local.size() == 1 && local[0] == 'c';  // in a row
    case 1: return (local.size() == 1 && (local[0] == 'v' || local[0] == 'f')) || local == "is";  // in a cell
    case 2: return local.size() == 1 && local[0] == 't';  // in an inline string
    default: return false;
  }
}

// Elements holding text rather than elements: v, f and t.
bool HoldsText(std::string_view local) { return local.size() == 1 && local[0] != 'c'; }

// XML 1.0's Char production.
bool IsXmlCharacter(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The character a reference's name ("amp", "#38", "#x26") stands for;
// false when it is none the scanner takes.
bool Referenced(std::string_view name, uint32_t& c) {
  if (name == "amp") c = '&';
  else if (name == "lt") c = '<';
  else if (name == "gt") c = '>';
  else if (name == "quot") c = '"';
  else if (name == "apos") c = '\'';
  else if (name.size() < 2 || name[0] != '#') return false;
  else {
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    // Seven digits reach past the last character either way; more are
    // left to the parser.
    if (digits.empty() || digits.size() > 7) return false;
    c = 0;
    for (const char d : digits) {
      uint32_t value = 0;
      if (d >= '0' && d <= '9') value = static_cast<uint32_t>(d - '0');
      else if (hex && d >= 'a' && d <= 'f') value = static_cast<uint32_t>(d - 'a' + 10);
      else if (hex && d >= 'A' && d <= 'F') value = static_cast<uint32_t>(d - 'A' + 10);
      else return false;
      c = c * (hex ? 16 : 10) + value;
    }
    return IsXmlCharacter(c);
  }
  return true;
}

}  // namespace

TSheetDataScanner::TSheetDataScanner(TXmlStream& stream, TXmlHandler& handler, std::function<bool()> betweenRows)
    : FStream(stream), FHandler(handler), FBetweenRows(std::move(betweenRows)) {
  FStream.TrackTagEnds();
}

void TSheetDataScanner::Feed(std::string_view chunk) {
  // Bytes held back (the start of a row, most often) are completed with
  // as few of the chunk's as it takes, so that the chunk itself is read
  // where it lies rather than copied; and they are read again only once
  // they have doubled, so that a long row coming in small pieces costs
  // time in proportion to its length, not to its square.
  size_t from = 0;
  while (!FHeld.empty()) {
    const size_t held = FHeld.size();
    if (held + (chunk.size() - from) < FRetryAt) {
      FHeld.append(chunk.substr(from));
      return;
    }
    const size_t take = std::min(chunk.size() - from, std::max({size_t{4096}, held, FRetryAt > held ? FRetryAt - held : 0}));
    FHeld.append(chunk.substr(from, take));
    const size_t used = Process(FHeld);
    if (used >= held) {
      // What is left of the held bytes was the chunk's: read on there.
      FHeld.clear();
      from += used - held;
      break;
    }
    FHeld.erase(0, used);
    FRetryAt = 2 * FHeld.size();
    from += take;
  }
  const std::string_view rest = chunk.substr(from);
  const size_t used = Process(rest);
  FHeld.assign(rest.substr(used));
  FRetryAt = 2 * FHeld.size();
}

void TSheetDataScanner::Finish() {
  const std::string rest = std::move(FHeld);
  FHeld.clear();
  ToParser(rest);
  FStream.Feed({}, true);
}

void TSheetDataScanner::ToParser(std::string_view bytes) {
  // The line breaks the scanner read, so that the parser counts lines as
  // if it had read them: its messages name the line.
  static constexpr std::string_view kBreaks = "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n";
  while (FLines > 0) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(FLines, kBreaks.size()));
    FStream.Feed(kBreaks.substr(0, count));
    FLines -= count;
  }
  if (!bytes.empty()) FStream.Feed(bytes);
}

bool TSheetDataScanner::MayScan() {
  return FStream.AtTagEnd() && FStream.Utf8() && FStream.Depth() + 4 <= FStream.MaxDepth() && FBetweenRows();
}

// Hands the parser bytes up to the next place where the scanner might take
// over, and takes over there if it may; returns where it stopped (`at`
// when the rest must wait for more bytes).
size_t TSheetDataScanner::ParserPart(std::string_view data, size_t at) {
  size_t end = 0;
  if (!FEntered) {
    const size_t found = data.find(kSheetData, at);
    if (found == std::string_view::npos) {
      // Hold back what could be the start of the name.
      const size_t upto = std::max(at, data.size() - std::min(data.size(), kSheetData.size() - 1));
      ToParser(data.substr(at, upto - at));
      return upto;
    }
    const size_t close = data.find('>', found + kSheetData.size());
    if (close == std::string_view::npos) {
      if (data.size() - found > kMaxSheetDataTag) {
        const size_t upto = data.size() - (kSheetData.size() - 1);
        ToParser(data.substr(at, upto - at));
        return upto;
      }
      ToParser(data.substr(at, found - at));
      return found;
    }
    end = close + 1;
  } else {
    const size_t found = data.find(kRowEnd, at);
    if (found == std::string_view::npos) {
      const size_t upto = std::max(at, data.size() - std::min(data.size(), kRowEnd.size() - 1));
      ToParser(data.substr(at, upto - at));
      return upto;
    }
    end = found + kRowEnd.size();
  }
  ToParser(data.substr(at, end - at));
  if (MayScan()) {
    FScanning = true;
    FEntered = true;
    FResolved = false;
    FAttrPrefixResolved = false;
  }
  return end;
}

size_t TSheetDataScanner::Process(std::string_view data) {
  size_t at = 0;
  while (at < data.size()) {
    if (!FScanning) {
      const size_t next = ParserPart(data, at);
      if (next == at) return at;
      at = next;
      continue;
    }
    FData = data;
    FAt = at;
    FRowLines = 0;
    if (SkipSpace() == EStep::More) {
      FLines += FRowLines;
      return FAt;
    }
    const EStep step = Row();
    if (step == EStep::Done) {
      FLines += FRowLines;
      Report();
      ++FScannedRows;
      at = FAt;
      continue;
    }
    // The row is read again, with the whitespace before it, once more
    // bytes have come.
    if (step == EStep::More && data.size() - at <= kMaxHeldRow) return at;
    // Not a row the scanner reads: the parser reads it, from where the
    // scanner stood.
    FScanning = false;
  }
  return at;
}

TSheetDataScanner::EStep TSheetDataScanner::SkipSpace() {
  while (FAt < FData.size()) {
    const char c = FData[FAt];
    if (c == ' ' || c == '\t') {
      ++FAt;
    } else if (c == '\n') {
      ++FRowLines;
      ++FAt;
    } else if (c == '\r') {
      // "\r\n" is one line break, as is a lone "\r".
      if (FAt + 1 >= FData.size()) return EStep::More;
      ++FRowLines;
      FAt += FData[FAt + 1] == '\n' ? 2 : 1;
    } else {
      return EStep::Done;
    }
  }
  return EStep::More;
}

TSheetDataScanner::EStep TSheetDataScanner::Row() {
  FEvents.clear();
  FAttrs.clear();
  FDecoded.clear();
  return Element({});
}

bool TSheetDataScanner::SamePrefix(std::string_view prefix) {
  if (FResolved && prefix == FPrefix) return true;
  const auto uri = FStream.NamespaceOf(prefix);
  if (!uri) return false;
  FPrefix.assign(prefix);
  FUri = *uri;
  FResolved = true;
  return true;
}

TSheetDataScanner::EStep TSheetDataScanner::Element(std::string_view parent) {
  if (FAt >= FData.size()) return EStep::More;
  if (FData[FAt] != '<') return EStep::Other;
  ++FAt;
  std::string_view prefix;
  std::string_view local;
  if (const EStep step = Name(prefix, local); step != EStep::Done) return step;
  if (!Allowed(parent, local)) return EStep::Other;
  if (parent.empty() ? !SamePrefix(prefix) : prefix != FPrefix) return EStep::Other;
  TEvent start{EEvent::Start, local, 0, 0, {}};
  bool empty = false;
  if (const EStep step = Attributes(start.FirstAttr, empty); step != EStep::Done) return step;
  start.AttrCount = static_cast<uint32_t>(FAttrs.size() - start.FirstAttr);
  FEvents.push_back(start);
  if (!empty) {
    if (HoldsText(local)) {
      TEvent text{EEvent::Text, {}, 0, 0, {}};
      if (const EStep step = Characters('<', text.Text); step != EStep::Done) return step;
      if (text.Text.Size > 0) FEvents.push_back(text);
      if (const EStep step = EndTag(local); step != EStep::Done) return step;
    } else {
      for (;;) {
        if (const EStep step = SkipSpace(); step != EStep::Done) return step;
        if (FAt + 1 >= FData.size()) return EStep::More;
        if (FData[FAt] == '<' && FData[FAt + 1] == '/') {
          if (const EStep step = EndTag(local); step != EStep::Done) return step;
          break;
        }
        if (const EStep step = Element(local); step != EStep::Done) return step;
      }
    }
  }
  FEvents.push_back(TEvent{EEvent::End, local, 0, 0, {}});
  return EStep::Done;
}

// A qualified name of ASCII letters, digits, '_', '-' and '.', one colon
// at most; what follows it is the caller's to check.
TSheetDataScanner::EStep TSheetDataScanner::Name(std::string_view& prefix, std::string_view& local) {
  const size_t start = FAt;
  size_t colon = std::string_view::npos;
  if (FAt >= FData.size()) return EStep::More;
  if (!IsNameStart(FData[FAt])) return EStep::Other;
  ++FAt;
  for (;;) {
    if (FAt >= FData.size()) return EStep::More;
    const char c = FData[FAt];
    if (IsNameCharacter(c)) {
      ++FAt;
    } else if (c == ':' && colon == std::string_view::npos) {
      colon = FAt;
      ++FAt;
      if (FAt >= FData.size()) return EStep::More;
      if (!IsNameStart(FData[FAt])) return EStep::Other;
    } else {
      break;
    }
  }
  const std::string_view name = FData.substr(start, FAt - start);
  if (colon == std::string_view::npos) {
    prefix = {};
    local = name;
  } else {
    prefix = name.substr(0, colon - start);
    local = name.substr(colon - start + 1);
  }
  return EStep::Done;
}

TSheetDataScanner::EStep TSheetDataScanner::Attributes(uint32_t& first, bool& empty) {
  first = static_cast<uint32_t>(FAttrs.size());
  for (;;) {
    const size_t before = FAt;
    if (const EStep step = SkipSpace(); step != EStep::Done) return step;
    const char c = FData[FAt];
    if (c == '>') {
      ++FAt;
      empty = false;
      return EStep::Done;
    }
    if (c == '/') {
      if (FAt + 1 >= FData.size()) return EStep::More;
      if (FData[FAt + 1] != '>') return EStep::Other;
      FAt += 2;
      empty = true;
      return EStep::Done;
    }
    // Attributes stand apart from the name and from each other.
    if (FAt == before) return EStep::Other;
    TAttr attr;
    std::string_view prefix;
    if (const EStep step = Name(prefix, attr.Name.Local); step != EStep::Done) return step;
    if (const EStep step = SkipSpace(); step != EStep::Done) return step;
    if (FData[FAt] != '=') return EStep::Other;
    ++FAt;
    if (const EStep step = SkipSpace(); step != EStep::Done) return step;
    const char quote = FData[FAt];
    if (quote != '"' && quote != '\'') return EStep::Other;
    ++FAt;
    if (const EStep step = Characters(quote, attr.Value); step != EStep::Done) return step;
    // Declarations change what names mean: the parser's to read.
    if (prefix.empty()) {
      if (attr.Name.Local == "xmlns") return EStep::Other;
    } else if (FAttrPrefixResolved && prefix == FAttrPrefix) {
      attr.Name.Namespace = FAttrUri;
    } else {
      if (prefix == "xmlns") return EStep::Other;
      const auto uri = FStream.NamespaceOf(prefix);
      if (!uri) return EStep::Other;
      FAttrPrefix.assign(prefix);
      FAttrUri = *uri;
      FAttrPrefixResolved = true;
      attr.Name.Namespace = *uri;
    }
    if (FAttrs.size() - first >= kMaxAttributes) return EStep::Other;
    for (size_t i = first; i < FAttrs.size(); ++i)
      if (FAttrs[i].Name.Local == attr.Name.Local && FAttrs[i].Name.Namespace == attr.Name.Namespace)
        return EStep::Other;
    FAttrs.push_back(attr);
  }
}

// A reference ('&') or a multi-byte UTF-8 character at FAt, alike in an
// attribute value and in text; a reference means the span needs decoding.
TSheetDataScanner::EStep TSheetDataScanner::Escaped(unsigned char c, bool& references) {
  if (c != '&') return Utf8Character(FAt);
  references = true;
  return Reference(FAt);
}

// An attribute's value up to its closing quote `end`, or character data
// up to the next '<' (`end` is '<'): plain bytes skipped a run at a time,
// references and UTF-8 checked alike in both, the other bytes by the rules
// of each.
TSheetDataScanner::EStep TSheetDataScanner::Characters(char end, TSpan& span) {
  const bool value = end != '<';
  const size_t start = FAt;
  bool references = false;
  for (;;) {
    while (FAt < FData.size() && Is(FData[FAt], kPlain)) ++FAt;
    if (FAt >= FData.size()) return EStep::More;
    const auto c = static_cast<unsigned char>(FData[FAt]);
    if (c == static_cast<unsigned char>(end)) break;
    const EStep step = c == '&' || c >= 0x80 ? Escaped(c, references) : value ? ValueByte(c) : TextByte(c);
    if (step != EStep::Done) return step;
  }
  span = TSpan{FData.data() + start, 0, FAt - start};
  if (value) ++FAt;
  if (references) span = Decoded(span);
  return EStep::Done;
}

// A byte of an attribute value that is not plain. A tab, line break or
// carriage return in a value the parser would turn into a space: left to it.
TSheetDataScanner::EStep TSheetDataScanner::ValueByte(unsigned char c) {
  if (c == '<' || c < 0x20) return EStep::Other;
  ++FAt;
  return EStep::Done;
}

// A byte of character data that is not plain.
TSheetDataScanner::EStep TSheetDataScanner::TextByte(unsigned char c) {
  if (c == '\n') {
    ++FRowLines;
  } else if (c == ']') {
    // "]]>" may not stand in character data.
    if (FAt + 2 >= FData.size()) return EStep::More;
    if (FData[FAt + 1] == ']' && FData[FAt + 2] == '>') return EStep::Other;
  } else if (c < 0x20 && c != '\t') {
    // A carriage return the parser would turn into a line break.
    return EStep::Other;
  }
  ++FAt;
  return EStep::Done;
}

// A reference at `at`, checked: one of the five predefined entities or a
// character reference to a character XML allows.
TSheetDataScanner::EStep TSheetDataScanner::Reference(size_t& at) {
  constexpr size_t kLongest = 10;  // "&#x10FFFF;"
  size_t end = at + 1;
  for (;; ++end) {
    if (end >= FData.size()) return EStep::More;
    if (FData[end] == ';') break;
    if (end - at > kLongest) return EStep::Other;
  }
  uint32_t c = 0;
  if (!Referenced(FData.substr(at + 1, end - at - 1), c)) return EStep::Other;
  at = end + 1;
  return EStep::Done;
}

// One character of two to four bytes at `at`, checked as the parser
// checks UTF-8: shortest form, no surrogates, not U+FFFE or U+FFFF.
TSheetDataScanner::EStep TSheetDataScanner::Utf8Character(size_t& at) {
  const auto lead = static_cast<unsigned char>(FData[at]);
  size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return EStep::Other;
  }
  if (at + length > FData.size()) return EStep::More;
  const auto second = static_cast<unsigned char>(FData[at + 1]);
  if (second < low || second > high) return EStep::Other;
  for (size_t i = 2; i < length; ++i) {
    const auto next = static_cast<unsigned char>(FData[at + i]);
    if (next < 0x80 || next > 0xBF) return EStep::Other;
  }
  if (lead == 0xEF && second == 0xBF) {
    const auto third = static_cast<unsigned char>(FData[at + 2]);
    if (third == 0xBE || third == 0xBF) return EStep::Other;
  }
  at += length;
  return EStep::Done;
}

// "</" prefix local, spaces, ">" at FAt.
TSheetDataScanner::EStep TSheetDataScanner::EndTag(std::string_view local) {
  auto expect = [this](std::string_view bytes) {
    for (const char c : bytes) {
      if (FAt >= FData.size()) return EStep::More;
      if (FData[FAt] != c) return EStep::Other;
      ++FAt;
    }
    return EStep::Done;
  };
  if (const EStep step = expect("</"); step != EStep::Done) return step;
  if (!FPrefix.empty()) {
    if (const EStep step = expect(FPrefix); step != EStep::Done) return step;
    if (const EStep step = expect(":"); step != EStep::Done) return step;
  }
  if (const EStep step = expect(local); step != EStep::Done) return step;
  if (const EStep step = SkipSpace(); step != EStep::Done) return step;
  if (FData[FAt] != '>') return EStep::Other;
  ++FAt;
  return EStep::Done;
}

// The text of `raw` with its references replaced (they have been checked).
TSheetDataScanner::TSpan TSheetDataScanner::Decoded(const TSpan& raw) {
  const size_t offset = FDecoded.size();
  const std::string_view text(raw.Raw, raw.Size);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      FDecoded += text[i];
      continue;
    }
    const size_t end = text.find(';', i);
    uint32_t c = 0;
    Referenced(text.substr(i + 1, end - i - 1), c);
    AppendUtf8(FDecoded, c);
    i = end;
  }
  return TSpan{nullptr, offset, FDecoded.size() - offset};
}

std::string_view TSheetDataScanner::View(const TSpan& span) const {
  if (span.Raw != nullptr) return std::string_view(span.Raw, span.Size);
  return std::string_view(FDecoded).substr(span.Offset, span.Size);
}

void TSheetDataScanner::Report() {
  for (const TEvent& event : FEvents) {
    const TXmlName name{FUri, event.Local};
    switch (event.Kind) {
      case EEvent::Start:
        FReported.clear();
        for (uint32_t i = event.FirstAttr; i < event.FirstAttr + event.AttrCount; ++i)
          FReported.push_back(TXmlAttribute{FAttrs[i].Name, View(FAttrs[i].Value)});
        FHandler.StartElement(name, FReported.data(), FReported.size());
        break;
      case EEvent::End:
        FHandler.EndElement(name);
        break;
      case EEvent::Text:
        FHandler.Text(View(event.Text));
        break;
    }
  }
}

}  // namespace tabulon::xlsx
