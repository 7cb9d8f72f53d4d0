/*
 * Computes SHA-1 digests through OpenSSL's EVP interface. Sha1 makes one digest in a single call.
 * TSha1 holds a context and a fetched algorithm for its lifetime and reinitialises the context at
 * the start of each Digest, so calls can follow one another on one object. Every failure throws
 * std::runtime_error.
 */
#include "platform/Sha1.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace tabulon {
namespace {

// Fails only when the library can't allocate what it needs.
[[noreturn]] void ThrowDigestFailed() { throw std::runtime_error("SHA-1 digest failed"); }

}  // namespace

TSha1Digest Sha1(std::string_view bytes) {
  TSha1Digest digest{};
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha1(), nullptr) != 1 ||
      size != digest.size()) {
    ThrowDigestFailed();
  }
  return digest;
}

// On a partial failure both are freed before throwing; OpenSSL's free functions do nothing on
// null.
TSha1::TSha1() : FContext(EVP_MD_CTX_new()), FMethod(EVP_MD_fetch(nullptr, "SHA1", nullptr)) {
  if (FContext == nullptr || FMethod == nullptr) {
    EVP_MD_free(FMethod);
    EVP_MD_CTX_free(FContext);
    ThrowDigestFailed();
  }
}

TSha1::~TSha1() {
  EVP_MD_free(FMethod);
  EVP_MD_CTX_free(FContext);
}

TSha1Digest TSha1::Digest(std::initializer_list<std::string_view> pieces) {
  TSha1Digest digest{};
  unsigned int size = 0;
  if (EVP_DigestInit_ex(FContext, FMethod, nullptr) != 1) ThrowDigestFailed();
  for (const std::string_view piece : pieces) {
    if (EVP_DigestUpdate(FContext, piece.data(), piece.size()) != 1) ThrowDigestFailed();
  }
  if (EVP_DigestFinal_ex(FContext, digest.data(), &size) != 1 || size != digest.size()) {
    ThrowDigestFailed();
  }
  return digest;
}

}  // namespace tabulon
