// Reads delimited text whole, for tests: the rows as UTF-8 (readable in a
// failure), the guesses and the report.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "TextSheet/DelimitedTextReader.h"
#include "platform/TextEncoding.h"

namespace tabulon::testing {

using TRows = std::vector<std::vector<std::string>>;

struct TReadResult {
  TRows Rows;
  TDelimitedTextGuesses Guesses;
  TDelimitedTextReport Report;
};

// Each helper sets one field and leaves the rest at their defaults, so a case changes only one
// option.
inline TDelimitedTextOptions EncodingOption(std::string name) {
  TDelimitedTextOptions options;
  options.Encoding = std::move(name);
  return options;
}

inline TDelimitedTextOptions LocaleOption(std::string codePage) {
  TDelimitedTextOptions options;
  options.LocaleCodePage = std::move(codePage);
  return options;
}

inline TDelimitedTextOptions DelimiterOption(char16_t delimiter) {
  TDelimitedTextOptions options;
  options.Delimiter = delimiter;
  return options;
}

// Guesses are taken before any row, and Report only after NextRow returns false, so it covers
// every row read. Row indexes must run 0, 1, 2 in order, or logic_error is thrown.
inline TReadResult ReadAll(TDelimitedTextReader& reader) {
  TReadResult result;
  result.Guesses = reader.Guesses();
  TTextRow row;
  uint32_t expected = 0;
  while (reader.NextRow(row)) {
    if (row.Index != expected++) throw std::logic_error("rows out of order");
    auto& cells = result.Rows.emplace_back();
    for (std::u16string_view cell : row.Cells) cells.push_back(ToUtf8(cell));
  }
  result.Report = reader.Report();
  return result;
}

// The bytes are viewed, not copied, so they must outlive the reader, which ends with this call.
inline TReadResult ReadAll(std::string_view bytes, const TDelimitedTextOptions& options = {}) {
  TDelimitedTextReader reader(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), options);
  return ReadAll(reader);
}

}  // namespace tabulon::testing
