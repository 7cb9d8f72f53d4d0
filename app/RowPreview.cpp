#include "app/RowPreview.h"

#include <exception>
#include <stdexcept>

#include "app/ExportTarget.h"
#include "app/RowContact.h"
#include "platform/DateTime.h"
#include "platform/TextEncoding.h"
#include "vcard/CardFileWriter.h"
#include "vcard/Contact.h"
#include "vcard/Reader.h"

namespace tabulon {
namespace {

std::u16string DecimalText(int64_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

bool AnyPair(const TFieldPairs& pairs) {
  for (int32_t j = 0; j < pairs.Count(); ++j) {
    if (!pairs[j].Free()) return true;
  }
  return false;
}

// What the export does to a contact once the row has filled it, before its
// UID is set: the target's shaping of the contact (its TYPE words,
// birthday form, what a basic phone book keeps), as the export does it.
void ShapeAsTheExportDoes(TvContact& contact, const TExportSettings& settings) {
  ShapeContactForTarget(settings.Target, contact);
}

bool IsFoldBlank(char c) { return c == ' ' || c == '\t'; }

// The line starting at `at` (without its CR LF) and where the next begins.
std::string_view LineAt(std::string_view text, size_t at, size_t& next) {
  size_t end = text.find('\n', at);
  if (end == std::string_view::npos) end = text.size();
  next = end + 1;
  std::string_view line = text.substr(at, end - at);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The FN line with its folded parts (3.0, 4.0) or its quoted-printable
// soft line breaks (2.1) joined again.
std::string FnLineOf(std::string_view text) {
  for (size_t at = 0, next = 0; at < text.size(); at = next) {
    const std::string_view line = LineAt(text, at, next);
    if (line.rfind("FN:", 0) != 0 && line.rfind("FN;", 0) != 0) continue;
    std::string joined(line);
    const bool quotedPrintable = joined.substr(0, joined.find(':')).find("QUOTED-PRINTABLE") != std::string::npos;
    while (next < text.size()) {
      size_t after = 0;
      const std::string_view more = LineAt(text, next, after);
      if (!more.empty() && IsFoldBlank(more.front())) {
        joined += more.substr(1);
      } else if (quotedPrintable && !joined.empty() && joined.back() == '=') {
        joined.pop_back();
        joined += more;
      } else {
        break;
      }
      next = after;
    }
    return joined;
  }
  return {};
}

// The line of `text` that starts with `name`; empty when none does.
std::string_view LineStarting(std::string_view text, std::string_view name) {
  for (size_t at = 0, next = 0; at < text.size(); at = next) {
    const std::string_view line = LineAt(text, at, next);
    if (line.rfind(name, 0) == 0) return line;
  }
  return {};
}

// FN as our reader reads the contact back; the line's raw value when the
// text does not read (it always should: it is our own writer's). Only the
// version and the FN line are read again, not a photo of megabytes.
std::u16string TitleOf(const std::string& bytes, const std::string& fnLine) {
  try {
    const std::string named = "BEGIN:VCARD\r\n" + std::string(LineStarting(bytes, "VERSION:")) + "\r\n" + fnLine +
                              "\r\nEND:VCARD\r\n";
    TvCard card;
    ReadVCard(card, named);
    if (card.vContacts().Count() == 1) return card.vContacts().GetvContact(0).FullName();
  } catch (const std::exception&) {
  }
  const size_t colon = fnLine.find(':');
  return colon == std::string::npos ? std::u16string() : FromUtf8(std::string_view(fnLine).substr(colon + 1));
}

}  // namespace

std::u16string RowPreviewRefusal(const TCellGrid& grid, const TFieldPairs& pairs, int32_t row) {
  if (!AnyPair(pairs)) return u"No column is paired with a field yet: no row gives a contact.";
  const int32_t first = pairs.FirstDataRow();
  const int32_t last = grid.RowCount() - 1;
  const std::u16string number = DecimalText(row);
  if (last < first) {
    return u"The sheet has no data row: nothing is below its header row " + DecimalText(pairs.HeaderRow()) + u".";
  }
  const std::u16string dataRows = u"the data rows are " + DecimalText(first) + u" to " + DecimalText(last) + u".";
  if (row == pairs.HeaderRow()) return u"Row " + number + u" is the header row: " + dataRows;
  if (row >= 1 && row < first) return u"Row " + number + u" is above the header row: " + dataRows;
  if (row < 1 || row > last) return u"The sheet has no row " + number + u": " + dataRows;
  if (!RowHasContactData(grid, row, pairs)) {
    return u"Row " + number + u" holds nothing in its paired columns: it gives no contact, and the export leaves "
                              u"it out.";
  }
  return {};
}

void TRowPreviewer::Forget() {
  FGrid = nullptr;
  FPairs.clear();
  FUuids.clear();
  FUids.reset();
}

void TRowPreviewer::Follow(const TCellGrid& grid, const TFieldPairs& pairs, const TExportSettings& settings) {
  bool same = FUids && FGrid == &grid && FHeaderRow == pairs.HeaderRow() && FUidColumn == settings.UidColumn &&
              FPairs.size() == static_cast<size_t>(pairs.Count());
  for (int32_t j = 0; same && j < pairs.Count(); ++j) same = FPairs[static_cast<size_t>(j)] == pairs[j];
  if (same) return;
  Forget();
  FGrid = &grid;
  for (int32_t j = 0; j < pairs.Count(); ++j) FPairs.push_back(pairs[j]);
  FHeaderRow = pairs.HeaderRow();
  FUidColumn = settings.UidColumn;
  // The export's UIDs, made as WriteRowContacts makes them (a UID column,
  // once the export takes one, is to be handed over here as well).
  FUids.emplace(pairs);
}

TUuid TRowPreviewer::RowUuid(const TCellGrid& grid, const TFieldPairs& pairs, int32_t row) {
  const int32_t first = pairs.FirstDataRow();
  const size_t wanted = static_cast<size_t>(row - first) + 1;
  // Each row in row order, as the export resolves them: a row without a
  // contact takes no part, a repeat of an earlier row's name is told by
  // the count of those before it.
  while (FUuids.size() < wanted) {
    const int32_t r = first + static_cast<int32_t>(FUuids.size());
    TUuid uuid{};
    if (RowHasContactData(grid, r, pairs)) uuid = FUids->Resolve(FUids->Plain(grid, r), grid, r);
    FUuids.push_back(uuid);
  }
  return FUuids[wanted - 1];
}

TRowPreview TRowPreviewer::Preview(const TCellGrid& grid, const TFieldPairs& pairs, int32_t row,
                                   const TvCardVersion* version, const TExportSettings& settings) {
  if (!RowPreviewRefusal(grid, pairs, row).empty()) {
    throw std::out_of_range("Row " + std::to_string(row) + " gives no contact to preview");
  }
  Follow(grid, pairs, settings);
  const TUuid uuid = RowUuid(grid, pairs, row);
  TRowPreview preview;
  preview.Row = row;
  TvContact contact;
  if (version != nullptr) contact.SetvCardVersion(*version);
  contact.SetUpdated(NowUtc());
  FillContactFromRow(grid, row, pairs, contact, &preview.Reports);
  ShapeAsTheExportDoes(contact, settings);
  contact.SetID(TContactUids::IdText(uuid, contact.vCardVersion()));
  TvContactEncoder encoder(TargetDialect(settings.Target));
  encoder.Append(FCard, contact, preview.Bytes);
  const std::string fnLine = FnLineOf(preview.Bytes);
  preview.FnLine = FromUtf8(fnLine);
  preview.Title = TitleOf(preview.Bytes, fnLine);
  return preview;
}

std::u16string PreviewTextForView(const std::string& bytes, int keptLines) {
  std::string shown;
  const std::string_view text(bytes);
  int folded = 0;   // continuation lines of the value so far
  int dropped = 0;  // of them left out
  const auto flush = [&] {
    if (dropped > 0) shown += " [... " + std::to_string(dropped) + " more lines of this value]\n";
    dropped = 0;
  };
  for (size_t at = 0, next = 0; at < text.size(); at = next) {
    const std::string_view line = LineAt(text, at, next);
    if (!line.empty() && IsFoldBlank(line.front())) {
      if (++folded > keptLines) {
        ++dropped;
        continue;
      }
    } else {
      flush();
      folded = 0;
    }
    shown += line;
    shown += '\n';
  }
  flush();
  return FromUtf8(shown);
}

}  // namespace tabulon
