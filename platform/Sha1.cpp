#include "platform/Sha1.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace tabulon {

TSha1Digest Sha1(std::string_view bytes) {
  TSha1Digest digest{};
  unsigned int size = 0;
  // Fails only when the library can't allocate its context.
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha1(), nullptr) != 1 ||
      size != digest.size()) {
    throw std::runtime_error("SHA-1 digest failed");
  }
  return digest;
}

}  // namespace tabulon
