#include "TextSheet/DelimitedTextReader.h"

#include <algorithm>
#include <utility>

#include "TextSheet/ContentKind.h"
#include "TextSheet/DelimiterGuess.h"
#include "TextSheet/TextSheetError.h"
#include "platform/FileSource.h"
#include "platform/MemorySource.h"
#include "platform/Printf.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

constexpr size_t kBlockBytes = 64 * 1024;
constexpr size_t kUtf8SampleBytes = 64 * 1024;
constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

struct TBom {
  size_t Length = 0;
  EEncodingKind Kind = EEncodingKind::Utf8;
};

TBom ByteOrderMark(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) return {3, EEncodingKind::Utf8};
  if (head.starts_with("\xFF\xFE")) return {2, EEncodingKind::Utf16Le};
  if (head.starts_with("\xFE\xFF")) return {2, EEncodingKind::Utf16Be};
  return {};
}

bool IsUtf16(EEncodingKind kind) {
  return kind == EEncodingKind::Utf16Le || kind == EEncodingKind::Utf16Be;
}

TEncoding OwnEncoding(EEncodingKind kind) {
  switch (kind) {
    case EEncodingKind::Utf16Le:
      return {kind, "UTF-16LE", {}};
    case EEncodingKind::Utf16Be:
      return {kind, "UTF-16BE", {}};
    case EEncodingKind::Windows1252:
      return {kind, "Windows-1252", {}};
    default:
      return {EEncodingKind::Utf8, "UTF-8", {}};
  }
}

bool UsableDelimiter(char16_t c) { return c != 0 && c != u'"' && c != u'\r' && c != u'\n'; }

}  // namespace

struct TDelimitedTextReader::TMark {
  int64_t CharsStart;
  uint64_t ReplacedBeforeChars;
  size_t CharPos;
  uint64_t StreamPos;
  uint64_t Nuls;
  TDelimitedTextReport Report;
};

TDelimitedTextReader::TDelimitedTextReader(const std::string& path,
                                           const TDelimitedTextOptions& options)
    : FSource(std::make_unique<TFileSource>(path)) {
  Open(options);
}

TDelimitedTextReader::TDelimitedTextReader(std::span<const uint8_t> bytes,
                                           const TDelimitedTextOptions& options)
    : FSource(std::make_unique<TMemorySource>(bytes)) {
  Open(options);
}

TDelimitedTextReader::~TDelimitedTextReader() = default;

void TDelimitedTextReader::Open(const TDelimitedTextOptions& options) {
  std::string head(kClassifyBytes, '\0');
  head.resize(FSource->Read(head.data(), head.size()));
  // UTF-16 given for a file without a byte-order mark: its NUL bytes are
  // halves of characters, so it is judged as the mark would have it judged.
  std::string judged;
  if (!options.Encoding.empty() && !ByteOrderMark(head).Length) {
    const EEncodingKind given = EncodingNamed(options.Encoding).Kind;
    if (IsUtf16(given)) judged = (given == EEncodingKind::Utf16Le ? "\xFF\xFE" : "\xFE\xFF") + head;
  }
  const std::string& classified = judged.empty() ? head : judged;
  const EContentKind kind =
      ClassifyContent({reinterpret_cast<const uint8_t*>(classified.data()), classified.size()});
  if (kind == EContentKind::CompoundDocument)
    throw ETextSheetError("This file is an .xls workbook, not delimited text.");
  if (kind != EContentKind::Text) throw ETextSheetError(RefusalMessage(kind));
  if (options.Delimiter != 0 && !UsableDelimiter(options.Delimiter))
    throw ETextSheetError("The delimiter must be one character other than a quote or a line break.");

  FDecoder = std::make_unique<TTextDecoder>(ChooseEncoding(options, head));
  FSource->Seek(FBytesStart);
  SkipSepLine();
  if (options.Delimiter != 0) {
    FDelimiter = options.Delimiter;
    FGuesses.DelimiterFrom = TDelimitedTextGuesses::EFrom::Options;
  } else if (FGuesses.DelimiterFrom != TDelimitedTextGuesses::EFrom::SepLine) {
    Peek();  // the first block, also after a sep line that filled it
    const char16_t guess =
        GuessDelimiter(std::u16string_view(FChars).substr(FCharPos), FSourceDone);
    FDelimiter = guess ? guess : u',';
    FGuesses.DelimiterFrom = guess ? TDelimitedTextGuesses::EFrom::Content
                                   : TDelimitedTextGuesses::EFrom::Default;
  }
  FGuesses.Delimiter = FDelimiter;
}

