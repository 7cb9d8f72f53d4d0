#include "app/ExportProblems.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>

#include "app/ComboItems.h"
#include "app/ContactUid.h"
#include "app/RowContact.h"
#include "platform/Printf.h"
#include "platform/TextEncoding.h"
#include "vcard/AtomicFile.h"
#include "vcard/Collections.h"

namespace tabulon {
namespace {

// A phone with fewer digits than this is no key for duplicates: short
// service numbers ("112") are rightly shared by many rows.
constexpr size_t kMinPhoneKeyDigits = 6;
// The characters a problem quotes of a cell at most: a cell may be huge.
constexpr size_t kMaxQuotedCharacters = 5;

bool IsNameProperty(TFieldProperty property) {
  switch (property) {
    case TFieldProperty::NamePrefix:
    case TFieldProperty::GivenName:
    case TFieldProperty::FamilyName:
    case TFieldProperty::MiddleName:
    case TFieldProperty::NameSuffix:
    case TFieldProperty::FullName:
    case TFieldProperty::NickName: return true;
    default: return false;
  }
}

// Whether the export writes the pair's cell as text: dates are read, not
// written as they are, and a photo cell names a picture.
bool WrittenAsText(const TCatalogueField& field) {
  return field.Fill != TFieldFill::Date && field.Fill != TFieldFill::Picture;
}

bool IsAsciiLetterOrDigit(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// RFC 5322's atext, and any character beyond ASCII but white space and
// the C1 controls (RFC 6531).
bool IsAtomCharacter(char16_t c) {
  if (c >= 0x80) return c > 0x9F && c != 0xA0 && c != 0x2028 && c != 0x2029 && c != 0x3000;
  if (IsAsciiLetterOrDigit(c)) return true;
  // Not NUL, which strchr would find at the end of the list.
  return c != 0 && std::strchr("!#$%&'*+-/=?^_`{|}~", static_cast<char>(c)) != nullptr;
}

bool IsDotAtom(std::u16string_view text) {
  if (text.empty() || text.front() == u'.' || text.back() == u'.') return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'.') {
      if (text[i - 1] == u'.') return false;
    } else if (!IsAtomCharacter(text[i])) {
      return false;
    }
  }
  return true;
}

// A host name of at least two labels, each of letters, digits and inner
// hyphens (RFC 1035), letters beyond ASCII allowed (internationalised
// domain names).
bool IsDomain(std::u16string_view text) {
  if (text.size() > 255) return false;
  size_t labels = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'.', start);
    if (end == std::u16string_view::npos) end = text.size();
    const std::u16string_view label = text.substr(start, end - start);
    if (label.empty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-') return false;
    for (char16_t c : label) {
      if (!IsAsciiLetterOrDigit(c) && c != u'-' && !(c >= 0x80 && IsAtomCharacter(c))) return false;
    }
    ++labels;
    start = end + 1;
  }
  return labels >= 2;
}

std::u16string CodePointText(char32_t c) { return FromUtf8(Printf("U+%04X", static_cast<unsigned>(c))); }

// The first character of the text no vCard carries: a control character
// other than a tab or a line break (RFC 6350's VALUE-CHAR leaves them out),
// or half of a UTF-16 pair without its other half. Empty when none.
std::u16string CharacterNoCardCarries(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0x7F)
      return u"a control character (" + CodePointText(c) + u"), which no vCard can carry";
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return u"half of a character (" + CodePointText(c) + u" alone), which no vCard can carry";
    }
  }
  return {};
}

// The characters beyond Latin-1 in the text, the first few of them.
std::u16string BeyondLatin1(std::u16string_view text) {
  std::u16string found;
  size_t count = 0;
  for (size_t i = 0; i < text.size() && count < kMaxQuotedCharacters; ++i) {
    if (text[i] <= 0xFF) continue;
    const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                      text[i + 1] <= 0xDFFF;
    const std::u16string_view character = text.substr(i, pair ? 2 : 1);
    if (found.find(character) == std::u16string::npos) {
      if (!found.empty()) found += u" ";
      found += character;
      ++count;
    }
    if (pair) ++i;
  }
  return found;
}

// FNV-1a over UTF-16 units, then mixed (the finaliser of SplitMix64) so
// that keys differing in their last characters spread over the table.
constexpr uint64_t kHashStart = 0xcbf29ce484222325ULL;
inline uint64_t HashUnit(uint64_t hash, char16_t c) { return (hash ^ c) * 0x100000001b3ULL; }
inline uint64_t Mixed(uint64_t hash) {
  hash = (hash ^ (hash >> 30)) * 0xbf58476d1ce4e5b9ULL;
  hash = (hash ^ (hash >> 27)) * 0x94d049bb133111ebULL;
  return hash ^ (hash >> 31);
}

