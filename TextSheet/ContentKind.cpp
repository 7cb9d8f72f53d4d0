/*
 * Sorts a file by its first bytes into a kind the import reads or refuses. ClassifyFile reads up
 * to kClassifyBytes and hands them to ClassifyContent. ClassifyContent tests the compound-document
 * and ZIP signatures, then decodes the head as UTF-16 after a byte-order mark or as bytes after a
 * UTF-8 one. It calls the head Unknown unless it looks like text, and lets MarkupKind tell markup
 * from plain text. RefusalMessage turns a kind into the user's message, empty for the two kinds it
 * does not refuse.
 */
#include "TextSheet/ContentKind.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/FileSource.h"

namespace tabulon {
namespace {

constexpr uint8_t kCompoundSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint8_t kZipSignature[] = {'P', 'K', 0x03, 0x04};

// False for a head shorter than the prefix, so a truncated head matches no signature.
bool StartsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// A control character other than the blanks text is made of (tab, line
// feed, vertical tab, form feed, carriage return) and the end-of-file mark
// old DOS programs leave (SUB).
bool IsStrayControl(char16_t c) {
  return (c < 0x20 && c != u'\t' && c != u'\n' && c != 0x0B && c != 0x0C && c != u'\r' &&
          c != 0x1A) ||
         c == 0x7F;
}

// The characters of the head, as far as they are ASCII, in lower case (the
// others become '?'), and whether they look like text: no NUL and at most
// one stray control character in a hundred.
struct TAsciiView {
  std::string Lower;
  bool LooksLikeText = true;
};

template <typename Unit>
TAsciiView ViewOf(const std::vector<Unit>& units) {
  TAsciiView view;
  view.Lower.reserve(units.size());
  size_t controls = 0;
  for (Unit u : units) {
    // One NUL anywhere marks the head as binary, whatever the count of stray controls.
    if (u == 0) view.LooksLikeText = false;
    if (IsStrayControl(static_cast<char16_t>(u))) ++controls;
    // Units past ASCII become '?', which keeps Lower at one character per unit so that markers
    // match only ASCII spellings.
    char c = u < 0x80 ? static_cast<char>(u) : '?';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    view.Lower.push_back(c);
  }
  // At most one in a hundred: 200 units with 2 stray controls pass (200 is not above 200); with 3
  // they fail (300 > 200).
  if (controls * 100 > units.size()) view.LooksLikeText = false;
  return view;
}

TAsciiView ViewOfBytes(std::span<const uint8_t> bytes) {
  // The UTF-8 mark is dropped so that markup right after it still counts as the start of the text.
  size_t skip = StartsWith(bytes, std::array<uint8_t, 3>{0xEF, 0xBB, 0xBF}) ? 3 : 0;
  return ViewOf(std::vector<uint8_t>(bytes.begin() + skip, bytes.end()));
}

// UTF-16 text after its byte-order mark; an odd last byte is left out.
TAsciiView ViewOfUtf16(std::span<const uint8_t> bytes, bool bigEndian) {
  std::vector<char16_t> units;
  // Starts at byte 2, past the mark; with 7 bytes, pairs 2–3 and 4–5 are read and byte 6 is left
  // out.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    units.push_back(bigEndian ? static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1])
                              : static_cast<char16_t>(bytes[i + 1] << 8 | bytes[i]));
  return ViewOf(units);
}

EContentKind MarkupKind(std::string_view lower) {
  // A head of nothing but blanks is Text.
  const size_t start = lower.find_first_not_of(" \t\r\n\f\v");
  if (start == std::string_view::npos) return EContentKind::Text;
  const std::string_view text = lower.substr(start);
  const auto has = [&](std::string_view what) { return text.find(what) != std::string_view::npos; };
  if (text.starts_with("<html") || text.starts_with("<!doctype html") ||
      text.starts_with("<table"))
    return EContentKind::Html;
  if (text.starts_with("begin:vcard")) return EContentKind::VCard;
  // Documents whose first bytes happen to be text: a PDF, an RTF document.
  if (text.starts_with("%pdf-") || text.starts_with("{\\rtf")) return EContentKind::Unknown;
  if (text.starts_with("<?xml") || text.starts_with("<office:document")) {
    // Markers are searched only within the head, so one lying past kClassifyBytes leaves the file
    // Unknown.
    if (has("urn:schemas-microsoft-com:office:spreadsheet") || has("<workbook") ||
        has(":workbook"))
      return EContentKind::Excel2003Xml;
    if (has("<office:document") && has("application/vnd.oasis.opendocument.spreadsheet"))
      return EContentKind::FlatOpenDocument;
    if (has("<html") || has("<!doctype html")) return EContentKind::Html;
    return EContentKind::Unknown;
  }
  return EContentKind::Text;
}

}  // namespace

EContentKind ClassifyContent(std::span<const uint8_t> head) {
  // Bytes past kClassifyBytes are ignored, so every head is judged on the same span.
  head = head.first(std::min(head.size(), kClassifyBytes));
  if (StartsWith(head, kCompoundSignature)) return EContentKind::CompoundDocument;
  // Only the local-header signature is Zip; an empty archive's PK\5\6 falls through to the text
  // tests.
  if (StartsWith(head, kZipSignature)) return EContentKind::Zip;
  TAsciiView view;
  // FF FE is little-endian UTF-16, FE FF big-endian; without either, the head is read as single
  // bytes.
  if (StartsWith(head, std::array<uint8_t, 2>{0xFF, 0xFE}))
    view = ViewOfUtf16(head, false);
  else if (StartsWith(head, std::array<uint8_t, 2>{0xFE, 0xFF}))
    view = ViewOfUtf16(head, true);
  else
    view = ViewOfBytes(head);
  if (!view.LooksLikeText) return EContentKind::Unknown;
  return MarkupKind(view.Lower);
}

EContentKind ClassifyFile(const std::string& path) {
  TFileSource source(path);
  std::vector<uint8_t> head(kClassifyBytes);
  // The head is cut to the count Read returns, so a short file is judged on its own bytes alone.
  head.resize(source.Read(head.data(), head.size()));
  return ClassifyContent(head);
}

std::string RefusalMessage(EContentKind kind) {
  switch (kind) {
    case EContentKind::CompoundDocument:
    case EContentKind::Text:
      return {};
    case EContentKind::Zip:
      return "This file is a ZIP archive that holds no workbook this program reads (.xlsx, .xlsm, .ods). "
             "Save it as .xlsx, .xls or .csv text and open that.";
    case EContentKind::Html:
      return "This file is a web page (HTML), not a spreadsheet, whatever its name says. "
             "Open it in a spreadsheet program and save it as an .xls workbook or as .csv text.";
    case EContentKind::Excel2003Xml:
      return "This file is an Excel 2003 XML spreadsheet, which this program does not read. "
             "Save it as an .xls workbook or as .csv text and open that.";
    case EContentKind::FlatOpenDocument:
      return "This file is a flat OpenDocument spreadsheet (.fods), which this program does not "
             "read. Save it as an .xls workbook or as .csv text and open that.";
    case EContentKind::VCard:
      return "This file is already a vCard address book, not a spreadsheet of contacts.";
    // Unknown falls through to the generic refusal below.
    case EContentKind::Unknown:
      break;
  }
  return "This file is not a spreadsheet this program reads: it is neither a workbook "
         "(.xls, .xlsx, .xlsm) nor delimited text (.csv, .tsv, .txt).";
}

}  // namespace tabulon
