#include "vcard/Writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/DateTime.h"
#include "platform/LineBreaks.h"
#include "platform/Printf.h"
#include "platform/TextEncoding.h"
#include "vcard/Card.h"
#include "vcard/Encodings.h"
#include "vcard/Errors.h"

namespace tabulon {
namespace {

// A value written on its line unencoded: a line break (CR LF, CR or LF)
// inside it would start a bogus property line, so each becomes one blank.
std::u16string OneLine(std::u16string_view text) { return ReplaceLineBreaks(text, u" "); }

// A parameter value cannot hold a double quote; inside quotes one is
// written as a single quote.
std::u16string WithoutDoubleQuotes(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    if (c == u'"') c = u'\'';
  return out;
}

// A parameter value as written unquoted, or double-quoted when it holds a
// ":", ";" or "," that would otherwise end it (or the parameters) early,
// or a double quote that would start a quoted part.
std::u16string ParamValue(std::u16string_view text) {
  const std::u16string line = OneLine(text);
  if (line.find_first_of(u":;,\"") == std::u16string::npos) return line;
  return u'"' + WithoutDoubleQuotes(line) + u'"';
}

// The lines of a list, each followed by the two characters backslash and
// n; a line break inside a line is written the same way, and a backslash
// of the text is doubled, so that the text's own "\n" stays text.
std::u16string EscapedLines(const TStringList& list) {
  std::u16string out;
  for (const auto& line : list.Lines()) {
    TStringList parts;
    parts.SetText(line);
    if (parts.Count() == 0) parts.Add(u"");
    for (const auto& part : parts.Lines()) out += EscapeText(part, u"\\") + u"\\n";
  }
  return out;
}

bool IsBlank(std::u16string_view text) {
  for (char16_t c : text)
    if (c > u' ') return false;
  return true;
}

DateTimeFields DecodeOrThrow(TDateTime value) {
  DateTimeFields f;
  if (!TryDecodeDateTime(value, f)) {
    // What "%g" prints, with "." whatever the process locale says.
    char number[64];
    const auto end = std::to_chars(number, number + sizeof number, value, std::chars_format::general, 6);
    throw EvCardError(Printf("Invalid date-time value %s", std::string(number, end.ptr).c_str()));
  }
  return f;
}

// Appends `value` as printf's "%0<width>d" prints it: zeros fill it to
// `width` characters, a minus sign counted among them. Every contact has
// its revision time printed: this costs a fraction of a printf call.
void AppendPadded(std::string& out, int value, int width) {
  char digits[16];
  const char* const end = std::to_chars(digits, digits + sizeof digits, std::abs(int64_t{value})).ptr;
  const int length = static_cast<int>(end - digits) + (value < 0 ? 1 : 0);
  if (value < 0) out += '-';
  if (length < width) out.append(static_cast<size_t>(width - length), '0');
  out.append(digits, static_cast<size_t>(end - digits));
}

// A date-time field as printed: the character before it (none: 0), its
// value and its printf width.
struct TPrintedField {
  char Before;
  int Value;
  int Width;
};

// Appends the fields to `out`; every contact has its revision time
// printed, so the text goes straight into the contact's output.
void AppendFields(std::string& out, std::initializer_list<TPrintedField> fields) {
  for (const TPrintedField& field : fields) {
    if (field.Before != 0) out += field.Before;
    AppendPadded(out, field.Value, field.Width);
  }
}

// 2020-12-26T20:39:28Z: the time as given, marked "Z".
void AppendTimestamp(std::string& out, TDateTime value) {
  const DateTimeFields f = DecodeOrThrow(value);
  AppendFields(out, {{0, f.Year, 0}, {'-', f.Month, 2}, {'-', f.Day, 2}, {'T', f.Hour, 2},
                     {':', f.Minute, 2}, {':', f.Second, 2}});
  out += 'Z';
}

// 19800315.
void AppendDate(std::string& out, TDateTime value) {
  const DateTimeFields f = DecodeOrThrow(value);
  AppendFields(out, {{0, f.Year, 4}, {0, f.Month, 2}, {0, f.Day, 2}});
}

// 19800315, or 1980-03-15 with `dashes`; a date without a year --0315, or
// --03-15 with `dashes` (RFC 6350).
void AppendDate(std::string& out, const TvDate& date, bool dashes) {
  const char dash = dashes ? '-' : 0;
  if (date.HasYear()) {
    AppendFields(out, {{0, date.Year, 4}, {dash, date.Month, 2}, {dash, date.Day, 2}});
  } else {
    out += "--";
    AppendFields(out, {{0, date.Month, 2}, {dash, date.Day, 2}});
  }
}

// Shortest general form with at most 15 significant digits, "." as the
// decimal point whatever the locale.
std::string FormatNumber(double value) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

std::u16string ImageTypeName(TvImageType type) {
  switch (type) {
    case itGIF: return u"GIF";
    case itPNG: return u"PNG";
    case itJPEG: break;
  }
  return u"JPEG";
}

// How a line break inside a value is written.
enum class TBreaks : uint8_t {
  Blank,  // one-line properties (names, phones, e-mails...): one blank
  Kept,   // notes, addresses, labels: "\n" in 3.0 and 4.0, CR LF (quoted-printable) in 2.1
};

// Lines of 3.0 and 4.0 are folded past this many octets of UTF-8 (RFC 2425,
// RFC 6350); a quoted-printable line of 2.1 holds at most this many
// characters before its soft line break "=" (RFC 2045 allows 76 with it).
constexpr size_t kMaxLineOctets = 75;

constexpr std::string_view kQuotedPrintableParams = ";CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE";

// Whether the bytes from `pos` to `end` begin, blanks (and control
// characters before the first letter) aside and in any case, with
// "BEGIN:VCARD" or "END:VCARD", as a reader sees an indented line.
bool BeginsCardMarker(const std::string& bytes, size_t pos, size_t end) {
  for (const std::string_view marker : {std::string_view("BEGIN:VCARD"), std::string_view("END:VCARD")}) {
    size_t m = 0;
    for (size_t i = pos; i < end && m < marker.size(); ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c == ' ' || (m == 0 && c < ' ')) continue;
      const unsigned char upper = c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
      if (upper != static_cast<unsigned char>(marker[m])) break;
      ++m;
    }
    if (m == marker.size()) return true;
  }
  return false;
}

// How many bytes the UTF-8 character at `pos` of `bytes` (before `end`)
// takes: its lead byte and the continuation bytes after it.
size_t CharacterBytes(const std::string& bytes, size_t pos, size_t end) {
  size_t length = 1;
  while (pos + length < end && (static_cast<uint8_t>(bytes[pos + length]) & 0xC0) == 0x80) ++length;
  return length;
}

// The text without the blanks and control characters at its ends.
std::u16string_view Trimmed(std::u16string_view text) {
  size_t start = 0, end = text.size();
  while (start < end && text[start] <= u' ') ++start;
  while (end > start && text[end - 1] <= u' ') --end;
  return text.substr(start, end - start);
}

class ContactWriter {
 public:
  // `revision`, when given, keeps the REV text from contact to contact.
  ContactWriter(const TvCard& card, TvContact& contact, std::string& out,
                TvRevisionText* revision = nullptr, TvDialect dialect = TvDialect::Standard)
      : FCard(card),
        FRevision(revision),
        FDialect(dialect),
        FContact(contact),
        // A contact without a version is spelled as 3.0 spells it; only its
        // VERSION line is left out.
        FVersion(contact.vCardVersion() == vvNone ? vv30 : contact.vCardVersion()),
        FOut(out) {}

