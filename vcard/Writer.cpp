#include "vcard/Writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "platform/DateTime.h"
#include "platform/Printf.h"
#include "platform/TextEncoding.h"
#include "vcard/Card.h"
#include "vcard/Encodings.h"
#include "vcard/Errors.h"

namespace tabulon {
namespace {

// A value written on its line unencoded: a line break (CR LF, CR or LF)
// inside it would start a bogus property line, so each becomes one blank.
std::u16string OneLine(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += u' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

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
// n; a line break inside a line is written the same way.
std::u16string EscapedLines(const TStringList& list) {
  std::u16string out;
  for (const auto& line : list.Lines()) {
    TStringList parts;
    parts.SetText(line);
    if (parts.Count() == 0) parts.Add(u"");
    for (const auto& part : parts.Lines()) out += part + u"\\n";
  }
  return out;
}

bool IsBlank(std::u16string_view text) {
  for (char16_t c : text)
    if (c > u' ') return false;
  return true;
}

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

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
void AppendPadded(std::u16string& out, int value, int width) {
  char digits[16];
  const char* const end = std::to_chars(digits, digits + sizeof digits, std::abs(int64_t{value})).ptr;
  const int length = static_cast<int>(end - digits) + (value < 0 ? 1 : 0);
  if (value < 0) out += u'-';
  if (length < width) out.append(static_cast<size_t>(width - length), u'0');
  for (const char* c = digits; c != end; ++c) out += static_cast<char16_t>(*c);
}

// A date-time field as printed: the character before it (none: 0), its
// value and its printf width.
struct TPrintedField {
  char16_t Before;
  int Value;
  int Width;
};

// Appends the fields to `out`; every contact has its revision time
// printed, so the text goes straight into the contact's output.
void AppendFields(std::u16string& out, std::initializer_list<TPrintedField> fields) {
  for (const TPrintedField& field : fields) {
    if (field.Before != 0) out += field.Before;
    AppendPadded(out, field.Value, field.Width);
  }
}

// 2020-12-26T20:39:28Z: the time as given, marked "Z".
void AppendTimestamp(std::u16string& out, TDateTime value) {
  const DateTimeFields f = DecodeOrThrow(value);
  AppendFields(out, {{0, f.Year, 0}, {u'-', f.Month, 2}, {u'-', f.Day, 2}, {u'T', f.Hour, 2},
                     {u':', f.Minute, 2}, {u':', f.Second, 2}});
  out += u'Z';
}

// 19800315.
void AppendDate(std::u16string& out, TDateTime value) {
  const DateTimeFields f = DecodeOrThrow(value);
  AppendFields(out, {{0, f.Year, 4}, {0, f.Month, 2}, {0, f.Day, 2}});
}

// Shortest general form with at most 15 significant digits, "." as the
// decimal point whatever the locale.
std::u16string FormatNumber(double value) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return Ascii(std::string(buffer, result.ptr));
}

std::u16string ImageTypeName(TvImageType type) {
  switch (type) {
    case itGIF: return u"GIF";
    case itPNG: return u"PNG";
    case itJPEG: break;
  }
  return u"JPEG";
}

class ContactWriter {
 public:
  ContactWriter(const TvCard& card, TvContact& contact)
      : FCard(card),
        FContact(contact),
        // A contact without a version is spelled as 3.0 spells it; only its
        // VERSION line is left out.
        FVersion(contact.vCardVersion() == vvNone ? vv30 : contact.vCardVersion()) {}

  std::u16string Write() {
    // Room for a usual contact at once, rather than a string that grows
    // through several sizes for every contact of a sheet.
    FOut.reserve(kUsualLength);
    Line(u"BEGIN:VCARD");
    WriteVersion();
    WriteNames();
    WriteTexts();
    WriteDates();
    if (!FCard.ProdID().empty()) Line(u"PRODID:" + OneLine(FCard.ProdID()));
    WriteCategoriesAndNote();
    WritePosition();
    WriteSortString();
    WriteAddresses();
    WritePhones();
    WriteEmails();
    WriteSocialProfile();
    WritePhoto();
    FOut += u"END:VCARD";
    return std::move(FOut);
  }

 private:
  void Line(std::u16string_view text) {
    FOut += text;
    FOut += u'\n';
  }

  // Appends `text` on one line, each line break a blank (OneLine), with a
  // backslash before every character of `specials` (EscapeText): both in
  // one pass, straight into the output. Every contact of a sheet passes
  // here several times.
  void AppendEscapedLine(std::u16string_view text, std::u16string_view specials) {
    for (size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      if (c == u'\r' || c == u'\n') {
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        FOut += u' ';
        continue;
      }
      if (specials.find(c) != std::u16string_view::npos) FOut += u'\\';
      FOut += c;
    }
  }
  // The line `name` + `text` (escaped as above), when `text` is not empty.
  void EscapedLineIfValue(std::u16string_view name, std::u16string_view text,
                          std::u16string_view specials) {
    if (text.empty()) return;
    FOut += name;
    AppendEscapedLine(text, specials);
    FOut += u'\n';
  }