// A phone as a key: "+" when it has one, and its digits; 0 for none.
uint64_t PhoneKey(std::u16string_view number) {
  // Longer than any phone: not one.
  if (number.size() > kMaxPhoneTextLength) return 0;
  uint64_t hash = kHashStart;
  size_t digits = 0;
  for (char16_t c : number) {
    if (c >= u'0' && c <= u'9') {
      hash = HashUnit(hash, c);
      ++digits;
    } else if (c == u'+' && digits == 0) {
      hash = HashUnit(hash, c);
    }
  }
  return digits >= kMinPhoneKeyDigits ? Mixed(hash) : 0;
}

// An e-mail address as a key: in lower case (ASCII letters; a domain is
// read in any case, and no mail system tells local parts by case either).
uint64_t EmailKey(std::u16string_view address) {
  uint64_t hash = kHashStart;
  for (char16_t c : address) hash = HashUnit(hash, c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
  return Mixed(hash);
}

void AppendJson(std::string& out, std::u16string_view text) {
  // Lone surrogates are already U+FFFD in UTF-8; the handler is for safety.
  out += nlohmann::json(ToUtf8(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

int32_t RowsWithProblems(const std::vector<TRowProblem>& problems) {
  int32_t rows = 0;
  for (size_t i = 0; i < problems.size(); ++i) {
    if (i == 0 || problems[i].Row != problems[i - 1].Row) ++rows;
  }
  return rows;
}

std::u16string FindingsSummary(const TExportFindings& findings) {
  const auto counted = [](int32_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  return FromUtf8(counted(findings.Written, "contact", "contacts") + " written, " +
                  counted(findings.Skipped, "row", "rows") + " skipped as empty, " +
                  counted(RowsWithProblems(findings.Problems), "row", "rows") + " with problems.");
}

std::u16string ProblemLine(const TRowProblem& problem) {
  if (problem.Column == 0) return FromUtf8(Printf("Row %d: ", problem.Row)) + problem.Problem;
  return FromUtf8(Printf("Row %d, column %d (%s): ", problem.Row, problem.Column, ToUtf8(problem.Field).c_str())) +
         problem.Problem;
}

std::u16string ProblemLines(const std::vector<TRowProblem>& problems, size_t shown) {
  std::u16string lines;
  for (size_t i = 0; i < problems.size() && i < shown; ++i) {
    if (!lines.empty()) lines += u"\n";
    lines += ProblemLine(problems[i]);
  }
  if (problems.size() > shown)
    lines += FromUtf8(Printf("\nand %zu more problems.", problems.size() - shown));
  return lines;
}

std::string ProblemReportJson(const TExportFindings& findings) {
  std::string out = "{\"problems\": [";
  for (size_t i = 0; i < findings.Problems.size(); ++i) {
    const TRowProblem& p = findings.Problems[i];
    out += i == 0 ? "\n" : ",\n";
    out += "{\"row\": " + std::to_string(p.Row) + ", \"column\": " + std::to_string(p.Column) + ", \"field\": ";
    AppendJson(out, p.Field);
    out += ", \"text\": ";
    AppendJson(out, p.Text);
    out += ", \"problem\": ";
    AppendJson(out, p.Problem);
    out += "}";
  }
  if (!findings.Problems.empty()) out += "\n";
  out += "], \"written\": " + std::to_string(findings.Written) + ", \"skipped\": " + std::to_string(findings.Skipped) +
         "}\n";
  return out;
}

void WriteProblemReport(const std::string& fileName, const TExportFindings& findings) {
  SaveFileAtomically(fileName, ProblemReportJson(findings));
}

bool IsEmailAddress(std::u16string_view text) {
  // RFC 5321's limits: 64 units of local part, 254 in all.
  if (text.size() > 254) return false;
  const size_t at = text.find(u'@');
  if (at == std::u16string_view::npos || at == 0 || at > 64) return false;
  return IsDotAtom(text.substr(0, at)) && IsDomain(text.substr(at + 1));
}

// ---- TRowChecker ----

TRowChecker::TRowChecker(const TFieldPairs& pairs, const TExportSettings& settings)
    : FTarget(settings.Target), FPhones(FromUtf8(settings.PhoneRegion)) {
  const bool hasAddress = pairs.HasField(u"Address");
  for (int32_t j = 0; j < pairs.Count(); ++j) {
    const TFieldPair& entry = pairs[j];
    if (entry.Free() || entry.Catalogued == nullptr) continue;
    // "City" and "Zip Code" are written only into an "Address".
    if (entry.Catalogued->WindowField && entry.Catalogued->Property == TFieldProperty::Address &&
        entry.Catalogued->Part != TAddressPart::Whole && !hasAddress)
      continue;
    FEntries.push_back(&entry);
  }
}

void TRowChecker::CheckPhones(const TCellGrid& grid, int32_t row, const TFieldPair& entry,
                              std::vector<TRowProblem>& problems, std::vector<TDuplicateKey>& keys) {
  const int32_t col = ColumnNumber(entry.Column);
  const std::u16string_view cell = grid.Cells(col, row);
  const std::u16string_view field = entry.Catalogued->Label;
  // A number the sheet spoilt is reported as such: what it shows may yet
  // parse, as the wrong number. It is still written, and a key.
  bool reported = false;
  if (auto lost = FPhones.FindLostDigits(grid.CellKind(col, row), cell)) {
    problems.push_back({row, col, std::u16string(field), ProblemText(cell), std::move(lost->Reason),
                        TRowProblemKind::LostDigits});
    reported = true;
  }
  for (const std::u16string& value : CellListValues(cell)) {
    const TPhoneCheck check = FPhones.Check(value);
    if ((check.Status == TPhoneStatus::Invalid || check.Status == TPhoneStatus::NotParsed) && !reported) {
      reported = true;  // one problem a cell, for its first bad number
      problems.push_back({row, col, std::u16string(field), ProblemText(cell),
                          (value.size() == cell.size() ? u"" : u"\"" + ProblemText(value) + u"\": ") + check.Reason +
                              u"; written as the sheet shows it",
                          TRowProblemKind::Phone});
    }
    if (const uint64_t key = PhoneKey(check.Text)) keys.push_back({row, col, field, false, key});
  }
}

void TRowChecker::CheckEmails(const TCellGrid& grid, int32_t row, const TFieldPair& entry,
                              std::vector<TRowProblem>& problems, std::vector<TDuplicateKey>& keys) {
  const int32_t col = ColumnNumber(entry.Column);
  const std::u16string_view cell = grid.Cells(col, row);
  const std::u16string_view field = entry.Catalogued->Label;
  bool reported = false;
  for (const std::u16string& value : CellListValues(cell)) {
    if (!IsEmailAddress(value)) {
      if (!reported)
        problems.push_back({row, col, std::u16string(field), ProblemText(cell),
                            value.size() == cell.size() ? u"not an e-mail address"
                                                        : u"\"" + ProblemText(value) + u"\" is not an e-mail address",
                            TRowProblemKind::Email});
      reported = true;
      continue;
    }
    keys.push_back({row, col, field, true, EmailKey(value)});
  }
}

void TRowChecker::CheckCharacters(const TCellGrid& grid, int32_t row, const TFieldPair& entry,
                                  std::vector<TRowProblem>& problems) {
  const int32_t col = ColumnNumber(entry.Column);
  const std::u16string_view cell = grid.Cells(col, row);
  std::u16string problem = CharacterNoCardCarries(cell);
  // Old phones and car kits read a 2.1 card's names and numbers in
  // Latin-1 (ISO 8859-1) at best: a letter beyond it shows as a box or a
  // question mark, or the card is refused.
  if (problem.empty() && FTarget == TExportTarget::Basic &&
      (IsNameProperty(entry.Catalogued->Property) || entry.Catalogued->Property == TFieldProperty::Phone)) {
    const std::u16string beyond = BeyondLatin1(cell);
    if (!beyond.empty())
      problem = u"characters old phones and car kits cannot show (beyond Latin-1): " + beyond;
  }
  if (problem.empty()) return;
  problems.push_back({row, col, std::u16string(entry.Catalogued->Label), ProblemText(cell), std::move(problem),
                      TRowProblemKind::Characters});
}

void TRowChecker::Check(const TCellGrid& grid, int32_t row, const TvContact& contact,
                        std::vector<TRowProblem>& problems, std::vector<TDuplicateKey>& keys) {
  size_t start = problems.size();
  while (start > 0 && problems[start - 1].Row == row) --start;
  if (contact.FirstName().empty() && contact.LastName().empty() && contact.MiddleName().empty() &&
      contact.FullName().empty() && contact.NickName().empty() && contact.Company().empty())
    problems.push_back({row, 0, {}, {}, u"no name and no organisation: the address book will have nothing to "
                                        u"list the contact by",
                        TRowProblemKind::NoName});
  for (const TFieldPair* entry : FEntries) {
    const TCatalogueField& field = *entry->Catalogued;
    if (!WrittenAsText(field)) continue;
    const size_t before = problems.size();
    CheckCharacters(grid, row, *entry, problems);
    const bool spoilt = problems.size() != before;
    if (field.Property == TFieldProperty::Phone) {
      if (spoilt) {
        // Still a key: the number is written all the same.
        for (const std::u16string& value : CellListValues(grid.Cells(ColumnNumber(entry->Column), row))) {
          if (const uint64_t key = PhoneKey(FPhones.Check(value).Text))
            keys.push_back({row, ColumnNumber(entry->Column), field.Label, false, key});
        }
      } else {
        CheckPhones(grid, row, *entry, problems, keys);
      }
    } else if (field.Property == TFieldProperty::Email && field.Fill == TFieldFill::ListItem) {
      if (spoilt) continue;
      CheckEmails(grid, row, *entry, problems, keys);
    }
  }
  // The row as a whole first, then its cells left to right.
  std::stable_sort(problems.begin() + static_cast<ptrdiff_t>(start), problems.end(),
                   [](const TRowProblem& a, const TRowProblem& b) { return a.Column < b.Column; });
}

// ---- TDuplicateFinder ----

int32_t TDuplicateFinder::TFirstRows::FirstOf(uint64_t key, int32_t row) {
  if (key == 0) key = 1;  // 0 marks a free slot
  if ((FUsed + 1) * 2 > FKeys.size()) Grow();
  const size_t mask = FKeys.size() - 1;
  for (size_t i = static_cast<size_t>(key) & mask;; i = (i + 1) & mask) {
    if (FKeys[i] == key) return FRows[i];
    if (FKeys[i] == 0) {
      FKeys[i] = key;
      FRows[i] = row;
      ++FUsed;
      return row;
    }
  }
}

void TDuplicateFinder::TFirstRows::Grow() {
  std::vector<uint64_t> keys(std::max<size_t>(FKeys.size() * 2, 1024), 0);
  std::vector<int32_t> rows(keys.size(), 0);
  const size_t mask = keys.size() - 1;
  for (size_t j = 0; j < FKeys.size(); ++j) {
    if (FKeys[j] == 0) continue;
    size_t i = static_cast<size_t>(FKeys[j]) & mask;
    while (keys[i] != 0) i = (i + 1) & mask;
    keys[i] = FKeys[j];
    rows[i] = FRows[j];
  }
  FKeys = std::move(keys);
  FRows = std::move(rows);
}

void TDuplicateFinder::Add(const TCellGrid& grid, int32_t row, const TUuid& uid, std::span<const TDuplicateKey> keys,
                           std::vector<TRowProblem>& problems) {
  // The UUID's bits are as good as any hash: its first 64.
  uint64_t uidBits = 0;
  std::memcpy(&uidBits, uid.data(), sizeof uidBits);
  const int32_t same = FUids.FirstOf(uidBits, row);
  if (same != row) {
    // The same person again: that is the problem, not each of its cells.
    problems.push_back({row, 0, {}, {},
                        FromUtf8(Printf("the same contact as row %d (the same name, organisation, e-mail and "
                                        "first phone): written twice, each with a UID of its own",
                                        same)),
                        TRowProblemKind::Duplicate});
    return;
  }
  int32_t lastColumn = -1;
  for (const TDuplicateKey& key : keys) {
    const int32_t earlier = (key.Email ? FEmails : FPhones).FirstOf(key.Hash, row);
    // A row may list a number twice; one problem a cell.
    if (earlier == row || key.Column == lastColumn) continue;
    lastColumn = key.Column;
    problems.push_back({row, key.Column, std::u16string(key.Field), ProblemText(grid.Cells(key.Column, row)),
                        FromUtf8(Printf(key.Email ? "the same e-mail address as row %d" : "the same phone number as row %d",
                                        earlier)),
                        TRowProblemKind::Duplicate});
  }
}

TExportFindings FindExportProblems(const TCellGrid& grid, const TFieldPairs& pairs, const TExportSettings& settings) {
  TExportFindings findings;
  TRowChecker checker(pairs, settings);
  TContactUids uids(pairs);
  TDuplicateFinder duplicates;
  std::vector<TRowProblem> problems;
  std::vector<TDuplicateKey> keys;
  for (int32_t row = pairs.FirstDataRow(); row < grid.RowCount(); ++row) {
    if (!RowHasContactData(grid, row, pairs)) {
      ++findings.Skipped;
      continue;
    }
    ++findings.Contacts;
    TvContact contact;
    const TUuid plain = uids.Plain(grid, row);
    problems.clear();
    keys.clear();
    FillContactFromRow(grid, row, pairs, contact, TRowFill{&checker.Phones(), &problems});
    checker.Check(grid, row, contact, problems, keys);
    const size_t found = problems.size();
    duplicates.Add(grid, row, plain, keys, problems);
    if (problems.size() != found)
      std::stable_sort(problems.begin(), problems.end(),
                       [](const TRowProblem& a, const TRowProblem& b) { return a.Column < b.Column; });
    for (TRowProblem& problem : problems) findings.Problems.push_back(std::move(problem));
  }
  return findings;
}

}  // namespace tabulon
