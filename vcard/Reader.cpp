#include "vcard/Reader.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/TextEncoding.h"
#include "vcard/Card.h"
#include "vcard/Encodings.h"
#include "vcard/ReaderLines.h"

namespace tabulon {
namespace {

constexpr size_t npos = std::u16string::npos;
constexpr size_t kMaxPhotoURL = 65535;

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// StartsWith(RemoveSpaces(text), prefix), without building the text
// without blanks: asked of every line.
bool StartsWithoutBlanks(std::u16string_view text, std::u16string_view prefix) {
  size_t at = 0;
  for (const char16_t c : text) {
    if (at == prefix.size()) return true;
    if (c == u' ') continue;
    if (c != prefix[at]) return false;
    ++at;
  }
  return at == prefix.size();
}

bool Contains(std::u16string_view text, std::u16string_view part) {
  return text.find(part) != npos;
}

std::u16string FromUtf16Bytes(std::string_view bytes, bool bigEndian) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto b0 = static_cast<uint8_t>(bytes[i]);
    const auto b1 = static_cast<uint8_t>(bytes[i + 1]);
    text += static_cast<char16_t>(bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0));
  }
  return text;
}

// The value of the LABEL parameter removed from a parameter text, so that
// label words ("Home", "Prefontaine St") say nothing about the address type.
std::u16string WithoutLabel(std::u16string_view params) {
  std::u16string out(params);
  const size_t start = AsciiUpper(out).find(u"LABEL=");
  if (start == npos) return out;
  size_t end = start + 6;
  if (end < out.size() && out[end] == u'"') {
    end = out.find(u'"', end + 1);
    end = end == npos ? out.size() : end + 1;
  } else {
    end = std::min(out.find(u';', end), out.size());
  }
  out.erase(start, end - start);
  return out;
}

// What a backslash escapes in the values of N, ADR and ORG, in every
// version (plain texts: PlainTextEscapes).
constexpr std::u16string_view kEscaped = u"\\;,";

// Splits a structured value at the ";" that are not escaped into at most
// `count` components, still escaped. A component is taken when a ";"
// follows it; the last one also when it is the text after exactly
// count - 1 semicolons.
std::vector<std::u16string> Components(std::u16string_view value, size_t count) {
  std::vector<std::u16string> parts;
  size_t pos = 0;
  while (parts.size() < count) {
    const size_t semicolon = FindUnescaped(value, u';', pos);
    if (semicolon == npos) {
      if (parts.size() == count - 1) parts.emplace_back(value.substr(pos));
      break;
    }
    parts.emplace_back(value.substr(pos, semicolon - pos));
    pos = semicolon + 1;
  }
  return parts;
}

// The categories of a CATEGORIES value: texts separated by the commas that
// are not escaped, each unescaped and trimmed; one in double quotes (as
// earlier versions of this writer quoted a category holding a blank) loses
// them, a doubled quote inside standing for one. Empty ones are dropped.
std::vector<std::u16string> SplitCategories(std::u16string_view value) {
  std::vector<std::u16string> categories;
  size_t pos = 0;
  for (;;) {
    while (pos < value.size() && value[pos] <= u' ') ++pos;
    std::u16string text;
    size_t next = npos;
    if (pos < value.size() && value[pos] == u'"') {
      size_t i = pos + 1;
      for (; i < value.size(); ++i) {
        if (value[i] == u'"') {
          if (i + 1 == value.size() || value[i + 1] != u'"') break;
          ++i;  // "" stands for one
        }
        text += value[i];
      }
      next = value.find(u',', i);
      text = Trim(text);
    } else {
      next = FindUnescaped(value, u',', pos);
      text = Trim(UnescapeText(value.substr(pos, next == npos ? npos : next - pos), kEscaped));
    }
    if (!text.empty()) categories.push_back(std::move(text));
    if (next == npos) break;
    pos = next + 1;
  }
  return categories;
}

class VCardReader {
 public:
  explicit VCardReader(TvCard& card) : FCard(card) {}

  void ReadLines(TFileStringList& lines) {
    lines.Reset();
    std::u16string line;  // one buffer for every line: no allocation per line
    while (!lines.Eof()) {
      lines.ReadLn(line);
      JoinSoftLineBreaks(lines, line);
      Unfold(lines, line);
      ReadLine(line);
    }
  }

 private:
  enum class PhotoState { None, Photo, PhotoURL };

