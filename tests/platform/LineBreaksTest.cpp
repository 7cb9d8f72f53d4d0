#include "platform/LineBreaks.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

struct Case {
  std::u16string In;
  std::u16string Replacement;
  std::u16string Out;
};

TEST(ReplaceLineBreaks, EachBreakOfAnySystemBecomesOneReplacement) {
  for (const Case& c : {
           Case{u"", u" ", u""},
           Case{u"no break \u00e9\U0001F600", u" ", u"no break \u00e9\U0001F600"},
           Case{u"a\r\nb\rc\nd", u" ", u"a b c d"},
           Case{u"a\r\nb\rc\nd", u"\r\n", u"a\r\nb\r\nc\r\nd"},
           Case{u"a\r\nb", u"\\n", u"a\\nb"},
           // LF CR is two breaks, and so is CR CR LF: only CR then LF is one.
           Case{u"\n\r", u"|", u"||"},
           Case{u"\r\r\n", u"|", u"||"},
           Case{u"\n\r\r\n", u"\r\n", u"\r\n\r\n\r\n"},
           // At either end, and an empty replacement drops them.
           Case{u"\r\nab\r", u"|", u"|ab|"},
           Case{u"a\r\nb\n", u"", u"ab"},
           // Characters that look like breaks elsewhere are text here.
           Case{u"a\u2028b\u0085c\vd\fe", u"|", u"a\u2028b\u0085c\vd\fe"},
       })
    EXPECT_EQ(ReplaceLineBreaks(c.In, c.Replacement), c.Out) << ToUtf8(c.In);
}

TEST(LineBreakAt, MeasuresTheBreakStartingThere) {
  const std::u16string text = u"a\r\nb\rc\n\n\r";
  const size_t expected[] = {0, 2, 1, 0, 1, 0, 1, 1, 1, 0, 0};  // the last two past the end
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(LineBreakAt(text, i), expected[i]) << i;
}

TEST(HasLineBreak, SeesACrOrAnLfAnywhere) {
  for (const char16_t* text : {u"\r", u"\n", u"ab\r", u"\nab", u"a\r\nb"}) EXPECT_TRUE(HasLineBreak(text));
  for (const char16_t* text : {u"", u"ab", u"\v\f\t\u2028\u0085\u000E"}) EXPECT_FALSE(HasLineBreak(text));
}

}  // namespace
}  // namespace tabulon
