/*
 * Prints a double by a picture in two passes over it. ReadLayout walks the picture with a
 * PictureReader to count placeholders and note grouping and exponent notation. PlainNumber or
 * ScientificNumber then rounds the value's decimal digits to what that layout shows, and
 * PicturePrinter walks the picture again, printing each element. Both passes read by the same
 * PictureReader rules, so the placeholder indexes counted in the layout match those met while
 * printing. Pictures without placeholders, non-finite values and, without exponent notation,
 * values of 18 or more integer digits take other paths.
 */
#include "platform/PictureNumberFormat.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdlib>

#include "platform/DecimalDigits.h"
#include "platform/GeneralNumberText.h"

namespace tabulon {
namespace {

// Without exponent notation, values with this many integer digits or more
// print in the general form.
constexpr int kMaxPlainExponent = 18;
// Caps the counted zeros after "E+", so a longer run pads the exponent to four digits at most.
constexpr int kMaxExponentDigits = 4;

enum class ElementKind { Zero, Hash, Point, Comma, Exponent, Literal };

struct Element {
  ElementKind Kind = ElementKind::Literal;
  std::u16string_view Text;  // a literal's text; the "E+" of an exponent
  // Set only for an exponent: the number of "0"s after its sign, from 1 to kMaxExponentDigits.
  int ExponentDigits = 0;
};

// Reads a picture element by element. After an exponent everything is
// literal; so is every "." after the first.
class PictureReader {
 public:
  explicit PictureReader(std::u16string_view picture) : picture_(picture) {}

  // Fills `e` with the next element and returns false at the end. An unclosed quote makes the rest
  // of the picture one literal.
  bool Next(Element& e) {
    if (pos_ >= picture_.size()) return false;
    const char16_t c = picture_[pos_];
    if (c == u'"' || c == u'\'') {
      const size_t close = std::min(picture_.find(c, pos_ + 1), picture_.size());
      e = {ElementKind::Literal, picture_.substr(pos_ + 1, close - pos_ - 1)};
      pos_ = std::min(close + 1, picture_.size());
      return true;
    }
    if (!seenExponent_) {
      if (c == u'0' || c == u'#') return Take(e, c == u'0' ? ElementKind::Zero : ElementKind::Hash, 1);
      if (c == u'.' && !seenPoint_) {
        seenPoint_ = true;
        return Take(e, ElementKind::Point, 1);
      }
      if (c == u',') return Take(e, ElementKind::Comma, 1);
      if (IsExponentAt(pos_)) {
        // The scan stops at the first character that is not "0", so "E+000" takes five characters
        // and counts three digits.
        size_t end = pos_ + 2;
        while (end < picture_.size() && picture_[end] == u'0') ++end;
        e = {ElementKind::Exponent, picture_.substr(pos_, 2),
             static_cast<int>(std::min<size_t>(end - pos_ - 2, kMaxExponentDigits))};
        seenExponent_ = true;
        pos_ = end;
        return true;
      }
    }
    return Take(e, ElementKind::Literal, 1);
  }

 private:
  bool Take(Element& e, ElementKind kind, size_t length) {
    if (kind == ElementKind::Zero || kind == ElementKind::Hash) seenPlaceholder_ = true;
    e = {kind, picture_.substr(pos_, length)};
    pos_ += length;
    return true;
  }

  // An exponent needs a placeholder before it, a sign and at least one "0"; otherwise the "E"
  // reads as a literal and a following "0" as a placeholder.
  bool IsExponentAt(size_t i) const {
    return seenPlaceholder_ && (picture_[i] == u'E' || picture_[i] == u'e') &&
           i + 2 < picture_.size() && (picture_[i + 1] == u'+' || picture_[i + 1] == u'-') &&
           picture_[i + 2] == u'0';
  }

  std::u16string_view picture_;
  size_t pos_ = 0;
  bool seenPlaceholder_ = false;
  bool seenPoint_ = false;
  bool seenExponent_ = false;
};

// What a picture asks for, read before printing.
struct Layout {
  int IntegerPlaceholders = 0;
  int FractionPlaceholders = 0;
  int LastFractionZero = -1;  // index of the last "0" after the point
  std::bitset<kMaxPictureLength> IntegerIsZero;  // "0" rather than "#", by index
  bool IntegerHasHash = false;
  bool Grouping = false;
  bool Exponent = false;

