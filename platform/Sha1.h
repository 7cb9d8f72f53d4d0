// The SHA-1 digest (FIPS 180-4), through OpenSSL's libcrypto. Used where a
// standard asks for it by name (name-based UUIDs), never for security.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tabulon {

using TSha1Digest = std::array<uint8_t, 20>;

TSha1Digest Sha1(std::string_view bytes);

}  // namespace tabulon
