// Renders the section of a number format chosen for a number: colour and
// currency tags, elapsed-time brackets, literals, date runs and number
// pictures, handing the date runs to the date-time pattern formatter and the
// pictures to the picture number formatter.
//
// A section is read once into a plan: the steps it takes, in its order.
// Reading depends on neither the value nor (but for fractions of a second)
// the locale, so a format prepared once prints every value of a column
// without reading its text again; printing a plan gives what reading the
// section for each value would give, character for character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "XlsAdapter/XlsDateCodes.h"
#include "XlsAdapter/XlsRendering.h"
#include "platform/LocaleSettings.h"

namespace tabulon {

struct TNumberRendering {
  const TLocaleSettings& Settings;
  bool Dates1904 = false;
};

class TNumberSectionPlan {
 public:
  TNumberSectionPlan() = default;  // an empty section
  explicit TNumberSectionPlan(std::u16string_view section);

  // Fills result.Text, and result.Color, HasDate and HasTime as the section
  // asks. `negate`: a negative value prints without its sign. Throws
  // ENumberFormatError for a number picture longer than the formatter takes.
  void Render(double x, bool negate, const TNumberRendering& how, TXlsRendering& result) const;

  enum class TStepKind : uint8_t {
    Round,        // the top of a round of the reading loop: stops at a full text
    Literal,      // Text, printed as it is
    ElapsedTime,  // "[h]", "[mm]", "[ss]": Text holds a "0" per letter
    DateRun,      // Text: a date-time pattern
    NumberRun,    // Text: a number picture
    General,      // a character no step reads: the general text of the value
  };
  struct TStep {
    TStepKind Kind = TStepKind::Round;
    std::u16string Text;
    double Factor = 1;         // ElapsedTime: units per day
    int Percents = 0;          // NumberRun: "%" signs, each a factor of 100
    bool HasPlaceholders = false;  // NumberRun
    bool Dropped = false;      // DateRun ending in a lone "\": nothing printed
    bool SetsDate = false;     // DateRun: date fields
    bool SetsTime = false;     // DateRun, ElapsedTime: time fields
  };

 private:
  TDateCodes FCodes;
  std::optional<int32_t> FColor;
  bool FTwelveHourClock = false;  // an AM/PM element anywhere in the section
  std::vector<TStep> FSteps;
  // A section whose steps depend on the locale (fractions of a second in a
  // date run), read again for each value; otherwise none.
  std::optional<std::u16string> FSection;
};

// Appends `x` printed by the date-time `pattern` (counted from 1904 when the
// workbook does), or "##" when the formatter cannot print it.
void AppendDateTimeText(std::u16string_view pattern, double x, bool twelveHourClock,
                        const TNumberRendering& how, std::u16string& out);

}  // namespace tabulon
