// The styles part ("xl/styles.xml"): the number formats a workbook defines
// (numFmts), and for each cell format (cellXfs, which a cell's "s"
// attribute indexes) its number format id, font, fill, alignment and
// protection. Formats of ids below 164 the part may leave out: they are the
// built-in ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "SheetSource/SheetCell.h"

namespace tabulon::xlsx {

struct TXlsxFont {
  std::u16string Name;
  int32_t Size20 = 220;  // 11 points, the default of the writers
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  std::optional<TRgbColor> Color;
};

struct TXlsxCellFormat {
  uint32_t NumFmtId = 0;
  uint32_t FontId = 0;
  uint32_t FillId = 0;
  THorizontalAlignment Alignment = THorizontalAlignment::General;
  int32_t Rotation = 0;
  bool Locked = true;
};

struct TXlsxStyles {
  std::unordered_map<uint32_t, std::u16string> NumberFormats;  // numFmtId -> formatCode
  std::vector<TXlsxFont> Fonts;
  std::vector<std::optional<TRgbColor>> Fills;  // the solid fill's colour
  std::vector<TXlsxCellFormat> CellFormats;

  static TXlsxStyles Parse(const std::string& partName, std::string_view xml);
};

// An "FFRRGGBB" (or "RRGGBB") colour, none for anything else.
std::optional<TRgbColor> ParseArgb(std::string_view text);

}  // namespace tabulon::xlsx
