// The parts of an http or https address that the transport's rules look
// at: the scheme, the host and the port. Parsed by libcurl's URL parser,
// the same one that will send the request, so the rules judge the address
// exactly as it will be used.
#pragma once

#include <string>
#include <string_view>

namespace tabulon::net {

struct THttpAddress {
  std::string Scheme;  // "http" or "https", lower case
  std::string Host;    // lower case; an IPv6 address in brackets
  int Port = 0;        // the scheme's port when none is written

  // The same scheme, host and port: where credentials may go.
  bool SameOrigin(const THttpAddress& other) const {
    return Scheme == other.Scheme && Host == other.Host && Port == other.Port;
  }
};

// Parses `url`. Throws ENetError, without repeating the address (it may
// hold a password), when it is not an absolute http or https address, or
// when it carries a user or password (they never go in an address).
THttpAddress ParseHttpAddress(std::string_view url);

// The absolute address a Location header names, relative ones resolved
// against `base`, without a fragment. Made here, from the header, because
// curl's own idea of the redirect address carries the request's user and
// password. Throws ENetError (not repeating the address) when it is not
// valid.
std::string ResolveLocation(std::string_view base, std::string_view location);

// "localhost", 127.0.0.0/8 and ::1: the addresses plain http may reach.
bool IsLoopbackHost(std::string_view host);

}  // namespace tabulon::net
