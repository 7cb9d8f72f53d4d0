// The connection `xls2vcf upload` makes: the libcurl transport of net/ set
// up with the user's server, credentials and trust choices. The one place
// the command names the concrete transport.
#pragma once

#include <memory>
#include <string>

#include "net/HttpTransport.h"

namespace tabulon::cli {

struct TUploadConnection {
  std::string NamedUrl;  // --to: the only scheme, host and port that get credentials
  std::string Host;      // its host, for the credentials' sources (~/.netrc)
  std::string User;      // --user; empty: none
  std::string CaFile;    // --ca-file; empty: the system's certificates only
  bool AllowHttp = false;  // --allow-http: plain http to a host that is not this machine
};

// The transport, with the credentials from TABULON_TOKEN, TABULON_PASSWORD,
// ~/.netrc or a prompt without echo (cli/UserCredentials.h).
std::unique_ptr<net::THttpTransport> MakeUploadTransport(const TUploadConnection& connection);

}  // namespace tabulon::cli
