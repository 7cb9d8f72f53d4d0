/*
 * Sorts libcurl failures into ones that may pass on another try and ones that will not. It also
 * turns each code into a message that names the host.
 */
#include "net/CurlFailure.h"

namespace tabulon::net {

// These are connection, timeout and cut-transfer codes. Any other code, certificate failures
// included, counts as lasting.
bool IsPassingFailure(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_SSL_CONNECT_ERROR:  // also a handshake cut half way
      return true;
    default:
      return false;
  }
}

std::string CurlFailureMessage(CURLcode code, std::string_view host, std::string_view detail,
                               long timeoutSeconds) {
  const std::string name(host);
  // Curl's own error buffer text is preferred. When it is empty, the generic text for the code
  // stands in.
  const std::string more = detail.empty() ? std::string(curl_easy_strerror(code)) : std::string(detail);
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return "Could not find the server " + name + ": check the address and the network.";
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "Could not find the proxy for " + name + ": check the proxy setting.";
    case CURLE_COULDNT_CONNECT:
      return "Could not connect to " + name + ": the server is down or does not accept connections.";
    case CURLE_OPERATION_TIMEDOUT:
      // The unit agrees with the number: 1 gives "within 1 second.", 30 gives "within 30
      // seconds.".
      return name + " did not answer within " + std::to_string(timeoutSeconds) +
             (timeoutSeconds == 1 ? " second." : " seconds.");
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return "The connection to " + name + " was cut before the answer was complete.";
    // Only these certificate cases point to --ca-file. Other TLS set-up failures get the plain
    // secure-connection message below.
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return "The certificate of " + name + " was refused (" + more +
             "). If the server uses a private certificate authority, name its certificate with --ca-file.";
    case CURLE_SSL_CONNECT_ERROR:
      return "Could not set up a secure connection to " + name + " (" + more + ").";
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
      return "Could not set up a secure connection to " + name + " (" + more + ").";
    case CURLE_FILESIZE_EXCEEDED:
    // A write callback that returns 0, as the exchange's callbacks do over the cap, also ends up
    // here as an oversized answer.
    case CURLE_WRITE_ERROR:
      return "The answer from " + name + " is larger than this program accepts.";
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return "Not a valid server address for " + name + ".";
    case CURLE_TOO_MANY_REDIRECTS:
      return name + " redirected the request too many times.";
    case CURLE_OUT_OF_MEMORY:
      return "Out of memory while talking to " + name + ".";
    // Any code not listed gets curl's detail after the host.
    default:
      return "The request to " + name + " failed: " + more + ".";
  }
}

}  // namespace tabulon::net
