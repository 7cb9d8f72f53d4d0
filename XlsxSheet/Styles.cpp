/*
 * Reads a workbook's styles part into TXlsxStyles by feeding the part's XML events to a handler
 * that tracks element depth and the current section. A depth-2 element picks the section: numFmts,
 * fonts, fills, cellXfs, or none. A depth-3 element in a section appends a new font, fill or cell
 * format. Deeper elements fill in the entry appended last. If any table already holds
 * kMaxTableEntries entries, the next element below depth 2 raises EPackageError. Parse builds the
 * handler over a fresh TXlsxStyles, runs ParseXmlPart, and returns what the handler filled in.
 */
#include "XlsxSheet/Styles.h"

#include <algorithm>
#include <cmath>

#include "Package/PackageError.h"
#include "XlsxSheet/XlsxNames.h"
#include "XlsxSheet/XmlPart.h"
#include "platform/TextEncoding.h"

namespace tabulon::xlsx {
namespace {

// The most numbers a part can hold is bounded by its size (the caller
// reads it within a budget); ids only index tables, never size them.
uint32_t IdOf(const TXmlAttribute* attributes, size_t count, std::string_view local) {
  // A missing attribute, text that is not an integer, or a value below zero or above UINT32_MAX
  // all give id 0, so "-3" and "abc" both index entry 0.
  const auto text = Attribute(attributes, count, local);
  if (!text) return 0;
  const auto value = ParseInteger(*text);
  if (!value || *value < 0 || *value > UINT32_MAX) return 0;
  return static_cast<uint32_t>(*value);
}

// <b/>, <b val="1"/>, <b val="0"/>.
bool FlagOf(const TXmlAttribute* attributes, size_t count) {
  const auto val = Attribute(attributes, count, "val");
  // A missing val means on, as does a val ParseBoolean cannot read; only a readable false, as in
  // val="0", turns the flag off.
  return !val || ParseBoolean(*val).value_or(true);
}

// Excel holds 64,000 cell formats at most, and as many fonts and fills:
// a part listing far more is made to take memory, and is refused.
constexpr size_t kMaxTableEntries = size_t{1} << 20;

class TStylesHandler : public TXmlHandler {
 public:
  TStylesHandler(TXlsxStyles& out, const std::string& part) : FOut(out), FPart(part) {}

  void StartElement(const TXmlName& name, const TXmlAttribute* attributes, size_t count) override {
    // Depth counts every element, including ones outside SheetML, so EndElement's decrement stays
    // paired with this increment.
    ++FDepth;
    if (!IsSheetMl(name.Namespace)) return;
    const std::string_view local = name.Local;
    // Depth-2 elements are the root's children. The section chosen here lasts until its end tag
    // brings the depth below 2 again.
    if (FDepth == 2) {
      FSection = local == "numFmts" ? ESection::NumFmts
                 : local == "fonts" ? ESection::Fonts
                 : local == "fills" ? ESection::Fills
                 : local == "cellXfs" ? ESection::CellXfs
                                      : ESection::Other;
      return;
    }
    // The check runs before anything is appended, so no table grows past kMaxTableEntries entries.
    if (FOut.Fonts.size() >= kMaxTableEntries || FOut.Fills.size() >= kMaxTableEntries ||
        FOut.CellFormats.size() >= kMaxTableEntries || FOut.NumberFormats.size() >= kMaxTableEntries)
      throw EPackageError("The part \"" + FPart + "\" lists more formats than a workbook holds: it is refused.");
    if (FSection == ESection::NumFmts && local == "numFmt") {
      const auto code = Attribute(attributes, count, "formatCode");
      // A numFmt without formatCode is skipped; one without a readable numFmtId is stored under id
      // 0.
      if (code) FOut.NumberFormats[IdOf(attributes, count, "numFmtId")] = FromUtf8(*code);
    } else if (FSection == ESection::Fonts) {
      FontElement(local, attributes, count);
    } else if (FSection == ESection::Fills) {
      FillElement(local, attributes, count);
    } else if (FSection == ESection::CellXfs) {
      CellFormatElement(local, attributes, count);
    }
  }

  void EndElement(const TXmlName&) override {
    if (--FDepth < 2) FSection = ESection::Other;
  }
  void Text(std::string_view) override {}

