#include "XlsAdapter/XlsNumberSection.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "XlsAdapter/XlsDateCodes.h"
#include "XlsAdapter/XlsFormatLexer.h"
#include "platform/DateTimePattern.h"
#include "platform/GeneralNumberText.h"
#include "platform/PictureNumberFormat.h"

namespace tabulon {
namespace {

// Days from 30 December 1899 to 1 January 1904.
constexpr double kDays1904 = 1462;

// Characters a date run starts on and goes on with (upper-cased; and "\").
constexpr std::u16string_view kDateRunSet = u"./:ACDHMNPQSTWY\\";
// Characters a number run starts on and goes on with.
constexpr std::u16string_view kNumberRunSet = u" \"#%*+,-.0?E\\e";

bool InDateRunSet(char16_t c) {
  return c < 0xFF && kDateRunSet.find(AsciiUpperChar(c)) != std::u16string_view::npos;
}

bool InNumberRunSet(char16_t c) { return c < 0xFF && kNumberRunSet.find(c) != std::u16string_view::npos; }

// A date run is handed to the date-time formatter in pieces of at most this
// many pattern characters, so that the text stops growing near
// kMaxCellTextLength even when every element prints a whole date ("cccc...").
constexpr size_t kMaxDatePatternPiece = 256;

// Appends `text` so that the date-time formatter prints it as it is: in
// double quotes, a double quote itself in single ones.
void AppendQuoted(std::u16string& out, std::u16string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t quote = std::min(text.find(u'"', i), text.size());
    if (quote > i) {
      out += u'"';
      out += text.substr(i, quote - i);
      out += u'"';
    }
    if (quote < text.size()) out += u"'\"'";
    i = quote + 1;
  }
}

// Characters the picture formatter reads as placeholders, points, grouping,
// exponents or quotes; every other character prints as itself.
bool IsPictureElementChar(char16_t c) {
  return std::u16string_view(u"0#.,Ee\"'").find(c) != std::u16string_view::npos;
}

// Appends literal `text` to a picture, quoting only the characters the
// picture formatter would otherwise read as elements: a picture is limited
// in length, and "\-" or ") " must not cost more than the character itself.
void AppendPictureLiteral(std::u16string& picture, std::u16string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (!IsPictureElementChar(text[i])) {
      picture += text[i++];
      continue;
    }
    size_t end = i;
    while (end < text.size() && IsPictureElementChar(text[end])) ++end;
    AppendQuoted(picture, text.substr(i, end - i));
    i = end;
  }
}

bool IsPlaceholder(char16_t c) { return c == u'0' || c == u'#'; }

// Commas right after the last digit placeholder of the integer part or of
// the fraction ("#,##0,", "0,\"K\"", "0.0,,") divide the value by 1000 each,
// as spreadsheets show thousands and millions; a comma with a placeholder
// after it before the decimal point groups digits. Removes the dividing
// commas from `picture` (quoted text aside) and returns how many there were.
// Pictures in exponent notation keep theirs.
int TakeScalingCommas(std::u16string& picture) {
  if (picture.find(u',') == std::u16string::npos) return 0;
  std::vector<size_t> plain;  // positions of the characters outside quotes
  for (size_t i = 0; i < picture.size(); ++i) {
    if (picture[i] == u'"' || picture[i] == u'\'') {
      i = std::min(picture.find(picture[i], i + 1), picture.size());
    } else {
      plain.push_back(i);
    }
  }
  const auto at = [&](size_t k) { return picture[plain[k]]; };
  const auto adjacent = [&](size_t k) { return k > 0 && plain[k - 1] + 1 == plain[k]; };
  for (size_t k = 0; k + 2 < plain.size(); ++k) {
    if ((at(k) == u'E' || at(k) == u'e') && (at(k + 1) == u'+' || at(k + 1) == u'-') && at(k + 2) == u'0' &&
        adjacent(k + 1) && adjacent(k + 2))
      return 0;
  }
  std::vector<size_t> scaling;
  bool afterPoint = false;
  for (size_t k = 0; k < plain.size(); ++k) {
    if (at(k) == u'.') afterPoint = true;
    if (at(k) != u',' || !adjacent(k) || !IsPlaceholder(at(k - 1))) continue;
    size_t end = k + 1;
    while (end < plain.size() && at(end) == u',' && adjacent(end)) ++end;
    bool placeholderFollows = false;
    for (size_t j = end; j < plain.size() && !placeholderFollows; ++j) {
      if (at(j) == u'.' && !afterPoint) break;
      placeholderFollows = IsPlaceholder(at(j));
    }
    if (!placeholderFollows)
      for (size_t j = k; j < end; ++j) scaling.push_back(plain[j]);
    k = end - 1;
  }
  for (auto it = scaling.rbegin(); it != scaling.rend(); ++it) picture.erase(*it, 1);
  return static_cast<int>(scaling.size());
}

