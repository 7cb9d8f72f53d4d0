#include "TextSheet/TextSheetSource.h"

#include <algorithm>

#include "TextSheet/TextSheetError.h"
#include "platform/TextEncoding.h"

namespace tabulon {

std::u16string TextSheetName(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // A name that is all extension (".csv") keeps it.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return FromUtf8(name);
}

TTextSheetSource::TTextSheetSource(const std::string& path, const TDelimitedTextOptions& options)
    : FSheetName(TextSheetName(path)) {
  TDelimitedTextReader reader(path, options);
  ReadAll(reader);
}

TTextSheetSource::TTextSheetSource(std::span<const uint8_t> bytes, std::u16string sheetName,
                                   const TDelimitedTextOptions& options)
    : FSheetName(std::move(sheetName)) {
  TDelimitedTextReader reader(bytes, options);
  ReadAll(reader);
}

void TTextSheetSource::ReadAll(TDelimitedTextReader& reader) {
  FGuesses = reader.Guesses();
  TTextRow row;
  while (reader.NextRow(row)) Keep(row);
  FReport = reader.Report();
}

void TTextSheetSource::Keep(const TTextRow& row) {
  // Empty cells at the end of the row are left out: the row ends at its
  // last non-empty cell, and a row without one is not kept.
  size_t count = row.Cells.size();
  while (count > 0 && row.Cells[count - 1].empty()) --count;
  if (count == 0) return;
  TRow kept;
  kept.TextStart = FText.size();
  kept.FirstCell = FCellEnds.size();
  // The reader stops at kMaxTextRows rows and kMaxTextColumns cells.
  kept.Row = row.Index + 1;
  kept.CellCount = static_cast<uint32_t>(count);
  for (size_t i = 0; i < count; ++i) {
    AppendUtf8(FText, row.Cells[i]);
    // A row's cells take at most 16,384 x 32,767 x 3 bytes: below 2^32.
    FCellEnds.push_back(static_cast<uint32_t>(FText.size() - kept.TextStart));
  }
  FRows.push_back(kept);
  FLastRow = static_cast<int32_t>(kept.Row);
  FLastColumn = std::max(FLastColumn, static_cast<int32_t>(count));
}

std::u16string TTextSheetSource::SheetName(int32_t sheet) const {
  if (sheet != 1) throw ETextSheetError("A text file has one sheet.");
  return FSheetName;
}

void TTextSheetSource::SelectSheet(int32_t sheet) {
  if (sheet != 1) throw ETextSheetError("A text file has one sheet.");
  FCursor = 0;
}

const TTextSheetSource::TRow* TTextSheetSource::FindRow(int32_t row) {
  if (row < 1 || row > FLastRow || FRows.empty()) return nullptr;
  const auto wanted = static_cast<uint32_t>(row);
  // The import asks for rows in order: the row asked last, or the next.
  for (size_t at = FCursor; at < FRows.size() && at <= FCursor + 1; ++at) {
    if (FRows[at].Row == wanted) {
      FCursor = at;
      return &FRows[at];
    }
    if (FRows[at].Row > wanted) break;
  }
  const TRow* found = std::lower_bound(FRows.begin(), FRows.end(), wanted,
                                       [](const TRow& r, uint32_t w) { return r.Row < w; });
  if (found == FRows.end() || found->Row != wanted) return nullptr;
  FCursor = static_cast<size_t>(found - FRows.begin());
  return found;
}

int32_t TTextSheetSource::RowLastColumn(int32_t row) const {
  if (row < 1 || row > FLastRow || FRows.empty()) return 0;
  const auto wanted = static_cast<uint32_t>(row);
  // Asked just before the row's cells: the row after the one read last.
  for (size_t at = FCursor; at < FRows.size() && at <= FCursor + 1; ++at)
    if (FRows[at].Row == wanted) return static_cast<int32_t>(FRows[at].CellCount);
  const TRow* found = std::lower_bound(FRows.begin(), FRows.end(), wanted,
                                       [](const TRow& r, uint32_t w) { return r.Row < w; });
  return found != FRows.end() && found->Row == wanted ? static_cast<int32_t>(found->CellCount) : 0;
}

TSheetCell TTextSheetSource::Cell(int32_t row, int32_t col, bool) {
  TSheetCell cell;
  const TRow* found = FindRow(row);
  if (!found || col < 1 || static_cast<uint32_t>(col) > found->CellCount) return cell;
  const size_t index = found->FirstCell + static_cast<size_t>(col) - 1;
  const uint32_t start = col == 1 ? 0 : FCellEnds[index - 1];
  const uint32_t end = FCellEnds[index];
  if (end == start) return cell;
  cell.Kind = TSheetValueKind::Text;
  // Contact lists are mostly ASCII: widened a byte at a time up to the
  // first other byte, the rest decoded.
  const std::string_view bytes(FText.data() + found->TextStart + start, end - start);
  cell.Text.resize(bytes.size());
  size_t ascii = 0;
  for (; ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80; ++ascii)
    cell.Text[ascii] = static_cast<char16_t>(bytes[ascii]);
  if (ascii < bytes.size()) {
    cell.Text.resize(ascii);
    cell.Text += FromUtf8(bytes.substr(ascii));
  }
  return cell;
}

TSheetCellStyle TTextSheetSource::CellStyle(int32_t, int32_t) { return {}; }

TSheetCellRange TTextSheetSource::MergedRangeAt(int32_t row, int32_t col) const {
  return {col, row, col, row};
}

TSheetComment TTextSheetSource::Comment(int32_t, int32_t) const {
  throw ETextSheetError("A text file has no notes.");
}

std::optional<TSheetPicture> TTextSheetSource::Picture(int32_t) { return std::nullopt; }

}  // namespace tabulon
