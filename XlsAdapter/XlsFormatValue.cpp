/*
 * Turns a format string into a reusable renderer, TXlsFormat, and renders cell values with it. The
 * constructor lays out the sections once and gives each one a kind: the locale's long date, the
 * locale's long time, or a prepared number plan. For each number, Render reads the conditions
 * against the value, chooses a section and hands the value to the matching renderer. The free
 * functions build a TXlsFormat for a single call.
 */
#include "XlsAdapter/XlsFormatValue.h"

#include <type_traits>
#include <utility>

#include "XlsAdapter/XlsFormatLexer.h"
#include "XlsAdapter/XlsNumberSection.h"
#include "XlsAdapter/XlsTextSection.h"
#include "platform/GeneralNumberText.h"

namespace tabulon {
namespace {

// Shown when no section of the format renders the value.
constexpr std::u16string_view kOverflowText = u"###################";

bool IsGeneral(std::u16string_view format) {
  // "General" in any case counts only as the whole string; "General;@" or "[Red]General" go
  // through the sections.
  return format.empty() || (format.size() == 7 && ContainsNoCase(format, u"GENERAL"));
}

}  // namespace

TXlsFormat::TXlsFormat(std::u16string_view format)
    : FText(format), FGeneral(IsGeneral(format)), FLayout(LayoutSections(FText)) {
  const std::u16string_view text = FText;
  for (int i = 0; i < FLayout.Count; ++i) {
    const std::u16string_view section = text.substr(FLayout.Start[i], FLayout.Length[i]);
    // The locale's long date and long time stand for the whole section.
    if (ContainsNoCase(section, u"[$-F800]")) {
      FKinds[i] = skLongDate;
    } else if (ContainsNoCase(section, u"[$-F400]")) {
      FKinds[i] = skLongTime;
    } else {
      FPlans[i] = TNumberSectionPlan(section);
    }
  }
}

void TXlsFormat::RenderNumber(double x, bool dates1904, const TLocaleSettings& settings,
                              TXlsRendering& result) const {
  // Conditions depend on the value, so they are evaluated again for each number from the stored
  // layout without rescanning the string.
  const TFormatSections sections = SectionsFor(FLayout, FText, x);
  const TSectionChoice choice = ChooseSection(sections, x);
  if (choice.Index < 0) {
    result.Text = kOverflowText;
    return;
  }
  const TNumberRendering how{settings, dates1904};
  switch (FKinds[choice.Index]) {
    case skLongDate:
      AppendDateTimeText(settings.LongDateFormat, x, false, how, result.Text);
      // These flags are what XlsFormatHasDateTime reads back.
      result.HasDate = true;
      break;
    case skLongTime:
      AppendDateTimeText(settings.LongTimeFormat, x, false, how, result.Text);
      result.HasTime = true;
      break;
    case skPlan: FPlans[choice.Index].Render(x, choice.Negate, how, result); break;
  }
}

TXlsRendering TXlsFormat::Render(const TCellVariant& value, bool dates1904,
                                 const TLocaleSettings& settings) const {
  TXlsRendering result;
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
          // Booleans ignore the format entirely.
          result.Text = v ? u"TRUE" : u"FALSE";
        } else if constexpr (std::is_same_v<T, double>) {
          // "General" renders through the fallback of a section that no
          // step reads (no step moves on "G"): the general text, at once.
          if (FGeneral) {
            result.Text = GeneralNumberText(v, settings);
          } else {
            RenderNumber(v, dates1904, settings, result);
          }
        } else if constexpr (std::is_same_v<T, std::u16string>) {
          // Without "@" and without a leading colour tag, "General" shows
          // the text as it is.
          if (FGeneral) {
            result.Text = v;
          } else {
            // Conditions are read against 0 because a text has no number.
            RenderTextValue(v, SectionsFor(FLayout, FText, 0), result);
          }
        }
      },
      value);
  return result;
}

TXlsRendering TXlsFormat::Render(TCellVariant&& value, bool dates1904,
                                 const TLocaleSettings& settings) const {
  // For General, the string is moved into the result instead of copied; every other case goes to
  // the const overload with the value untouched.
  if (auto* text = std::get_if<std::u16string>(&value); text != nullptr && FGeneral) {
    TXlsRendering result;
    result.Text = std::move(*text);
    return result;
  }
  return Render(std::as_const(value), dates1904, settings);
}

TXlsRendering XlsRenderValue(const TCellVariant& value, std::u16string_view format, bool dates1904,
                             const TLocaleSettings& settings) {
  return TXlsFormat(format).Render(value, dates1904, settings);
}

std::u16string XlsFormatValue(const TCellVariant& value, std::u16string_view format, bool dates1904,
                              int32_t& color, const TLocaleSettings& settings) {
  TXlsRendering r = XlsRenderValue(value, format, dates1904, settings);
  // The caller's colour is left as it was when the chosen section has no colour tag.
  if (r.Color) color = *r.Color;
  return std::move(r.Text);
}

bool XlsFormatHasDateTime(std::u16string_view format, bool& hasDate, bool& hasTime,
                          const TLocaleSettings& settings) {
  // Probes with 10.0 under the 1900 system, so only the section a positive number selects decides
  // the answer.
  const TXlsRendering r = XlsRenderValue(10.0, format, false, settings);
  hasDate = r.HasDate;
  hasTime = r.HasTime;
  return hasDate || hasTime;
}

}  // namespace tabulon