// Also sets where the text starts: after a byte-order mark of the encoding.
TEncoding TDelimitedTextReader::ChooseEncoding(const TDelimitedTextOptions& options,
                                               std::string_view head) {
  using EFrom = TDelimitedTextGuesses::EFrom;
  const TBom bom = ByteOrderMark(head);
  TEncoding encoding;
  if (!options.Encoding.empty()) {
    encoding = EncodingNamed(options.Encoding);
    // "UTF-16" given, and the mark says which byte order.
    if (IsUtf16(encoding.Kind) && bom.Length && IsUtf16(bom.Kind)) encoding = OwnEncoding(bom.Kind);
    if (bom.Length && bom.Kind == encoding.Kind) FBytesStart = static_cast<int64_t>(bom.Length);
    FGuesses.EncodingFrom = EFrom::Options;
  } else if (bom.Length) {
    encoding = OwnEncoding(bom.Kind);
    FBytesStart = static_cast<int64_t>(bom.Length);
    FGuesses.EncodingFrom = EFrom::ByteOrderMark;
  } else if (FirstNonAsciiIsUtf8(head)) {
    encoding = OwnEncoding(EEncodingKind::Utf8);
    FGuesses.EncodingFrom = EFrom::Content;
  } else {
    encoding = OwnEncoding(EEncodingKind::Windows1252);
    FGuesses.EncodingFrom = EFrom::Default;
    if (!options.LocaleCodePage.empty()) {
      try {
        const TEncoding local = EncodingNamed(options.LocaleCodePage);
        if (local.Kind != EEncodingKind::Utf8 && !IsUtf16(local.Kind)) {
          encoding = local;
          FGuesses.EncodingFrom = EFrom::Locale;
        }
      } catch (const ETextSheetError&) {
        // A locale of a code set iconv does not know: Windows-1252.
      }
    }
  }
  FGuesses.Encoding = encoding.Name;
  return encoding;
}

// Judged on the first non-ASCII bytes, wherever they are: a long file may
// hold nothing but ASCII in its first rows. Pure ASCII is UTF-8.
bool TDelimitedTextReader::FirstNonAsciiIsUtf8(std::string_view head) {
  const auto nonAscii = [](char c) { return static_cast<uint8_t>(c) >= 0x80; };
  const auto found = std::find_if(head.begin(), head.end(), nonAscii);
  if (found != head.end()) {
    const std::string_view sample = head.substr(static_cast<size_t>(found - head.begin()));
    return head.size() < kClassifyBytes ? IsValidUtf8(sample) : IsUtf8Sample(sample);
  }
  if (head.size() < kClassifyBytes) return true;
  std::string block(kBlockBytes, '\0');
  int64_t position = static_cast<int64_t>(head.size());
  FSource->Seek(position);
  for (;;) {
    const size_t got = FSource->Read(block.data(), block.size());
    if (got == 0) return true;
    const auto first = std::find_if(block.begin(), block.begin() + got, nonAscii);
    if (first != block.begin() + got) {
      position += first - block.begin();
      break;
    }
    position += static_cast<int64_t>(got);
  }
  FSource->Seek(position);
  std::string sample(kUtf8SampleBytes, '\0');
  sample.resize(FSource->Read(sample.data(), sample.size()));
  const bool atEnd = FSource->Position() >= FSource->Size();
  return atEnd ? IsValidUtf8(sample) : IsUtf8Sample(sample);
}

// Excel's "sep=;" line names the delimiter and is no row.
void TDelimitedTextReader::SkipSepLine() {
  if (Peek() < 0) return;
  const std::u16string_view rest = std::u16string_view(FChars).substr(FCharPos);
  if (rest.size() < 5) return;
  std::u16string key(rest.substr(0, 4));
  for (char16_t& c : key)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  const bool ends = rest.size() == 5 || rest[5] == u'\r' || rest[5] == u'\n';
  if (key != u"sep=" || !ends || !UsableDelimiter(rest[4])) return;
  FDelimiter = rest[4];
  FGuesses.DelimiterFrom = TDelimitedTextGuesses::EFrom::SepLine;
  for (int i = 0; i < 5; ++i) Get();
  const int c = Get();
  if (c == u'\r' && Peek() == u'\n') Get();
}

