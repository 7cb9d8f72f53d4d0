/*
 * Makes version 5 UUIDs from the SHA-1 digest of the namespace's 16 bytes followed by a name, and
 * writes them in the usual hyphenated lower-case hexadecimal form, to a std::string or appended to
 * a UTF-16 string.
 */
#include "platform/NameUuid.h"

#include <algorithm>

namespace tabulon {
namespace {

TUuid FromDigest(const TSha1Digest& digest) {
  TUuid uuid;
  // Takes the first 16 of the digest's bytes.
  std::copy_n(digest.begin(), uuid.size(), uuid.begin());
  // The high nibble of byte 6 becomes 5 and the top two bits of byte 8 become 10; all other bits
  // come from the digest.
  uuid[6] = static_cast<uint8_t>((uuid[6] & 0x0F) | 0x50);  // version 5
  uuid[8] = static_cast<uint8_t>((uuid[8] & 0x3F) | 0x80);  // variant 10
  return uuid;
}

std::string_view BytesOf(const TUuid& uuid) {
  return {reinterpret_cast<const char*>(uuid.data()), uuid.size()};
}

// Made in a buffer of its own and appended at once: an export writes two
// for every contact.
template <class TText>
void AppendText(TText& out, const TUuid& uuid) {
  static constexpr char kDigits[] = "0123456789abcdef";
  typename TText::value_type text[36];
  size_t at = 0;
  for (size_t i = 0; i < uuid.size(); ++i) {
    // A hyphen before bytes 4, 6, 8 and 10 gives groups of 8, 4, 4, 4 and 12 digits, 36 characters
    // in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) text[at++] = '-';
    text[at++] = static_cast<typename TText::value_type>(kDigits[uuid[i] >> 4]);
    text[at++] = static_cast<typename TText::value_type>(kDigits[uuid[i] & 0x0F]);
  }
  out.append(text, at);
}

}  // namespace

TUuid NameBasedUuid(const TUuid& nameSpace, std::string_view name) {
  std::string input;
  input.reserve(nameSpace.size() + name.size());
  input.append(BytesOf(nameSpace));
  input.append(name);
  return FromDigest(Sha1(input));
}

// Passes the namespace bytes and the name as two separate pieces rather than first joining them
// into one string, as NameBasedUuid does.
TUuid TNameUuids::Make(std::string_view name) { return FromDigest(FSha1.Digest({BytesOf(FNameSpace), name})); }

std::string UuidText(const TUuid& uuid) {
  std::string text;
  text.reserve(36);
  AppendText(text, uuid);
  return text;
}

void AppendUuidText(std::u16string& out, const TUuid& uuid) { AppendText(out, uuid); }

}  // namespace tabulon
