// Delimited text (.csv, .tsv, .txt) read as a sheet, row after row.
//
//   TDelimitedTextOptions options;
//   options.LocaleCodePage = CodePageOfLocale(userLocaleName);  // LocaleCodePage.h
//   TDelimitedTextReader reader("contacts.csv", options);
//   // reader.Guesses(): the encoding and the delimiter it found
//   TTextRow row;
//   while (reader.NextRow(row))
//     for (size_t col = 0; col < row.Cells.size(); ++col) Use(row.Index, col, row.Cells[col]);
//   for (const std::string& warning : WarningMessages(reader.Report())) Show(warning);
//
// Every cell is text exactly as written: nothing is trimmed or converted.
// The file is read in blocks, so memory follows the largest row, not the
// file; rows, columns and cells stop at the largest a spreadsheet holds.
//
// Encoding: from the byte-order mark (UTF-8, UTF-16 LE or BE); else UTF-8
// when the first non-ASCII bytes (up to 64 KiB from the first one) are
// well-formed UTF-8; else the code page of the user's locale; else
// Windows-1252. An encoding given in the options overrides the guess.
//
// Delimiter: Excel's "sep=X" first line names it (and is not a row); else
// the one of tab, semicolon, comma and bar that splits the first records
// into the same number of fields most consistently; else a comma. A
// delimiter given in the options overrides both.
//
// Quoting as RFC 4180: a field that starts with a quote runs to the next
// lone quote, a doubled quote inside standing for one; the line breaks it
// holds are kept, CR LF as LF (an .xls cell's line break), a lone CR or LF
// as written. Text after the closing quote, up to the delimiter, is kept
// as written; a quote anywhere else is an ordinary character. Records end
// at CR LF, LF or CR.
//
// An unterminated quote: a quoted field that runs to the end of the file
// does not swallow it. Its record is read again with that quote taken as
// an ordinary character, so that its line ends the record and the lines
// after it are rows of their own; the report tells which row it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "TextSheet/TextDecoder.h"

namespace tabulon {

class TByteSource;

// The most a spreadsheet holds; the reader never goes beyond.
inline constexpr uint32_t kMaxTextRows = 1048576;
inline constexpr uint32_t kMaxTextColumns = 16384;
inline constexpr uint32_t kMaxTextCellChars = 32767;  // UTF-16 code units

struct TDelimitedTextOptions {
  std::string Encoding;        // empty: guessed; else a name EncodingNamed knows
  char16_t Delimiter = 0;      // 0: guessed; else any character but a quote, CR or LF
  std::string LocaleCodePage;  // the user's locale's code page ("CP1251"), or empty
};

struct TDelimitedTextGuesses {
  enum class EFrom { Options, ByteOrderMark, Content, Locale, Default, SepLine };
  std::string Encoding;  // "UTF-8", "UTF-16LE", "Windows-1252"...
  EFrom EncodingFrom = EFrom::Default;
  char16_t Delimiter = u',';
  EFrom DelimiterFrom = EFrom::Default;
};

// What the reader had to change or leave out so far, for warnings.
struct TDelimitedTextReport {
  uint64_t ReplacedCharacters = 0;  // undecodable bytes and NULs, now U+FFFD
  uint64_t TruncatedCells = 0;      // cut to kMaxTextCellChars
  uint64_t RowsWithColumnsCut = 0;  // fields beyond kMaxTextColumns left out
  bool RowsLeftOut = false;         // rows beyond kMaxTextRows left out
  uint32_t UnterminatedQuoteRow = 0;  // 1-based row of an unclosed quote, or 0
};

// One sentence for each thing the report holds, for the user.
std::vector<std::string> WarningMessages(const TDelimitedTextReport& report,
                                         const std::string& encoding);

struct TTextRow {
  uint32_t Index = 0;  // 0-based; a blank line is a row without cells
  // Valid until the next call of NextRow.
  std::span<const std::u16string_view> Cells;
};

class TDelimitedTextReader {
 public:
  // Opens a file. Fails with EFileError when it cannot be read, and with
  // ETextSheetError when it is not text (RefusalMessage says what it is)
  // or the options name an unknown encoding.
  explicit TDelimitedTextReader(const std::string& path, const TDelimitedTextOptions& options = {});
  // Reads bytes held in memory, which must outlive the reader.
  explicit TDelimitedTextReader(std::span<const uint8_t> bytes,
                                const TDelimitedTextOptions& options = {});
  ~TDelimitedTextReader();
  TDelimitedTextReader(const TDelimitedTextReader&) = delete;
  TDelimitedTextReader& operator=(const TDelimitedTextReader&) = delete;

  const TDelimitedTextGuesses& Guesses() const { return FGuesses; }
  // The next row, false at the end of the file (or after row kMaxTextRows).
  bool NextRow(TTextRow& row);
  const TDelimitedTextReport& Report() const { return FReport; }

 private:
  struct TMark;
  void Open(const TDelimitedTextOptions& options);
  TEncoding ChooseEncoding(const TDelimitedTextOptions& options, std::string_view head);
  bool FirstNonAsciiIsUtf8(std::string_view head);
  void SkipSepLine();
  bool FillChars();
  int Peek();
  int Get();
  bool ReadRecord();
  uint64_t ParseRecord();
  void Append(char16_t c);
  void TakeRun(char16_t stop, char16_t alsoStop);
  void EndCell();
  TMark Mark() const;
  void Rewind(const TMark& mark);
  bool AnythingLeft();

  std::unique_ptr<TByteSource> FSource;
  std::unique_ptr<TTextDecoder> FDecoder;
  TDelimitedTextGuesses FGuesses;
  TDelimitedTextReport FReport;
  char16_t FDelimiter = u',';

  std::string FBytes;         // bytes read and not yet decoded
  int64_t FBytesStart = 0;    // where FBytes starts in the source
  std::u16string FChars;      // the characters of the block read last
  int64_t FCharsStart = 0;    // where the block starts in the source
  uint64_t FReplacedBeforeChars = 0;  // the decoder's count before the block
  size_t FCharPos = 0;
  uint64_t FStreamPos = 0;    // characters taken since the first
  bool FSourceDone = false;
  uint64_t FNuls = 0;

  std::u16string FText;       // the cells of the current row, one after another
  std::vector<size_t> FCellEnds;
  std::vector<std::u16string_view> FCells;
  size_t FCellLength = 0;
  bool FCellCut = false;
  bool FColumnsCut = false;
  uint32_t FRowIndex = 0;
  bool FDone = false;
  uint64_t FLiteralQuoteAt = UINT64_MAX;  // the stream position of an unclosed quote
  bool FRewound = false;
};

}  // namespace tabulon