  void Write() {
    Line("BEGIN:VCARD");
    WriteVersion();
    WriteNames();
    WriteTexts();
    WriteDates();
    TextLine("PRODID", FCard.ProdID(), u"");
    WriteCategoriesAndNote();
    WritePosition();
    WriteSortString();
    WriteAddresses();
    WritePhones();
    WriteEmails();
    WriteSocialProfile();
    WritePhoto();
    Put("END:VCARD");
  }

 private:
  // ---- property lines ----
  //
  // The text goes into the output as UTF-8 as it is written: literal
  // spellings are ASCII, values are encoded a run at a time.
  // A property line is written in three steps: Begin (its name), then its
  // parameters straight into the output, Value (the ":"), then its value
  // straight into the output, and End. End finishes the line in place, in
  // one pass over it: 3.0 and 4.0 fold a line longer than 75 octets; 2.1
  // encodes a value that holds anything outside ASCII or a line break as
  // quoted-printable UTF-8, saying so in parameters after the name.

  void Put(std::string_view ascii) { FOut += ascii; }
  void Put(char ascii) { FOut += ascii; }
  void Put(std::u16string_view text) { AppendUtf8(FOut, text); }

  void Line(std::string_view text) {
    Put(text);
    Put("\r\n");
  }

  void Begin(std::string_view name) {
    FLineStart = FOut.size();
    Put(name);
    FNameEnd = FOut.size();
  }

  void Value() {
    Put(':');
    FValueStart = FOut.size();
  }

  void End() {
    if (FVersion == vv21) {
      if (NeedsQuotedPrintable()) EncodeQuotedPrintable();
    } else {
      Fold();
    }
    Put("\r\n");
  }

  // The line `name` + ":" + `text` (escaped, one line), when `text` is not
  // empty.
  void TextLine(std::string_view name, std::u16string_view text, std::u16string_view specials) {
    if (text.empty()) return;
    Begin(name);
    Value();
    Append(text, specials);
    End();
  }

