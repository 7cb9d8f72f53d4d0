// What a server or the user's files hand the network layer, as any bytes:
// a netrc file, an address and a redirect's Location, and an answer's
// header lines and body under a small cap. None may crash, hang, read out
// of bounds or grow past the cap.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/CurlExchange.h"
#include "net/HttpAddress.h"
#include "net/HttpTransport.h"
#include "net/Netrc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tabulon::net;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  (void)NetrcCredentialsIn(text, "dav.example.com", "");
  (void)NetrcCredentialsIn(text, "dav.example.com", "alice");

  const size_t cut = text.find('\n');
  const std::string_view first = text.substr(0, cut);
  try {
    (void)ParseHttpAddress(first);
  } catch (const ENetError&) {
  }
  try {
    (void)ParseHttpAddress(ResolveLocation("https://dav.example.com/a/b/", first));
  } catch (const ENetError&) {
  }
  (void)IsLoopbackHost(first);

  // The answer: each line through the header callback, then the rest as
  // body, as curl would hand them over.
  TCurlExchange exchange;
  exchange.BeginTry(4096);
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    std::string line(text.substr(at, next - at));
    if (TCurlExchange::OnHeader(line.data(), 1, line.size(), &exchange) != line.size()) break;
    at = next;
    if (exchange.HeadersEnded) break;
  }
  std::string rest(text.substr(at));
  (void)TCurlExchange::OnBody(rest.data(), 1, rest.size(), &exchange);
  if (exchange.Received > 4096 || exchange.Answer.Body.size() > 4096) __builtin_trap();
  (void)HeaderValue(exchange.Answer.Headers, "Retry-After");
  return 0;
}
