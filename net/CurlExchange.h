// One request on its way through the transport: where it is going now
// (after redirects), how many tries it has had, and the answer being
// received, with libcurl's callbacks that fill it under the size cap.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "net/HttpAddress.h"
#include "net/HttpTransport.h"

namespace tabulon::net {

struct TCurlExchange {
  using TClock = std::chrono::steady_clock;

  size_t Index = 0;  // in the caller's list
  std::string Method;
  std::string Url;
  THttpAddress Address;
  THeaders Headers;
  const std::string* Body = nullptr;  // the caller's; none after a 303
  int Tries = 0;                      // at the current address
  int Redirects = 0;
  TClock::time_point Due{};

  // The try in flight.
  CURL* Easy = nullptr;
  curl_slist* HeaderList = nullptr;
  THttpResponse Answer;
  size_t Received = 0;  // bytes of body and headers so far
  size_t Cap = 0;
  bool OverCap = false;
  bool HeadersEnded = false;  // the last answer's blank line came
  char Error[CURL_ERROR_SIZE] = {};

  TCurlExchange() = default;
  TCurlExchange(const TCurlExchange&) = delete;
  TCurlExchange& operator=(const TCurlExchange&) = delete;
  ~TCurlExchange() { curl_slist_free_all(HeaderList); }

  // Clears what the last try received.
  void BeginTry(size_t cap);
  // Sets the method, address, headers, body and callbacks on Easy (reset
  // by the caller); the connection rules are the transport's.
  CURLcode Describe();

  static size_t OnBody(char* data, size_t size, size_t count, void* exchange);
  static size_t OnHeader(char* data, size_t size, size_t count, void* exchange);
};

}  // namespace tabulon::net
