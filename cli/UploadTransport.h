// The connection `xls2vcf upload` makes: the transport of net/ set up with
// the user's server, credentials and trust choices. The one place the
// command names the concrete transport.
#pragma once

#include <memory>
#include <string>

#include "net/HttpTransport.h"

namespace tabulon::cli {

struct TUploadConnection {
  std::string Host;      // the host the user named: the only one that gets credentials
  std::string User;      // empty: none
  std::string Password;  // never printed; empty with a token or without a user
  std::string Token;     // a bearer token, in place of user and password
  std::string CaFile;    // a private CA to verify the server against; empty: the system's
  bool AllowHttp = false;  // plain http to a host that is not a loopback address
};

std::unique_ptr<net::THttpTransport> MakeUploadTransport(const TUploadConnection& connection);

}  // namespace tabulon::cli