  // Appends `text` with a backslash before every character of `specials`
  // and each line break (CR LF, CR or LF) written as `breaks` says: both in
  // one pass, straight into the output. Every contact of a sheet passes
  // here several times.
  void Append(std::u16string_view text, std::u16string_view specials,
              TBreaks breaks = TBreaks::Blank) {
    // The characters between those that change are copied a run at a time;
    // any above the highest of them (and of CR and LF) costs one comparison.
    char16_t highest = u'\r';
    for (const char16_t c : specials) highest = std::max(highest, c);
    size_t run = 0;
    for (size_t i = 0; i < text.size();) {
      if (text[i] > highest) {
        ++i;
      } else if (const size_t length = LineBreakAt(text, i)) {
        Put(text.substr(run, i - run));
        AppendBreak(breaks);
        i += length;
        run = i;
      } else if (specials.find(text[i]) != std::u16string_view::npos) {
        Put(text.substr(run, i - run));
        Put('\\');
        run = i++;  // the character itself starts the next run
      } else {
        ++i;
      }
    }
    Put(text.substr(run));
  }

  void AppendBreak(TBreaks breaks) {
    if (breaks == TBreaks::Blank)
      Put(' ');
    else if (FVersion == vv21)
      Put("\r\n");  // quoted-printable: =0D=0A
    else
      Put("\\n");
  }

  // 2.1: a value that 7-bit readers can't take as it is.
  bool NeedsQuotedPrintable() const {
    for (size_t i = FValueStart; i < FOut.size(); ++i) {
      const auto byte = static_cast<uint8_t>(FOut[i]);
      if (byte >= 0x80 || byte == '\r' || byte == '\n') return true;
    }
    return false;
  }

  bool AsciiValue() const {
    for (size_t i = FValueStart; i < FOut.size(); ++i)
      if (static_cast<uint8_t>(FOut[i]) >= 0x80) return false;
    return true;
  }

  // The current line made anew after its end (name, the charset and
  // encoding parameters, the other parameters, the value as
  // quoted-printable UTF-8 with soft line breaks), then moved into place.
  //
  // Outlook writes the encoding after the other parameters, and names the
  // charset only of a value outside ASCII (NOTE;ENCODING=QUOTED-PRINTABLE:
  // for a note of several lines): so does its dialect.
  void EncodeQuotedPrintable() {
    const size_t end = FOut.size();
    if (FDialect == TvDialect::Outlook) {
      for (size_t i = FNameEnd; i + 1 < FValueStart; ++i) FOut += FOut[i];  // parameters
      if (!AsciiValue()) FOut += ";CHARSET=UTF-8";
      FOut += ";ENCODING=QUOTED-PRINTABLE:";
    } else {
      FOut += kQuotedPrintableParams;
      for (size_t i = FNameEnd; i < FValueStart; ++i) FOut += FOut[i];  // parameters and ":"
    }
    TQPLine line{(FNameEnd - FLineStart) + (FOut.size() - end), FOut.size()};
    for (size_t i = FValueStart, count = 0; i < end; i += count) {
      count = CharacterBytes(FOut, i, end);
      uint8_t bytes[4] = {};
      for (size_t k = 0; k < count && k < 4; ++k) bytes[k] = static_cast<uint8_t>(FOut[i + k]);
      AppendQuotedPrintable(bytes, std::min<size_t>(count, 4), i == FValueStart || i + count == end, line);
    }
    FOut.erase(FNameEnd, end - FNameEnd);
  }

  // The physical line being written in quoted-printable: its length so
  // far, and where its part of the value begins.
  struct TQPLine {
    size_t Column;
    size_t ValueStart;
  };

  // One character's bytes. Printable ASCII but "=" is written as it is,
  // every other byte as "=" and two hex digits; a blank or tab too where
  // readers would trim it (at either end of the value or of a line). A
  // character that would take the line past 75 characters goes on the
  // next line, after a soft line break: a character is never split.
  void AppendQuotedPrintable(const uint8_t* bytes, size_t count, bool atValueEdge, TQPLine& line) {
    char token[12];  // four bytes, each =XX at most
    size_t length = EncodeBytes(bytes, count, atValueEdge, line.Column, token);
    if (line.Column + length > kMaxLineOctets) {
      SoftLineBreak(line);
      length = EncodeBytes(bytes, count, atValueEdge, line.Column, token);
    }
    FOut.append(token, length);
    line.Column += length;
  }

  // The quoted-printable of one character's bytes, written at `column`.
  static size_t EncodeBytes(const uint8_t* bytes, size_t count, bool atValueEdge, size_t column,
                            char* out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    size_t length = 0;
    for (size_t k = 0; k < count; ++k) {
      const uint8_t b = bytes[k];
      const bool literal = b == ' ' || b == '\t' ? !atValueEdge && column != 0
                                                 : b >= 33 && b <= 126 && b != '=';
      if (literal) {
        out[length++] = static_cast<char>(b);
      } else {
        out[length++] = '=';
        out[length++] = kHex[b >> 4];
        out[length++] = kHex[b & 15];
      }
    }
    return length;
  }

