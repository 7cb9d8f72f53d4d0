// A transport for tests only: plain HTTP/1.1 to a server on this machine
// (the Radicale the test started), one connection per request, Basic
// authentication, a time limit on every read. It lets the protocol run
// against a real server without the product's own transport.
#pragma once

#include <string>

#include "net/HttpTransport.h"

namespace tabulon::carddav::test {

class TPlainHttpTransport : public net::THttpTransport {
 public:
  // `user` empty: no Authorization header.
  TPlainHttpTransport(std::string user, std::string password);

  net::THttpResponse Send(const net::THttpRequest& request) override;
  int Sent() const { return FSent; }  // requests sent so far

 private:
  std::string FAuthorization;
  int FSent = 0;
};

}  // namespace tabulon::carddav::test
