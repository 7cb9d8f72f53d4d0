// Name-based UUIDs (version 5 of RFC 9562, formerly RFC 4122): the same
// namespace and name always give the same UUID, so a UUID can be made
// again from the data it names instead of being stored.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Sha1.h"

namespace tabulon {

using TUuid = std::array<uint8_t, 16>;

// The namespaces RFC 9562 defines for DNS names and URLs.
inline constexpr TUuid kDnsNamespaceUuid = {0x6b, 0xa7, 0xb8, 0x10, 0x9d, 0xad, 0x11, 0xd1,
                                            0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
inline constexpr TUuid kUrlNamespaceUuid = {0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1,
                                            0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};

// The version 5 UUID of `name` (any bytes) in `nameSpace`: the SHA-1 of the
// namespace's 16 bytes followed by the name, cut to 16 bytes, with the
// version and variant bits set.
TUuid NameBasedUuid(const TUuid& nameSpace, std::string_view name);

// The same for many names in one namespace, without a lookup of the
// algorithm for each.
class TNameUuids {
 public:
  explicit TNameUuids(const TUuid& nameSpace) : FNameSpace(nameSpace) {}
  TUuid Make(std::string_view name);

 private:
  TUuid FNameSpace;
  TSha1 FSha1;
};

// The usual text form: 32 lower-case hexadecimal digits in groups of 8, 4,
// 4, 4 and 12 joined by "-".
std::string UuidText(const TUuid& uuid);
// The same appended to `out`.
void AppendUuidText(std::u16string& out, const TUuid& uuid);

}  // namespace tabulon