  // A quoted-printable line that ends in "=" goes on in the next line (a
  // 2.1 soft line break).
  static void JoinSoftLineBreaks(TFileStringList& lines, std::u16string& line) {
    if (line.empty() || line.back() != u'=') return;
    if (!DeclaresQuotedPrintable(line)) return;
    while (!line.empty() && line.back() == u'=' && !lines.Eof()) {
      line.pop_back();
      std::u16string next;
      lines.ReadLn(next);
      line += next;
    }
  }

  // A line that begins with a blank or a tab goes on the line before it,
  // without that one character (RFC 2425, RFC 6350): folded lines, and the
  // base64 lines of a photo. An indented BEGIN:VCARD or END:VCARD still
  // begins or ends a card.
  static void Unfold(TFileStringList& lines, std::u16string& line) {
    while (!lines.Eof()) {
      const std::u16string& next = lines.NextLine();
      if (next.empty() || (next[0] != u' ' && next[0] != u'\t')) return;
      const std::u16string compact = RemoveSpaces(AsciiUpper(Trim(next)));
      if (StartsWith(compact, u"BEGIN:VCARD") || StartsWith(compact, u"END:VCARD")) return;
      line.append(next, 1);
      std::u16string skipped;
      lines.ReadLn(skipped);
    }
  }

  // Quoted-printable values are decoded up front, in the charset their
  // line names (without one, each byte is the character of that code):
  // elsewhere "=0A" or "=3D" is text. N, FN and ADR values are split into
  // their components first and decoded component by component.
  static bool DecodesValue(std::u16string_view line, std::u16string_view upper) {
    return DecodesWholeValue(line, upper);
  }

  void ReadLine(std::u16string_view raw) {
    // The line and its upper-case copy in buffers kept from line to line.
    std::u16string& line = FLine;
    std::u16string& upper = FUpper;
    line.assign(raw);
    upper.assign(raw);
    for (char16_t& c : upper)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);  // as AsciiUpper
    if (DecodesValue(line, upper)) {
      const size_t colon = ValueColon(line);
      if (colon != npos) {
        const TQPCharset charset = ParseQPCharset(ParamsBefore(line, colon));
        line = line.substr(0, colon + 1) + QPDecode(std::u16string_view(line).substr(colon + 1), true, charset);
        upper = AsciiUpper(line);
      }
    }
    bool photoStarted = false;

    if (StartsWithoutBlanks(upper, u"BEGIN:VCARD")) {
      FContact = &FCard.vContacts().Add();
      FAddress = nullptr;
      FLabelledDate.reset();
    }
    if (StartsWithoutBlanks(upper, u"END:VCARD")) {
      FContact = nullptr;
      FPhoto = PhotoState::None;
    }
    if (FContact) ReadIdentity(line, upper);

    ClearQP();
    if (StartsWith(upper, u"N;")) TakeParameters(line, upper, u"N:");
    if (FContact && StartsWith(upper, u"N:")) ReadName(line);

