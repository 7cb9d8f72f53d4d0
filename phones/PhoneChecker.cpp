#include "phones/PhoneChecker.h"

#include <phonenumbers/phonenumberutil.h>

#include <functional>
#include <list>
#include <string>
#include <unordered_map>

#include "platform/TextEncoding.h"

namespace tabulon {

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

// A number cell's display longer than this is no phone, spoilt or not.
constexpr size_t kMaxNumberDisplayLength = 40;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u00A0'; }

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool AllDigits(std::u16string_view text) {
  if (text.empty()) return false;
  for (char16_t c : text)
    if (!IsDigit(c)) return false;
  return true;
}

// "3.3612E+10", "3,3612E10", "1E+11": digits, an optional fraction after a
// point or comma, then E or e, an optional sign and digits.
bool IsExponentForm(std::u16string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
  const size_t mantissa = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == mantissa) return false;
  if (i < text.size() && (text[i] == u'.' || text[i] == u',')) {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
  }
  if (i >= text.size() || (text[i] != u'E' && text[i] != u'e')) return false;
  ++i;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
  const size_t exponent = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i > exponent && i == text.size();
}

TPhoneFault FaultOfParse(PhoneNumberUtil::ErrorType error) {
  switch (error) {
    case PhoneNumberUtil::INVALID_COUNTRY_CODE_ERROR: return TPhoneFault::InvalidCountryCode;
    case PhoneNumberUtil::TOO_SHORT_AFTER_IDD: return TPhoneFault::TooShortAfterPrefix;
    case PhoneNumberUtil::TOO_SHORT_NSN: return TPhoneFault::TooShortNumber;
    case PhoneNumberUtil::TOO_LONG_NSN: return TPhoneFault::TooLongNumber;
    case PhoneNumberUtil::NOT_A_NUMBER:
    case PhoneNumberUtil::NO_PARSING_ERROR: break;
  }
  return TPhoneFault::NotANumber;
}

TPhoneFault FaultOfInvalid(PhoneNumberUtil::ValidationResult possible) {
  switch (possible) {
    case PhoneNumberUtil::TOO_SHORT: return TPhoneFault::TooShort;
    case PhoneNumberUtil::TOO_LONG: return TPhoneFault::TooLong;
    case PhoneNumberUtil::INVALID_LENGTH: return TPhoneFault::InvalidLength;
    case PhoneNumberUtil::INVALID_COUNTRY_CODE: return TPhoneFault::InvalidCountryCode;
    case PhoneNumberUtil::IS_POSSIBLE:
    case PhoneNumberUtil::IS_POSSIBLE_LOCAL_ONLY: break;
  }
  return TPhoneFault::NotValid;
}

// The message for the user; `country`: the region the number was taken
// to belong to ("FR"), when the fault depends on it.
std::u16string ReasonOf(TPhoneFault fault, const std::string& country) {
  // " of FR", or nothing when the country code names no one country.
  const std::u16string of = country.empty() ? std::u16string() : u" of " + FromUtf8(country);
  switch (fault) {
    case TPhoneFault::None: return {};
    case TPhoneFault::TooLongText: return u"longer than 100 characters: not a phone number";
    case TPhoneFault::NotANumber: return u"not a phone number";
    case TPhoneFault::InvalidCountryCode: return u"no known country code";
    case TPhoneFault::TooShortAfterPrefix: return u"too short after the international prefix";
    case TPhoneFault::TooShortNumber: return u"too few digits for a phone number";
    case TPhoneFault::TooLongNumber: return u"too many digits for a phone number";
    case TPhoneFault::TooShort: return u"too short for a number" + of;
    case TPhoneFault::TooLong: return u"too long for a number" + of;
    case TPhoneFault::InvalidLength: return u"a length no number" + of + u" has";
    case TPhoneFault::NotValid: return u"not a valid number" + of;
  }
  return {};
}

TPhoneCheck Failed(std::u16string_view text, TPhoneStatus status, TPhoneFault fault, const std::string& country = {}) {
  return {std::u16string(text), status, fault, ReasonOf(fault, country)};
}

// The text as libphonenumber will read it, into `bare`. Most phones in a
// sheet are digits grouped by spaces, dots, dashes or brackets, after an
// optional "+"; the library drops those marks before it reads the digits,
// but its patterns take about twice as long over the grouped text as over
// the bare digits, so such a text is handed over bare. Anything else
// (letters, an extension, a second number after "/", other scripts'
// digits, fewer than three digits, where the marks can change what the
// library finds) goes as it is.
void BareDigits(const std::string& number, std::string& bare) {
  bare.clear();
  size_t i = number.find_first_not_of(' ');
  if (i == std::string::npos) {
    bare = number;
    return;
  }
  if (number[i] == '+') bare += number[i++];
  size_t digits = 0;
  for (; i < number.size(); ++i) {
    const char c = number[i];
    if (c >= '0' && c <= '9') {
      bare += c;
      ++digits;
    } else if (c != ' ' && c != '.' && c != '-' && c != '(' && c != ')') {
      bare = number;
      return;
    }
  }
  if (digits < 3) bare = number;
}

