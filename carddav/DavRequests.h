// The WebDAV requests of a CardDAV exchange (PROPFIND, the
// addressbook-multiget REPORT, PUT, DELETE, GET) and what their failures
// say to the user.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "carddav/DavUrl.h"
#include "net/HttpTransport.h"

namespace tabulon::carddav {

// PROPFIND with this Depth asking for `properties`: the elements to put
// in <D:prop>, written with the prefixes D: (DAV:), C: (CardDAV) and CS:
// (calendarserver.org).
net::THttpRequest PropfindRequest(const TUrl& url, int depth, std::string_view properties);

// The addressbook-multiget REPORT of RFC 6352 for the cards at `paths`
// (each as the server named it), asking for their ETags and texts.
net::THttpRequest MultigetRequest(const TUrl& book, const std::vector<std::string>& paths);

// A header's value (the first of that name, compared without case), or
// empty.
std::string HeaderOf(const net::THeaders& headers, std::string_view name);

// "PROPFIND https://host/path": how a message names a request.
std::string RequestName(const net::THttpRequest& request);

// Why an answer is not what the request wanted, for the user: 401 is a
// user name or password refused, 403 a refusal, 404 nothing there...
std::string StatusReason(const net::THttpRequest& request, const net::THttpResponse& response);

// `text` with & < > " escaped for XML.
std::string XmlEscaped(std::string_view text);

}  // namespace tabulon::carddav
