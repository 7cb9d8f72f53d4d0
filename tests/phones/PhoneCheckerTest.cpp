// The phone checker: the table of tests/fixtures/phones (written by
// make-phone-table with python3-phonenumbers, an independent reading of
// the same numbering plans), the region the user names, hostile texts and
// the cache.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <string>

#include "phones/PhoneChecker.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

TPhoneStatus StatusNamed(const std::string& name) {
  if (name == "Unchanged") return TPhoneStatus::Unchanged;
  if (name == "Rewritten") return TPhoneStatus::Rewritten;
  if (name == "Invalid") return TPhoneStatus::Invalid;
  if (name == "NotParsed") return TPhoneStatus::NotParsed;
  throw std::runtime_error("unknown status " + name);
}

TPhoneFault FaultNamed(const std::string& name) {
  static const std::pair<const char*, TPhoneFault> kFaults[] = {
      {"None", TPhoneFault::None},
      {"NotANumber", TPhoneFault::NotANumber},
      {"InvalidCountryCode", TPhoneFault::InvalidCountryCode},
      {"TooShortAfterPrefix", TPhoneFault::TooShortAfterPrefix},
      {"TooShortNumber", TPhoneFault::TooShortNumber},
      {"TooLongNumber", TPhoneFault::TooLongNumber},
      {"TooShort", TPhoneFault::TooShort},
      {"TooLong", TPhoneFault::TooLong},
      {"InvalidLength", TPhoneFault::InvalidLength},
      {"NotValid", TPhoneFault::NotValid},
  };
  for (const auto& [n, fault] : kFaults)
    if (name == n) return fault;
  throw std::runtime_error("unknown fault " + name);
}

