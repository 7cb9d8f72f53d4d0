/*
 * Splits a number format into up to four ";"-separated sections and reads the condition brackets
 * such as "[<=9999999]". It then picks the section that renders a given number. LayoutSections
 * does the value-independent work once per format and stores offsets and rules. SectionsFor turns
 * that layout into views and evaluates each rule against a value, and ChooseSection picks the
 * index and whether the sign is dropped.
 */
#include "XlsAdapter/XlsFormatSections.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/PlainDecimal.h"

namespace tabulon {
namespace {

// A condition's number: a plain decimal with "." whatever the locale, blanks
// around it allowed.
std::optional<double> ReadPlainNumber(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  std::string ascii;
  for (const char16_t c : text) {
    // Any non-ASCII character rejects the number; ParsePlainDecimal decides what the remaining
    // ASCII text means.
    if (c > 0x7F) return std::nullopt;
    ascii += static_cast<char>(c);
  }
  return ParsePlainDecimal(ascii);
}

// Reads the condition in the bracket whose text starts at `pos` (just after
// the "["). Leaves `rule` alone when the bracket is no condition.
void ReadCondition(std::u16string_view format, size_t pos, TConditionRule& rule) {
  static constexpr struct {
    std::u16string_view Text;
    TConditionRule::TOperator Op;
  } kOperators[] = {{u"<=", TConditionRule::opLessEqual}, {u"<>", TConditionRule::opNotEqual},
                    {u">=", TConditionRule::opGreaterEqual}, {u"<", TConditionRule::opLess},
                    {u">", TConditionRule::opGreater}, {u"=", TConditionRule::opEqual}};
  // Two-character operators come first in kOperators, so "<=5" is read as "<=" and not as "<"
  // followed by "=5".
  const auto* op = std::ranges::find_if(kOperators, [&](const auto& candidate) {
    return format.substr(pos).starts_with(candidate.Text);
  });
  // A bracket that starts with no operator, is unclosed, or holds no readable number leaves the
  // rule as it was, so "[Red]" or "[h]" sets no condition.
  if (op == std::end(kOperators)) return;
  const size_t close = format.find(u']', pos);
  if (close == std::u16string_view::npos) return;
  const size_t from = pos + op->Text.size();
  const std::optional<double> f = ReadPlainNumber(format.substr(from, close - from));
  if (!f) return;
  rule = {op->Op, *f};
}

// What a condition means for `x`: whether it holds, and how a section chosen
// with it prints a negative value.
TSectionCondition Evaluate(const TConditionRule& rule, double x) {
  const double v = rule.Value;
  TSectionCondition c;
  bool satisfied = false;
  switch (rule.Op) {
    case TConditionRule::opNone: return c;
    case TConditionRule::opLess:
    case TConditionRule::opLessEqual:
      satisfied = rule.Op == TConditionRule::opLess ? x < v : x <= v;
      // A "[<0]" or "[<=-1]" section chosen for -5 prints 5, leaving the sign to the format text;
      // "[<5]" chosen for -5 keeps its sign.
      c.NegateIfChosen = v <= 0;
      c.NegateAsSecond = true;
      break;
    case TConditionRule::opNotEqual:
      satisfied = x != v;
      c.NegateAsSecond = true;
      break;
    case TConditionRule::opEqual:
      satisfied = x == v;
      c.NegateIfChosen = true;
      break;
    case TConditionRule::opGreater:
    case TConditionRule::opGreaterEqual:
      satisfied = rule.Op == TConditionRule::opGreater ? x > v : x >= v;
      c.NegateAsSecond = v <= 0;
      break;
  }
  // opNone returned earlier, so a section without a readable condition keeps HasCondition false
  // and never counts as satisfied.
  c.HasCondition = true;
  c.NotSatisfied = !satisfied;
  return c;
}

}  // namespace

TSectionLayout LayoutSections(std::u16string_view format) {
  TSectionLayout layout;
  size_t start = 0;
  size_t pos = 0;
  bool quoted = false;
  while (pos < format.size()) {
    const char16_t c = format[pos];
    if (c == u'"') {
      quoted = !quoted;
      ++pos;
    } else if (quoted) {
      ++pos;
    } else if (c == u'\\') {
      pos += 2;
    } else if (c == u'[') {
      // Needs at least three characters after "[", such as "<5]", before looking for a condition.
      // Each later readable bracket of the same section overwrites the rule.
      if (format.size() - pos - 1 >= 3) ReadCondition(format, pos + 1, layout.Rule[layout.Count]);
      const size_t close = format.find(u']', pos);
      pos = close == std::u16string_view::npos ? format.size() : close + 1;
    } else if (c == u';') {
      // When a ";" closes the fourth section, the function returns at once, so "a;b;c;d;e" yields
      // four sections and "e" is dropped.
      layout.Start[layout.Count] = start;
      layout.Length[layout.Count++] = pos - start;
      start = ++pos;
      if (layout.Count == TFormatSections::kMaxSections) return layout;
    } else {
      ++pos;
    }
  }
  start = std::min(start, format.size());
  layout.Start[layout.Count] = start;
  layout.Length[layout.Count++] = format.size() - start;
  return layout;
}

TFormatSections SectionsFor(const TSectionLayout& layout, std::u16string_view format, double x) {
  TFormatSections sections;
  sections.Count = layout.Count;
  for (int i = 0; i < TFormatSections::kMaxSections; ++i) {
    if (i < layout.Count) sections.Text[i] = format.substr(layout.Start[i], layout.Length[i]);
    // Unused slots keep opNone rules, so their conditions read as absent for ChooseSection.
    sections.Condition[i] = Evaluate(layout.Rule[i], x);
  }
  return sections;
}

TFormatSections SplitSections(std::u16string_view format, double x) {
  return SectionsFor(LayoutSections(format), format, x);
}

// For "0;(0)" with x = -2, nothing is satisfied and section 0 takes only positives, so section 1
// is chosen with Negate set and prints 2 in parentheses.
TSectionChoice ChooseSection(const TFormatSections& s, double x) {
  const int count = s.Count;
  const auto& cond = s.Condition;
  TSectionChoice choice;
  const auto satisfied = [&](int i) { return cond[i].HasCondition && !cond[i].NotSatisfied; };
  int first = -1;
  for (int i = 0; i < count && first < 0; ++i)
    if (satisfied(i)) first = i;
  if (first >= 0) {
    choice = {first, cond[first].NegateIfChosen};
  } else if (!cond[0].HasCondition && (x > 0 || count == 1 || (x == 0 && count == 2))) {
    choice = {0, false};
  } else if (!cond[1].HasCondition && (x < 0 || count <= 2)) {
    // For "[>=100]0;0" with x = 5, section 0's condition fails, so section 1 is chosen with Negate
    // taken from NegateAsSecond, which is false because 100 > 0.
    choice = {1, count == 2 && cond[0].HasCondition ? cond[0].NegateAsSecond : true};
  } else {
    // Zero under three plain sections goes to section 2. A failed condition on section 2 moves on
    // to index 3.
    choice = {cond[2].HasCondition ? 3 : 2, false};
  }
  // For "[>100]0" with x = 5, index 1 is beyond the single section, so -1 is returned and the
  // caller prints its overflow text.
  if (choice.Index >= count) choice.Index = -1;
  return choice;
}

}  // namespace tabulon