  bool HasPlaceholders() const { return IntegerPlaceholders + FractionPlaceholders > 0; }
};

Layout ReadLayout(std::u16string_view picture) {
  Layout layout;
  PictureReader reader(picture);
  Element e;
  bool afterPoint = false;
  while (reader.Next(e)) {
    switch (e.Kind) {
      case ElementKind::Zero:
      case ElementKind::Hash:
        if (afterPoint) {
          if (e.Kind == ElementKind::Zero) layout.LastFractionZero = layout.FractionPlaceholders;
          ++layout.FractionPlaceholders;
        } else {
          layout.IntegerHasHash |= e.Kind == ElementKind::Hash;
          // FormatPictureNumber's length check keeps this index below kMaxPictureLength, the
          // bitset's size.
          layout.IntegerIsZero[layout.IntegerPlaceholders++] = e.Kind == ElementKind::Zero;
        }
        break;
      case ElementKind::Point: afterPoint = true; break;
      case ElementKind::Comma: layout.Grouping = true; break;
      case ElementKind::Exponent: layout.Exponent = true; break;
      case ElementKind::Literal: break;
    }
  }
  return layout;
}

// The rounded digits to print: the first IntegerDigits of Digits go before
// the point, fraction digit j is Digits.At(FractionStart + j).
struct Number {
  TDecimalDigits Digits;
  int IntegerDigits = 0;
  int FractionStart = 0;
  int Exponent = 0;  // exponent notation only
};

Number PlainNumber(const TDecimalDigits& digits, const Layout& layout) {
  Number n{digits};
  // Keeps every integer digit plus one per fraction placeholder: 123.456 (Exponent 3) with "0.00"
  // keeps five digits, giving 123.46. The integer digits and fraction start are read after
  // rounding, so a carry from 99.996 to 100.00 adds an integer digit.
  RoundDigits(n.Digits, n.Digits.Exponent + layout.FractionPlaceholders);
  n.IntegerDigits = std::max(n.Digits.Exponent, 0);
  n.FractionStart = n.Digits.Exponent;
  return n;
}

Number ScientificNumber(const TDecimalDigits& digits, const Layout& layout) {
  const int places = layout.IntegerPlaceholders;
  // Any "#" among two or more integer placeholders selects the engineering form.
  const bool engineering = places > 1 && layout.IntegerHasHash;
  // Integer digits of the mantissa for a value of decimal exponent e.
  const auto integerDigits = [&](int e) {
    // The double modulo keeps the result in 1 to places for negative exponents: with three places,
    // 12345 (e 5) gets 2 integer digits and exponent 3, and 0.00123 (e -2) gets 1 and exponent -3.
    return engineering ? ((e - 1) % places + places) % places + 1 : places;
  };
  Number n{digits};
  // Zero keeps the default Number: no integer digits and exponent 0.
  if (digits.IsZero()) return n;
  RoundDigits(n.Digits, integerDigits(digits.Exponent) + layout.FractionPlaceholders);
  // A carry (99.96 to 100.0) leaves a power of ten, which any number of
  // integer digits shows exactly: take those of its new exponent.
  const int k = integerDigits(n.Digits.Exponent);
  n.IntegerDigits = n.FractionStart = k;
  n.Exponent = n.Digits.IsZero() ? 0 : n.Digits.Exponent - k;
  return n;
}

std::u16string LiteralsOnly(std::u16string_view picture) {
  std::u16string out;
  PictureReader reader(picture);
  Element e;
  while (reader.Next(e)) out += e.Text;
  return out;
}

// Prints the elements of a picture with placeholders.
class PicturePrinter {
 public:
  PicturePrinter(const Layout& layout, const Number& number, const TLocaleSettings& settings)
      : layout_(layout), number_(number), settings_(settings) {
    // Counts every integer digit that will be printed, a "0" placeholder's padding zero included,
    // so PrintDigit can tell how many remain for grouping.
    for (int p = 0; p < layout.IntegerPlaceholders; ++p) {
      const auto [from, to] = IntegerRange(p);
      printedIntegerDigits_ += to > from ? to - from : layout.IntegerIsZero[p];
    }
    int lastNonZero = -1;
    for (int j = 0; j < layout.FractionPlaceholders; ++j)
      if (number.Digits.At(number.FractionStart + j) != '0') lastNonZero = j;
    // Fraction placeholders up to this index print a digit, even a "#"; later ones print nothing,
    // and -1 also drops the separator: 1.5 with "0.0#" prints "1.5", and 3 with "#.##" prints "3".
    lastVisibleFraction_ = std::max(lastNonZero, layout.LastFractionZero);
  }

  void Print(std::u16string_view picture, std::u16string& out) {
    PictureReader reader(picture);
    Element e;
    while (reader.Next(e)) {
      switch (e.Kind) {
        case ElementKind::Zero:
        case ElementKind::Hash:
          if (inFraction_) {
            PrintFractionPlaceholder(out);
          } else {
            PrintIntegerPlaceholder(out);
          }
          break;
        case ElementKind::Point:
          // Without integer placeholders, the integer digits go before the point, the exponent or
          // the end, whichever comes first; integersDone_ keeps them from printing twice.
          PrintIntegerDigitsIfNoPlaceholders(out);
          inFraction_ = true;
          if (lastVisibleFraction_ >= 0) out += settings_.DecimalSeparator;
          break;
        case ElementKind::Comma: break;
        case ElementKind::Exponent:
          PrintIntegerDigitsIfNoPlaceholders(out);
          PrintExponent(e, out);
          break;
        case ElementKind::Literal: out += e.Text; break;
      }
    }
    PrintIntegerDigitsIfNoPlaceholders(out);
  }