bool TDelimitedTextReader::FillChars() {
  FChars.clear();
  FCharPos = 0;
  while (FChars.empty()) {
    if (FSourceDone && FBytes.empty()) return false;
    FCharsStart = FBytesStart;
    FReplacedBeforeChars = FDecoder->Replaced();
    if (!FSourceDone) {
      const size_t have = FBytes.size();
      FBytes.resize(kBlockBytes);
      const size_t got = FSource->Read(FBytes.data() + have, kBlockBytes - have);
      FBytes.resize(have + got);
      if (got < kBlockBytes - have) FSourceDone = true;
    }
    const size_t used = FDecoder->Decode(FBytes, FSourceDone, FChars);
    FBytes.erase(0, used);
    FBytesStart += static_cast<int64_t>(used);
  }
  return true;
}

int TDelimitedTextReader::Peek() {
  if (FCharPos == FChars.size() && !FillChars()) return -1;
  return FChars[FCharPos];
}

int TDelimitedTextReader::Get() {
  int c = Peek();
  if (c < 0) return c;
  ++FCharPos;
  ++FStreamPos;
  if (c == 0) {  // NUL is no text: counted with the undecodable bytes
    ++FNuls;
    c = kReplacement;
  }
  return c;
}

TDelimitedTextReader::TMark TDelimitedTextReader::Mark() const {
  return {FCharsStart, FReplacedBeforeChars, FCharPos, FStreamPos, FNuls, FReport};
}

// Reads the block the mark is in again, from the source: the mark may lie
// many blocks back.
void TDelimitedTextReader::Rewind(const TMark& mark) {
  FSource->Seek(mark.CharsStart);
  FBytes.clear();
  FBytesStart = mark.CharsStart;
  FSourceDone = false;
  FDecoder->Reset(mark.ReplacedBeforeChars);
  FillChars();
  FCharPos = mark.CharPos;
  FStreamPos = mark.StreamPos;
  FNuls = mark.Nuls;
  FReport = mark.Report;
}

void TDelimitedTextReader::Append(char16_t c) {
  if (FCellEnds.size() >= kMaxTextColumns) {
    if (!FColumnsCut) ++FReport.RowsWithColumnsCut;
    FColumnsCut = true;
    return;
  }
  if (FCellLength < kMaxTextCellChars) {
    FText.push_back(c);
    ++FCellLength;
  } else if (!FCellCut) {
    FCellCut = true;
    ++FReport.TruncatedCells;
  }
}

// Takes the characters up to the next `stop`, `alsoStop`, CR or NUL into the
// cell, as far as the block goes: the bulk of a cell in one step.
void TDelimitedTextReader::TakeRun(char16_t stop, char16_t alsoStop) {
  const char16_t* begin = FChars.data() + FCharPos;
  const char16_t* end = FChars.data() + FChars.size();
  const char16_t* p = begin;
  while (p != end && *p != stop && *p != alsoStop && *p != u'\r' && *p != 0) ++p;
  const size_t length = static_cast<size_t>(p - begin);
  if (length == 0) return;
  FCharPos += length;
  FStreamPos += length;
  if (FCellEnds.size() >= kMaxTextColumns) {
    if (!FColumnsCut) ++FReport.RowsWithColumnsCut;
    FColumnsCut = true;
    return;
  }
  const size_t taken = std::min<size_t>(length, kMaxTextCellChars - FCellLength);
  FText.append(begin, taken);
  FCellLength += taken;
  if (taken < length && !FCellCut) {
    FCellCut = true;
    ++FReport.TruncatedCells;
  }
}

void TDelimitedTextReader::EndCell() {
  if (FCellEnds.size() >= kMaxTextColumns) return;
  // A cut between the halves of a surrogate pair leaves neither.
  if (FCellCut && !FText.empty() && IsHighSurrogate(FText.back())) FText.pop_back();
  FCellEnds.push_back(FText.size());
  FCellLength = 0;
  FCellCut = false;
}

