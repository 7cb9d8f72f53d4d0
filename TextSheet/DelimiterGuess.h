// Which of the usual delimiters a sample of delimited text uses.
#pragma once

#include <string_view>

namespace tabulon {

// The delimiters guessed among, in the order that wins a tie: a tab or a
// semicolon that splits every line alike is rarely text, a comma often is.
inline constexpr char16_t kDelimiterCandidates[] = {u'\t', u';', u',', u'|'};

// The candidate that splits the first records of `sample` (at most 100,
// blank lines aside, quotes respected) into the same number of fields, at
// least two, most consistently; 0 when none splits them. `complete` says
// the sample is the whole file: otherwise its last record, likely cut off,
// is left out (unless it is the only one).
char16_t GuessDelimiter(std::u16string_view sample, bool complete);

}  // namespace tabulon
