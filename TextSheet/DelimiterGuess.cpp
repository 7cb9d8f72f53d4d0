/*
 * Scores each candidate delimiter by splitting the sample's records with it and counting the
 * fields of each. Its score is the share of records that hold the most common count. The highest
 * score wins.
 */
#include "TextSheet/DelimiterGuess.h"

#include <map>
#include <vector>

namespace tabulon {
namespace {

constexpr size_t kSampleRecords = 100;

// The number of fields of each record of the sample, blank lines left out.
std::vector<size_t> FieldCounts(std::u16string_view sample, char16_t delimiter, bool complete) {
  std::vector<size_t> counts;
  size_t fields = 1;
  bool blank = true, quoted = false, atFieldStart = true, ended = true;
  for (size_t i = 0; i < sample.size() && counts.size() < kSampleRecords; ++i) {
    const char16_t c = sample[i];
    ended = false;
    if (quoted) {
      if (c == u'"') {
        if (i + 1 < sample.size() && sample[i + 1] == u'"')
          ++i;
        else
          quoted = false;
      }
      continue;
    }
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < sample.size() && sample[i + 1] == u'\n') ++i;
      if (!blank) counts.push_back(fields);
      fields = 1, blank = true, atFieldStart = true, ended = true;
      continue;
    }
    blank = false;
    if (c == delimiter) {
      ++fields, atFieldStart = true;
      continue;
    }
    // A quote opens a quoted field only at a field's start. Until its closing quote, delimiters
    // and line breaks count for nothing, so a multi-line field stays one record.
    if (c == u'"' && atFieldStart) quoted = true;
    atFieldStart = false;
  }
  if (!ended && !blank && (complete || counts.empty()) && counts.size() < kSampleRecords)
    counts.push_back(fields);
  return counts;
}

}  // namespace

char16_t GuessDelimiter(std::u16string_view sample, bool complete) {
  char16_t best = 0;
  double bestShare = 0;
  for (char16_t candidate : kDelimiterCandidates) {
    const std::vector<size_t> counts = FieldCounts(sample, candidate, complete);
    if (counts.empty()) continue;
    std::map<size_t, size_t> frequency;
    for (size_t count : counts) ++frequency[count];
    size_t mode = 0, modeRecords = 0;
    // Equal frequencies go to the larger count: 3 records of 2 fields and 3 records of 4 fields
    // give mode 4.
    for (const auto& [count, records] : frequency)
      if (records > modeRecords || (records == modeRecords && count > mode))
        mode = count, modeRecords = records;
    // A candidate absent from the text leaves every record at one field, so it is skipped here.
    if (mode < 2) continue;
    const double share = static_cast<double>(modeRecords) / static_cast<double>(counts.size());
    // The comparison is strictly greater, so when tab and comma both split every record alike
    // (share 1.0), the earlier tab wins.
    if (share > bestShare) best = candidate, bestShare = share;
  }
  return best;
}

}  // namespace tabulon