  void AppendHexByte(uint8_t byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    FOut += '=';
    FOut += kHex[byte >> 4];
    FOut += kHex[byte & 15];
  }

  // "=" CR LF. GNOME's contact library reads a soft line break only after
  // an encoded byte (=XX) or at the start of a component: a character
  // written as it is before the break is encoded instead, or, with no room
  // left for that, carried over to the next line. A backslash and the
  // character it escapes are carried whole: readers unescape what they see
  // as it is. ";" stays as it is: it separates the components.
  void SoftLineBreak(TQPLine& line) {
    constexpr size_t kMaxCarried = 8;
    char carried[kMaxCarried];
    size_t count = 0;
    for (;;) {
      const size_t size = FOut.size();
      if (size <= line.ValueStart) break;                                 // no value on this line
      if (size >= line.ValueStart + 3 && FOut[size - 3] == '=') break;  // ends in =XX
      const char last = FOut[size - 1];
      if (last == ';') break;
      const bool escape = last == '\\' || (size >= line.ValueStart + 2 && FOut[size - 2] == '\\');
      if (!escape && line.Column + 2 <= kMaxLineOctets) {
        FOut.pop_back();
        AppendHexByte(static_cast<uint8_t>(last));
        line.Column += 2;
        break;
      }
      if (count == kMaxCarried) break;
      carried[count++] = last;
      FOut.pop_back();
      --line.Column;
    }
    FOut += "=\r\n";
    line.Column = 0;
    line.ValueStart = FOut.size();
    while (count > 0) {
      const auto byte = static_cast<uint8_t>(carried[--count]);
      AppendQuotedPrintable(&byte, 1, false, line);
    }
  }

  // 3.0 and 4.0: a line longer than 75 octets of UTF-8 is made anew after
  // its end with CR LF and a blank before each piece that would pass them,
  // never inside a character, then moved into place.
  void Fold() {
    const size_t end = FOut.size();
    if (end - FLineStart <= kMaxLineOctets) return;
    size_t column = 0, piece = FLineStart;
    for (size_t i = FLineStart, n = 0; i < end; i += n) {
      n = CharacterBytes(FOut, i, end);
      if (column + n > kMaxLineOctets) {
        // A piece that would begin "END:VCARD" or "BEGIN:VCARD" (blanks
        // and case aside) begins a character earlier: readers lenient
        // with broken files, ours among them, take such an indented line
        // for the card's end or start, and lose the rest of the card.
        size_t at = i;
        while (at > piece + 1 && BeginsCardMarker(FOut, at, end)) {
          do --at;
          while (at > piece + 1 && (static_cast<uint8_t>(FOut[at]) & 0xC0) == 0x80);
        }
        FOut.append(FOut, piece, at - piece);
        FOut += "\r\n ";
        piece = at;
        column = 1 + (i - at);
      }
      column += n;
    }
    FOut.append(FOut, piece, end - piece);
    FOut.erase(FLineStart, end - FLineStart);
  }

  // ---- properties ----

  void WriteVersion() {
    switch (FContact.vCardVersion()) {
      case vv21: Line("VERSION:2.1"); break;
      case vv30: Line("VERSION:3.0"); break;
      case vv40: Line("VERSION:4.0"); break;
      case vvNone: break;
    }
  }

  void WriteNames() {
    const TvContact& c = FContact;
    Begin("N");
    if (FVersion == vv40 && !c.SortString().empty()) {
      Put(";SORT-STRING=");
      Put(ParamValue(c.SortString()));
    }
    Value();
    const std::u16string_view component = ComponentSpecials();
    Append(c.LastName(), component);
    Put(';');
    Append(c.FirstName(), component);
    Put(';');
    Append(c.MiddleName(), component);
    Put(';');
    Append(c.NamePrefix(), component);
    Put(';');
    Append(c.NameSuffix(), component);
    End();
    Begin("FN");
    Value();
    AppendFormattedName();
    End();
  }

  void AppendFormattedName() { Append(FormattedName(FContact), TextSpecials()); }

  void WriteTexts() {
    const TvContact& c = FContact;
    // The identifier as it is: a URN keeps its ":".
    TextLine("UID", c.ID(), u"");
    TextLine("NICKNAME", c.NickName(), u"");
    // ORG is structured too (name;unit;...): the whole company is its first
    // component, and its commas stay escaped in every version.
    WriteOrganization();
    TextLine("TITLE", c.JobTitle(), TextSpecials());
    TextLine("ROLE", c.Profession(), TextSpecials());
    if (!c.WebsiteURL().empty()) {
      Begin("URL");
      if (Standard())
        Put(";WORK");
      else
        PutKind("WORK");
      Value();
      Append(c.WebsiteURL(), u"");
      End();
    }
    WriteWebsites();
    TextLine("SOURCE", c.Source(), TextSpecials());
    TextLine("TZ", c.TimeZone(), u"");
  }