    ClearQP();
    if (StartsWith(line, u"FN;")) TakeParameters(line, upper, u"FN:");
    if (FContact) {
      if (StartsWith(line, u"FN:")) {
        FContact->SetFullName(PlainText(QPDecode(RawValue(line), FQP, FCharset)));
        FPhoto = PhotoState::None;
      }
      ReadProperties(line, upper);
      if (StartsWith(upper, u"PHOTO")) {
        ReadPhoto(line, upper);
        photoStarted = true;
      }
      ContinuePhoto(line, photoStarted);
    }
  }

  void ClearQP() {
    FQP = false;
    FCharset = qcLatin1;
  }

  // N;... or FN;...: note the quoted-printable flag and charset, then make
  // the line `bare` followed by its value.
  void TakeParameters(std::u16string& line, std::u16string& upper, std::u16string_view bare) {
    FQP = DeclaresQuotedPrintable(line);
    // A quoted parameter (4.0 SORT-STRING) may hold a ":" of its own.
    const size_t colon = ValueColon(line);
    FCharset = ParseQPCharset(ParamsBefore(line, colon));
    if (colon == npos) return;
    line = std::u16string(bare) + line.substr(colon + 1);
    upper = AsciiUpper(line);
  }

  void ReadIdentity(std::u16string_view line, std::u16string_view upper) {
    if (StartsWith(upper, u"VERSION")) {
      FContact->SetvCardVersion(Contains(line, u"3.0")   ? vv30
                                : Contains(line, u"4.0") ? vv40
                                                         : vv21);
      FPhoto = PhotoState::None;
    }
    if (StartsWith(upper, u"UID:") || StartsWith(upper, u"UID;")) {
      // UID:urn:uuid:1234 gives 1234.
      FContact->SetID(std::u16string(UidValue(line)));
      FPhoto = PhotoState::None;
    }
    if (StartsWith(upper, u"PRODID:")) FContact->SetProdID(std::u16string(line.substr(7)));
    // A 2.1 product identifier outside ASCII comes quoted-printable.
    if (StartsWith(upper, u"PRODID;") && line.find(u':') != npos)
      FContact->SetProdID(std::u16string(line.substr(line.find(u':') + 1)));
  }

  // The components are split before they are decoded: the writer escapes
  // before it encodes.
  void ReadName(std::u16string_view line) {
    using Setter = void (TvContact::*)(std::u16string);
    static constexpr Setter kSetters[] = {&TvContact::SetLastName, &TvContact::SetFirstName,
                                          &TvContact::SetMiddleName, &TvContact::SetNamePrefix,
                                          &TvContact::SetNameSuffix};
    const auto parts = Components(line.substr(2), std::size(kSetters));
    for (size_t i = 0; i < parts.size(); ++i) {
      // Through a local: GCC 12's bounds sanitizer miscompiles a call
      // through an indexed array of member pointers.
      const Setter set = kSetters[i];
      (FContact->*set)(UnescapeText(QPDecode(parts[i], FQP, FCharset), kEscaped));
    }
  }

  // A plain text value (FN, TITLE, ROLE, SOURCE) unescaped as the
  // contact's version escapes it.
  std::u16string PlainText(std::u16string_view value) const {
    return UnescapeText(value, PlainTextEscapes(FContact->vCardVersion()));
  }

  // Tests 10 to 27 of a line: each property that matches is stored and ends
  // the photo continuation.
  void ReadProperties(std::u16string_view line, std::u16string_view upper) {
    using Setter = void (TvContact::*)(std::u16string);
    struct Text {
      std::u16string_view name;
      Setter set;
    };
    static constexpr Text kTexts[] = {{u"NICKNAME", &TvContact::SetNickName},
                                      {u"SORT-STRING", &TvContact::SetSortString},
                                      {u"TIMEZONE", &TvContact::SetTimeZone}};
    for (const auto& text : kTexts) {
      if (!StartsWith(upper, text.name)) continue;
      (FContact->*text.set)(LineValue(line));
      FPhoto = PhotoState::None;
    }
    // The writer writes these whole and never quotes them: a ";" or a
    // double quote in them is text.
    static constexpr Text kPlainTexts[] = {{u"TITLE", &TvContact::SetJobTitle},
                                           {u"ROLE", &TvContact::SetProfession},
                                           {u"SOURCE", &TvContact::SetSource}};
    for (const auto& text : kPlainTexts) {
      if (!StartsWith(upper, text.name)) continue;
      (FContact->*text.set)(PlainText(RawValue(line)));
      FPhoto = PhotoState::None;
    }
    if (StartsWith(upper, u"ORG")) {
      // The organisation name: the first component (units follow it).
      // The organisation name, then its unit (the department); further
      // units are not kept.
      const std::u16string value = RawValue(line);
      const auto parts = Components(value, 2);
      const std::u16string_view name =
          std::u16string_view(value).substr(0, FindUnescaped(value, u';'));
      FContact->SetCompany(Trim(UnescapeText(name, kEscaped)));
      FContact->SetDepartment(parts.size() == 2 ? Trim(UnescapeText(parts[1], kEscaped))
                                                : std::u16string());
      FPhoto = PhotoState::None;
    }
    if (StartsWith(upper, u"BDAY")) {
      if (auto date = ParseDateMaybeYearless(LineValue(line)))
        FContact->SetBirthDate(WithoutOmittedYear(*date, line));
      FPhoto = PhotoState::None;
    }
    if (IsAnniversaryLine(upper)) {
      if (auto date = ParseDateMaybeYearless(LineValue(line))) FContact->SetAnniversary(*date);
      FPhoto = PhotoState::None;
    }
    ReadLabelledDate(line, upper);
    if (StartsWith(upper, u"CATEGORIES")) {
      FContact->Categories().Clear();
      for (const std::u16string& category : SplitCategories(RawValue(line)))
        FContact->Categories().Add(category);
      FPhoto = PhotoState::None;
    }
    if (StartsWith(upper, u"GEO")) {
      if (auto position = ParsePosition(RawValue(line))) {
        FContact->GeoLocation().SetLatitude(position->Latitude);
        FContact->GeoLocation().SetLongitude(position->Longitude);
      }
      FPhoto = PhotoState::None;
    }
    if (StartsWith(upper, u"NOTE")) {
      FContact->Note().SetText(MultilineText(line));
      FPhoto = PhotoState::None;
    }
    if (StartsWith(upper, u"REV")) {
      if (auto time = ParseDateTime(LineValue(line))) FContact->SetUpdated(*time);
      FPhoto = PhotoState::None;
    }
    if (StartsWith(upper, u"EMAIL")) ReadEmail(line);
    if (StartsWith(upper, u"TEL")) ReadPhone(line);
    if (IsAddressLine(upper)) ReadAddress(line);
    if (StartsWith(upper, u"X-SOCIALPROFILE")) ReadSocialItem(line);
    if (StartsWith(upper, u"LABEL") && FAddress && FContact->vCardVersion() != vv40) {
      FAddress->MailingLabel().SetText(MultilineText(line));
      FAddress = nullptr;
      FPhoto = PhotoState::None;
    }
    if (StartsWith(upper, u"URL")) ReadWebsite(line);
  }

  // The value of a NOTE or LABEL line: in 3.0 and 4.0 escaped text whose
  // "\n" are line breaks; 2.1 carries its line breaks quoted-printable and
  // escapes nothing.
  std::u16string MultilineText(std::u16string_view line) const {
    const std::u16string value = RawValue(line);
    if (FContact->vCardVersion() == vv21) return value;
    return UnescapeLines(value, kEscaped);
  }

  // Apple and Google write the anniversary as a date of the contact and,
  // in the same group after it, the label that names it:
  // item1.X-ABDATE:1975-03-01 then item1.X-ABLabel:_$!<Anniversary>!$_.
  void ReadLabelledDate(std::u16string_view line, std::u16string_view upper) {
    const size_t colon = upper.find(u':');
    const size_t dot = upper.find(u'.');
    if (colon == npos || dot == npos || dot > colon) return;
    const std::u16string_view group = upper.substr(0, dot + 1);
    const std::u16string_view name = upper.substr(dot + 1);
    const auto named = [&](std::u16string_view property) {
      return StartsWith(name, property) && name.size() > property.size() &&
             (name[property.size()] == u':' || name[property.size()] == u';');
    };
    if (named(u"X-ABDATE")) {
      FLabelledDate.reset();
      if (auto date = ParseDateMaybeYearless(LineValue(line)))
        FLabelledDate = WithoutOmittedYear(*date, line);
      FLabelledGroup = group;
      FPhoto = PhotoState::None;
    } else if (named(u"X-ABLABEL") && FLabelledDate && group == FLabelledGroup) {
      if (AsciiUpper(LineValue(line)).find(u"ANNIVERSARY") != npos)
        FContact->SetAnniversary(*FLabelledDate);
      FLabelledDate.reset();
      FPhoto = PhotoState::None;
    }
  }

  // Apple writes a birthday without a year in a year it names as left
  // out (BDAY;X-APPLE-OMIT-YEAR=1604:1604-03-05): the date has no year.
  static TvDate WithoutOmittedYear(TvDate date, std::u16string_view line) {
    const std::u16string params = AsciiUpper(LineParams(line));
    constexpr std::u16string_view kOmitted = u"X-APPLE-OMIT-YEAR=";
    const size_t at = params.find(kOmitted);
    if (at == npos) return date;
    int year = 0;
    size_t digits = 0;
    for (size_t i = at + kOmitted.size(); i < params.size() && digits < 5; ++i, ++digits) {
      if (params[i] < u'0' || params[i] > u'9') break;
      year = year * 10 + (params[i] - u'0');
    }
    if (digits > 0 && digits < 5 && year == date.Year) date.Year = 0;
    return date;
  }

  // The parameters but CHARSET and ENCODING (a 2.1 value outside ASCII
  // comes quoted-printable), still separated by ";".
  static std::u16string KindParams(std::u16string_view upperParams) {
    std::u16string kept;
    size_t start = 0;
    while (start <= upperParams.size()) {
      size_t end = upperParams.find(u';', start);
      if (end == npos) end = upperParams.size();
      const std::u16string_view param = upperParams.substr(start, end - start);
      if (!StartsWith(param, u"CHARSET=") && !StartsWith(param, u"ENCODING=")) {
        if (!kept.empty()) kept += u';';
        kept += param;
      }
      start = end + 1;
    }
    return kept;
  }

  // URL;WORK (the bare 2.1 word) is the one work address the writer writes
  // from WebsiteURL, read back into it while it is empty; every other URL
  // line is a website of its own, of the kind its TYPE says.
  void ReadWebsite(std::u16string_view line) {
    const std::u16string params = AsciiUpper(LineParams(line));
    const std::u16string value = LineValue(line);
    if (KindParams(params) == u"WORK" && FContact->WebsiteURL().empty()) {
      FContact->SetWebsiteURL(value);
    } else {
      TvWebsite& website = FContact->Websites().Add();
      website.SetURL(value);
      website.SetURLType(params == u"URL" ? ftOther : ParseFieldType(params));
    }
    FPhoto = PhotoState::None;
  }

  void ReadEmail(std::u16string_view line) {
    const std::u16string params = LineParams(line);
    TvEmail& email = FContact->Emails().Add();
    email.SetPreferred(IsPreferred(params));
    email.SetEmailType(ParseFieldType(params));
    email.SetEmailAddress(RawValue(line));  // whole: nothing is escaped in it
    FPhoto = PhotoState::None;
  }

  void ReadPhone(std::u16string_view line) {
    const std::u16string params = LineParams(line);
    TvPhone& phone = FContact->PhoneNumbers().Add();
    phone.SetPhoneNumber(RawValue(line));  // whole: nothing is escaped in it
    phone.SetPreferred(IsPreferred(params));
    phone.SetPhoneType(ParsePhoneTypes(params));
    phone.SetFieldType(ParseFieldType(params));
    phone.SetFieldTypeWritten(phone.FieldType() != ftOther);
    FPhoto = PhotoState::None;
  }

  void ReadAddress(std::u16string_view line) {
    // A 4.0 LABEL parameter may hold a ":" of its own.
    const size_t colon = ValueColon(line);
    const std::u16string params = ParamsBefore(line, colon);
    FQP = DeclaresQuotedPrintable(line);
    FCharset = ParseQPCharset(params);
    TvAddress& address = FContact->Addresses().Add();
    const std::u16string typeParams = WithoutLabel(params);
    address.SetPreferred(IsPreferred(typeParams));
    address.SetAddressType(ParseFieldType(typeParams));
    if (FContact->vCardVersion() == vv40) {
      std::u16string unquoted;
      for (char16_t c : params)
        if (c != u'"') unquoted += c;
      const size_t label = AsciiUpper(unquoted).find(u"LABEL");
      if (label != npos)
        address.MailingLabel().SetText(
            UnescapeLines(std::u16string_view(unquoted).substr(std::min(label + 6, unquoted.size())), u"\\"));
    }
    using Setter = void (TvAddress::*)(std::u16string);
    static constexpr Setter kSetters[] = {&TvAddress::SetPOBox,  &TvAddress::SetNumber,
                                          &TvAddress::SetStreet, &TvAddress::SetCity,
                                          &TvAddress::SetRegion, &TvAddress::SetPostCode,
                                          &TvAddress::SetCountry};
    const auto parts = Components(colon == npos ? line : line.substr(colon + 1), std::size(kSetters));
    for (size_t i = 0; i < parts.size(); ++i) {
      const Setter set = kSetters[i];  // through a local, as in ReadName
      (address.*set)(UnescapeLines(QPDecode(parts[i], FQP, FCharset), kEscaped));
    }
    FAddress = &address;
    FPhoto = PhotoState::None;
  }

  // X-SOCIALPROFILE;type=SERVICE;x-user=USER:URI, where SERVICE and USER
  // may be double-quoted.
  void ReadSocialItem(std::u16string_view line) {
    const size_t colon = ValueColon(line);
    const std::u16string params = ParamsBefore(line, colon);
    const std::u16string upper = AsciiUpper(params);
    auto parameter = [&](std::u16string_view name) -> std::optional<std::u16string> {
      const size_t at = upper.find(name);
      if (at == npos) return std::nullopt;
      const size_t start = at + name.size();
      if (start < params.size() && params[start] == u'"') {
        const size_t closing = params.find(u'"', start + 1);
        if (closing != npos) return params.substr(start + 1, closing - start - 1);
      }
      return params.substr(start, params.find(u';', start) - start);
    };
    TvSocialItem& item = FContact->SocialProfile().Add();
    if (auto service = parameter(u"TYPE=")) item.SetService(*service);
    if (auto user = parameter(u"X-USER=")) item.SetUser(*user);
    item.SetURI(colon == npos ? std::u16string() : std::u16string(line.substr(colon + 1)));
    FPhoto = PhotoState::None;
  }

  void ReadPhoto(std::u16string_view line, std::u16string_view upper) {
    std::u16string params = AsciiUpper(LineParams(line));
    // PHOTO:data:image/jpeg;base64,... (4.0): the type and the data are in
    // the URI.
    const std::u16string value = RawValue(line);
    const bool dataUri = AsciiUpper(std::u16string_view(value).substr(0, 5)) == u"DATA:";
    const size_t comma = dataUri ? value.find(u',') : npos;
    if (dataUri) params = AsciiUpper(std::u16string_view(value).substr(0, comma));
    if (Contains(params, u"JPEG"))
      FContact->SetPhotoType(itJPEG);
    else if (Contains(params, u"GIF"))
      FContact->SetPhotoType(itGIF);
    else if (Contains(params, u"PNG"))
      FContact->SetPhotoType(itPNG);
    const size_t uri = upper.find(u"LUE=URI:");
    if (uri != npos && !dataUri) {
      FContact->SetPhotoEncoding(feExternalURL);
      FContact->SetPhotoURL(std::u16string(line.substr(uri + 8, kMaxPhotoURL)));
      FPhoto = PhotoState::PhotoURL;
    } else {
      FContact->SetPhotoEncoding(feInternalBase64);
      FContact->SetPhotoStr({});
      // The PHOTO line brings its inline data.
      FContact->AppendPhotoStr(WithoutBlanks(
          dataUri ? std::u16string_view(value).substr(comma == npos ? value.size() : comma + 1) : value));
      FPhoto = PhotoState::Photo;
    }
  }

  // Base64 as it is carried over folded lines, blanks taken out.
  static std::u16string WithoutBlanks(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text)
      if (c != u' ' && c != u'\t') out += c;
    return out;
  }

  // Lines after a PHOTO line carry on its data (a file whose base64 lines
  // are not folded). A line with a ":" is a property of its own and ends
  // the photo (base64 never holds a ":").
  void ContinuePhoto(std::u16string_view line, bool photoStarted) {
    const bool hasColon = Contains(line, u":");
    if (!photoStarted && hasColon) FPhoto = PhotoState::None;
    if (FPhoto == PhotoState::PhotoURL && !hasColon) {
      FContact->AppendPhotoURL(Trim(line));
    } else if (FPhoto == PhotoState::Photo && !photoStarted) {
      FContact->AppendPhotoStr(WithoutBlanks(RawValue(line)));
    }
  }

  TvCard& FCard;
  TvContact* FContact = nullptr;
  TvAddress* FAddress = nullptr;  // given a label by the next LABEL line
  // The date of the last X-ABDATE line and its group ("ITEM1."), until the
  // label of that group says what it is.
  std::optional<TvDate> FLabelledDate;
  std::u16string FLabelledGroup;
  bool FQP = false;
  TQPCharset FCharset = qcLatin1;
  PhotoState FPhoto = PhotoState::None;
  std::u16string FLine;   // the line being read, quoted-printable decoded
  std::u16string FUpper;  // FLine upper-cased (ASCII letters only)
};

}  // namespace

