/*
 * Reads, writes and applies the pairs file. ParseSavedPairing checks the text in stages: size,
 * then nesting depth, then JSON syntax and format, then each pair against the catalogue, then the
 * pairs against each other. SavedPairingText writes a pairing back with its keys in a fixed order,
 * and LoadSavedPairing and SaveSavedPairing wrap both ends with file access. PairingOf turns the
 * window's pairs into a saved pairing, taking header texts from the grid's header row.
 * MatchSavedPairing and SheetFitsPairing go the other way, looking headers up in a THeaderIndex
 * built once per grid and header row. Every refusal is a std::runtime_error whose message is
 * written for the user.
 */
#include "app/SavedPairs.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/BatchConversion.h"
#include "app/ComboItems.h"
#include "app/FieldPairs.h"
#include "app/HeaderNames.h"
#include "SheetSource/SheetSource.h"
#include "platform/TextEncoding.h"
#include "vcard/AtomicFile.h"

namespace tabulon {
namespace {

using nlohmann::json;

// The one shape the format has is two levels deep (an object of pairs in
// an array in an object); anything much deeper is not a pairing, and is
// refused before the parser walks it.
constexpr int kMaxDepth = 8;
// A version's position here is its VersionItem: parsing turns the text into an index, and writing
// indexes back, so the order must stay 2.1, 3.0, 4.0.
constexpr const char* kVersions[] = {"2.1", "3.0", "4.0"};

// The digits and sign are ASCII, so widening each char is enough: -12 gives u"-12".
std::u16string Decimal(int64_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// Every refusal is a std::runtime_error, which is what LoadSavedPairing catches to put the file's
// name in front of the message.
[[noreturn]] void Refuse(const std::string& what) { throw std::runtime_error(what); }

// Counts from one, as the user does: index 0 gives "pair 1".
std::string PairPlace(size_t index) { return "pair " + std::to_string(index + 1); }

// Whether the text nests arrays and objects deeper than kMaxDepth, strings
// skipped.
bool TooDeep(std::string_view text) {
  // Inside a string, a backslash skips the next character, so an escaped quote does not end the
  // string and brackets in texts are never counted. The format's own shape reaches a depth of 3;
  // nine unquoted '[' in a row return true. Stray closers push the depth below zero and are left
  // for the parser to refuse.
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// The parser's message without its own prefix ("[json.exception...] ").
std::string ParseMessage(const std::exception& e) {
  // Only a message that starts with '[' loses its prefix, up to the first "] ":
  // "[json.exception.parse_error.101] parse error ..." becomes "parse error ...".
  std::string what = e.what();
  const size_t end = what.find("] ");
  if (!what.empty() && what.front() == '[' && end != std::string::npos) what.erase(0, end + 2);
  return what;
}

// A whole number in [low, high], else a message naming `what`.
int32_t Whole(const json& value, const std::string& what, int64_t low, int64_t high) {
  if (!value.is_number_integer()) Refuse(what + " is not a whole number");
  // An unsigned value too big for int64 is clamped rather than wrapped negative, so 2^64-1 is
  // refused as a huge number, not as a negative one. The final cast keeps the value intact only
  // because every caller's `high` fits in an int32.
  const int64_t n = value.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(value.get<uint64_t>(), std::numeric_limits<int64_t>::max()))
                                               : value.get<int64_t>();
  if (n < low || n > high) {
    Refuse(what + " is " + std::to_string(n) + ", not between " + std::to_string(low) + " and " +
           std::to_string(high));
  }
  return static_cast<int32_t>(n);
}

std::u16string Text(const json& value, const std::string& what) {
  if (!value.is_string()) Refuse(what + " is not a text");
  return FromUtf8(value.get_ref<const std::string&>());
}

// The no-break space counts as blank, since header cells copied from elsewhere often carry one.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\r' || c == u'\n'; }

// Returns a view into the argument, so the caller's text must outlive it; where a key must last,
// callers copy it into a std::u16string.
std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A field may be named by "id", by "field", or by both; when both are given they must resolve to
// the same catalogue entry, compared by pointer. A null "column", "header", "typeColumn" or
// "typeHeader" counts as absent. {"id": "work_phone", "header": "Business Phone"} gives Column 0
// and a header, which is enough.
TSavedPair ParsePair(const json& item, size_t index) {
  const std::string place = PairPlace(index);
  if (!item.is_object()) Refuse(place + " is not an object");
  TSavedPair pair;
  const TCatalogueField* byId = nullptr;
  const TCatalogueField* byLabel = nullptr;
  if (const auto it = item.find("id"); it != item.end()) {
    if (!it->is_string()) Refuse(place + ": \"id\" is not a text");
    byId = FindFieldById(it->get_ref<const std::string&>());
    if (!byId) Refuse(place + ": no field has the id \"" + it->get_ref<const std::string&>() + "\"");
  }
  if (const auto it = item.find("field"); it != item.end()) {
    const std::u16string label = Text(*it, place + ": \"field\"");
    byLabel = FindFieldByLabel(label);
    if (!byLabel) Refuse(place + ": no field is called \"" + ToUtf8(label) + "\"");
  }
  if (!byId && !byLabel) Refuse(place + " names no field (\"id\" or \"field\")");
  if (byId && byLabel && byId != byLabel) {
    Refuse(place + ": the id \"" + std::string(byId->Id) + "\" and the field \"" + ToUtf8(byLabel->Label) +
           "\" are two fields");
  }
  pair.Field = byId ? byId : byLabel;
  if (const auto it = item.find("column"); it != item.end() && !it->is_null())
    pair.Column = Whole(*it, place + ": \"column\"", 1, kMaxSheetColumns);
  if (const auto it = item.find("header"); it != item.end() && !it->is_null())
    pair.Header = Text(*it, place + ": \"header\"");
  // A header of blanks only counts as no header, so a pair needs either a column number or some
  // visible header text.
  if (pair.Column == 0 && Trimmed(pair.Header).empty())
    Refuse(place + " names no column (\"header\" or \"column\")");
  if (const auto it = item.find("typeColumn"); it != item.end() && !it->is_null())
    pair.TypeColumn = Whole(*it, place + ": \"typeColumn\"", 1, kMaxSheetColumns);
  if (const auto it = item.find("typeHeader"); it != item.end() && !it->is_null())
    pair.TypeHeader = Text(*it, place + ": \"typeHeader\"");
  return pair;
}

// Two pairs the window could never have made: one value filled twice, or
// one column named twice. Looked up by value and by column, so that a file
// of thousands of pairs costs no more than reading it.
void CheckPairsApart(const std::vector<TSavedPair>& pairs) {
  // Slots are checked only for single-valued fields, so multi-valued fields may appear several
  // times. Both maps hold views into `pairs`, which is not changed while they are in use.
  std::map<std::string_view, size_t> bySlot;
  std::map<std::pair<int32_t, std::u16string_view>, size_t> byColumn;
  for (size_t j = 0; j < pairs.size(); ++j) {
    const TCatalogueField& b = *pairs[j].Field;
    if (b.SingleValued()) {
      const auto [at, fresh] = bySlot.emplace(b.Slot, j);
      if (!fresh) {
        const size_t i = at->second;
        const TCatalogueField& a = *pairs[i].Field;
        // The wording depends on the case: one field paired twice, or two fields that fill the
        // same value.
        Refuse("pairs " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
               (&a == &b ? " both pair " + ToUtf8(a.Label)
                         : " fill one value (" + ToUtf8(a.Label) + ", " + ToUtf8(b.Label) + ")") +
               ", which takes one column");
      }
    }
    // The key joins the number and the trimmed header, so two pairs clash only when both agree:
    // column 3 "Phone" and column 3 " Phone " clash; column 3 "Phone" and column 3 "Fax" do not.
    const auto [at, fresh] = byColumn.emplace(std::make_pair(pairs[j].Column, Trimmed(pairs[j].Header)), j);
    if (!fresh) {
      Refuse("pairs " + std::to_string(at->second + 1) + " and " + std::to_string(j + 1) +
             " name the same column");
    }
  }
}

// Column 3 with header Phone gives: column 3 "Phone", with the header passed through
// EscapedItemText.
std::u16string ColumnText(int32_t column, std::u16string_view header) {
  return u"column " + Decimal(column) + u" \"" + EscapedItemText(header) + u"\"";
}

// The headed columns of a header row, by their trimmed text and by their
// folded key, made once for all the pairs of a pairing.
class THeaderIndex {
 public:
  // A header row outside the grid leaves both maps empty, so every lookup finds nothing. Columns
  // run from 1 while below ColCount(), the bound the other checks here use. Because the columns
  // are visited in order, each list is ascending, and a header that several columns carry lists
  // all of them.
  THeaderIndex(const TCellGrid& grid, int32_t headerRow) {
    if (headerRow < 1 || headerRow >= grid.RowCount()) return;
    for (int32_t c = 1; c < grid.ColCount(); ++c) {
      const std::u16string_view header = Trimmed(grid.Cells(c, headerRow));
      if (header.empty()) continue;
      FByText[std::u16string(header)].push_back(c);
      const std::u16string key = HeaderKey(header, true);
      if (!key.empty()) FByKey[key].push_back(c);
    }
  }
  // The columns whose header is `header` as it is (blanks around it
  // aside), else folded.
  std::vector<int32_t> Columns(std::u16string_view header) const {
    // An exact match on the trimmed text wins; the folded key is tried only when no column has
    // that text. An empty key matches nothing.
    const auto text = FByText.find(std::u16string(Trimmed(header)));
    if (text != FByText.end()) return text->second;
    const std::u16string key = HeaderKey(header, true);
    const auto folded = key.empty() ? FByKey.end() : FByKey.find(key);
    return folded == FByKey.end() ? std::vector<int32_t>() : folded->second;
  }
  // Matches the exact trimmed text only, never the folded key.
  bool HasText(std::u16string_view header) const { return FByText.count(std::u16string(Trimmed(header))) != 0; }

 private:
  std::map<std::u16string, std::vector<int32_t>> FByText;
  std::map<std::u16string, std::vector<int32_t>> FByKey;
};

// The column a saved pair's type column is now: by its header first, as
// the pair's own column is found, else by its number when it was saved
// without a header. 0 when none was saved, or with the reason in `why`
// when it is not found.
int32_t FindTypeColumn(const TSavedPair& pair, const TCellGrid& grid, const THeaderIndex& headers,
                       int32_t headerRow, std::u16string& why) {
  // Looked up by header: one match wins, and among several the saved number breaks the tie. By
  // number: the column must lie inside the grid and the header row must exist, but unlike a pair's
  // own column its header may be blank.
  if (!Trimmed(pair.TypeHeader).empty()) {
    const std::vector<int32_t> columns = headers.Columns(pair.TypeHeader);
    if (columns.size() == 1) return columns[0];
    if (std::find(columns.begin(), columns.end(), pair.TypeColumn) != columns.end()) return pair.TypeColumn;
    why = columns.empty() ? u"no column has the header \"" + EscapedItemText(pair.TypeHeader) + u"\" now"
                          : Decimal(static_cast<int64_t>(columns.size())) + u" columns have the header \"" +
                                EscapedItemText(pair.TypeHeader) + u"\"";
    return 0;
  }
  if (pair.TypeColumn == 0) return 0;
  if (pair.TypeColumn >= grid.ColCount() || headerRow < 1 || headerRow >= grid.RowCount()) {
    why = u"the sheet has no column " + Decimal(pair.TypeColumn);
    return 0;
  }
  return pair.TypeColumn;
}

}  // namespace

// The size is checked first, so neither the depth scan nor the parser ever sees more than the
// limit, and the depth is checked before parsing. A missing "version", "headerRow" or "dateOrder"
// keeps TSavedPairing's default: 3.0, row 1, None.
TSavedPairing ParseSavedPairing(std::string_view text) {
  if (text.size() > kSavedPairingMaxBytes) {
    Refuse("it is larger than " + std::to_string(kSavedPairingMaxBytes / 1024) + " KB");
  }
  if (TooDeep(text)) Refuse("it is not a pairing: its lists nest too deep");
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {
    Refuse("it is not JSON: " + ParseMessage(e));
  }
  if (!root.is_object()) Refuse("it is not a pairing: no object at its top");
  const auto format = root.find("format");
  if (format == root.end()) Refuse("it is not a pairing: it has no \"format\"");
  // "format" must be an integer equal to kSavedPairingFormat; dump() quotes any other value as the
  // file gives it.
  if (!format->is_number_integer() || format->get<int64_t>() != kSavedPairingFormat) {
    Refuse("its format " + format->dump() + " is not one this program reads (it reads format " +
           std::to_string(kSavedPairingFormat) + ")");
  }
  TSavedPairing pairing;
  if (const auto it = root.find("version"); it != root.end()) {
    // A value that is not a text is compared by its JSON text, so 4 becomes "4" and is refused.
    const std::string version = it->is_string() ? it->get<std::string>() : it->dump();
    const auto known = std::find(std::begin(kVersions), std::end(kVersions), version);
    if (known == std::end(kVersions)) Refuse("its vCard version \"" + version + "\" is not 2.1, 3.0 or 4.0");
    pairing.VersionItem = static_cast<int>(known - std::begin(kVersions));
  }
  if (const auto it = root.find("headerRow"); it != root.end())
    pairing.HeaderRow = Whole(*it, "its \"headerRow\"", 1, kMaxSheetRows);
  if (const auto it = root.find("dateOrder"); it != root.end()) {
    const std::optional<TDateOrder> order = it->is_string() ? DateOrderOfName(it->get<std::string>()) : std::nullopt;
    if (!order) Refuse("its \"dateOrder\" " + it->dump() + " is not \"DMY\", \"MDY\" or \"YMD\"");
    pairing.DateOrder = *order;
  }
  const auto pairs = root.find("pairs");
  if (pairs == root.end() || !pairs->is_array()) Refuse("it is not a pairing: it has no list of \"pairs\"");
  // The pair count is capped before any pair is parsed.
  if (pairs->size() > static_cast<size_t>(kMaxSheetColumns)) {
    Refuse("it has " + std::to_string(pairs->size()) + " pairs, more than the " +
           std::to_string(kMaxSheetColumns) + " columns a sheet may have");
  }
  // Pairs are parsed in order and the first bad one stops the load with its own place; pairs are
  // compared with each other only once all have parsed.
  for (size_t i = 0; i < pairs->size(); ++i) pairing.Pairs.push_back(ParsePair((*pairs)[i], i));
  CheckPairsApart(pairing.Pairs);
  return pairing;
}

namespace {

// The "dateOrder" member, after a comma; nothing when the order is not known.
std::string DateOrderText(TDateOrder order) {
  // An unknown order writes nothing, so reading the text back leaves DateOrder at None.
  switch (order) {
    case TDateOrder::DMY: return ", \"dateOrder\": \"DMY\"";
    case TDateOrder::MDY: return ", \"dateOrder\": \"MDY\"";
    case TDateOrder::YMD: return ", \"dateOrder\": \"YMD\"";
    case TDateOrder::None: break;
  }
  return {};
}

}  // namespace

std::string SavedPairingText(const TSavedPairing& pairing) {
  // A VersionItem outside 0 to 2 is written as "3.0", item 1.
  const int item = pairing.VersionItem >= 0 && pairing.VersionItem < 3 ? pairing.VersionItem : 1;
  // The top members are written by hand, so they appear in the order format, version, headerRow,
  // dateOrder, pairs.
  std::string out = "{\"format\": " + std::to_string(kSavedPairingFormat) + ", \"version\": \"" +
                    kVersions[item] + "\", \"headerRow\": " + std::to_string(pairing.HeaderRow) +
                    DateOrderText(pairing.DateOrder) + ", \"pairs\": [";
  for (size_t i = 0; i < pairing.Pairs.size(); ++i) {
    const TSavedPair& pair = pairing.Pairs[i];
    json line = json::object();
    line["id"] = std::string(pair.Field->Id);
    line["field"] = ToUtf8(pair.Field->Label);
    // "column" is written only when positive, but "header" is always written, even empty; reading
    // treats an empty header as none, so a pair with a number and no header reads back the same.
    if (pair.Column > 0) line["column"] = pair.Column;
    line["header"] = ToUtf8(pair.Header);
    if (pair.TypeColumn > 0) line["typeColumn"] = pair.TypeColumn;
    if (!pair.TypeHeader.empty()) line["typeHeader"] = ToUtf8(pair.TypeHeader);
    // Keys in the order the format shows them, not nlohmann's sorted one.
    std::string object = "{";
    for (const char* key : {"id", "field", "column", "header", "typeColumn", "typeHeader"}) {
      if (!line.contains(key)) continue;
      if (object.size() > 1) object += ", ";
      // Invalid UTF-8 in a text is replaced instead of throwing, and ensure_ascii false keeps
      // non-ASCII characters as they are rather than escaping them.
      object += json(key).dump() + ": " + line[key].dump(-1, ' ', false, json::error_handler_t::replace);
    }
    // Each pair gets its own line, indented by two spaces.
    out += (i ? ",\n  " : "\n  ") + object + "}";
  }
  out += pairing.Pairs.empty() ? "]}\n" : "\n]}\n";
  return out;
}

// Up to one byte more than the limit is read, so an oversized file reaches ParseSavedPairing as
// too large rather than cut short and misread. The error_code overload keeps is_directory from
// throwing; if the check fails, opening the file reports the problem.
TSavedPairing LoadSavedPairing(const std::string& fileName) {
  const std::string name = "The pairs file \"" + fileName + "\"";
  std::error_code error;
  if (std::filesystem::is_directory(fileName, error)) Refuse(name + " is a folder.");
  std::ifstream in(fileName, std::ios::binary);
  if (!in) Refuse(name + " could not be opened.");
  std::string bytes(kSavedPairingMaxBytes + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) Refuse(name + " could not be read.");
  // Reaching the end of the file sets fail but not bad, so a short file is kept at the length that
  // was actually read.
  bytes.resize(static_cast<size_t>(in.gcount()));
  try {
    return ParseSavedPairing(bytes);
  } catch (const std::runtime_error& e) {
    Refuse(name + " was not loaded: " + e.what() + ".");
  }
}

void SaveSavedPairing(const std::string& fileName, const TSavedPairing& pairing) {
  SaveFileAtomically(fileName, SavedPairingText(pairing));
}

// Free entries are skipped, as are labels not in the catalogue and columns that do not give a
// number of at least 1. A column or header row outside the grid leaves the header empty, so that
// pair is saved by its number only. Header texts are saved untrimmed; blanks are trimmed when
// matching.
TSavedPairing PairingOf(const TFieldPairs& pairs, const TCellGrid& grid, int versionItem) {
  TSavedPairing pairing;
  pairing.VersionItem = versionItem;
  pairing.HeaderRow = pairs.HeaderRow();
  pairing.DateOrder = pairs.DateOrder();
  for (int32_t i = 0; i < pairs.Count(); ++i) {
    const TFieldPair& entry = pairs[i];
    const TCatalogueField* field = entry.Free() ? nullptr : FindFieldByLabel(entry.Field);
    const int32_t column = ColumnNumber(entry.Column);
    if (!field || column < 1) continue;
    const std::u16string_view header =
        column < grid.ColCount() && pairs.HeaderRow() < grid.RowCount() ? grid.Cells(column, pairs.HeaderRow())
                                                                        : std::u16string_view();
    TSavedPair pair;
    pair.Field = field;
    pair.Column = column;
    pair.Header = std::u16string(header);
    const int32_t typeColumn = entry.TypeColumn.empty() ? 0 : ColumnNumber(entry.TypeColumn);
    if (typeColumn >= 1) {
      pair.TypeColumn = typeColumn;
      if (typeColumn < grid.ColCount() && pairs.HeaderRow() < grid.RowCount())
        pair.TypeHeader = std::u16string(grid.Cells(typeColumn, pairs.HeaderRow()));
    }
    pairing.Pairs.push_back(std::move(pair));
  }
  return pairing;
}

// Each pair is resolved on its own, in order. By header: one match wins, several need the saved
// number among them, and none leaves the pair. Without a header, the numbered column must exist
// and carry a non-blank header in the row. A column already taken by an earlier pair leaves the
// later pair out, and `used` records this.
TPairingMatch MatchSavedPairing(const TSavedPairing& pairing, const TCellGrid& grid, int32_t headerRow) {
  TPairingMatch out;
  std::set<int32_t> used;
  const bool rowThere = headerRow >= 1 && headerRow < grid.RowCount();
  const THeaderIndex headers(grid, headerRow);
  for (const TSavedPair& pair : pairing.Pairs) {
    const std::u16string left = u"Left " + std::u16string(pair.Field->Label) + u": ";
    int32_t column = -1;
    if (!Trimmed(pair.Header).empty()) {
      const std::vector<int32_t> columns = headers.Columns(pair.Header);
      if (columns.size() == 1) {
        column = columns[0];
      } else if (columns.empty()) {
        out.Lines.push_back(left + u"no column has the header \"" + EscapedItemText(pair.Header) + u"\" now");
        continue;
      } else if (std::find(columns.begin(), columns.end(), pair.Column) != columns.end()) {
        column = pair.Column;
      } else {
        out.Lines.push_back(left + Decimal(static_cast<int64_t>(columns.size())) +
                            u" columns have the header \"" + EscapedItemText(pair.Header) + u"\"");
        continue;
      }
    } else if (pair.Column >= grid.ColCount()) {
      out.Lines.push_back(left + u"the sheet has no column " + Decimal(pair.Column));
      continue;
    } else if (!rowThere || Trimmed(grid.Cells(pair.Column, headerRow)).empty()) {
      out.Lines.push_back(left + u"column " + Decimal(pair.Column) + u" has no header");
      continue;
    } else {
      column = pair.Column;
    }
    if (!used.insert(column).second) {
      out.Lines.push_back(left + ColumnText(column, grid.Cells(column, headerRow)) + u" is paired already");
      continue;
    }
    std::u16string why;
    int32_t typeColumn = FindTypeColumn(pair, grid, headers, headerRow, why);
    // A type column that is the pair's own column is dropped, with a reason, but the pair itself
    // is still made.
    if (typeColumn == column) {
      typeColumn = 0;
      why = u"it is the pair's own column";
    }
    if (!why.empty())
      out.Lines.push_back(u"Left the type column of " + std::u16string(pair.Field->Label) + u": " + why);
    out.Pairs.push_back({column, pair.Field, typeColumn});
  }
  return out;
}

// Uses the pairing's own header row, not the window's. Matching is by exact trimmed text only;
// pairs saved without a header are ignored, and a pairing with no headers at all never fits.
bool SheetFitsPairing(const TSavedPairing& pairing, const TCellGrid& grid) {
  const int32_t row = pairing.HeaderRow;
  if (row < 1 || row >= grid.RowCount()) return false;
  const THeaderIndex headers(grid, row);
  bool anyHeader = false;
  for (const TSavedPair& pair : pairing.Pairs) {
    if (Trimmed(pair.Header).empty()) continue;
    anyHeader = true;
    if (!headers.HasText(pair.Header)) return false;
  }
  return anyHeader;
}

}  // namespace tabulon
