/*
 * Builds the libcurl transport for upload from the connection settings; the credentials are
 * gathered as it is made, so a password prompt can appear here.
 */
#include "cli/UploadTransport.h"

#include <utility>

#include "cli/UserCredentials.h"
#include "net/CurlTransport.h"

namespace tabulon::cli {

std::unique_ptr<net::THttpTransport> MakeUploadTransport(const TUploadConnection& connection) {
  net::TTransportOptions options;
  options.NamedUrl = connection.NamedUrl;
  options.Credentials = UserCredentials(connection.Host, connection.User);
  options.CaFile = connection.CaFile;
  options.AllowHttp = connection.AllowHttp;
  return std::make_unique<net::TCurlTransport>(std::move(options));
}

}  // namespace tabulon::cli
