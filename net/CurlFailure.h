// What a failed transfer means to the user: libcurl's error codes mapped
// to a sentence that names the host and what can be done about it.
#pragma once

#include <curl/curl.h>

#include <string>
#include <string_view>

namespace tabulon::net {

// Whether another try may succeed: the connection could not be made, was
// cut, or the time limit passed. Refused certificates, bad addresses and
// oversized answers fail the same way every time.
bool IsPassingFailure(CURLcode code);

// The message for `code` on a request to `host`; `detail` is curl's own
// text (its error buffer), added where it helps (a certificate's reason).
std::string CurlFailureMessage(CURLcode code, std::string_view host, std::string_view detail,
                               long timeoutSeconds);

}  // namespace tabulon::net
