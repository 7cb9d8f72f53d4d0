// How the address-book code talks to a server: one request in, one answer
// out. The transport owns the connection rules (TLS verified, redirects,
// time limits, retries with growing waits on connection failures, 5xx and
// 429, credentials sent only to the host the user named); the CardDAV code
// above it owns what the requests mean. Tests put a fake in its place.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tabulon::net {

// A request that got no answer at all, after the transport's retries (the
// server is down, the connection was cut every time, the time limit passed,
// the certificate is refused). The message is for the user: it names the
// host and the reason, and never a credential.
class ENetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using THeaders = std::vector<std::pair<std::string, std::string>>;

struct THttpRequest {
  std::string Method;  // "GET", "PUT", "DELETE", "PROPFIND", "REPORT"
  std::string Url;     // absolute: https://host/path
  THeaders Headers;    // without Authorization: the transport adds it
  std::string Body;
};

struct THttpResponse {
  int Status = 0;
  THeaders Headers;  // names as the server sent them; compare without case
  std::string Body;  // at most the transport's size cap
  std::string Url;   // where the answer came from, after redirects
};

// The value of the first header named `name` (compared without case), or
// empty.
std::string HeaderValue(const THeaders& headers, std::string_view name);

class THttpTransport {
 public:
  virtual ~THttpTransport() = default;
  // Sends one request and returns the server's answer, whatever its
  // status (4xx and 5xx included, once the retries for 5xx and 429 are
  // spent). Throws ENetError when no answer came.
  virtual THttpResponse Send(const THttpRequest& request) = 0;
  // Sends the requests, a small bounded number at a time, and calls
  // `done(index, response, error)` on the calling thread as each one ends
  // (error empty when an answer came). `cancelled` is asked between
  // requests: true stops before the next one starts. By default one at a
  // time, in order; a transport that can overlap them overrides it. (In
  // the class, so that the interface stays a header of its own.)
  virtual void SendAll(const std::vector<THttpRequest>& requests,
                       const std::function<void(size_t, const THttpResponse&, const std::string& error)>& done,
                       const std::function<bool()>& cancelled) {
    for (size_t i = 0; i < requests.size(); ++i) {
      if (cancelled && cancelled()) return;
      try {
        const THttpResponse response = Send(requests[i]);
        done(i, response, {});
      } catch (const ENetError& e) {
        done(i, {}, e.what());
      }
    }
  }
};

}  // namespace tabulon::net
