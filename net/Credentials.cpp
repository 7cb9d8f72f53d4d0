/*
 * Builds password and token credentials and keeps their secret from outliving them. Every
 * assignment, move and destruction goes through Wipe, which zeroes the old secret's bytes before
 * the string is cleared. Redacted and PrintTo are the only printable forms, and neither prints the
 * secret.
 */
#include "net/Credentials.h"

#include <ostream>
#include <utility>

namespace tabulon::net {

void WipeString(std::string& text) {
  // Writes through a volatile pointer are not dropped, even though the string is cleared and freed
  // right after.
  volatile char* bytes = text.data();
  for (size_t i = 0; i < text.size(); ++i) bytes[i] = 0;
  text.clear();
}

TCredentials TCredentials::Password(std::string user, std::string password, TAuthScheme scheme) {
  TCredentials credentials;
  // A password never gets the None or Bearer scheme: either becomes Any, so Empty() stays false
  // and the token branch of Redacted is not taken.
  credentials.FScheme = scheme == TAuthScheme::None || scheme == TAuthScheme::Bearer ? TAuthScheme::Any : scheme;
  credentials.FUser = std::move(user);
  credentials.FSecret = std::move(password);
  return credentials;
}

TCredentials TCredentials::Token(std::string token) {
  TCredentials credentials;
  credentials.FScheme = TAuthScheme::Bearer;
  credentials.FSecret = std::move(token);
  return credentials;
}

TCredentials::TCredentials(const TCredentials& other)
    : FScheme(other.FScheme), FUser(other.FUser), FSecret(other.FSecret) {}

TCredentials& TCredentials::operator=(const TCredentials& other) {
  if (this != &other) {
    // The old secret is wiped before it is overwritten; the self-check keeps an object from wiping
    // the secret it is about to copy.
    Wipe();
    FScheme = other.FScheme;
    FUser = other.FUser;
    FSecret = other.FSecret;
  }
  return *this;
}

// A move copies and wipes: a moved-from short string keeps its bytes in
// its own small buffer, which Wipe() then overwrites.
TCredentials::TCredentials(TCredentials&& other) noexcept
    : FScheme(other.FScheme), FUser(other.FUser), FSecret(other.FSecret) {
  other.Wipe();
}

TCredentials& TCredentials::operator=(TCredentials&& other) noexcept {
  if (this != &other) {
    Wipe();
    FScheme = other.FScheme;
    FUser = other.FUser;
    FSecret = other.FSecret;
    // The source is wiped only after its fields are copied, so it is left empty (scheme None).
    other.Wipe();
  }
  return *this;
}

TCredentials::~TCredentials() { Wipe(); }

void TCredentials::Wipe() {
  WipeString(FSecret);
  // Only the secret is zeroed byte by byte; the user name is just cleared.
  FUser.clear();
  FScheme = TAuthScheme::None;
}

std::string TCredentials::Redacted() const {
  switch (FScheme) {
    case TAuthScheme::None:
      return "none";
    case TAuthScheme::Bearer:
      return "token hidden";
    default:
      // Every password scheme lands here (Any, Basic and Digest), and the user name is shown,
      // never the secret.
      return "user " + FUser + ", password hidden";
  }
}

void PrintTo(const TCredentials& credentials, std::ostream* out) { *out << credentials.Redacted(); }

}  // namespace tabulon::net