 private:
  void FontElement(std::string_view local, const TXmlAttribute* attributes, size_t count) {
    if (FDepth == 3) {
      if (local == "font") FOut.Fonts.emplace_back();
      return;
    }
    // Only the font's direct children are read, and only after a <font> has opened an entry.
    if (FDepth != 4 || FOut.Fonts.empty()) return;
    TXlsxFont& font = FOut.Fonts.back();
    const auto val = Attribute(attributes, count, "val");
    if (local == "name" && val) {
      font.Name = FromUtf8(*val);
    } else if (local == "sz" && val) {
      const auto points = ParseDouble(*val);
      // Stored in twentieths of a point: 11 gives 220 and 10.5 gives 210. Sizes outside 1 to 409,
      // or text ParseDouble cannot read, leave the size unchanged.
      if (points && *points >= 1 && *points <= 409) font.Size20 = static_cast<int32_t>(std::lround(*points * 20));
    } else if (local == "b") {
      font.Bold = FlagOf(attributes, count);
    } else if (local == "i") {
      font.Italic = FlagOf(attributes, count);
    } else if (local == "strike") {
      font.StrikeOut = FlagOf(attributes, count);
    } else if (local == "u") {
      // A bare <u/> or any val except "none", such as "double", sets underline.
      font.Underline = !val || *val != "none";
    } else if (local == "color") {
      if (const auto rgb = Attribute(attributes, count, "rgb")) font.Color = ParseArgb(*rgb);
    }
  }

  void FillElement(std::string_view local, const TXmlAttribute* attributes, size_t count) {
    if (FDepth == 3) {
      if (local == "fill") FOut.Fills.emplace_back();
      return;
    }
    // No depth check follows: patternFill sits one level below fill and fgColor one level further
    // down. FSolid holds what the latest patternFill said, so only a solid pattern's foreground
    // colour becomes the fill's value.
    if (FOut.Fills.empty()) return;
    if (local == "patternFill") {
      const auto type = Attribute(attributes, count, "patternType");
      FSolid = type && *type == "solid";
    } else if (local == "fgColor" && FSolid) {
      if (const auto rgb = Attribute(attributes, count, "rgb")) FOut.Fills.back() = ParseArgb(*rgb);
    }
  }

  void CellFormatElement(std::string_view local, const TXmlAttribute* attributes, size_t count) {
    if (FDepth == 3) {
      // Each xf opens an entry even when its ids are absent; missing ids become 0 through IdOf.
      if (local != "xf") return;
      TXlsxCellFormat format;
      format.NumFmtId = IdOf(attributes, count, "numFmtId");
      format.FontId = IdOf(attributes, count, "fontId");
      format.FillId = IdOf(attributes, count, "fillId");
      FOut.CellFormats.push_back(format);
      return;
    }
    if (FDepth != 4 || FOut.CellFormats.empty()) return;
    TXlsxCellFormat& format = FOut.CellFormats.back();
    if (local == "alignment") {
      if (const auto h = Attribute(attributes, count, "horizontal")) {
        if (*h == "left") format.Alignment = THorizontalAlignment::Left;
        else if (*h == "center" || *h == "centerContinuous") format.Alignment = THorizontalAlignment::Center;
        else if (*h == "right") format.Alignment = THorizontalAlignment::Right;
      }
      if (const auto r = Attribute(attributes, count, "textRotation")) {
        // 1-90 counter-clockwise, 91-180 clockwise by (value - 90), 255 a
        // vertical stack (which the grid shows level).
        const int64_t rotation = ParseInteger(*r).value_or(0);
        // 45 stays 45 (counter-clockwise); 135 becomes -45 (clockwise). The values 0 and 255, and
        // anything unreadable, leave Rotation unchanged.
        if (rotation >= 1 && rotation <= 90) format.Rotation = static_cast<int32_t>(rotation);
        else if (rotation >= 91 && rotation <= 180) format.Rotation = -static_cast<int32_t>(rotation - 90);
      }
    } else if (local == "protection") {
      // A locked value ParseBoolean cannot read counts as locked.
      if (const auto locked = Attribute(attributes, count, "locked")) format.Locked = ParseBoolean(*locked).value_or(true);
    }
  }

  TXlsxStyles& FOut;
  const std::string& FPart;
  int FDepth = 0;
  enum class ESection { Other, NumFmts, Fonts, Fills, CellXfs };
  ESection FSection = ESection::Other;
  bool FSolid = false;
};

}  // namespace

std::optional<TRgbColor> ParseArgb(std::string_view text) {
  // Eight digits are ARGB, and the alpha pair is dropped. "FF336699" becomes "336699", which gives
  // red 0x33, green 0x66 and blue 0x99. Six digits are read as RGB; any other length gives no
  // colour.
  if (text.size() == 8) text.remove_prefix(2);
  if (text.size() != 6) return std::nullopt;
  uint32_t value = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return TRgbColor{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

TXlsxStyles TXlsxStyles::Parse(const std::string& partName, std::string_view xml) {
  TXlsxStyles styles;
  TStylesHandler handler(styles, partName);
  ParseXmlPart(handler, partName, xml);
  return styles;
}

}  // namespace tabulon::xlsx