  // ORG is structured (name;unit;...): the company, then its department
  // when there is one. The company's commas stay escaped in every version,
  // as they always were; the department's only where a comma separates
  // values (not in 2.1, whose readers keep the backslash).
  void WriteOrganization() {
    const TvContact& c = FContact;
    if (c.Company().empty() && c.Department().empty()) return;
    Begin("ORG");
    Value();
    Append(c.Company(), u"\\;,");
    if (!c.Department().empty()) {
      Put(';');
      Append(c.Department(), ComponentSpecials());
    }
    End();
  }

  // The kinded web addresses. TYPE=HOME or TYPE=WORK in every version: 2.1
  // takes the TYPE= form too, and its bare ";WORK" is the work address
  // WebsiteURL stands for.
  void WriteWebsites() {
    for (const TvWebsite& website : FContact.Websites()) {
      if (website.URL().empty()) continue;
      Begin("URL");
      if (!Standard()) {
        PutPlace(website.URLType());
      } else {
        if (website.URLType() == ftHome) Put(";TYPE=HOME");
        if (website.URLType() == ftWork) Put(";TYPE=WORK");
      }
      Value();
      Append(website.URL(), u"");
      End();
    }
  }

  // ---- the spellings of an address book's own dialect ----

  bool Standard() const { return FDialect == TvDialect::Standard; }

  // One kind word as a parameter of its own, as the dialect spells it:
  // ";type=CELL" (Apple), ";TYPE=CELL" (Google), ";CELL" (Outlook's 2.1).
  void PutKind(std::string_view word) {
    switch (FDialect) {
      case TvDialect::Apple: Put(";type="); break;
      case TvDialect::Google: Put(";TYPE="); break;
      case TvDialect::Outlook:
      case TvDialect::Standard: Put(';'); break;
    }
    Put(word);
  }

  // Apple's own cards say "pref" in lower case.
  void PutPreferred(bool preferred) {
    if (preferred) PutKind(FDialect == TvDialect::Apple ? "pref" : "PREF");
  }

  // HOME or WORK; nothing for an item of no kind.
  void PutPlace(TvFieldType place) {
    if (place == ftHome) PutKind("HOME");
    if (place == ftWork) PutKind("WORK");
  }

  // A component of N or ADR, whose components are separated by ";": a ";"
  // or backslash of the text is escaped in every version, and in 3.0 and
  // 4.0 the comma too, which separates the values of one component there
  // (RFC 2426, RFC 6350).
  std::u16string_view ComponentSpecials() const { return FVersion == vv21 ? u"\\;" : u"\\;,"; }

  // A plain text value (FN, TITLE, ROLE, SOURCE, and NOTE and LABEL in 3.0
  // and 4.0): 2.1 escapes only its commas, 3.0 also the backslash and ";"
  // (RFC 2426), 4.0 the backslash and the comma, leaving ";" plain
  // (RFC 6350).
  std::u16string_view TextSpecials() const {
    switch (FVersion) {
      case vv21: return u",";
      case vv40: return u"\\,";
      case vv30:
      case vvNone: break;
    }
    return u"\\;,";
  }

  // The text of a note or label line: 2.1 writes it as it is (its line
  // breaks quoted-printable), 3.0 and 4.0 escape it as text.
  std::u16string_view MultilineSpecials() const { return FVersion == vv21 ? u"" : TextSpecials(); }

  void WriteDates() {
    if (FDialect == TvDialect::Apple || FDialect == TvDialect::Google) {
      WriteAddressBookBirthday();
    } else if (FContact.BirthDay() != 0) {
      Begin("BDAY");
      Value();
      AppendDate(FOut, FContact.BirthDay());
      End();
    } else if (const TvDate yearless = FContact.BirthDate(); !yearless.Empty()) {
      Begin("BDAY");
      Value();
      AppendDate(FOut, yearless, false);
      End();
    }
    WriteAnniversary();
    const TDateTime rev = FContact.Updated() != 0 ? FContact.Updated() : NowUtc();
    Begin("REV");
    Value();
    AppendRevision(rev);
    End();
  }

  // The birthday with dashes, as Apple and Google write it; Apple says
  // "value=date", and writes a birthday without a year in the leap year
  // 1604, naming that year as the one to leave out (its address book
  // reads a bare --03-05 as no birthday at all).
  void WriteAddressBookBirthday() {
    TvDate date = FContact.BirthDate();
    if (FContact.BirthDay() != 0) {
      const DateTimeFields f = DecodeOrThrow(FContact.BirthDay());
      date = TvDate{f.Year, f.Month, f.Day};
    }
    if (date.Empty()) return;
    Begin("BDAY");
    WriteAddressBookDate(date, FDialect == TvDialect::Apple);
  }