  void WriteVersion() {
    switch (FContact.vCardVersion()) {
      case vv21: Line(u"VERSION:2.1"); break;
      case vv30: Line(u"VERSION:3.0"); break;
      case vv40: Line(u"VERSION:4.0"); break;
      case vvNone: break;
    }
  }

  void WriteNames() {
    const TvContact& c = FContact;
    FOut += u'N';
    if (FVersion == vv40 && !c.SortString().empty()) {
      FOut += u";SORT-STRING=";
      FOut += ParamValue(c.SortString());
    }
    FOut += u':';
    const std::u16string_view component = ComponentSpecials();
    AppendEscapedLine(c.LastName(), component);
    FOut += u';';
    AppendEscapedLine(c.FirstName(), component);
    FOut += u';';
    AppendEscapedLine(c.MiddleName(), component);
    FOut += u';';
    AppendEscapedLine(c.NamePrefix(), component);
    FOut += u';';
    AppendEscapedLine(c.NameSuffix(), component);
    FOut += u'\n';
    FOut += u"FN:";
    if (IsBlank(c.FullName())) {
      // First name, blank, last name: no line break can span the blank.
      AppendEscapedLine(c.FirstName(), TextSpecials());
      FOut += u' ';
      AppendEscapedLine(c.LastName(), TextSpecials());
    } else {
      AppendEscapedLine(c.FullName(), TextSpecials());
    }
    FOut += u'\n';
  }

  void WriteTexts() {
    const TvContact& c = FContact;
    EscapedLineIfValue(u"UID:", c.ID(), u"");
    EscapedLineIfValue(u"NICKNAME:", c.NickName(), u"");
    // ORG is structured too (name;unit;...): the whole company is its first
    // component, and its commas stay escaped in every version.
    EscapedLineIfValue(u"ORG:", c.Company(), u"\\;,");
    EscapedLineIfValue(u"TITLE:", c.JobTitle(), TextSpecials());
    EscapedLineIfValue(u"ROLE:", c.Profession(), TextSpecials());
    EscapedLineIfValue(u"URL;WORK:", c.WebsiteURL(), u"");
    EscapedLineIfValue(u"SOURCE:", c.Source(), TextSpecials());
    EscapedLineIfValue(u"TZ:", c.TimeZone(), u"");
  }

  // A component of N or ADR, whose components are separated by ";": a ";"
  // or backslash of the text is escaped in every version, and in 3.0 and
  // 4.0 the comma too, which separates the values of one component there
  // (RFC 2426, RFC 6350).
  std::u16string_view ComponentSpecials() const { return FVersion == vv21 ? u"\\;" : u"\\;,"; }
  std::u16string Component(std::u16string_view text) const {
    return EscapeText(text, ComponentSpecials());
  }

  // A plain text value (FN, TITLE, ROLE, SOURCE): 2.1 escapes only its
  // commas, 3.0 also the backslash and ";" (RFC 2426), 4.0 the backslash
  // and the comma, leaving ";" plain (RFC 6350).
  std::u16string_view TextSpecials() const {
    switch (FVersion) {
      case vv21: return u",";
      case vv40: return u"\\,";
      case vv30:
      case vvNone: break;
    }
    return u"\\;,";
  }

  void WriteDates() {
    if (FContact.BirthDay() != 0) {
      FOut += u"BDAY:";
      AppendDate(FOut, FContact.BirthDay());
      FOut += u'\n';
    }
    const TDateTime rev = FContact.Updated() != 0 ? FContact.Updated() : NowUtc();
    FOut += u"REV:";
    AppendTimestamp(FOut, rev);
    FOut += u'\n';
  }

  void WriteCategoriesAndNote() {
    if (FContact.Categories().Count() > 0)
      Line(u"CATEGORIES:" + OneLine(FContact.Categories().CommaText()));
    const TStringList& note = FContact.Note();
    if (note.Count() == 0) return;
    if (FVersion == vv21)
      Line(u"NOTE;ENCODING=QUOTED-PRINTABLE:" + QPEncodeBreaks(note.Text()));
    else
      Line(u"NOTE:" + EscapedLines(note));
  }

  void WritePosition() {
    const double latitude = FContact.GeoLocation().Latitude();
    const double longitude = FContact.GeoLocation().Longitude();
    if (latitude == 0 || longitude == 0 || !std::isfinite(latitude) || !std::isfinite(longitude))
      return;
    const bool v4 = FVersion == vv40;
    Line(u"GEO:" + std::u16string(v4 ? u"geo:" : u"") + FormatNumber(latitude) +
         (v4 ? u"," : u";") + FormatNumber(longitude));
  }

  void WriteSortString() {
    if (FVersion == vv40) return;
    const std::u16string& sort =
        FContact.SortString().empty() ? FContact.FullName() : FContact.SortString();
    EscapedLineIfValue(u"SORT-STRING:", sort, u"");
  }

