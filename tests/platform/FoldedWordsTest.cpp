// The words a loose comparison of headers sees.
#include "platform/FoldedWords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

std::string Joined(std::u16string_view text) {
  std::string out;
  for (const std::u16string& word : FoldedWords(text)) out += ToUtf8(word) + "|";
  return out;
}

TEST(FoldedWords, FoldsCaseAndAccentsAndSplitsAtAnythingButLettersAndDigits) {
  struct Case {
    std::u16string_view text;
    std::string_view words;
  };
  for (const Case& c : {
           Case{u"Téléphone (Bureau)", "telephone|bureau|"},
           Case{u"  E-mail 2 - Value ", "e|mail|2|value|"},
           Case{u"STRAßE", "strasse|"},
           Case{u"Te\u0301le\u0301phone", "telephone|"},  // accents as combining marks
           Case{u"\uFB01rst\u00A0name", "first|name|"},  // a ligature; a no-break space
           Case{u"ТЕЛЕФОН/Ελλάδα", "телефон|ελλαδα|"},
           Case{u"Pays/Région „x“ – €", "pays|region|x|"},
           Case{u"a\xD800" u"b", "a|b|"},  // a lone surrogate separates
           Case{u"", ""},
           Case{u" -/ ", ""},
       })
    EXPECT_EQ(Joined(c.text), c.words) << ToUtf8(c.text);
}

}  // namespace
}  // namespace tabulon