nlohmann::json PhoneTable() {
  std::ifstream file(std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/phones/phone-table.json");
  EXPECT_TRUE(file) << "tests/fixtures/phones/phone-table.json";
  return nlohmann::json::parse(file);
}

// Every case of the table, with and without the cache, and each region's
// cases through one checker (as an export would).
TEST(PhoneCheckerTest, GivesWhatTheIndependentReadingGives) {
  const nlohmann::json table = PhoneTable();
  ASSERT_FALSE(table["cases"].empty());
  for (size_t cacheSize : {size_t(0), kDefaultPhoneCacheSize}) {
    std::map<std::string, TPhoneChecker> checkers;
    for (const auto& row : table["cases"]) {
      const std::string region = row["region"];
      auto found = checkers.find(region);
      if (found == checkers.end())
        found = checkers.emplace(region, TPhoneChecker(FromUtf8(region), cacheSize)).first;
      const std::u16string text = FromUtf8(row["text"].get<std::string>());
      SCOPED_TRACE("region \"" + region + "\", text \"" + row["text"].get<std::string>() + "\"");
      // Twice: the second answer may come from the cache.
      for (int pass = 0; pass < 2; ++pass) {
        const TPhoneCheck check = found->second.Check(text);
        EXPECT_EQ(ToUtf8(check.Text), row["written"].get<std::string>());
        EXPECT_EQ(check.Status, StatusNamed(row["status"]));
        EXPECT_EQ(check.Fault, FaultNamed(row["fault"]));
        EXPECT_EQ(check.Reason.empty(), check.Fault == TPhoneFault::None) << ToUtf8(check.Reason);
      }
    }
  }
}

// What the user reads names the fault and, where it depends on it, the
// country the number was taken to belong to.
TEST(PhoneCheckerTest, ReasonsNameTheFaultAndTheCountry) {
  TPhoneChecker fr(u"FR");
  EXPECT_EQ(fr.Check(u"06 12 34 56").Reason, u"too short for a number of FR");
  EXPECT_EQ(fr.Check(u"06 12 34 56 78 90").Reason, u"too long for a number of FR");
  EXPECT_EQ(fr.Check(u"appeler le standard").Reason, u"not a phone number");
  EXPECT_EQ(fr.Check(u"+999 123 456").Reason, u"no known country code");
  // "00" is the prefix France dials abroad with: the number is read as
  // one of +1, and the reason says so.
  EXPECT_EQ(fr.Check(u"00 12 34 56 78").Reason, u"not a valid number of US");
  TPhoneChecker none;
  EXPECT_EQ(none.Check(u"+33 6 12").Reason, u"too short for a number of FR");
  EXPECT_EQ(none.Check(u"+44 20 7946").Reason, u"not a valid number of GB");
  EXPECT_EQ(none.Check(u"+33 6 12 34 56 78 90 12 34 56").Reason, u"too long for a number of FR");
}

TEST(PhoneCheckerTest, TakesARegionInEitherCase) {
  EXPECT_EQ(TPhoneChecker(u"fr").Region(), u"FR");
  EXPECT_EQ(TPhoneChecker(u"Gb").Region(), u"GB");
  EXPECT_EQ(TPhoneChecker().Region(), u"");
  EXPECT_EQ(TPhoneChecker(u"it").Check(u"06 6982 1234").Text, u"+39 06 6982 1234");
}

TEST(PhoneCheckerTest, RefusesWhatIsNoRegion) {
  // Letters of no country, the library's own "unknown", a non-geographic
  // code, wrong lengths, non-ASCII letters, a long hostile text.
  const std::u16string kNoRegions[] = {u"XX", u"ZZ", u"zz", u"001", u"F", u"FRA", u"F\u00C9", u"F ",
                                       u" FR", u"UK", std::u16string(100000, u'A')};
  for (const std::u16string& region : kNoRegions) {
    SCOPED_TRACE(ToUtf8(region.substr(0, 10)));
    try {
      TPhoneChecker checker(region);
      ADD_FAILURE() << "accepted";
    } catch (const EPhoneRegionError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("Unknown phone region \"", 0), 0u) << message;
      EXPECT_NE(message.find("such as FR, DE or GB"), std::string::npos) << message;
      EXPECT_LT(message.size(), 200u) << "the region is cut short in the message";
    }
  }
  try {
    TPhoneChecker checker(u"XX");
  } catch (const EPhoneRegionError& e) {
    EXPECT_STREQ(e.what(), "Unknown phone region \"XX\": give the two-letter code of a country (ISO 3166), such as "
                           "FR, DE or GB.");
  }
}

// Texts no phone comes near are written as they are and never parsed;
// odd characters neither crash the checker nor reach the output changed.
TEST(PhoneCheckerTest, LeavesHostileTextsAsTheSheetHasThem) {
  const std::u16string kHostile[] = {
      std::u16string(kMaxPhoneTextLength + 1, u'6'),
      u"+" + std::u16string(1 << 20, u'3'),
      std::u16string(1 << 20, u' ') + u"06 12 34 56 78",
      u"00" + std::u16string(5000, u'0'),
      std::u16string(200, char16_t(0xD83D)),
      u"06 12 34 56 78" + std::u16string(kMaxPhoneTextLength, u'x'),
  };
  for (const char16_t* region : {u"FR", u""}) {
    TPhoneChecker checker(region);
    for (const std::u16string& text : kHostile) {
      SCOPED_TRACE(ToUtf8(text.substr(0, 20)));
      const TPhoneCheck check = checker.Check(text);
      EXPECT_EQ(check.Text, text);
      EXPECT_EQ(check.Status, TPhoneStatus::NotParsed);
      EXPECT_EQ(check.Fault, TPhoneFault::TooLongText);
      EXPECT_EQ(check.Reason, u"longer than 100 characters: not a phone number");
    }
  }
}

