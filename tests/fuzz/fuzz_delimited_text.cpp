// The delimited-text reader must take any bytes, with any options, without
// crashing or hanging, and keep to a spreadsheet's limits. The first byte
// chooses the options (an encoding given or not, a delimiter given or
// guessed, a locale code page) and whether the file is also read as the
// sheet the grid import reads; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "TextSheet/ContentKind.h"
#include "TextSheet/DelimitedTextReader.h"
#include "TextSheet/TextSheetError.h"
#include "TextSheet/TextSheetSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tabulon;
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  const std::span<const uint8_t> file(data + 1, size - 1);
  TDelimitedTextOptions options;
  static const char* const kEncodings[] = {"", "UTF-8", "UTF-16", "CP932"};
  static const char16_t kDelimiters[] = {0, u',', u';', u'\t', u'|', u' ', u'a', 0x00E9};
  options.Encoding = kEncodings[choice & 3];
  options.Delimiter = kDelimiters[(choice >> 2) & 7];
  if (choice & 0x20) options.LocaleCodePage = "CP1251";

  // UTF-16 given: a file without a byte-order mark is judged as if it had one.
  const bool utf16Given = options.Encoding == "UTF-16";
  const EContentKind kind = utf16Given ? EContentKind::Text : ClassifyContent(file);
  try {
    TDelimitedTextReader reader(file, options);
    if (kind != EContentKind::Text) std::abort();  // read what it should refuse
    TTextRow row;
    uint32_t expected = 0;
    while (reader.NextRow(row)) {
      if (row.Index != expected++ || row.Cells.size() > kMaxTextColumns) std::abort();
      for (std::u16string_view cell : row.Cells)
        if (cell.size() > kMaxTextCellChars) std::abort();
    }
    if (reader.Report().ReplacedCharacters > file.size()) std::abort();
    WarningMessages(reader.Report(), reader.Guesses().Encoding);
  } catch (const ETextSheetError&) {
    if (kind == EContentKind::Text && options.Encoding.empty()) std::abort();
    return 0;
  }
  if (choice & 0x40) {
    // The sheet: its area within the limits, every cell of it readable (a
    // bounded number of them, rows in order and then from the end).
    TTextSheetSource source(file, u"fuzz", options);
    if (source.LastRow() > static_cast<int32_t>(kMaxTextRows) ||
        source.LastColumn() > static_cast<int32_t>(kMaxTextColumns))
      std::abort();
    size_t cells = 0;
    for (int32_t row = 1; row <= source.LastRow() && cells < (1 << 16); ++row)
      for (int32_t col = 1; col <= source.LastColumn() + 1 && cells < (1 << 16); ++col, ++cells)
        if (source.Cell(row, col, false).Text.size() > kMaxTextCellChars) std::abort();
    for (int32_t row = source.LastRow() + 1; row > 0 && cells < (1 << 17); --row, ++cells)
      source.Cell(row, 1, false);
  }
  return 0;
}
