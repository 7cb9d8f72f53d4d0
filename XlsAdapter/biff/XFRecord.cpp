/*
 * Decodes the bit fields of an XF record and assembles them, with the XF's font and number format
 * string, into one TZylFormat. Colour indexes as stored are turned into 1-based palette positions
 * by subtracting 7: border colours through BorderColorPosition, fill and font colours directly.
 * GetUsedColors walks every XF with the same decoding to flag the palette positions that are
 * referenced.
 */
#include "XlsAdapter/biff/XFRecord.h"

namespace tabulon {

int32_t TXFRecord::GetActualFontIndex(const TFontRecordList& FontList) const {
  int32_t index = FontIndex();
  // Example: stored 5 gives 4 and stored 3 stays 3; with 4 fonts in the list, stored 6 becomes 5,
  // which is outside the list and gives 0.
  if (index > 3) --index;
  if (index < 0 || static_cast<size_t>(index) >= FontList.Count()) return 0;
  return index;
}

TZylBorderStyle TXFRecord::GetBorderStyle(TBorderSide side) const {
  switch (side) {
    // Each style is a 4-bit nibble; byte 10 = 0x21 gives left 1 and right 2.
    case bsLeft: return static_cast<TZylBorderStyle>(GetByte(10) & 0x0F);
    case bsRight: return static_cast<TZylBorderStyle>(GetByte(10) >> 4);
    case bsTop: return static_cast<TZylBorderStyle>(GetByte(11) & 0x0F);
    case bsBottom: return static_cast<TZylBorderStyle>(GetByte(11) >> 4);
    // The diagonal style is in bits 21-24 of the u32 at offset 14.
    case bsDiagonal: return static_cast<TZylBorderStyle>((GetCardinal(14) >> 21) & 0x0F);
  }
  return fbs_None;
}

uint8_t TXFRecord::GetBorderColorIndex(TBorderSide side) const {
  switch (side) {
    // Left uses bits 0-6 and right bits 7-13 of the word at 12; top, bottom and diagonal use bits
    // 0-6, 7-13 and 14-20 of the u32 at 14.
    case bsLeft: return GetWord(12) & 0x7F;
    case bsRight: return (GetWord(12) >> 7) & 0x7F;
    case bsTop: return GetCardinal(14) & 0x7F;
    case bsBottom: return (GetCardinal(14) >> 7) & 0x7F;
    case bsDiagonal: return (GetCardinal(14) >> 14) & 0x7F;
  }
  return 0;
}

TZylDiagonalBorder TXFRecord::DiagonalStyle() const {
  // The top two bits of the word at 12.
  return static_cast<TZylDiagonalBorder>(GetWord(12) >> 14);
}

// Example: stored 8 gives 1, stored 10 gives 3, and every stored value from 0 to 7 gives 1.
int32_t BorderColorPosition(uint8_t stored) { return stored > 7 ? stored - 7 : 1; }

TZylFormat TXFRecord::ZylFormat(const TFontRecordList& FontList,
                                const TFormatRecordList& FormatList,
                                const TLocaleSettings& locale) const {
  TZylFormat format;
  // With an empty font list, the format keeps its default-constructed font.
  if (!FontList.Empty()) format.Font = FontList.GetItems(GetActualFontIndex(FontList)).ZylFont();

  const auto border = [this](TBorderSide side) {
    return TZylOneBorder{GetBorderStyle(side), BorderColorPosition(GetBorderColorIndex(side))};
  };
  format.Borders.Left = border(bsLeft);
  format.Borders.Right = border(bsRight);
  format.Borders.Top = border(bsTop);
  format.Borders.Bottom = border(bsBottom);
  format.Borders.Diagonal = border(bsDiagonal);
  format.Borders.DiagonalStyle = DiagonalStyle();

  format.Format = FormatList.GetFormat(FormatIndex(), locale);

  // The stored pattern is shifted by one, so stored 0 becomes enum value 1.
  format.FillPattern.Pattern = static_cast<TZylPatternStyle>(CellPattern() + 1);
  // Example: stored 9 gives 2.
  format.FillPattern.FgColorIndex = int32_t{CellFgColorIndex()} - 7;
  format.FillPattern.BgColorIndex = int32_t{CellBgColorIndex()} - 7;

  format.HAlignment = HAlign();
  format.VAlignment = VAlign();
  format.WrapText = WrapText();
  format.ShrinkToFit = ShrinkToFit();
  format.Rotation = Rotation();
  format.Indent = Indent();
  format.Locked = Locked();
  format.Hidden = Hidden();
  format.Parent = Parent();
  return format;
}

std::vector<bool> TXFRecordList::GetUsedColors(int ColorCount,
                                               const TFontRecordList& FontList) const {
  // A ColorCount of 0 or less gives an empty vector, in which every mark is ignored.
  std::vector<bool> used(ColorCount > 0 ? ColorCount : 0, false);
  const auto mark = [&used](int32_t position) {
    // Positions outside 1..ColorCount are ignored; with 56 colours, a stored fill colour of 64
    // gives 57 and marks nothing.
    if (position >= 1 && static_cast<size_t>(position) <= used.size()) used[position - 1] = true;
  };
  for (const auto& xf : *this) {
    for (TBorderSide side : {bsLeft, bsRight, bsTop, bsBottom, bsDiagonal}) {
      // A border colour only counts when that side has a style.
      if (xf->GetBorderStyle(side) != fbs_None) {
        mark(BorderColorPosition(xf->GetBorderColorIndex(side)));
      }
    }
    const uint8_t pattern = xf->CellPattern();
    if (pattern != 0) mark(int32_t{xf->CellFgColorIndex()} - 7);
    // The foreground colour counts for any pattern but 0, and the background colour only for
    // patterns above 1.
    if (pattern != 0 && pattern != 1) mark(int32_t{xf->CellBgColorIndex()} - 7);
    if (!FontList.Empty()) {
      mark(int32_t{FontList.GetItems(xf->GetActualFontIndex(FontList)).ColorIndex()} - 7);
    }
  }
  return used;
}

}  // namespace tabulon