// One record into FText and FCellEnds; false when nothing is left. A
// quoted field that reaches the end of the file makes it read the record
// again, that quote now an ordinary character. This happens once at most:
// past such a quote every quote comes doubled, and a quoted field opened
// after it closes at the end of its run of quotes.
bool TDelimitedTextReader::ReadRecord() {
  if (Peek() < 0) return false;
  const TMark mark = Mark();
  for (;;) {
    FText.clear();
    FCellEnds.clear();
    FCellLength = 0;
    FCellCut = false;
    FColumnsCut = false;
    const uint64_t unclosed = ParseRecord();
    if (unclosed == UINT64_MAX) return true;
    Rewind(mark);
    FLiteralQuoteAt = unclosed;
    FRewound = true;
    FReport.UnterminatedQuoteRow = FRowIndex + 1;
  }
}

// The stream position of a quote left open at the end of the file, or
// UINT64_MAX when the record was read.
uint64_t TDelimitedTextReader::ParseRecord() {
  int c = Peek();
  if (c == u'\r' || c == u'\n') {  // a blank line: a row without cells
    Get();
    if (c == u'\r' && Peek() == u'\n') Get();
    return UINT64_MAX;
  }
  for (;;) {
    if (Peek() == u'"' && FStreamPos != FLiteralQuoteAt) {
      const uint64_t quoteAt = FStreamPos;
      Get();
      for (;;) {
        TakeRun(u'"', u'"');
        c = Get();
        if (c < 0) {
          if (!FRewound) return quoteAt;
          EndCell();
          return UINT64_MAX;
        }
        if (c == u'"') {
          if (Peek() != u'"') break;
          Get();
        } else if (c == u'\r' && Peek() == u'\n') {
          Get();
          c = u'\n';
        }
        Append(static_cast<char16_t>(c));
      }
    }
    for (;;) {
      TakeRun(FDelimiter, u'\n');
      c = Peek();
      if (c < 0) {
        EndCell();
        return UINT64_MAX;
      }
      if (c == FDelimiter) {
        Get();
        EndCell();
        break;
      }
      if (c == u'\r' || c == u'\n') {
        Get();
        if (c == u'\r' && Peek() == u'\n') Get();
        EndCell();
        return UINT64_MAX;
      }
      Append(static_cast<char16_t>(Get()));
    }
  }
}

bool TDelimitedTextReader::AnythingLeft() {
  for (int c = Get(); c >= 0; c = Get())
    if (c != u'\r' && c != u'\n') return true;
  return false;
}

bool TDelimitedTextReader::NextRow(TTextRow& row) {
  if (FDone) return false;
  if (FRowIndex == kMaxTextRows) {
    FDone = true;
    FReport.RowsLeftOut = AnythingLeft();
  } else if (!ReadRecord()) {
    FDone = true;
  }
  FReport.ReplacedCharacters = FDecoder->Replaced() + FNuls;
  if (FDone) return false;
  FCells.clear();
  size_t start = 0;
  for (size_t end : FCellEnds) {
    FCells.emplace_back(FText.data() + start, end - start);
    start = end;
  }
  row.Index = FRowIndex++;
  row.Cells = FCells;
  return true;
}

std::vector<std::string> WarningMessages(const TDelimitedTextReport& report,
                                         const std::string& encoding) {
  std::vector<std::string> messages;
  // Each sentence in the singular for one, in the plural for more.
  const auto count = [](uint64_t n) { return Printf("%llu", static_cast<unsigned long long>(n)); };
  if (const uint64_t n = report.ReplacedCharacters)
    messages.push_back(count(n) +
                       (n == 1 ? " character of the file is not valid " : " characters of the file are not valid ") +
                       encoding +
                       (n == 1 ? " text (or is a NUL byte) and was replaced with \"\xEF\xBF\xBD\"."
                               : " text (or are NUL bytes) and were replaced with \"\xEF\xBF\xBD\"."));
  if (const uint64_t n = report.TruncatedCells)
    messages.push_back(count(n) + (n == 1 ? " cell was longer than 32,767 characters and was cut to that length."
                                          : " cells were longer than 32,767 characters and were cut to that length."));
  if (const uint64_t n = report.RowsWithColumnsCut)
    messages.push_back(count(n) + (n == 1 ? " row has" : " rows have") +
                       " more than 16,384 columns: the columns beyond the 16,384th were left out.");
  if (report.RowsLeftOut)
    messages.push_back(
        "The file has more than 1,048,576 rows: the rows beyond the 1,048,576th were left out.");
  if (report.UnterminatedQuoteRow)
    messages.push_back(Printf(
        "The quote that opens a cell in row %u is never closed: that row was read with the "
        "quote as an ordinary character.",
        report.UnterminatedQuoteRow));
  return messages;
}

}  // namespace tabulon
