/*
 * Holds one request's try and fills its answer through libcurl's body and header callbacks.
 * BeginTry clears the last try, then Describe builds the header list and sets the request and the
 * callbacks on Easy, with the exchange passed as their user pointer. Both callbacks count bytes
 * against the same Cap through Received, so headers and body share one limit. Going over the cap,
 * or passing MaxHeaders, sets OverCap and returns 0, and libcurl then ends the transfer.
 */
#include "net/CurlExchange.h"

#include <strings.h>

#include <string_view>

namespace tabulon::net {

namespace {

// More headers than this in one answer is no server we talk to.
constexpr size_t MaxHeaders = 1000;

// A null Body sends nothing. An empty body is still sent for methods such as POST or PUT, but not
// for GET, HEAD, DELETE or OPTIONS.
bool SendsBody(const TCurlExchange& exchange) {
  if (exchange.Body == nullptr) return false;
  if (!exchange.Body->empty()) return true;
  const std::string& m = exchange.Method;
  return m != "GET" && m != "HEAD" && m != "DELETE" && m != "OPTIONS";
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // Trailing CR and LF go too, since header lines arrive with their line ending.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

void TCurlExchange::BeginTry(size_t cap) {
  Answer = {};
  Received = 0;
  Cap = cap;
  OverCap = false;
  HeadersEnded = false;
  Error[0] = '\0';
  // The list from the previous try is freed here; Describe builds a fresh one.
  curl_slist_free_all(HeaderList);
  HeaderList = nullptr;
}

CURLcode TCurlExchange::Describe() {
  const bool body = SendsBody(*this);
  bool hasType = false;
  for (const auto& [name, value] : Headers) {
    const std::string line = name + ": " + value;
    curl_slist* more = curl_slist_append(HeaderList, line.c_str());
    if (more == nullptr) return CURLE_OUT_OF_MEMORY;
    HeaderList = more;
    if (strcasecmp(name.c_str(), "Content-Type") == 0) hasType = true;
  }
  // curl would add "Expect: 100-continue" to a large body (a round trip
  // more, and servers that mishandle it) and a form Content-Type to a body
  // without one: neither is ours to send.
  for (const char* line : {"Expect:", hasType || !body ? nullptr : "Content-Type:"}) {
    if (line == nullptr) continue;
    curl_slist* more = curl_slist_append(HeaderList, line);
    if (more == nullptr) return CURLE_OUT_OF_MEMORY;
    HeaderList = more;
  }
  CURLcode code = CURLE_OK;
  // Only the first failing setopt is kept, so later calls cannot hide it under CURLE_OK.
  const auto set = [&code](CURLcode result) {
    if (code == CURLE_OK) code = result;
  };
  set(curl_easy_setopt(Easy, CURLOPT_URL, Url.c_str()));
  if (body) {
    set(curl_easy_setopt(Easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Body->size())));
    set(curl_easy_setopt(Easy, CURLOPT_POSTFIELDS, Body->data()));
    set(curl_easy_setopt(Easy, CURLOPT_CUSTOMREQUEST, Method.c_str()));
  } else if (Method == "HEAD") {
    set(curl_easy_setopt(Easy, CURLOPT_NOBODY, 1L));
  } else {
    set(curl_easy_setopt(Easy, CURLOPT_HTTPGET, 1L));
    // A body-less method other than GET, such as DELETE, keeps GET's handling but sends its own
    // name.
    if (Method != "GET") set(curl_easy_setopt(Easy, CURLOPT_CUSTOMREQUEST, Method.c_str()));
  }
  set(curl_easy_setopt(Easy, CURLOPT_HTTPHEADER, HeaderList));
  set(curl_easy_setopt(Easy, CURLOPT_WRITEFUNCTION, &TCurlExchange::OnBody));
  set(curl_easy_setopt(Easy, CURLOPT_WRITEDATA, this));
  set(curl_easy_setopt(Easy, CURLOPT_HEADERFUNCTION, &TCurlExchange::OnHeader));
  set(curl_easy_setopt(Easy, CURLOPT_HEADERDATA, this));
  set(curl_easy_setopt(Easy, CURLOPT_ERRORBUFFER, Error));
  set(curl_easy_setopt(Easy, CURLOPT_PRIVATE, this));
  return code;
}

size_t TCurlExchange::OnBody(char* data, size_t size, size_t count, void* user) {
  auto& self = *static_cast<TCurlExchange*>(user);
  const size_t bytes = size * count;  // curl passes size 1
  // Comparing against Cap - Received cannot overflow, since Received never passes Cap: with Cap
  // 100 and Received 90, 20 bytes exceed the 10 left.
  if (bytes > self.Cap - self.Received) {
    self.OverCap = true;
    return 0;  // curl stops the transfer with CURLE_WRITE_ERROR
  }
  self.Received += bytes;
  self.Answer.Body.append(data, bytes);
  return bytes;
}

size_t TCurlExchange::OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& self = *static_cast<TCurlExchange*>(user);
  const size_t bytes = size * count;
  if (bytes > self.Cap - self.Received) {
    self.OverCap = true;
    return 0;
  }
  self.Received += bytes;
  const std::string_view line = Trim(std::string_view(data, bytes));
  // rfind with position 0 only matches "HTTP/" at the very start of the line.
  if (line.rfind("HTTP/", 0) == 0) {
    // A new answer begins (after a 100 Continue or an authentication
    // round): only the last one's headers are the answer's.
    self.Answer.Headers.clear();
    self.HeadersEnded = false;
    return bytes;
  }
  if (line.empty()) {
    self.HeadersEnded = true;
    return bytes;
  }
  const size_t colon = line.find(':');
  // Lines without a colon are passed over but still counted in Received.
  if (colon == std::string_view::npos) return bytes;
  if (self.Answer.Headers.size() >= MaxHeaders) {
    self.OverCap = true;
    return 0;
  }
  self.Answer.Headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
  return bytes;
}

}  // namespace tabulon::net
