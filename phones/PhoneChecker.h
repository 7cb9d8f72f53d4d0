// Checks the phones of an export and writes them in international form.
//
// With a region (the country the sheet's national numbers belong to, as
// the user names it: nothing is ever taken from the user's locale, since a
// German user's French contacts must not become German numbers), every
// phone is parsed for that region: a valid one is written in international
// form ("06 12 34 56 78" with FR gives "+33 6 12 34 56 78"); one that does
// not parse or is not valid is written as the sheet shows it, and the
// check says why. Without a region only numbers that already start with
// "+" or "00" are parsed (as international numbers); every other text is
// left as it is.
//
// The rules for each country (lengths, prefixes, ranges, the grouping of
// digits) come from libphonenumber, which only this library sees.
//
// One checker serves one export, on one thread: it is not safe to share
// between threads (its cache is not guarded). Make one per thread if need
// be: checkers share only libphonenumber's tables, which the library loads
// once per process (a few milliseconds, at the first checker) and reads
// safely from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "SheetSource/SheetCell.h"

namespace tabulon {

// A region the user named that is not one: the message is for the user,
// in UTF-8.
class EPhoneRegionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TPhoneStatus : uint8_t {
  // Written as the sheet shows it, and nothing is wrong with it: already in
  // international form, blank, or (without a region) a national number
  // that is left alone.
  Unchanged,
  // A valid number, written in international form.
  Rewritten,
  // Parsed, but not a valid number: written as the sheet shows it.
  Invalid,
  // Not a phone number at all: written as the sheet shows it.
  NotParsed,
};

// Why a phone is Invalid or NotParsed.
enum class TPhoneFault : uint8_t {
  None,
  // NotParsed.
  TooLongText,         // longer than kMaxPhoneTextLength: not even looked at
  NotANumber,          // no run of digits that could be a number
  InvalidCountryCode,  // "+" or "00" and no known country code after it
  TooShortAfterPrefix, // "+" or "00" and the country code, and too little after it
  TooShortNumber,      // too few digits to be a number anywhere
  TooLongNumber,       // too many digits to be a number anywhere
  // Invalid.
  TooShort,            // too short for its country
  TooLong,             // too long for its country
  InvalidLength,       // a length its country's numbers never have
  NotValid,            // the right length, but no number of its country is so made
};

struct TPhoneCheck {
  // The text to write: the international form, or the sheet's own text.
  std::u16string Text;
  TPhoneStatus Status = TPhoneStatus::Unchanged;
  TPhoneFault Fault = TPhoneFault::None;
  // What is wrong, for the user (empty when nothing is): "too short for a
  // number of FR".
  std::u16string Reason;

  bool operator==(const TPhoneCheck&) const = default;
};

// A phone text longer than this (in UTF-16 units) is not parsed: no phone
// number, with its extension and any spacing, comes near it.
inline constexpr size_t kMaxPhoneTextLength = 100;

// Cached checks kept by default: more distinct numbers than a contact list
// repeats (switchboards, head offices), few enough to stay small (each
// entry holds texts of at most kMaxPhoneTextLength units).
inline constexpr size_t kDefaultPhoneCacheSize = 4096;

// What a number cell shows that tells that digits of a phone were lost
// before the sheet reached us.
enum class TPhoneCellLoss : uint8_t {
  // "3.3612E+10": the spreadsheet shows the number in exponent form, and
  // the digits past the shown ones are gone from the text.
  ExponentForm,
  // Digits only, and the same with a leading 0 is a valid number in the
  // region: the 0 was typed and the spreadsheet dropped it.
  LeadingZero,
  // Digits only, and too few for a number of the region.
  TooShort,
};

struct TPhoneCellProblem {
  TPhoneCellLoss Loss = TPhoneCellLoss::ExponentForm;
  // What is wrong, for the user.
  std::u16string Reason;

  bool operator==(const TPhoneCellProblem&) const = default;
};

class TPhoneChecker {
 public:
  // `region`: the ISO 3166 alpha-2 code of the sheet's country, in either
  // case ("FR", "gb"), or empty for none. Throws EPhoneRegionError when it
  // names no region libphonenumber knows. `cacheSize`: how many distinct
  // texts to remember the check of (0: none); only texts that are parsed
  // are kept, the others cost less than a look-up.
  explicit TPhoneChecker(std::u16string_view region = {}, size_t cacheSize = kDefaultPhoneCacheSize);
  ~TPhoneChecker();
  TPhoneChecker(TPhoneChecker&&) noexcept;
  TPhoneChecker& operator=(TPhoneChecker&&) noexcept;
  TPhoneChecker(const TPhoneChecker&) = delete;
  TPhoneChecker& operator=(const TPhoneChecker&) = delete;

  // The region, in upper case; empty for none.
  const std::u16string& Region() const;

  // The check of one phone as the sheet shows it.
  TPhoneCheck Check(std::u16string_view text);

  // How many checks the cache holds now: at most the size it was given.
  size_t CachedCount() const;

  // For a cell paired with a phone field: what its display says was lost
  // before the sheet reached us, or nothing. Only number cells are looked
  // at (a text cell shows what was typed); digits-only displays only with
  // a region. The digits as shown are checked as Check checks them, and
  // that check is kept in the cache: the writing of the number, before or
  // after, does not parse them again.
  std::optional<TPhoneCellProblem> FindLostDigits(const TSheetCell& cell);
  // The same for a cell of this kind that shows `shown` (what a grid keeps
  // of it: TCellGrid::CellKind and Cells), without copying the text.
  std::optional<TPhoneCellProblem> FindLostDigits(TSheetValueKind kind, std::u16string_view shown);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace tabulon
