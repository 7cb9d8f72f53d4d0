/*
 * Maps a cell's style index to a prepared number format, with two caches. FByText owns one
 * TPreparedFormat for each distinct format text, built once with its date and time flags. FByStyle
 * keeps, for each cell format, a pointer into that map, filled on first use. Get resolves a
 * style's numFmtId first against the workbook's own formats, then the built-in ones below 164, and
 * otherwise takes the empty format text.
 */
#include "XlsxSheet/XlsxCellFormats.h"

#include "XlsAdapter/common/XlsBuiltInFormats.h"

namespace tabulon::xlsx {
namespace {

// Ids below this are the built-in formats, which a styles part need not
// list (ECMA-376 Part 1, 18.8.30).
constexpr uint32_t kFirstCustomId = 164;

}  // namespace

TXlsxCellFormats::TXlsxCellFormats(const TXlsxStyles& styles, const TLocaleSettings& settings)
    : FStyles(styles), FSettings(settings), FByStyle(styles.CellFormats.size(), nullptr) {}

const TPreparedFormat& TXlsxCellFormats::Prepare(const std::u16string& text) {
  // The unique_ptr keeps each prepared format at a fixed address, so pointers held in FByStyle
  // stay valid when the map rehashes.
  auto& slot = FByText[text];
  if (!slot) {
    slot = std::make_unique<TPreparedFormat>(text);
    XlsFormatHasDateTime(text, slot->HasDate, slot->HasTime, FSettings);
  }
  return *slot;
}

const TPreparedFormat& TXlsxCellFormats::BuiltIn(uint32_t id) {
  return Prepare(BuiltInFormat(static_cast<uint16_t>(id), FSettings));
}

const TPreparedFormat* TXlsxCellFormats::Get(uint32_t style) {
  if (style >= FByStyle.size()) {
    // With no cell formats listed, FByStyle is empty, and style 0 still gets the empty format
    // text.
    if (style == 0) return &Prepare(u"");
    return nullptr;
  }
  if (!FByStyle[style]) {
    const uint32_t id = FStyles.CellFormats[style].NumFmtId;
    const auto custom = FStyles.NumberFormats.find(id);
    if (custom != FStyles.NumberFormats.end()) FByStyle[style] = &Prepare(custom->second);
    else if (id < kFirstCustomId) FByStyle[style] = &BuiltIn(id);
    else FByStyle[style] = &Prepare(u"");
  }
  return FByStyle[style];
}

}  // namespace tabulon::xlsx
