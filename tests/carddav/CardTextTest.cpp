#include <gtest/gtest.h>

#include "carddav/CardCompare.h"
#include "carddav/CardText.h"
#include "tests/carddav/FakeDavServer.h"

namespace tabulon::carddav {
namespace {

TEST(CardText, PropertiesAreFoundUnfoldedWithoutCaseOrGroup) {
  const std::string card =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nitem1.x-tabulon-source:book.xls\\, sheet A\r\n"
      " \\; more\r\nUID:abc\r\nEND:VCARD\r\n";
  EXPECT_EQ(PropertyValue(card, kSourceProperty), "book.xls, sheet A; more");
  EXPECT_EQ(PropertyValue(card, "UID"), "abc");
  EXPECT_EQ(PropertyValue(card, kSentProperty), std::nullopt);
  // Only the first card counts, and nothing outside it.
  EXPECT_EQ(PropertyValue("UID:outside\r\nBEGIN:VCARD\r\nEND:VCARD\r\nBEGIN:VCARD\r\nUID:second\r\nEND:VCARD\r\n",
                          "UID"),
            std::nullopt);
}

TEST(CardText, PropertiesAreAddedBeforeTheEndReplacingOldOnesAndFolded) {
  const std::string longSource(100, 's');
  const std::string card = test::Card("u1", "Ann", "", "X-TABULON-SENT:old\r\n more\r\n");
  const std::string marked = WithProperties(card, {{kSourceProperty, longSource}, {kSentProperty, "d1"}});
  EXPECT_EQ(PropertyValue(marked, kSourceProperty), longSource);
  EXPECT_EQ(PropertyValue(marked, kSentProperty), "d1");
  EXPECT_EQ(marked.find("old"), std::string::npos);
  EXPECT_TRUE(marked.ends_with("X-TABULON-SENT:d1\r\nEND:VCARD\r\n")) << marked;
  size_t start = 0;
  for (size_t end = marked.find("\r\n"); end != std::string::npos; end = marked.find("\r\n", start)) {
    EXPECT_LE(end - start, 75u) << marked.substr(start, end - start);
    start = end + 2;
  }
}

// Servers give back a card rewritten: another PRODID and REV, another
// folding, parameters spelt otherwise, lines in another order. It is the
// same contact.
TEST(CardCompare, RewrittenCardsCompareEqualAndChangedOnesDo) {
  const std::string sent = test::Card("u1", "Ann Lee", "+33 1 23 45 67 89");
  const std::string rewritten =
      "BEGIN:VCARD\nVERSION:3.0\nUID:u1\nFN:Ann Lee\nN:Ann Lee;;;;\nTEL;TYPE=cell:+33 1 23 4\n 5 67 89\n"
      "PRODID:-//Radicale//NONSGML//EN\nREV:2030-05-05T10:00:00Z\nX-TABULON-SOURCE:whatever\nEND:VCARD\n";
  ASSERT_TRUE(ComparableForm(sent).has_value());
  EXPECT_EQ(ComparableForm(sent), ComparableForm(rewritten));
  EXPECT_NE(ComparableForm(sent), ComparableForm(test::Card("u1", "Ann Lee", "+33 1 23 45 67 80")));
  EXPECT_EQ(ComparableForm("not a card"), std::nullopt);
  EXPECT_TRUE(SentDigest("x").starts_with(kSentDigestForm));
  EXPECT_EQ(SentDigest("x").size(), kSentDigestForm.size() + 40);
}

}  // namespace
}  // namespace tabulon::carddav