using TStep = TNumberSectionPlan::TStep;
using TStepKind = TNumberSectionPlan::TStepKind;

TStep Step(TStepKind kind, std::u16string text = {}) {
  TStep step;
  step.Kind = kind;
  step.Text = std::move(text);
  return step;
}

// Reads a section into the steps that print it. Each round of the loop
// tries the section's elements in a fixed order at the current position;
// a round in which none moves on ends the reading with the general text.
class SectionReader {
 public:
  // `decimalSeparator`: the locale's, or nullptr to read the section for
  // any locale.
  SectionReader(std::u16string_view section, const TDateCodes& codes,
                const std::u16string* decimalSeparator, std::vector<TStep>& steps)
      : s_(section), codes_(codes), decimalSeparator_(decimalSeparator), steps_(steps) {}

  // Whether the steps read depend on the locale (see AppendFractionOfSecond).
  bool NeedsLocale() const { return needsLocale_; }

  std::optional<int32_t> Read() {
    std::optional<int32_t> color;
    int32_t value = 0;
    if (ReadColorTag(s_, pos_, value)) color = value;
    while (pos_ < s_.size()) {
      steps_.push_back(Step(TStepKind::Round));
      const size_t start = pos_;
      std::u16string literal;
      if (ReadCurrencyTag(s_, pos_, literal)) AddLiteral(literal);
      ReadElapsedTime();
      SkipBracket(s_, pos_);
      literal.clear();
      if (ReadLiteral(s_, pos_, literal)) AddLiteral(literal);
      ReadDateRun();
      ReadNumberRun();
      if (pos_ == start) {  // a character no step accepts
        steps_.push_back(Step(TStepKind::General));
        break;
      }
    }
    return color;
  }

 private:
  void AddLiteral(std::u16string text) {
    steps_.push_back(Step(TStepKind::Literal, std::move(text)));
  }

  // "[h]", "[mm]", "[ss]": the whole hours, minutes or seconds of the value.
  void ReadElapsedTime() {
    char16_t letter = 0;
    size_t letters = 0;
    if (!ReadElapsedBracket(s_, pos_, letter, letters)) return;
    TStep step = Step(TStepKind::ElapsedTime, std::u16string(letters, u'0'));
    step.Factor = letter == u'H' ? 24 : letter == u'M' ? 1440 : 86400;
    step.SetsTime = true;
    steps_.push_back(std::move(step));
  }

  void ReadDateRun() {
    if (pos_ >= s_.size() || !InDateRunSet(s_[pos_]) || IsDecimalPointOfPicture(pos_)) return;
    TStep step = Step(TStepKind::DateRun);
    std::u16string& pattern = step.Text;
    while (pos_ < s_.size() && InDateRunSet(s_[pos_]) && pattern.size() < kMaxDatePatternPiece) {
      if (s_[pos_] == u'\\') {
        if (pos_ + 1 >= s_.size()) {  // nothing to escape: the run is dropped
          pos_ = s_.size();
          step.Dropped = true;
          break;
        }
        AppendQuoted(pattern, s_.substr(pos_ + 1, 1));
        pos_ += 2;
      } else if (const TDateCode* code = codes_.At(pos_)) {
        AppendDateCode(*code, step);
      } else {
        pattern += s_[pos_++];
      }
    }
    steps_.push_back(std::move(step));
  }

  // A "." right before a digit placeholder is the decimal point of a number
  // (".00", "\ .00_)", "$.00"), not a date separator: 1234.5 shows ".1235"
  // otherwise.
  bool IsDecimalPointOfPicture(size_t pos) const {
    return s_[pos] == u'.' && pos + 1 < s_.size() &&
           (s_[pos + 1] == u'0' || s_[pos + 1] == u'#' || s_[pos + 1] == u'?');
  }

