// The sections of a number format ("positive;negative;zero;text"), the
// conditions they carry ("[<=9999999]###-####;(###) ###-####") and the
// choice of the section that renders a number.
#pragma once

#include <array>
#include <string_view>

namespace tabulon {

struct TSectionCondition {
  bool HasCondition = false;
  bool NotSatisfied = false;
  bool NegateIfChosen = false;  // chosen for its condition: print without sign
  bool NegateAsSecond = false;  // when the second section is chosen instead
};

struct TFormatSections {
  static constexpr int kMaxSections = 4;

  std::array<std::u16string_view, kMaxSections> Text;  // views into the format
  std::array<TSectionCondition, kMaxSections> Condition;
  int Count = 0;
};

// A section's condition as written, "[<=9999999]": the operator and the
// number. The last readable condition bracket of a section counts.
struct TConditionRule {
  enum TOperator : uint8_t {
    opNone, opLess, opLessEqual, opNotEqual, opEqual, opGreater, opGreaterEqual
  };
  TOperator Op = opNone;
  double Value = 0;
};

// Where the sections of a format lie and the conditions they carry: what
// does not depend on the value, found once per format.
struct TSectionLayout {
  std::array<size_t, TFormatSections::kMaxSections> Start{};
  std::array<size_t, TFormatSections::kMaxSections> Length{};
  std::array<TConditionRule, TFormatSections::kMaxSections> Rule{};
  int Count = 0;
};

// Splits `format` at ";" outside quotes, escapes and brackets and reads the
// condition brackets. Text after a fourth ";" is ignored.
TSectionLayout LayoutSections(std::u16string_view format);
// The sections of `format` (laid out by `layout`) with their conditions
// read against `x`.
TFormatSections SectionsFor(const TSectionLayout& layout, std::u16string_view format, double x);
// Both at once.
TFormatSections SplitSections(std::u16string_view format, double x);

struct TSectionChoice {
  int Index = -1;       // -1: no section renders the value
  bool Negate = false;  // print a negative value without its sign
};

TSectionChoice ChooseSection(const TFormatSections& sections, double x);

}  // namespace tabulon
