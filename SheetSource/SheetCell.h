// A cell as a sheet source gives it: the text the grid shows and the
// value behind it, and the style it is shown in. Plain types only: colours
// are RGB, sizes are points (in twentieths), nothing refers to a file's
// own tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tabulon {

// What a cell holds. A number whose format shows a date or a time is a
// Date.
enum class TSheetValueKind : uint8_t { Empty, Text, Number, Date, Boolean, Error };

// What the format of a Date shows of it: the typed import writes a date,
// a time, or (both) the shown text.
enum class TDateParts : uint8_t { None, Date, Time, DateAndTime };

// A colour by its red, green and blue channels.
struct TRgbColor {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;

  bool operator==(const TRgbColor&) const = default;
};

struct TSheetCell {
  TSheetValueKind Kind = TSheetValueKind::Empty;
  TDateParts DateParts = TDateParts::None;  // Date only
  // Number: the value. Date: days since 30 December 1899, whatever date
  // system the file counts in. Boolean: 1 or 0. Otherwise 0.
  double Number = 0;
  // The text the spreadsheet shows for the cell, line breaks as the file
  // has them (the import writes them as the grid wants them).
  std::u16string Text;
  // Text is the cell's formula (asked for in place of its result).
  bool ShowsFormula = false;
  // The colour the cell's number format names for this value ("[Red]"),
  // none when it names none.
  std::optional<TRgbColor> TextColor;
};

enum class THorizontalAlignment : uint8_t { General, Left, Center, Right };

// How a cell (or a formatted row) is shown.
struct TSheetCellStyle {
  std::u16string FontName;
  // The font's height in twentieths of a point.
  int32_t FontSize20 = 200;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  // None: the automatic colour.
  std::optional<TRgbColor> FontColor;
  // None: no fill.
  std::optional<TRgbColor> FillColor;
  THorizontalAlignment Alignment = THorizontalAlignment::General;
  // Degrees: 1 to 90 turn the text counter-clockwise, -1 to -90 clockwise;
  // 0 leaves it level (also for vertical stacks, which the grid lacks).
  int32_t Rotation = 0;
  bool Locked = true;
};

// A range of cells, rows and columns counted from 1, both ends included.
struct TSheetCellRange {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  bool operator==(const TSheetCellRange&) const = default;
};

}  // namespace tabulon
