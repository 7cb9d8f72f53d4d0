// The words of a text as a loose comparison sees them: case and accents
// folded ("Téléphone" and "TELEPHONE" alike, "Straße" as "strasse"),
// punctuation and blanks only separating.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tabulon {

// The runs of letters and digits of `text`, each case-folded and without
// its combining marks, in order. A lone surrogate separates words.
std::vector<std::u16string> FoldedWords(std::u16string_view text);

}  // namespace tabulon
