// The SHA-1 digest (FIPS 180-4), through OpenSSL's libcrypto. Used where a
// standard asks for it by name (name-based UUIDs), never for security.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

struct evp_md_ctx_st;
struct evp_md_st;

namespace tabulon {

using TSha1Digest = std::array<uint8_t, 20>;

TSha1Digest Sha1(std::string_view bytes);

// For many digests in a row: the algorithm is looked up and the context
// made once, not for every digest.
class TSha1 {
 public:
  TSha1();
  ~TSha1();
  TSha1(const TSha1&) = delete;
  TSha1& operator=(const TSha1&) = delete;

  // The digest of the pieces one after the other.
  TSha1Digest Digest(std::initializer_list<std::string_view> pieces);

 private:
  evp_md_ctx_st* FContext;
  evp_md_st* FMethod;
};

}  // namespace tabulon