  void WriteAddresses() {
    for (const TvAddress& a : FContact.Addresses()) {
      const std::u16string_view parts[] = {a.POBox(),  a.Number(),   a.Street(), a.City(),
                                           a.Region(), a.PostCode(), a.Country()};
      bool fits = true;
      for (auto part : parts) fits = fits && FitsWindows1252(part);
      std::u16string line = fits ? u"ADR;CHARSET=Windows-1252" : u"ADR;CHARSET=UTF-8";
      line += u";ENCODING=QUOTED-PRINTABLE" + PrefParam(a.Preferred(), FVersion);
      line += FieldTypeText(a.AddressType(), FVersion);
      const bool hasLabel = a.MailingLabel().Count() > 0;
      if (FVersion == vv40 && hasLabel)
        line += u";LABEL=\"" + WithoutDoubleQuotes(EscapedLines(a.MailingLabel())) + u"\"";
      line += u':';
      // 3.0 and 4.0 have no quoted-printable continuation lines.
      const bool softBreaks = FVersion == vv21;
      for (size_t i = 0; i < std::size(parts); ++i) {
        if (i > 0) line += u';';
        // Escaped first: quoted-printable leaves backslash, ";" and "," as
        // they are, so the reader can split the line before decoding it.
        line += QPEncode(Component(parts[i]), fits ? qcWindows1252 : qcUtf8, softBreaks);
      }
      Line(line);
      if (FVersion != vv40 && hasLabel)
        Line(u"LABEL;ENCODING=QUOTED-PRINTABLE:" + QPEncodeBreaks(a.MailingLabel().Text()));
    }
  }

  void WritePhones() {
    static constexpr std::u16string_view kWords[kPhoneTypeCount] = {
        u"TEXT", u"VOICE", u"FAX", u"CELL", u"VIDEO", u"PAGER", u"TEXTPHONE"};
    for (const TvPhone& phone : FContact.PhoneNumbers()) {
      FOut += u"TEL";
      bool first = true;
      for (int t = 0; t < kPhoneTypeCount; ++t) {
        if (!phone.PhoneType().Contains(static_cast<TvPhoneType>(t))) continue;
        FOut += !first ? u"," : FVersion == vv21 ? u";" : u";TYPE=";
        FOut += kWords[t];
        first = false;
      }
      FOut += PrefParam(phone.Preferred(), FVersion);
      FOut += u':';
      AppendEscapedLine(phone.PhoneNumber(), u"");
      FOut += u'\n';
    }
  }

  void WriteEmails() {
    for (const TvEmail& email : FContact.Emails()) {
      FOut += FVersion == vv21 ? u"EMAIL;INTERNET" : u"EMAIL;TYPE=INTERNET";
      FOut += PrefParam(email.Preferred(), FVersion);
      FOut += FieldTypeText(email.EmailType(), FVersion);
      FOut += u':';
      AppendEscapedLine(email.EmailAddress(), u"");
      FOut += u'\n';
    }
  }

  void WriteSocialProfile() {
    for (const TvSocialItem& item : FContact.SocialProfile()) {
      Line(u"X-SOCIALPROFILE;type=" + ParamValue(item.Service()) + u";x-user=" +
           ParamValue(item.User()) + u":" + OneLine(item.URI()));
    }
  }

  void WritePhoto() {
    FContact.EncodePhoto();
    const std::u16string& data = FContact.PhotoStr();
    if (data.empty()) return;
    const std::u16string type = ImageTypeName(FContact.PhotoType());
    if (FContact.PhotoEncoding() == feExternalURL) {
      switch (FVersion) {
        case vv21: FOut += u"PHOTO;" + type + u":"; break;
        case vv40: FOut += u"PHOTO:MEDIATYPE=image/" + AsciiLower(type) + u":"; break;
        default: FOut += u"PHOTO;TYPE=" + type + u":"; break;
      }
      Line(OneLine(data));
      return;
    }
    FOut += (FVersion == vv21 ? u"PHOTO;ENCODING=b;TYPE=" : u"PHOTO;ENCODING=BASE64;TYPE=") +
            type + u":";
    if (FVersion == vv40) FOut += u'\n';
    FOut += u"\r\n";
    constexpr size_t kPieceLength = 74;
    for (size_t pos = 0; pos < data.size(); pos += kPieceLength) {
      FOut += u' ';
      FOut.append(data, pos, kPieceLength);
      FOut += u"\r\n";
    }
  }

  static constexpr size_t kUsualLength = 400;

  const TvCard& FCard;
  TvContact& FContact;
  const TvCardVersion FVersion;  // the spelling: vvNone is written as vv30
  std::u16string FOut;
};

}  // namespace

std::u16string ContactToString(const TvCard& card, TvContact& contact) {
  return ContactWriter(card, contact).Write();
}

}  // namespace tabulon
