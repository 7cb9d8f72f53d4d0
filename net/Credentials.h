// TCredentials: who we are to a server, a user with a password or a bearer
// token. The secret is held here and handed only to the transport; it has
// no operator<< and its one printable form hides the secret, so that no
// message, log or test failure can show it.
#pragma once

#include <iosfwd>
#include <string>

namespace tabulon::net {

// How a password is presented. Any: whichever of Basic and Digest the
// server asks for (the first answer tells).
enum class TAuthScheme { None, Any, Basic, Digest, Bearer };

class TCredentials {
 public:
  TCredentials() = default;  // none: requests go without Authorization
  static TCredentials Password(std::string user, std::string password,
                               TAuthScheme scheme = TAuthScheme::Any);
  static TCredentials Token(std::string token);

  TCredentials(const TCredentials& other);
  TCredentials& operator=(const TCredentials& other);
  TCredentials(TCredentials&& other) noexcept;
  TCredentials& operator=(TCredentials&& other) noexcept;
  // Overwrites the secret, so a freed buffer does not keep it.
  ~TCredentials();

  bool Empty() const { return FScheme == TAuthScheme::None; }
  TAuthScheme Scheme() const { return FScheme; }
  const std::string& User() const { return FUser; }
  // The password or the token: for the transport only, never to print.
  const std::string& Secret() const { return FSecret; }
  // "user NAME, password hidden", "token hidden" or "none".
  std::string Redacted() const;

 private:
  void Wipe();

  TAuthScheme FScheme = TAuthScheme::None;
  std::string FUser;
  std::string FSecret;
};

// GoogleTest prints values through this: the redacted form, never the
// bytes of the secret.
void PrintTo(const TCredentials& credentials, std::ostream* out);

// Overwrites the characters of `text` in a way the compiler keeps, then
// empties it.
void WipeString(std::string& text);

}  // namespace tabulon::net