void LoadVCardLines(std::string_view bytes, TFileStringList& lines) {
  using namespace std::string_view_literals;
  const std::string_view utf8Bom = "\xEF\xBB\xBF"sv;
  const bool hasUtf8Bom = bytes.substr(0, 3) == utf8Bom;
  const std::string_view body = hasUtf8Bom ? bytes.substr(3) : bytes;
  if (IsValidUtf8(body)) {
    lines.SetText(FromUtf8(body));
    if (lines.Count() > 0) return;
  }
  if (hasUtf8Bom)
    lines.SetText(FromUtf8(body));
  else if (bytes.substr(0, 2) == "\xFF\xFE"sv)
    lines.SetText(FromUtf16Bytes(bytes.substr(2), false));
  else if (bytes.substr(0, 2) == "\xFE\xFF"sv)
    lines.SetText(FromUtf16Bytes(bytes.substr(2), true));
  else
    lines.SetText(FromWindows1252(bytes));
}

void ReadVCard(TvCard& card, std::string_view bytes) {
  const int firstNew = card.vContacts().Count();
  TFileStringList lines;
  LoadVCardLines(bytes, lines);
  VCardReader(card).ReadLines(lines);
  for (int i = firstNew; i < card.vContacts().Count(); ++i) card.vContacts().GetvContact(i).DecodePhoto();
}

}  // namespace tabulon