  // Parameters, ":" and the value of a date line of Apple or Google, and
  // its end. `dateParam`: Apple's BDAY says "value=date".
  void WriteAddressBookDate(const TvDate& date, bool dateParam) {
    if (FDialect == TvDialect::Apple && !date.HasYear()) {
      Put(";X-APPLE-OMIT-YEAR=1604");
      Value();
      AppendDate(FOut, TvDate{1604, date.Month, date.Day}, true);
    } else {
      if (dateParam) Put(";value=date");
      Value();
      AppendDate(FOut, date, true);
    }
    End();
  }

  // An export gives every contact the same time: its text is kept rather
  // than worked out again. A time that cannot be written is never kept,
  // so it fails for every contact that has it.
  void AppendRevision(TDateTime rev) {
    if (FRevision == nullptr) return AppendTimestamp(FOut, rev);
    if (FRevision->Text.empty() || FRevision->Time != rev) {
      std::string text;
      AppendTimestamp(text, rev);
      FRevision->Text = std::move(text);
      FRevision->Time = rev;
    }
    FOut += FRevision->Text;
  }

  // ANNIVERSARY exists from 4.0 on (RFC 6350). GNOME's contact library
  // reads only X-EVOLUTION-ANNIVERSARY, in every version, and KDE's reads
  // that too when the date has dashes: 2.1 and 3.0 write it alone, 4.0
  // after ANNIVERSARY.
  void WriteAnniversary() {
    const TvDate date = FContact.Anniversary();
    if (date.Empty()) return;
    if (!DateExists(date))
      throw EvCardError(Printf("Invalid date %d-%d-%d", date.Year, date.Month, date.Day));
    switch (FDialect) {
      case TvDialect::Apple:
      case TvDialect::Google:
        // Both write it as a date of the contact labelled as Apple's
        // address book names the anniversary.
        Begin("item1.X-ABDATE");
        WriteAddressBookDate(date, false);
        Begin("item1.X-ABLabel");
        Value();
        Put("_$!<Anniversary>!$_");
        End();
        return;
      case TvDialect::Outlook:
        Begin("X-MS-ANNIVERSARY");
        Value();
        AppendDate(FOut, date, false);
        End();
        return;
      case TvDialect::Standard: break;
    }
    if (FVersion == vv40) {
      Begin("ANNIVERSARY");
      Value();
      AppendDate(FOut, date, false);
      End();
    }
    Begin("X-EVOLUTION-ANNIVERSARY");
    Value();
    AppendDate(FOut, date, true);
    End();
  }

  // The lines of a list, each followed by a line break.
  void AppendLines(const TStringList& list) {
    for (const auto& line : list.Lines()) {
      Append(line, MultilineSpecials(), TBreaks::Kept);
      AppendBreak(TBreaks::Kept);
    }
  }

  // CATEGORIES is a list of texts separated by ",": a comma or backslash
  // inside one is escaped (RFC 2426, RFC 6350). Address books take double
  // quotes around a category as part of it, so none are written.
  void WriteCategoriesAndNote() {
    if (FContact.Categories().Count() > 0) {
      Begin("CATEGORIES");
      Value();
      bool first = true;
      for (const auto& category : FContact.Categories().Lines()) {
        if (!first) Put(',');
        Append(category, u"\\,");
        first = false;
      }
      End();
    }
    if (FContact.Note().Count() == 0) return;
    // The note's lines with a line break between them, none after the
    // last: address books show a trailing one as an empty line.
    Begin("NOTE");
    Value();
    bool first = true;
    for (const auto& line : FContact.Note().Lines()) {
      if (!first) AppendBreak(TBreaks::Kept);
      Append(line, MultilineSpecials(), TBreaks::Kept);
      first = false;
    }
    End();
  }

  void WritePosition() {
    const double latitude = FContact.GeoLocation().Latitude();
    const double longitude = FContact.GeoLocation().Longitude();
    if (latitude == 0 || longitude == 0 || !std::isfinite(latitude) || !std::isfinite(longitude))
      return;
    const bool v4 = FVersion == vv40;
    Begin("GEO");
    Value();
    if (v4) Put("geo:");
    Put(FormatNumber(latitude));
    Put(v4 ? ',' : ';');
    Put(FormatNumber(longitude));
    End();
  }

  void WriteSortString() {
    if (FVersion == vv40) return;
    const std::u16string& sort =
        FContact.SortString().empty() ? FContact.FullName() : FContact.SortString();
    TextLine("SORT-STRING", sort, u"");
  }

