#include "app/layout/ContactFileNames.h"

#include <algorithm>
#include <array>

#include "platform/TextEncoding.h"
#include "platform/UnicodeNormal.h"

namespace tabulon {
namespace {

bool IsControl(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// White space other than the controls: each becomes a plain blank.
bool IsBlank(char16_t c) {
  return c == u' ' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

bool IsForbidden(char16_t c) { return std::u16string_view(u"<>:\"/\\|?*").find(c) != std::u16string_view::npos; }

// Marks that change the order text is shown in, and the byte-order mark:
// invisible, and able to make "txt.vcf" look like "fcv.txt".
bool IsDropped(char16_t c) {
  return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
         c == 0xFEFF;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The text with each character a file name can't hold replaced, blanks
// collapsed.
std::u16string CleanCharacters(std::u16string_view text) {
  std::u16string clean;
  clean.reserve(text.size());
  bool lastBlank = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (IsDropped(c)) continue;
    if (IsControl(c) || IsBlank(c)) {
      if (!lastBlank) clean += u' ';
      lastBlank = true;
      continue;
    }
    lastBlank = false;
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      clean += c;
      clean += text[++i];
      continue;
    }
    if (IsHighSurrogate(c) || IsLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF || IsForbidden(c)) c = u'_';
    clean += c;
  }
  return clean;
}

bool IsTrimmed(char c) { return c == ' ' || c == '.'; }

void TrimEnd(std::string& text) {
  while (!text.empty() && IsTrimmed(text.back())) text.pop_back();
}

void TrimStart(std::string& text) {
  const size_t start = std::find_if_not(text.begin(), text.end(), IsTrimmed) - text.begin();
  text.erase(0, start);
}

char AsciiUpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether `part` (a name before its first dot, trailing blanks removed) is
// one of the names Windows keeps for devices.
bool IsDeviceName(std::string_view part) {
  std::string upper(part);
  std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpperChar);
  static constexpr std::array<std::string_view, 6> kPlain = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  if (std::find(kPlain.begin(), kPlain.end(), upper) != kPlain.end()) return true;
  if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0)) return false;
  const std::string_view digit = std::string_view(upper).substr(3);
  // 0-9, and the superscripts ¹ ² ³ Windows takes for digits here.
  return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" ||
         digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

// Puts "_" after a device name at the start of `stem`.
void AvoidDeviceName(std::string& stem) {
  size_t end = std::min(stem.find('.'), stem.size());
  while (end > 0 && stem[end - 1] == ' ') --end;
  if (IsDeviceName(std::string_view(stem).substr(0, end))) {
    stem.insert(stem.begin() + static_cast<std::ptrdiff_t>(end), '_');
  }
}

std::string SafeStem(std::u16string_view text, size_t maxBytes) {
  std::string stem = NfcUtf8(CleanCharacters(text));
  TrimStart(stem);
  TrimEnd(stem);
  AvoidDeviceName(stem);
  if (stem.size() > maxBytes) {
    size_t cut = GraphemePrefixBytes(stem, maxBytes);
    if (cut == 0) cut = CodePointPrefixBytes(stem, maxBytes);
    stem.resize(cut);
    TrimEnd(stem);
  }
  return stem;
}

// Room for " (n)" after a stem, n up to the rows of a sheet.
constexpr size_t kNumberBytes = 10;

bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  const std::string_view tail = text.substr(text.size() - end.size());
  return std::equal(tail.begin(), tail.end(), end.begin(),
                    [](char a, char b) { return AsciiUpperChar(a) == AsciiUpperChar(b); });
}

}  // namespace

std::string SafeFileStem(std::u16string_view formattedName, std::u16string_view uid) {
  std::string stem = SafeStem(formattedName, kMaxStemBytes);
  if (!stem.empty()) return stem;
  constexpr std::u16string_view kUrnPrefix = u"urn:uuid:";
  if (uid.size() >= kUrnPrefix.size() && AsciiLower(uid.substr(0, kUrnPrefix.size())) == kUrnPrefix) {
    uid.remove_prefix(kUrnPrefix.size());
  }
  stem = SafeStem(uid, kMaxStemBytes);
  return stem.empty() ? std::string("contact") : stem;
}

bool IsSafeFileName(std::string_view name, std::string_view extension) {
  if (!EndsWithIgnoringAsciiCase(name, extension) || !IsValidUtf8(name)) return false;
  const std::string_view stem = name.substr(0, name.size() - extension.size());
  if (stem.empty()) return false;
  return SafeStem(FromUtf8(stem), kMaxStemBytes + kNumberBytes) == stem;
}

void TUniqueFileNames::Take(std::string_view name) { FTaken.insert(CaseFoldedNfcUtf8(name)); }

bool TUniqueFileNames::IsTaken(std::string_view name) const {
  const std::string key = CaseFoldedNfcUtf8(name);
  return FTaken.count(key) != 0 || FGiven.count(key) != 0;
}

std::string TUniqueFileNames::Next(std::string_view stem, std::string_view extension, bool* collided) {
  bool foreign = false;
  // Free when neither handed out nor taken; notes a foreign name met.
  const auto isFree = [&](const std::string& key) {
    if (FTaken.count(key) != 0) {
      foreign = true;
      return false;
    }
    return FGiven.count(key) == 0;
  };
  std::string name = std::string(stem) + std::string(extension);
  std::string key = CaseFoldedNfcUtf8(name);
  if (!isFree(key)) {
    uint32_t& number = FNextNumber.try_emplace(CaseFoldedNfcUtf8(stem), 2).first->second;
    for (;; ++number) {
      name = std::string(stem) + " (" + std::to_string(number) + ")" + std::string(extension);
      key = CaseFoldedNfcUtf8(name);
      if (isFree(key)) break;
    }
    ++number;
  }
  FGiven.insert(std::move(key));
  if (collided != nullptr) *collided = foreign;
  return name;
}

}  // namespace tabulon
