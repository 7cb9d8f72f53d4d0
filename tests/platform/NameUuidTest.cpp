// Name-based UUIDs against the values Python's uuid.uuid5 gives for the
// same namespace and name (the first is RFC 9562's own example), SHA-1
// against FIPS 180's examples, and NFC on the forms that differ.
#include <gtest/gtest.h>

#include "platform/NameUuid.h"
#include "platform/Sha1.h"
#include "platform/UnicodeNormal.h"

namespace tabulon {
namespace {

std::string Hex(const TSha1Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const uint8_t b : digest) (text += kDigits[b >> 4]) += kDigits[b & 0x0F];
  return text;
}

TEST(Sha1Test, GivesTheStandardsDigests) {
  EXPECT_EQ(Hex(Sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Hex(Sha1("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(Hex(Sha1("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
}

TEST(NameUuidTest, MatchesPythonsUuid5) {
  struct TCase {
    const TUuid& NameSpace;
    std::string_view Name;
    std::string_view Uuid;
  };
  const TCase cases[] = {
      {kDnsNamespaceUuid, "www.example.com", "2ed6657d-e927-568b-95e1-2665a8aea6a2"},
      {kUrlNamespaceUuid, "https://tabulon.invalid/contact-uid", "dd728afa-4ab3-59d4-97d6-511d7b852e53"},
      {kUrlNamespaceUuid, "", "1b4db7eb-4057-5ddf-91e0-36dec72071f5"},
      {kDnsNamespaceUuid, "Zo\xC3\xAB Lef\xC3\xA8vre", "d12ff6ee-2c4e-59d8-8761-aaaff13f9cb3"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(UuidText(NameBasedUuid(c.NameSpace, c.Name)), c.Uuid) << c.Name;
  }
  // One maker for many names gives each the same UUID.
  TNameUuids inUrls(kUrlNamespaceUuid);
  for (int round = 0; round < 2; ++round) {
    for (const TCase& c : cases) {
      if (&c.NameSpace != &kUrlNamespaceUuid) continue;
      std::u16string text;
      AppendUuidText(text, inUrls.Make(c.Name));
      EXPECT_EQ(text, std::u16string(c.Uuid.begin(), c.Uuid.end())) << c.Name;
    }
  }
}

TEST(UnicodeNormalTest, ComposesToNfc) {
  struct TCase {
    std::u16string_view Text;
    std::string_view Nfc;
  };
  const TCase cases[] = {
      {u"Ren\u00E9", "Ren\xC3\xA9"},             // composed already
      {u"Rene\u0301", "Ren\xC3\xA9"},            // e + combining acute
      {u"\u1112\u1161\u11AB", "\xED\x95\x9C"},   // Hangul jamo to one syllable
      {u"\u212B", "\xC3\x85"},                   // the angstrom sign is A with ring
      {u"abc", "abc"},
      {u"", ""},
      {u"a\xD800z\u0301", "a\xEF\xBF\xBD\xC5\xBA"},  // a lone surrogate is U+FFFD
  };
  for (const TCase& c : cases) EXPECT_EQ(NfcUtf8(c.Text), c.Nfc);
}

}  // namespace
}  // namespace tabulon
