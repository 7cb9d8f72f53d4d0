#include "platform/NameUuid.h"

#include <algorithm>

#include "platform/Sha1.h"

namespace tabulon {

TUuid NameBasedUuid(const TUuid& nameSpace, std::string_view name) {
  std::string input;
  input.reserve(nameSpace.size() + name.size());
  input.append(reinterpret_cast<const char*>(nameSpace.data()), nameSpace.size());
  input.append(name);
  const TSha1Digest digest = Sha1(input);
  TUuid uuid;
  std::copy_n(digest.begin(), uuid.size(), uuid.begin());
  uuid[6] = static_cast<uint8_t>((uuid[6] & 0x0F) | 0x50);  // version 5
  uuid[8] = static_cast<uint8_t>((uuid[8] & 0x3F) | 0x80);  // variant 10
  return uuid;
}

std::string UuidText(const TUuid& uuid) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < uuid.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kDigits[uuid[i] >> 4];
    text += kDigits[uuid[i] & 0x0F];
  }
  return text;
}

}  // namespace tabulon