  void AppendDateCode(const TDateCode& code, TStep& step) {
    std::u16string& pattern = step.Text;
    const std::u16string_view text = s_.substr(code.Pos, code.Length);
    pos_ = code.Pos + code.Length;
    switch (code.Kind) {
      case TDateCodeKind::AmPm:
        pattern += code.Length == 5 ? std::u16string_view(u"ampm") : text;
        step.SetsTime = true;
        return;
      case TDateCodeKind::Month: pattern.append(code.Length, u'm'); step.SetsDate = true; return;
      case TDateCodeKind::Minute: pattern.append(code.Length, u'n'); step.SetsTime = true; return;
      case TDateCodeKind::Second:
        pattern += text;
        step.SetsTime = true;
        AppendFractionOfSecond(step);
        return;
      case TDateCodeKind::Hour: pattern += text; step.SetsTime = true; return;
      case TDateCodeKind::Day:
      case TDateCodeKind::Year: pattern += text; step.SetsDate = true; return;
      case TDateCodeKind::ElapsedHours:  // never inside a run
      case TDateCodeKind::Other:
        pattern += text;
        if (AsciiUpperChar(text[0]) == u'C') step.SetsDate = true;
        if (AsciiUpperChar(text[0]) == u'N') step.SetsTime = true;
        return;
    }
  }

  // "ss.0", "ss,00": tenths or hundredths of the second after the seconds,
  // with the locale's decimal separator. Without a locale the plan cannot
  // be read to its end: how far a date run goes depends on that
  // separator's length.
  void AppendFractionOfSecond(TStep& step) {
    if (pos_ + 1 >= s_.size() || (s_[pos_] != u'.' && s_[pos_] != u',') || s_[pos_ + 1] != u'0') return;
    size_t end = pos_ + 1;
    while (end < s_.size() && s_[end] == u'0') ++end;
    if (decimalSeparator_ == nullptr) {
      needsLocale_ = true;
    } else {
      AppendQuoted(step.Text, *decimalSeparator_);
    }
    step.Text.append(std::min<size_t>(end - pos_ - 1, 3), u'z');
    pos_ = end;
  }

  void ReadNumberRun() {
    if (pos_ >= s_.size() || !InNumberRunSet(s_[pos_])) return;
    TStep step = Step(TStepKind::NumberRun);
    std::u16string& picture = step.Text;
    while (pos_ < s_.size() && InNumberRunSet(s_[pos_])) {
      const char16_t c = s_[pos_];
      if (c == u'"') {  // quoted text: printed as it is, the run goes on after it
        const size_t close = std::min(s_.find(u'"', pos_ + 1), s_.size());
        std::u16string text;
        for (const char16_t t : s_.substr(pos_ + 1, close - pos_ - 1))
          if (t != u'\\') text += t;
        AppendPictureLiteral(picture, text);
        pos_ = close + 1;
      } else if (c == u'\\' || c == u'*') {
        if (pos_ + 1 < s_.size()) AppendPictureLiteral(picture, s_.substr(pos_ + 1, 1));
        pos_ += 2;
      } else {
        if (c == u'%') ++step.Percents;
        step.HasPlaceholders |= c == u'0' || c == u'#' || c == u'?';
        picture += c == u'?' ? u'#' : c;
        ++pos_;
      }
    }
    pos_ = std::min(pos_, s_.size());
    steps_.push_back(std::move(step));
  }

  const std::u16string_view s_;
  const TDateCodes& codes_;
  const std::u16string* const decimalSeparator_;
  std::vector<TStep>& steps_;
  size_t pos_ = 0;
  bool needsLocale_ = false;
};

// Prints a value by the steps of a plan.
class SectionPrinter {
 public:
  SectionPrinter(double x, bool negate, bool twelveHourClock, const TNumberRendering& how,
                 TXlsRendering& result)
      : x_(x), negate_(negate), twelveHourClock_(twelveHourClock), how_(how), result_(result) {}

  void Print(const std::vector<TStep>& steps) {
    for (const TStep& step : steps) {
      switch (step.Kind) {
        case TStepKind::Round:
          if (out_.size() >= kMaxCellTextLength) return Finish();
          break;
        case TStepKind::Literal: AddLiteral(step.Text); break;
        case TStepKind::ElapsedTime: PrintElapsedTime(step); break;
        case TStepKind::DateRun: PrintDateRun(step); break;
        case TStepKind::NumberRun: AddPicture(step); break;
        case TStepKind::General:
          result_.Text = GeneralNumberText(negate_ && x_ < 0 ? -x_ : x_, how_.Settings);
          return;
      }
    }
    Finish();
  }

