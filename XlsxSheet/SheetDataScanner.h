// TSheetDataScanner: the rows of a worksheet's sheetData read straight
// from the bytes where they take the shapes writers give them, and
// everything else handed to the XML parser.
//
// A large sheet is a million <row>s of <c>s holding a <v>, and a general
// parser spends most of the sheet's time on them: tokenising, resolving
// each prefix, building attribute lists. This scanner knows only that
// shape: rows of cells holding v, f and is/t, ASCII names with the row's
// own prefix, attributes in quotes, text in UTF-8 with the five predefined
// entities and character references. It reads a whole row before it
// reports any of it, and reports it to the same handler, in the same
// events, as the parser would. Anything else (a comment, CDATA, a
// processing instruction, another element, a namespace declaration, a
// carriage return, an entity it does not know, bytes that are not UTF-8,
// anything malformed) sends the row to the parser, which reads on until
// the reader stands between rows again; so well-formedness errors are
// found and worded by the parser, at the line it would name (the scanner
// passes on the line breaks it read).
//
// The handler must take whitespace between elements outside v, f and t as
// nothing: the scanner does not report it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Package/XmlStream.h"

namespace tabulon::xlsx {

class TSheetDataScanner {
 public:
  // `handler` is the one `stream` reports to; `betweenRows` says whether
  // the reader stands in sheetData between two rows.
  TSheetDataScanner(TXmlStream& stream, TXmlHandler& handler, std::function<bool()> betweenRows);

  // The next bytes of the part, then Finish once they are all fed.
  void Feed(std::string_view chunk);
  void Finish();

  // Rows read by the scanner rather than the parser.
  uint64_t ScannedRows() const { return FScannedRows; }

 private:
  enum class EStep : uint8_t { Done, More, Other };
  // A piece of text: in the fed bytes, or decoded into FDecoded.
  struct TSpan {
    const char* Raw = nullptr;  // null when decoded
    size_t Offset = 0;
    size_t Size = 0;
  };
  struct TAttr {
    TXmlName Name;
    TSpan Value;
  };
  enum class EEvent : uint8_t { Start, End, Text };
  struct TEvent {
    EEvent Kind;
    std::string_view Local;
    uint32_t FirstAttr = 0;
    uint32_t AttrCount = 0;
    TSpan Text;
  };

  // Hands everything held and not yet passed on to the parser.
  size_t Process(std::string_view data);
  size_t ParserPart(std::string_view data, size_t at);
  void ToParser(std::string_view bytes);
  bool MayScan();

  // The scanner proper, over FData from FAt.
  EStep Row();
  EStep Element(std::string_view parent);
  EStep Name(std::string_view& prefix, std::string_view& local);
  EStep Attributes(uint32_t& first, bool& empty);
  EStep Characters(char end, TSpan& span);
  EStep ValueByte(unsigned char c);
  EStep TextByte(unsigned char c);
  EStep Escaped(unsigned char c, bool& references);
  EStep Reference(size_t& at);
  EStep Utf8Character(size_t& at);
  EStep EndTag(std::string_view local);
  EStep SkipSpace();
  bool SamePrefix(std::string_view prefix);
  void Report();
  TSpan Decoded(const TSpan& raw);
  std::string_view View(const TSpan& span) const;

  TXmlStream& FStream;
  TXmlHandler& FHandler;
  std::function<bool()> FBetweenRows;
  std::string FHeld;
  size_t FRetryAt = 0;  // FHeld is read again once it holds this many bytes
  bool FScanning = false;
  bool FEntered = false;  // the reader has stood between rows once
  uint64_t FLines = 0;    // line breaks scanned, not yet passed on
  uint64_t FScannedRows = 0;
  // The prefix of the rows and its URI, found at the first row scanned
  // since the scanner took over (no declaration can change it while the
  // scanner reads).
  std::string FPrefix;
  std::string_view FUri;
  bool FResolved = false;
  // The same for the last prefix of an attribute.
  std::string FAttrPrefix;
  std::string_view FAttrUri;
  bool FAttrPrefixResolved = false;

  // The row being scanned.
  std::string_view FData;
  size_t FAt = 0;
  uint64_t FRowLines = 0;
  std::vector<TEvent> FEvents;
  std::vector<TAttr> FAttrs;
  std::string FDecoded;
  std::vector<TXmlAttribute> FReported;
};

}  // namespace tabulon::xlsx
