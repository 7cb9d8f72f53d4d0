/*
 * Builds the requests a CardDAV exchange sends and turns failed answers into messages for the
 * user. The XML bodies declare their namespace prefixes on the root element, and text put into
 * them from outside goes through XmlEscaped. StatusReason joins a sentence chosen by status with
 * the status text and RequestName, so each message names the request it failed on.
 */
#include "carddav/DavRequests.h"

namespace tabulon::carddav {
namespace {

constexpr std::string_view kXmlType = "application/xml; charset=utf-8";

// Reason phrases for the statuses a message is likely to meet; any other status is shown as its
// number alone, e.g. "418".
std::string StatusText(int status) {
  switch (status) {
    case 400: return "400 Bad Request";
    case 401: return "401 Unauthorized";
    case 403: return "403 Forbidden";
    case 404: return "404 Not Found";
    case 405: return "405 Method Not Allowed";
    case 409: return "409 Conflict";
    case 412: return "412 Precondition Failed";
    case 413: return "413 Content Too Large";
    case 415: return "415 Unsupported Media Type";
    case 429: return "429 Too Many Requests";
    case 500: return "500 Internal Server Error";
    case 502: return "502 Bad Gateway";
    case 503: return "503 Service Unavailable";
    case 507: return "507 Insufficient Storage";
    default: return std::to_string(status);
  }
}

}  // namespace

// Only these four characters are escaped; in this file the result goes only into element content,
// where an apostrophe needs no escape.
std::string XmlEscaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// `properties` is put into the body as it is, not escaped: it must be well-formed XML using only
// the D:, C: and CS: prefixes declared here.
net::THttpRequest PropfindRequest(const TUrl& url, int depth, std::string_view properties) {
  net::THttpRequest request;
  request.Method = "PROPFIND";
  request.Url = url.Text();
  request.Headers = {{"Depth", std::to_string(depth)}, {"Content-Type", std::string(kXmlType)}};
  request.Body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                 "<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\" "
                 "xmlns:CS=\"http://calendarserver.org/ns/\"><D:prop>" +
                 std::string(properties) + "</D:prop></D:propfind>";
  return request;
}

net::THttpRequest MultigetRequest(const TUrl& book, const std::vector<std::string>& paths) {
  net::THttpRequest request;
  request.Method = "REPORT";
  request.Url = book.Text();
  // RFC 6352 8.7: the server ignores Depth here; the client leaves it out.
  request.Headers = {{"Content-Type", std::string(kXmlType)}};
  request.Body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                 "<C:addressbook-multiget xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\">"
                 "<D:prop><D:getetag/><C:address-data/></D:prop>";
  // An "&" in a path becomes "&amp;" in the body, which the server reads back as the path it
  // named; the path itself is not re-escaped as a URL.
  for (const std::string& path : paths) request.Body += "<D:href>" + XmlEscaped(path) + "</D:href>";
  request.Body += "</C:addressbook-multiget>";
  return request;
}

// Only ASCII letters are folded for the comparison, and headers are searched in order, so a
// repeated header gives its first value.
std::string HeaderOf(const net::THeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (key.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < key.size() && same; ++i) {
      char a = key[i], b = name[i];
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
      if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
      same = a == b;
    }
    if (same) return value;
  }
  return {};
}

std::string RequestName(const net::THttpRequest& request) { return request.Method + " " + request.Url; }

std::string StatusReason(const net::THttpRequest& request, const net::THttpResponse& response) {
  const std::string where = " (" + StatusText(response.Status) + " to " + RequestName(request) + ")";
  switch (response.Status) {
    case 401: return "The server refused the user name or password" + where;
    case 403: return "The server does not let this user do that: the address book may be read-only" + where;
    case 404: return "There is nothing at that address" + where;
    case 405: return "The server does not take this request there: is it a CardDAV address?" + where;
    case 413: return "The server refused a card as too large" + where;
    case 415: return "The server refused the card's format" + where;
    case 507: return "The server has no room left for the card" + where;
    // Statuses without a sentence of their own, such as 400, 409, 412 and 429, fall back here: 500
    // and above read as a server failure, anything lower as a refusal.
    default:
      if (response.Status >= 500) return "The server failed" + where;
      return "The server refused the request" + where;
  }
}

}  // namespace tabulon::carddav