std::string CountryOf(const PhoneNumberUtil& util, const PhoneNumber& number) {
  std::string country;
  util.GetRegionCodeForCountryCode(number.country_code(), &country);
  return country == "ZZ" ? std::string() : country;
}

// The cache is looked up by the text as the sheet has it, without making a
// string of it first.
struct TTextHash {
  using is_transparent = void;
  size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
};

}  // namespace

struct TPhoneChecker::TImpl {
  const PhoneNumberUtil& Util = *PhoneNumberUtil::GetInstance();
  std::u16string Region;
  std::string RegionUtf8;  // "ZZ" (unknown) when there is none
  // The region's country calling code (0 for none), and whether other
  // regions share it (+1, +44, +7...).
  int RegionCode = 0;
  bool RegionCodeShared = false;
  size_t CacheSize = 0;
  std::unordered_map<std::u16string, TPhoneCheck, TTextHash, std::equal_to<>> Cache;
  // Reused from number to number: a checker serves one thread.
  PhoneNumber Number;
  std::string Utf8;
  std::string Bare;
  std::string Formatted;

  TPhoneCheck Compute(std::u16string_view text);
  // Whether Compute parses the text: only such a check is worth keeping
  // (one that is not costs less than its look-up).
  bool Parses(std::u16string_view text) const {
    const std::u16string_view trimmed = Trimmed(text);
    if (trimmed.empty()) return false;
    return !Region.empty() || trimmed.front() == u'+' || trimmed.starts_with(u"00");
  }
  // The check of `text`, read by the library as Utf8 for `region`.
  TPhoneCheck Parsed(std::u16string_view text, const std::string& region);
  // Whether the parsed Number is valid: for the user's region, or else
  // for the region its country code names (the library's IsValidNumber).
  bool Valid();
  TPhoneCheck Check(std::u16string_view text);
};

bool TPhoneChecker::TImpl::Valid() {
  // IsValidNumber first finds the region of the number's country code,
  // then checks the number for it. When the code is the user's region's
  // and no other region shares it, that region is the user's: it is
  // asked directly, and the check is not made twice for an invalid
  // number. A number valid for the user's region is valid whatever the
  // code: asking that first spares the search for the number's region
  // among all those sharing its country code (two dozen behind +1, four
  // behind +44), which takes as long again as the check itself.
  if (RegionCode == 0 || Number.country_code() != RegionCode) return Util.IsValidNumber(Number);
  return Util.IsValidNumberForRegion(Number, RegionUtf8) || (RegionCodeShared && Util.IsValidNumber(Number));
}

TPhoneCheck TPhoneChecker::TImpl::Parsed(std::u16string_view text, const std::string& region) {
  BareDigits(Utf8, Bare);
  Number.Clear();
  const PhoneNumberUtil::ErrorType error = Util.Parse(Bare, region, &Number);
  if (error != PhoneNumberUtil::NO_PARSING_ERROR) return Failed(text, TPhoneStatus::NotParsed, FaultOfParse(error));
  if (!Valid())
    return Failed(text, TPhoneStatus::Invalid, FaultOfInvalid(Util.IsPossibleNumberWithReason(Number)),
                  CountryOf(Util, Number));
  Formatted.clear();
  Util.Format(Number, PhoneNumberUtil::INTERNATIONAL, &Formatted);
  std::u16string written = FromUtf8(Formatted);
  const TPhoneStatus status = written == text ? TPhoneStatus::Unchanged : TPhoneStatus::Rewritten;
  return {std::move(written), status, TPhoneFault::None, {}};
}

TPhoneCheck TPhoneChecker::TImpl::Compute(std::u16string_view text) {
  // Cheap checks first: the length before anything is converted or parsed.
  if (text.size() > kMaxPhoneTextLength) return Failed(text, TPhoneStatus::NotParsed, TPhoneFault::TooLongText);
  const std::u16string_view trimmed = Trimmed(text);
  if (trimmed.empty()) return {std::u16string(text), TPhoneStatus::Unchanged, TPhoneFault::None, {}};
  Utf8.clear();
  if (!Region.empty()) {
    AppendUtf8(Utf8, text);
    return Parsed(text, RegionUtf8);
  }
  // No region: only what is already international, "00" read as "+"
  // (the prefix most of the world dials abroad with).
  if (trimmed.front() == u'+') {
    AppendUtf8(Utf8, trimmed);
    return Parsed(text, RegionUtf8);
  }
  if (trimmed.starts_with(u"00")) {
    Utf8 = "+";
    AppendUtf8(Utf8, trimmed.substr(2));
    return Parsed(text, RegionUtf8);
  }
  return {std::u16string(text), TPhoneStatus::Unchanged, TPhoneFault::None, {}};
}