  void WriteAddresses() {
    for (const TvAddress& a : FContact.Addresses()) {
      const std::u16string_view parts[] = {a.POBox(),  a.Number(),   a.Street(), a.City(),
                                           a.Region(), a.PostCode(), a.Country()};
      const bool hasLabel = a.MailingLabel().Count() > 0;
      Begin("ADR");
      if (Standard()) {
        Put(PrefParam(a.Preferred(), FVersion));
        Put(FieldTypeText(a.AddressType(), FVersion));
      } else {
        // The kind, then whether it is the preferred one.
        PutPlace(a.AddressType());
        PutPreferred(a.Preferred());
      }
      if (FVersion == vv40 && hasLabel)
        Put(u";LABEL=\"" + WithoutDoubleQuotes(EscapedLines(a.MailingLabel())) + u"\"");
      Value();
      for (size_t i = 0; i < std::size(parts); ++i) {
        if (i > 0) Put(';');
        Append(parts[i], ComponentSpecials(), TBreaks::Kept);
      }
      End();
      if (FVersion != vv40 && hasLabel) {
        Begin("LABEL");
        if (FDialect == TvDialect::Outlook) {
          // Outlook names the label's address by its kinds.
          PutPlace(a.AddressType());
          PutPreferred(a.Preferred());
        }
        Value();
        AppendLines(a.MailingLabel());
        End();
      }
    }
  }

  void WritePhones() {
    static constexpr std::string_view kWords[kPhoneTypeCount] = {
        "TEXT", "VOICE", "FAX", "CELL", "VIDEO", "PAGER", "TEXTPHONE"};
    for (const TvPhone& phone : FContact.PhoneNumbers()) {
      if (!Standard()) {
        WriteDialectPhone(phone);
        continue;
      }
      Begin("TEL");
      bool first = true;
      if (phone.FieldTypeWritten() && phone.FieldType() != ftOther) {
        // Where it rings, before what it is: TEL;TYPE=WORK,FAX; in 2.1 a
        // parameter of its own, TEL;WORK;FAX.
        Put(FVersion == vv21 ? ";" : ";TYPE=");
        Put(phone.FieldType() == ftWork ? "WORK" : "HOME");
        first = FVersion == vv21;
      }
      for (int t = 0; t < kPhoneTypeCount; ++t) {
        if (!phone.PhoneType().Contains(static_cast<TvPhoneType>(t))) continue;
        Put(!first ? "," : FVersion == vv21 ? ";" : ";TYPE=");
        Put(kWords[t]);
        first = false;
      }
      Put(PrefParam(phone.Preferred(), FVersion));
      Value();
      Append(phone.PhoneNumber(), u"");
      End();
    }
  }

  // A phone's words each as a parameter of its own, where it rings first,
  // then what it is in the order Apple, Google and Outlook all write them
  // (TEL;type=CELL;type=VOICE, TEL;TYPE=HOME;TYPE=FAX, TEL;WORK;VOICE),
  // then whether it is the preferred one.
  void WriteDialectPhone(const TvPhone& phone) {
    static constexpr std::pair<TvPhoneType, std::string_view> kOrder[] = {
        {ptCell, "CELL"}, {ptPager, "PAGER"}, {ptVoice, "VOICE"},          {ptFax, "FAX"},
        {ptText, "TEXT"}, {ptVideo, "VIDEO"}, {ptTextPhone, "TEXTPHONE"}};
    Begin("TEL");
    if (phone.FieldTypeWritten()) PutPlace(phone.FieldType());
    for (const auto& [type, word] : kOrder)
      if (phone.PhoneType().Contains(type)) PutKind(word);
    PutPreferred(phone.Preferred());
    Value();
    Append(phone.PhoneNumber(), u"");
    End();
  }

  void WriteEmails() {
    for (const TvEmail& email : FContact.Emails()) {
      Begin("EMAIL");
      if (FDialect == TvDialect::Outlook) {
        // Outlook's e-mail addresses have no kinds: EMAIL;PREF;INTERNET.
        PutPreferred(email.Preferred());
        PutKind("INTERNET");
      } else if (!Standard()) {
        PutKind("INTERNET");
        PutPlace(email.EmailType());
        PutPreferred(email.Preferred());
      } else {
        Put(FVersion == vv21 ? ";INTERNET" : ";TYPE=INTERNET");
        Put(PrefParam(email.Preferred(), FVersion));
        Put(FieldTypeText(email.EmailType(), FVersion));
      }
      Value();
      Append(email.EmailAddress(), u"");
      End();
    }
  }

  void WriteSocialProfile() {
    for (const TvSocialItem& item : FContact.SocialProfile()) {
      Begin("X-SOCIALPROFILE");
      Put(";type=");
      Put(ParamValue(item.Service()));
      Put(";x-user=");
      Put(ParamValue(item.User()));
      Value();
      Append(item.URI(), u"");
      End();
    }
  }

