/*
 * Sends each request as plain HTTP/1.1 over a new IPv4 socket and reads until the server closes
 * it. TargetOf splits the URL, the constructor builds the Basic credentials once, and Send writes
 * the request, reads to the end of the stream, parses status and headers, and joins a chunked body
 * with Dechunked. A failure to connect, send or receive in time closes the socket and throws
 * net::ENetError.
 */
#include "tests/carddav/PlainHttpTransport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>

namespace tabulon::carddav::test {
namespace {

// Turns each three bytes into four six-bit digits. A tail of one byte gives two digits and "==",
// and a tail of two gives three digits and "=". So a 4-byte text becomes 8 characters ending in
// "==".
std::string Base64(const std::string& text) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < text.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(text[i]) << 16) | (static_cast<unsigned char>(text[i + 1]) << 8) |
                       static_cast<unsigned char>(text[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out += kDigits[(v >> s) & 63];
  }
  if (i < text.size()) {
    unsigned v = static_cast<unsigned char>(text[i]) << 16;
    if (i + 1 < text.size()) v |= static_cast<unsigned char>(text[i + 1]) << 8;
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < text.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

struct TTarget {
  std::string Host;
  int Port = 80;
  std::string Path;
};

TTarget TargetOf(const std::string& url) {
  if (url.rfind("http://", 0) != 0) throw net::ENetError("the test transport speaks plain http only: " + url);
  const std::string rest = url.substr(7);
  const size_t slash = rest.find('/');
  const std::string authority = rest.substr(0, slash);
  TTarget target;
  target.Path = slash == std::string::npos ? "/" : rest.substr(slash);
  const size_t colon = authority.rfind(':');
  target.Host = authority.substr(0, colon);
  if (colon != std::string::npos) target.Port = std::stoi(authority.substr(colon + 1));
  return target;
}

// Each chunk starts with its size in hex and CR LF, and the cursor skips the data and the CR LF
// that follows it. "5\r\nhello\r\n0\r\n\r\n" gives "hello". Reading stops at the zero chunk, so
// trailers are dropped.
std::string Dechunked(const std::string& body) {
  std::string out;
  size_t at = 0;
  while (at < body.size()) {
    const size_t line = body.find("\r\n", at);
    if (line == std::string::npos) break;
    const size_t size = std::stoul(body.substr(at, line - at), nullptr, 16);
    if (size == 0) break;
    out += body.substr(line + 2, size);
    at = line + 2 + size + 2;
  }
  return out;
}

}  // namespace

TPlainHttpTransport::TPlainHttpTransport(std::string user, std::string password) {
  if (!user.empty()) FAuthorization = "Basic " + Base64(user + ":" + password);
}

net::THttpResponse TPlainHttpTransport::Send(const net::THttpRequest& request) {
  // This is counted before anything can throw, so Sent() includes requests that failed.
  ++FSent;
  const TTarget target = TargetOf(request.Url);
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw net::ENetError("no socket");
  timeval limit{20, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(target.Port));
  // inet_pton takes only numeric addresses, so "localhost" is mapped to the loopback address by
  // hand.
  inet_pton(AF_INET, target.Host == "localhost" ? "127.0.0.1" : target.Host.c_str(), &address.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    throw net::ENetError(target.Host + ": could not connect (" + std::strerror(errno) + ")");
  }
  // Connection: close makes the server end the stream after its reply, which is how the read loop
  // knows the response is complete.
  std::string text = request.Method + " " + target.Path + " HTTP/1.1\r\nHost: " + target.Host + ":" +
                     std::to_string(target.Port) + "\r\nConnection: close\r\nContent-Length: " +
                     std::to_string(request.Body.size()) + "\r\n";
  if (!FAuthorization.empty()) text += "Authorization: " + FAuthorization + "\r\n";
  for (const auto& [name, value] : request.Headers) text += name + ": " + value + "\r\n";
  text += "\r\n" + request.Body;
  for (size_t sent = 0; sent < text.size();) {
    // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE, which
    // would end the test process.
    const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) {
      close(fd);
      throw net::ENetError(target.Host + ": the connection was cut while sending");
    }
    sent += static_cast<size_t>(n);
  }
  std::string answer;
  char buffer[65536];
  for (;;) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0) {
      close(fd);
      throw net::ENetError(target.Host + ": no answer in time");
    }
    if (n == 0) break;
    answer.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  const size_t headEnd = answer.find("\r\n\r\n");
  // The length check makes the status digits exist: in "HTTP/1.1 200 OK" they are the three
  // characters from offset 9.
  if (answer.size() < 12 || headEnd == std::string::npos) throw net::ENetError(target.Host + ": no answer");
  net::THttpResponse response;
  response.Url = request.Url;
  response.Status = std::stoi(answer.substr(9, 3));
  size_t at = answer.find("\r\n") + 2;
  bool chunked = false;
  while (at < headEnd) {
    const size_t end = answer.find("\r\n", at);
    const std::string line = answer.substr(at, end - at);
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value[0] == ' ') value.erase(0, 1);
      response.Headers.emplace_back(line.substr(0, colon), value);
      if (strcasecmp(line.substr(0, colon).c_str(), "Transfer-Encoding") == 0 && value == "chunked") chunked = true;
    }
    at = end + 2;
  }
  response.Body = answer.substr(headEnd + 4);
  if (chunked) response.Body = Dechunked(response.Body);
  return response;
}

}  // namespace tabulon::carddav::test