TPhoneCheck TPhoneChecker::TImpl::Check(std::u16string_view text) {
  if (CacheSize == 0 || text.size() > kMaxPhoneTextLength || !Parses(text)) return Compute(text);
  if (auto found = Cache.find(text); found != Cache.end()) return found->second;
  TPhoneCheck check = Compute(text);
  // Full: start again rather than grow. A list that repeats numbers
  // repeats them soon after one another, and the cache fills again with
  // the ones that come back.
  if (Cache.size() >= CacheSize) Cache.clear();
  Cache.emplace(std::u16string(text), check);
  return check;
}

TPhoneChecker::TPhoneChecker(std::u16string_view region, size_t cacheSize) : FImpl(std::make_unique<TImpl>()) {
  FImpl->CacheSize = cacheSize;
  FImpl->RegionUtf8 = "ZZ";
  if (region.empty()) return;
  // Two ASCII letters the library has a numbering plan for. "ZZ" is its
  // own "no region"; "001" and the like name no country.
  const std::u16string upper = region.size() == 2 ? AsciiUpper(region) : std::u16string();
  const auto isLetter = [](char16_t c) { return c >= u'A' && c <= u'Z'; };
  if (upper.size() != 2 || !isLetter(upper[0]) || !isLetter(upper[1]) || upper == u"ZZ" ||
      FImpl->Util.GetCountryCodeForRegion(ToUtf8(upper)) == 0) {
    // The user's text, cut short: a hostile one must not make the message huge.
    const std::u16string shown(region.substr(0, 20));
    throw EPhoneRegionError("Unknown phone region \"" + ToUtf8(shown) +
                            "\": give the two-letter code of a country (ISO 3166), such as FR, DE or GB.");
  }
  FImpl->Region = upper;
  FImpl->RegionUtf8 = ToUtf8(upper);
  FImpl->RegionCode = FImpl->Util.GetCountryCodeForRegion(FImpl->RegionUtf8);
  std::list<std::string> sharing;
  FImpl->Util.GetRegionCodesForCountryCallingCode(FImpl->RegionCode, &sharing);
  FImpl->RegionCodeShared = sharing.size() != 1;
}

TPhoneChecker::~TPhoneChecker() = default;
TPhoneChecker::TPhoneChecker(TPhoneChecker&&) noexcept = default;
TPhoneChecker& TPhoneChecker::operator=(TPhoneChecker&&) noexcept = default;

const std::u16string& TPhoneChecker::Region() const { return FImpl->Region; }

size_t TPhoneChecker::CachedCount() const { return FImpl->Cache.size(); }

TPhoneCheck TPhoneChecker::Check(std::u16string_view text) { return FImpl->Check(text); }

std::optional<TPhoneCellProblem> TPhoneChecker::FindLostDigits(const TSheetCell& cell) {
  // A formula's text is no phone.
  if (cell.ShowsFormula) return std::nullopt;
  return FindLostDigits(cell.Kind, cell.Text);
}

std::optional<TPhoneCellProblem> TPhoneChecker::FindLostDigits(TSheetValueKind kind, std::u16string_view text) {
  // A text cell shows what was typed.
  if (kind != TSheetValueKind::Number) return std::nullopt;
  if (text.size() > kMaxNumberDisplayLength) return std::nullopt;
  const std::u16string_view shown = Trimmed(text);
  if (IsExponentForm(shown))
    return TPhoneCellProblem{TPhoneCellLoss::ExponentForm,
                             u"the sheet shows the number in exponent form (" + std::u16string(shown) +
                                 u"): its last digits are lost; format the column as text and type them again"};
  if (FImpl->Region.empty() || !AllDigits(shown)) return std::nullopt;

  TImpl& impl = *FImpl;
  impl.Utf8 = "0";
  AppendUtf8(impl.Utf8, shown);
  impl.Number.Clear();
  if (impl.Util.Parse(impl.Utf8, impl.RegionUtf8, &impl.Number) == PhoneNumberUtil::NO_PARSING_ERROR && impl.Valid())
    return TPhoneCellProblem{TPhoneCellLoss::LeadingZero,
                             u"the sheet holds the phone as a number and dropped its leading 0 (" +
                                 FromUtf8(impl.Utf8) + u" is a number of " + impl.Region +
                                 u"); format the column as text"};
  // The digits as shown are what the export writes, so their check is the
  // one the writing makes (and keeps): the library reads them once. It
  // refuses digits only as no number only when there are too few.
  const TPhoneCheck asShown = impl.Check(shown);
  const bool tooShort = (asShown.Status == TPhoneStatus::NotParsed && (asShown.Fault == TPhoneFault::TooShortNumber ||
                                                                       asShown.Fault == TPhoneFault::NotANumber)) ||
                        (asShown.Status == TPhoneStatus::Invalid && asShown.Fault == TPhoneFault::TooShort);
  if (tooShort)
    return TPhoneCellProblem{TPhoneCellLoss::TooShort, u"the sheet holds the phone as a number, and " +
                                                           std::u16string(shown) + u" is too short for a number of " +
                                                           FImpl->Region + u": digits may be lost"};
  return std::nullopt;
}

}  // namespace tabulon
