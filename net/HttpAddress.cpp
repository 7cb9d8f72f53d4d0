/*
 * Reads address text into scheme, host and port, resolves redirect targets, and recognises
 * loopback hosts, all through libcurl's URL handle. The handle and its parts sit in unique_ptrs
 * with curl deleters, so every throw path frees them. Parse failures throw ENetError with a fixed
 * message that never repeats the text.
 */
#include "net/HttpAddress.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "net/AsciiCase.h"
#include "net/HttpTransport.h"

namespace tabulon::net {

namespace {

struct TUrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TPartFree {
  void operator()(char* part) const { curl_free(part); }
};

// Returns null when curl has no such part, such as no user in the address, and callers read that
// as absence rather than failure.
std::unique_ptr<char, TPartFree> Part(CURLU* url, CURLUPart which, unsigned flags = 0) {
  char* part = nullptr;
  if (curl_url_get(url, which, &part, flags) != CURLUE_OK) return nullptr;
  return std::unique_ptr<char, TPartFree>(part);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), AsciiLower);
  return text;
}

}  // namespace

THttpAddress ParseHttpAddress(std::string_view url) {
  std::unique_ptr<CURLU, TUrlFree> handle(curl_url());
  if (!handle) throw ENetError("Out of memory while reading a server address.");
  const std::string text(url);
  if (text.size() > 8192 || curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
    throw ENetError("Not a valid server address: it must be written like https://host/path.");
  }
  auto scheme = Part(handle.get(), CURLUPART_SCHEME);
  auto host = Part(handle.get(), CURLUPART_HOST);
  auto port = Part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port) {
    throw ENetError("Not a valid server address: it must be written like https://host/path.");
  }
  THttpAddress address;
  address.Scheme = Lower(scheme.get());
  address.Host = Lower(host.get());
  if (address.Scheme != "http" && address.Scheme != "https") {
    throw ENetError("Only http and https addresses are used, not " + address.Scheme + ":.");
  }
  if (Part(handle.get(), CURLUPART_USER) || Part(handle.get(), CURLUPART_PASSWORD)) {
    throw ENetError("The address of " + address.Host +
                    " carries a user or password: name the user with --user and give the password "
                    "through TABULON_PASSWORD, ~/.netrc or the prompt.");
  }
  // atoi gives 0 for text that is not digits, and the range check below refuses 0.
  address.Port = std::atoi(port.get());
  if (address.Port <= 0 || address.Port > 65535) {
    throw ENetError("The address of " + address.Host + " names no valid port.");
  }
  return address;
}

std::string ResolveLocation(std::string_view base, std::string_view location) {
  std::unique_ptr<CURLU, TUrlFree> handle(curl_url());
  if (!handle) throw ENetError("Out of memory while reading a server address.");
  const std::string from(base);
  const std::string to(location);
  // The base is set first, then the Location on the same handle, so curl resolves a relative
  // location against the base. Setting the fragment to null removes any "#..." part.
  if (to.empty() || to.size() > 8192 || curl_url_set(handle.get(), CURLUPART_URL, from.c_str(), 0) != CURLUE_OK ||
      curl_url_set(handle.get(), CURLUPART_URL, to.c_str(), 0) != CURLUE_OK ||
      curl_url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK) {
    throw ENetError("Not a valid server address.");
  }
  auto url = Part(handle.get(), CURLUPART_URL);
  if (!url) throw ENetError("Not a valid server address.");
  return url.get();
}

bool IsLoopbackHost(std::string_view host) {
  const std::string name = Lower(std::string(host));
  if (name == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, name.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  // An IPv6 host comes bracketed, as ParseHttpAddress stores it, so the brackets are stripped
  // before inet_pton.
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
    in6_addr v6{};
    const std::string inner = name.substr(1, name.size() - 2);
    return inet_pton(AF_INET6, inner.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
  }
  return false;
}

}  // namespace tabulon::net