TEST(PhoneCheckerTest, ParsesUpToTheCapAndSurvivesOddCharacters) {
  TPhoneChecker fr(u"FR");
  std::u16string padded = u"06 12 34 56 78";
  padded.resize(kMaxPhoneTextLength, u' ');
  EXPECT_EQ(fr.Check(padded).Text, u"+33 6 12 34 56 78");

  // A lone surrogate, control characters, NUL: written back unchanged
  // when they make no number.
  const std::u16string kOdd[] = {std::u16string(u"06") + char16_t(0xD800) + u" 12", std::u16string(u"\0\0\0", 3),
                                 std::u16string(u"\u0001\u0002\u007F"), std::u16string(u"\uFFFF\uFFFE")};
  for (const std::u16string& text : kOdd) {
    for (const char16_t* region : {u"FR", u""}) {
      TPhoneChecker checker(region);
      const TPhoneCheck check = checker.Check(text);
      if (check.Status != TPhoneStatus::Rewritten) {
        EXPECT_EQ(check.Text, text);
      }
    }
  }
}

// A region is never taken from anywhere but the caller: without one, a
// national number stays as it is, whatever the machine's locale.
TEST(PhoneCheckerTest, GuessesNoRegion) {
  TPhoneChecker none;
  for (const char16_t* text : {u"06 12 34 56 78", u"030 1234567", u"(650) 253-0000", u"020 7946 0018"}) {
    const TPhoneCheck check = none.Check(text);
    EXPECT_EQ(check.Text, text);
    EXPECT_EQ(check.Status, TPhoneStatus::Unchanged);
  }
}

// The cache gives the same answers as the checker, stays within its size,
// and one region's answers never serve another.
TEST(PhoneCheckerTest, CachesWithinItsSize) {
  TPhoneChecker tiny(u"FR", 2);
  TPhoneChecker plain(u"FR", 0);
  const std::u16string kTexts[] = {u"06 12 34 56 78", u"01 42 68 53 00", u"06 12 34 56", u"+49 30 1234567",
                                   u"appeler le standard"};
  for (int round = 0; round < 3; ++round)
    for (const std::u16string& text : kTexts) EXPECT_EQ(tiny.Check(text), plain.Check(text));

  // Many distinct numbers: the cache never holds more than its size, and
  // a number seen again after it started over is checked again.
  TPhoneChecker bounded(u"FR", 100);
  for (int i = 0; i < 10000; ++i) {
    std::u16string number = u"06 12 34 ";
    number += char16_t(u'0' + i / 1000 % 10);
    number += char16_t(u'0' + i / 100 % 10);
    number += u' ';
    number += char16_t(u'0' + i / 10 % 10);
    number += char16_t(u'0' + i % 10);
    EXPECT_EQ(bounded.Check(number).Status, TPhoneStatus::Rewritten);
    ASSERT_LE(bounded.CachedCount(), 100u);
  }
  EXPECT_EQ(bounded.Check(u"06 12 34 00 00").Text, u"+33 6 12 34 00 00");
  TPhoneChecker off(u"FR", 0);
  off.Check(u"06 12 34 56 78");
  EXPECT_EQ(off.CachedCount(), 0u);

  TPhoneChecker de(u"DE");
  TPhoneChecker fr(u"FR");
  EXPECT_EQ(fr.Check(u"06 12 34 56 78").Text, u"+33 6 12 34 56 78");
  EXPECT_EQ(de.Check(u"06 12 34 56 78").Text, u"+49 6123 45678");
}

// A checker moves with its region and cache (the export holds it by value).
TEST(PhoneCheckerTest, MovesWithItsRegion) {
  TPhoneChecker first(u"GB");
  first.Check(u"020 7946 0018");
  TPhoneChecker moved(std::move(first));
  EXPECT_EQ(moved.Region(), u"GB");
  EXPECT_EQ(moved.Check(u"020 7946 0018").Text, u"+44 20 7946 0018");
  TPhoneChecker other(u"US");
  other = std::move(moved);
  EXPECT_EQ(other.Check(u"020 7946 0018").Text, u"+44 20 7946 0018");
}

}  // namespace
}  // namespace tabulon
