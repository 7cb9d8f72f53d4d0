// Number cells paired with a phone field whose display shows that digits
// were lost before the sheet reached us: exponent form, a dropped leading
// zero, too few digits. Never reported for text, dates, booleans or
// formulas, nor for digits that make a valid number as they stand.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "phones/PhoneChecker.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

TSheetCell Cell(TSheetValueKind kind, std::u16string text, double number = 0) {
  TSheetCell cell;
  cell.Kind = kind;
  cell.Text = std::move(text);
  cell.Number = number;
  return cell;
}

TSheetCell Number(std::u16string text, double number) { return Cell(TSheetValueKind::Number, std::move(text), number); }

struct TCase {
  const char16_t* Region;
  TSheetCell Cell;
  std::optional<TPhoneCellLoss> Loss;
};

TEST(PhoneCellDigitsTest, ReportsWhatTheDisplayLost) {
  const TCase kCases[] = {
      // Exponent form, with or without a region, in either decimal mark.
      {u"FR", Number(u"3.3612E+10", 33612345678), TPhoneCellLoss::ExponentForm},
      {u"", Number(u"3.3612E+10", 33612345678), TPhoneCellLoss::ExponentForm},
      {u"DE", Number(u"4,9301E+11", 493012345678), TPhoneCellLoss::ExponentForm},
      {u"", Number(u"1E+11", 1e11), TPhoneCellLoss::ExponentForm},
      {u"", Number(u" 6.5025e9 ", 6502530000), TPhoneCellLoss::ExponentForm},
      // A leading zero the spreadsheet dropped: valid with it in the region.
      {u"FR", Number(u"612345678", 612345678), TPhoneCellLoss::LeadingZero},
      {u"GB", Number(u"7911123456", 7911123456), TPhoneCellLoss::LeadingZero},
      {u"DE", Number(u"301234567", 301234567), TPhoneCellLoss::LeadingZero},
      {u"BE", Number(u"470123456", 470123456), TPhoneCellLoss::LeadingZero},
      {u"CH", Number(u"446681800", 446681800), TPhoneCellLoss::LeadingZero},
      {u"IT", Number(u"661234", 661234), TPhoneCellLoss::LeadingZero},
      // Too few digits for the region.
      {u"FR", Number(u"12", 12), TPhoneCellLoss::TooShort},
      {u"FR", Number(u"1", 1), TPhoneCellLoss::TooShort},
      {u"US", Number(u"123", 123), TPhoneCellLoss::TooShort},
      // Valid as it stands, and not with a leading 0: nothing lost.
      {u"US", Number(u"6502530000", 6502530000), std::nullopt},
      {u"FR", Number(u"33612345678", 33612345678), std::nullopt},
      // Digits only, but no region to judge them by.
      {u"", Number(u"612345678", 612345678), std::nullopt},
      {u"", Number(u"12", 12), std::nullopt},
      // Not digits only: a format shows them spaced, signed, with a fraction.
      {u"FR", Number(u"06 12 34 56 78", 612345678), std::nullopt},
      {u"FR", Number(u"-612345678", -612345678), std::nullopt},
      {u"FR", Number(u"612345678.5", 612345678.5), std::nullopt},
      {u"FR", Number(u"", 0), std::nullopt},
      {u"FR", Number(u"E+10", 0), std::nullopt},
      {u"FR", Number(u"3.3612E", 0), std::nullopt},
      // A text cell shows what was typed; dates, booleans, errors and empty
      // cells are no phones that lost digits.
      {u"FR", Cell(TSheetValueKind::Text, u"3.3612E+10"), std::nullopt},
      {u"FR", Cell(TSheetValueKind::Text, u"612345678"), std::nullopt},
      {u"FR", Cell(TSheetValueKind::Date, u"612345678", 45000), std::nullopt},
      {u"FR", Cell(TSheetValueKind::Boolean, u"1", 1), std::nullopt},
      {u"FR", Cell(TSheetValueKind::Error, u"#N/A"), std::nullopt},
      {u"FR", Cell(TSheetValueKind::Empty, u""), std::nullopt},
      // Hostile displays: long runs of digits or of an exponent.
      {u"FR", Number(std::u16string(100000, u'6'), 1e300), std::nullopt},
      {u"FR", Number(u"1E+" + std::u16string(100000, u'1'), 0), std::nullopt},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(ToUtf8(c.Region) + " " + ToUtf8(c.Cell.Text.substr(0, 20)));
    TPhoneChecker checker(c.Region);
    const std::optional<TPhoneCellProblem> problem = checker.FindLostDigits(c.Cell);
    ASSERT_EQ(problem.has_value(), c.Loss.has_value());
    if (problem) {
      EXPECT_EQ(problem->Loss, *c.Loss);
      EXPECT_FALSE(problem->Reason.empty());
    }
    // What a grid keeps of the cell gives the same.
    EXPECT_EQ(checker.FindLostDigits(c.Cell.Kind, c.Cell.Text), problem);
    // The same without a cache, and after the number was written (the
    // export writes a row's phones before it checks its cells).
    TPhoneChecker uncached(c.Region, 0);
    EXPECT_EQ(uncached.FindLostDigits(c.Cell), problem);
    TPhoneChecker written(c.Region);
    written.Check(c.Cell.Text);
    EXPECT_EQ(written.FindLostDigits(c.Cell), problem);
  }
}

// The digits a number cell shows are what the export writes: the look
// for lost digits keeps their check, so the writing finds it and the
// library reads them once, and the writing gets what it would alone.
TEST(PhoneCellDigitsTest, SharesTheCheckOfTheShownDigitsWithTheWriting) {
  const std::u16string kShown[] = {u"12", u"6502530000", u"33612345678", u"1234567"};
  for (const char16_t* region : {u"FR", u"US", u"GB"}) {
    for (const std::u16string& shown : kShown) {
      SCOPED_TRACE(ToUtf8(region) + " " + ToUtf8(shown));
      TPhoneChecker checker(region);
      checker.FindLostDigits(Number(shown, 0));
      EXPECT_EQ(checker.CachedCount(), 1u);
      EXPECT_EQ(checker.Check(shown), TPhoneChecker(region, 0).Check(shown));
      EXPECT_EQ(checker.CachedCount(), 1u);
    }
  }
}

TEST(PhoneCellDigitsTest, NeverReportsAFormulaText) {
  TSheetCell cell = Number(u"3.3612E+10", 33612345678);
  cell.ShowsFormula = true;
  EXPECT_FALSE(TPhoneChecker(u"FR").FindLostDigits(cell));
}

TEST(PhoneCellDigitsTest, ReasonsShowWhatTheSheetShows) {
  TPhoneChecker fr(u"FR");
  EXPECT_EQ(fr.FindLostDigits(Number(u"3.3612E+10", 33612345678))->Reason,
            u"the sheet shows the number in exponent form (3.3612E+10): its last digits are lost; format the "
            u"column as text and type them again");
  EXPECT_EQ(fr.FindLostDigits(Number(u"612345678", 612345678))->Reason,
            u"the sheet holds the phone as a number and dropped its leading 0 (0612345678 is a number of FR); format "
            u"the column as text");
  EXPECT_EQ(fr.FindLostDigits(Number(u"12", 12))->Reason,
            u"the sheet holds the phone as a number, and 12 is too short for a number of FR: digits may be lost");
}

}  // namespace
}  // namespace tabulon
