#include <gtest/gtest.h>

#include "carddav/CardDavError.h"
#include "carddav/DavUrl.h"

namespace tabulon::carddav {
namespace {

TEST(DavUrl, UidsAreEscapedIntoOneSegment) {
  const struct {
    const char* Uid;
    const char* Segment;
  } cases[] = {
      {"6f0c1e1a-0b7e-5c3e-9a43-2a1b7a7b1c2d", "6f0c1e1a-0b7e-5c3e-9a43-2a1b7a7b1c2d"},
      {"urn:uuid:abc", "urn%3Auuid%3Aabc"},
      {"a/b", "a%2Fb"},
      {"a b?c#d", "a%20b%3Fc%23d"},
      {"100%", "100%25"},
      {"..", "%2E%2E"},
      {".", "%2E"},
      {"a.b~c_d", "a.b~c_d"},
      {"J\xC3\xBCrgen", "J%C3%BCrgen"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeSegment(c.Uid), c.Segment) << c.Uid;
}

// What servers take as a card's name: not an escaped "/" (a folder to
// some, refused by others), not a dot segment nor a hidden name, not a
// name past the path limits.
TEST(DavUrl, CardNamesAreTheEscapedUidUnlessServersWouldMisreadIt) {
  EXPECT_EQ(CardSegment("6f0c1e1a-0b7e"), "6f0c1e1a-0b7e");
  EXPECT_EQ(CardSegment("x@y.example"), "x%40y.example");
  EXPECT_EQ(CardSegment("J\xC3\xBCrgen M"), "J%C3%BCrgen%20M");
  const char* hashed[] = {"a/b", "a\\b", "100%", "..", ".", ".hidden", "tab\there", ""};
  for (const char* uid : hashed) {
    const std::string name = CardSegment(uid);
    EXPECT_TRUE(name.starts_with("uid-") && name.size() == 44) << uid << " -> " << name;
  }
  EXPECT_TRUE(CardSegment(std::string(129, 'a')).starts_with("uid-"));
  EXPECT_EQ(CardSegment(std::string(128, 'a')), std::string(128, 'a'));
  EXPECT_NE(CardSegment("a/b"), CardSegment("a/c"));
}

TEST(DavUrl, HrefsResolveOnTheSameServerOnly) {
  const TUrl base = ParseUrl("https://Dav.Example:443/dav/alice/contacts/");
  EXPECT_EQ(base.Authority, "dav.example");
  EXPECT_EQ(ResolveHref(base, "/dav/alice/contacts/x.vcf"), "/dav/alice/contacts/x.vcf");
  EXPECT_EQ(ResolveHref(base, "x.vcf"), "/dav/alice/contacts/x.vcf");
  EXPECT_EQ(ResolveHref(base, "https://dav.example/dav/alice/contacts/y.vcf"), "/dav/alice/contacts/y.vcf");
  EXPECT_EQ(ResolveHref(base, "/dav/alice/../bob/./x.vcf"), "/dav/bob/x.vcf");
  EXPECT_EQ(ResolveHref(base, "/../../etc/"), "/etc/");
  EXPECT_THROW(ResolveHref(base, "https://evil.example/dav/"), ECardDavError);
  EXPECT_THROW(ResolveHref(base, "http://dav.example/dav/"), ECardDavError);
  EXPECT_THROW(ResolveHref(base, "//evil.example/dav/"), ECardDavError);
  // What goes back into a request line: no line break, no raw space.
  EXPECT_THROW(ResolveHref(base, "/a.vcf HTTP/1.1\r\nX-Evil: 1"), ECardDavError);
  EXPECT_EQ(ResolveHref(base, "/a b/J\xC3\xBC.vcf"), "/a%20b/J%C3%BC.vcf");
}

TEST(DavUrl, OneResourceEscapedTwoWaysHasOneKey) {
  EXPECT_EQ(PathKey("/a/b%40c.vcf"), PathKey("/a/b@c.vcf"));
  EXPECT_EQ(PathKey("/a/book/"), PathKey("/a/book"));
  EXPECT_NE(PathKey("/a/b.vcf"), PathKey("/a/c.vcf"));
  EXPECT_EQ(LastSegment("/dav/alice/Work%20book/"), "Work book");
}

TEST(DavUrl, OnlyHttpUrlsWithoutCredentials) {
  EXPECT_EQ(ParseUrl("http://127.0.0.1:5232").Path, "/");
  EXPECT_THROW(ParseUrl("ftp://dav.example/"), ECardDavError);
  EXPECT_THROW(ParseUrl("dav.example/contacts"), ECardDavError);
  EXPECT_THROW(ParseUrl("https:///contacts"), ECardDavError);
  try {
    ParseUrl("https://alice:s3cret-pw@dav.example/");
    ADD_FAILURE() << "a URL with a password was taken";
  } catch (const ECardDavError& e) {
    EXPECT_EQ(std::string(e.what()).find("s3cret-pw"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tabulon::carddav