 private:
  // The integer digits placeholder p prints, as a range of digit indexes:
  // its own digit, and for the first placeholder every digit left over.
  std::pair<int, int> IntegerRange(int p) const {
    // Digits fill placeholders from the right: 1234567 with "#,##0" gives placeholder 0 digits 0
    // to 3, and placeholders 1 to 3 one digit each.
    const int own = number_.IntegerDigits - layout_.IntegerPlaceholders + p;
    if (own < 0) return {0, 0};
    return {p == 0 ? 0 : own, own + 1};
  }

  void PrintDigit(char digit, std::u16string& out) {
    // A separator goes before a digit when the digits still to print are a multiple of three:
    // seven digits print as 1,234,567.
    if (layout_.Grouping && printed_ > 0 && (printedIntegerDigits_ - printed_) % 3 == 0)
      out += settings_.ThousandsSeparator;
    out += static_cast<char16_t>(digit);
    ++printed_;
  }

  void PrintIntegerPlaceholder(std::u16string& out) {
    const int p = placeholder_++;
    const auto [from, to] = IntegerRange(p);
    for (int i = from; i < to; ++i) PrintDigit(number_.Digits.At(i), out);
    // A placeholder left without a digit prints a padding zero for "0" and nothing for "#".
    if (from == to && layout_.IntegerIsZero[p]) PrintDigit('0', out);
  }

  void PrintIntegerDigitsIfNoPlaceholders(std::u16string& out) {
    if (layout_.IntegerPlaceholders > 0 || integersDone_) return;
    integersDone_ = true;
    for (int i = 0; i < number_.IntegerDigits; ++i) PrintDigit(number_.Digits.At(i), out);
  }

  void PrintFractionPlaceholder(std::u16string& out) {
    const int j = fraction_++;
    if (j <= lastVisibleFraction_) out += static_cast<char16_t>(number_.Digits.At(number_.FractionStart + j));
  }

  void PrintExponent(const Element& e, std::u16string& out) const {
    out += e.Text[0];
    if (number_.Exponent < 0) {
      out += u'-';
    } else if (e.Text[1] == u'+') {
      out += u'+';
    }
    const std::string digits = std::to_string(std::abs(number_.Exponent));
    // Pads with zeros to the counted digits: 1234.5 with "0.00E+00" prints 1.23E+03.
    if (static_cast<int>(digits.size()) < e.ExponentDigits)
      out.append(e.ExponentDigits - digits.size(), u'0');
    for (const char c : digits) out += static_cast<char16_t>(c);
  }

  const Layout& layout_;
  const Number& number_;
  const TLocaleSettings& settings_;
  int printedIntegerDigits_ = 0;
  int lastVisibleFraction_ = -1;
  int placeholder_ = 0;
  int fraction_ = 0;
  int printed_ = 0;
  bool inFraction_ = false;
  bool integersDone_ = false;
};

}  // namespace

std::u16string FormatPictureNumber(std::u16string_view picture, double value,
                                   const TLocaleSettings& settings, int scale) {
  // The length check must come first, since the Layout's IntegerIsZero bitset holds only
  // kMaxPictureLength entries.
  if (picture.size() > kMaxPictureLength) throw ENumberFormatError("Number format too long");
  const Layout layout = ReadLayout(picture);
  // A picture without placeholders ignores the value, even when the value is not finite.
  if (!layout.HasPlaceholders()) return LiteralsOnly(picture);
  if (!std::isfinite(value)) return GeneralNumberText(value, settings);
  TDecimalDigits digits = DecimalDigitsOf(value);
  // The scale shifts the decimal exponent rather than the double, so it adds no binary error; a
  // zero's digits are left as they are.
  if (!digits.IsZero()) digits.Exponent += scale;
  // An exponent of 18 means 18 integer digits, a scaled value of 10^17 or more; the general form
  // gets the scaled double instead.
  if (!layout.Exponent && digits.Exponent >= kMaxPlainExponent)
    return GeneralNumberText(value * std::pow(10.0, scale), settings);
  const Number number = layout.Exponent ? ScientificNumber(digits, layout) : PlainNumber(digits, layout);
  std::u16string out;
  // The minus sign goes before any literal that starts the picture.
  if (value < 0) out += u'-';
  PicturePrinter(layout, number, settings).Print(picture, out);
  return out;
}

}  // namespace tabulon