 private:
  void Finish() {
    FlushPicture();
    result_.Text = std::move(out_);
  }

  void PrintElapsedTime(const TStep& step) {
    FlushPicture();
    out_ += FormatPictureNumber(step.Text, std::trunc(x_ * step.Factor), how_.Settings);
    result_.HasTime = true;
    literalsOnly_ = false;
  }

  void PrintDateRun(const TStep& step) {
    FlushPicture();
    result_.HasDate |= step.SetsDate;
    result_.HasTime |= step.SetsTime;
    if (step.Dropped) return;
    if (!step.Text.empty()) AppendDateTimeText(step.Text, x_, twelveHourClock_, how_, out_);
    literalsOnly_ = false;
  }

  // Number runs with only literals between them make one picture: the value
  // is printed once, its digits filling the placeholders across the literals
  // ("(###) ###-####"). Literals wait here until the next run or the end.
  void AddLiteral(std::u16string_view text) {
    if (picturePending_) {
      pendingLiterals_ += text;
    } else {
      out_ += text;
    }
  }

  void AddPicture(const TStep& step) {
    if (!picturePending_) {
      picturePending_ = true;
      picture_.clear();
      pictureValue_ = x_;
      pictureHasPlaceholders_ = false;
    } else {
      AppendPictureLiteral(picture_, pendingLiterals_);
      pendingLiterals_.clear();
    }
    picture_ += step.Text;
    for (int i = 0; i < step.Percents; ++i) pictureValue_ *= 100;
    pictureHasPlaceholders_ |= step.HasPlaceholders;
  }

  void FlushPicture() {
    if (!picturePending_) return;
    picturePending_ = false;
    double value = pictureValue_;
    const int scale = -3 * TakeScalingCommas(picture_);
    if (negate_ && value < 0) value = -value;
    // A minus sign goes in front of the literals that lead the section:
    // "-$2.25", not "$-2.25".
    if (value < 0 && pictureHasPlaceholders_ && literalsOnly_) {
      out_.insert(0, 1, u'-');
      value = -value;
    }
    out_ += FormatPictureNumber(picture_, value, how_.Settings, scale);
    out_ += pendingLiterals_;
    pendingLiterals_.clear();
    literalsOnly_ &= !pictureHasPlaceholders_;
  }

  const double x_;
  const bool negate_;
  const bool twelveHourClock_;
  const TNumberRendering& how_;
  TXlsRendering& result_;
  std::u16string out_;
  bool literalsOnly_ = true;  // out_ holds nothing but literal text

  bool picturePending_ = false;
  std::u16string picture_;
  std::u16string pendingLiterals_;
  double pictureValue_ = 0;
  bool pictureHasPlaceholders_ = false;
};

}  // namespace

TNumberSectionPlan::TNumberSectionPlan(std::u16string_view section)
    : FCodes(section), FTwelveHourClock(FCodes.HasAmPm()) {
  SectionReader reader(section, FCodes, nullptr, FSteps);
  FColor = reader.Read();
  if (reader.NeedsLocale()) {
    // Read again for each value, with the locale it is printed in.
    FSteps.clear();
    FSection = section;
  }
}

void TNumberSectionPlan::Render(double x, bool negate, const TNumberRendering& how,
                                TXlsRendering& result) const {
  if (FColor) result.Color = *FColor;
  SectionPrinter printer(x, negate, FTwelveHourClock, how, result);
  if (!FSection) return printer.Print(FSteps);
  std::vector<TStep> steps;
  SectionReader(*FSection, FCodes, &how.Settings.DecimalSeparator, steps).Read();
  printer.Print(steps);
}

void AppendDateTimeText(std::u16string_view pattern, double x, bool twelveHourClock,
                        const TNumberRendering& how, std::u16string& out) {
  const double day = how.Dates1904 ? x + kDays1904 : x;
  if (!TryFormatDateTimePattern(pattern, day, how.Settings, out, twelveHourClock)) out += u"##";
}

}  // namespace tabulon
