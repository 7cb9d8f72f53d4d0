// TCurlTransport: the transport over libcurl. It owns the rules of the
// connection, whatever the requests above it mean:
// - https verified against the system's certificates, plus a private CA's
//   certificate when one is named; there is no way to skip the check;
// - plain http only to a loopback address, unless AllowHttp;
// - redirects followed here, never by curl, and only to https on the same
//   host (or, from plain http, to plain http on that same host where plain
//   http is allowed);
// - the credentials only to the scheme, host and port the user named;
// - a time limit on connecting and on each try, a cap on an answer's size;
// - at most MaxParallel requests at a time, retries with growing waits and
//   jitter on cut connections, time-outs, 5xx and 429 (Retry-After
//   honoured, up to a cap), then an error for that request only.
// Messages name the host and what to do, never a credential. One thread at
// a time uses a transport; the answers come on that thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "net/Credentials.h"
#include "net/HttpTransport.h"
#include "net/RetryWaits.h"

namespace tabulon::net {

struct TTransportOptions {
  // The address the user named (--to): the credentials go to its scheme,
  // host and port, and nowhere else.
  std::string NamedUrl;
  TCredentials Credentials;
  // A PEM file of certificates trusted besides the system's (--ca-file).
  std::string CaFile;
  // Plain http to hosts other than loopback ones (--allow-http).
  bool AllowHttp = false;
  // The proxy to go through (curl's syntax); empty: none. The entry point
  // decides whether the user's proxy variables count: this code reads no
  // environment.
  std::string Proxy;
  std::chrono::milliseconds ConnectTimeout{15'000};
  std::chrono::milliseconds RequestTimeout{120'000};  // each try, whole
  size_t MaxResponseBytes = size_t{64} << 20;         // body and headers
  int MaxParallel = 4;                                // 1 to 16
  int MaxRedirects = 5;
  TRetryOptions Retry;
  std::string UserAgent = "Tabulon";
};

class TCurlTransport : public THttpTransport {
 public:
  // Throws ENetError when the named address is not a valid http(s)
  // address, is plain http where that is not allowed, or the CA file
  // cannot be read.
  explicit TCurlTransport(TTransportOptions options);
  ~TCurlTransport() override;
  TCurlTransport(const TCurlTransport&) = delete;
  TCurlTransport& operator=(const TCurlTransport&) = delete;

  THttpResponse Send(const THttpRequest& request) override;
  void SendAll(const std::vector<THttpRequest>& requests,
               const std::function<void(size_t, const THttpResponse&, const std::string& error)>& done,
               const std::function<bool()>& cancelled) override;

 private:
  class TSession;
  std::unique_ptr<TSession> FSession;
};

}  // namespace tabulon::net