  void WritePhoto() {
    FContact.EncodePhoto();
    const std::u16string& data = FContact.PhotoStr();
    if (data.empty()) return;
    const std::u16string type = ImageTypeName(FContact.PhotoType());
    if (FContact.PhotoEncoding() == feExternalURL) {
      Begin("PHOTO");
      switch (FVersion) {
        case vv21:
          Put(u";" + type);
          Value();
          break;
        case vv40:
          Value();
          Put(u"MEDIATYPE=image/" + AsciiLower(type) + u":");
          break;
        default:
          Put(u";TYPE=" + type);
          Value();
          break;
      }
      Append(data, u"");
      End();
      return;
    }
    // The header, then the base64 text in pieces of 74 characters, each
    // on a line of its own after one blank: folded lines of 75 octets.
    // 4.0 carries the picture as a data: URI (RFC 6350).
    if (FDialect == TvDialect::Apple) {
      Put(u"PHOTO;ENCODING=b;TYPE=" + type + u":");
    } else if (FDialect == TvDialect::Outlook) {
      Put(u"PHOTO;TYPE=" + type + u";ENCODING=BASE64:");
    } else {
      WriteStandardPhotoHeader(type);
    }
    Put("\r\n");
    constexpr size_t kPieceLength = kMaxLineOctets - 1;
    for (size_t pos = 0; pos < data.size(); pos += kPieceLength) {
      Put(' ');
      Put(std::u16string_view(data).substr(pos, kPieceLength));
      Put("\r\n");
    }
    // 2.1 ends a base64 value with an empty line (Outlook writes it).
    if (FDialect == TvDialect::Outlook) Put("\r\n");
  }

  void WriteStandardPhotoHeader(const std::u16string& type) {
    switch (FVersion) {
      case vv21: Put(u"PHOTO;ENCODING=b;TYPE=" + type + u":"); break;
      case vv40: Put(u"PHOTO:data:image/" + AsciiLower(type) + u";base64,"); break;
      default: Put(u"PHOTO;ENCODING=BASE64;TYPE=" + type + u":"); break;
    }
  }

  const TvCard& FCard;
  TvRevisionText* const FRevision;
  const TvDialect FDialect;
  TvContact& FContact;
  const TvCardVersion FVersion;  // the spelling: vvNone is written as vv30
  std::string& FOut;
  size_t FLineStart = 0;   // where the current property line begins
  size_t FNameEnd = 0;     // where its name ends (its parameters begin)
  size_t FValueStart = 0;  // where its value begins, after the ":"
};

// The formatted name with the line breaks of the texts it is made of.
std::u16string FormattedNameLines(const TvContact& c) {
  if (!IsBlank(c.FullName())) return c.FullName();
  std::u16string name;
  for (std::u16string_view part :
       {std::u16string_view(c.NamePrefix()), std::u16string_view(c.FirstName()),
        std::u16string_view(c.MiddleName()), std::u16string_view(c.LastName()),
        std::u16string_view(c.NameSuffix())}) {
    part = Trimmed(part);
    if (part.empty()) continue;
    if (!name.empty()) name += u' ';
    name += part;
  }
  if (!name.empty()) return name;
  std::u16string_view stand = Trimmed(c.Company());
  for (const TvEmail& email : c.Emails()) {
    if (!stand.empty()) break;
    stand = Trimmed(email.EmailAddress());
  }
  for (const TvPhone& phone : c.PhoneNumbers()) {
    if (!stand.empty()) break;
    stand = Trimmed(phone.PhoneNumber());
  }
  return std::u16string(stand);
}

}  // namespace

// The full name as given; when it is blank, the name's parts (prefix,
// given, middle, family, suffix), each trimmed, joined by one blank; with
// no name at all, the company, else the first e-mail, else the first
// phone: address books list a contact by it. FN is one line: each line
// break is a blank, as the writer writes it.
std::u16string FormattedName(const TvContact& c) { return OneLine(FormattedNameLines(c)); }

std::u16string ContactToString(const TvCard& card, TvContact& contact, TvDialect dialect) {
  std::u16string out;
  ContactToString(card, contact, out, dialect);
  return out;
}

void ContactToString(const TvCard& card, TvContact& contact, std::u16string& out,
                     TvDialect dialect) {
  std::string bytes;
  ContactWriter(card, contact, bytes, nullptr, dialect).Write();
  out = FromUtf8(bytes);
}

void AppendContactUtf8(const TvCard& card, TvContact& contact, std::string& out) {
  ContactWriter(card, contact, out).Write();
}

void AppendContactUtf8(const TvCard& card, TvContact& contact, std::string& out,
                       TvRevisionText& revision, TvDialect dialect) {
  ContactWriter(card, contact, out, &revision, dialect).Write();
}

}  // namespace tabulon
