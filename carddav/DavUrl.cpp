/*
 * Parses the user's URL, resolves the hrefs a server answers with, and names new cards. ParseUrl
 * and ResolveHref share SplitAbsolute, NormalAuthority and WithoutDotSegments, so a URL from the
 * user and one from a server reach the same form and their schemes and authorities can be compared
 * as plain strings. The paths kept for requests keep the escapes they came with; PathKey decodes
 * them only to compare. CardSegment and EscapeSegment turn a UID into one path segment.
 */
#include "carddav/DavUrl.h"

#include <vector>

#include "carddav/CardDavError.h"
#include "platform/Sha1.h"

namespace tabulon::carddav {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only well-formed escapes are decoded: a "%" without two hex digits after it is kept, so "%4" and
// "%zz" pass unchanged.
std::string Decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// RFC 3986 5.2.4, on a path that begins with "/".
std::string WithoutDotSegments(std::string_view path) {
  std::vector<std::string_view> segments;
  // The trailing slash is noted before splitting, because empty segments are dropped below.
  const bool trailing = path.size() > 1 && path.back() == '/';
  size_t at = 1;
  // Empty segments and "." are dropped, and ".." removes the segment before it but never climbs
  // above the root: "/a/./b/../../../c" gives "/c".
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(at, end - at);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (segment != "." && !segment.empty()) {
      segments.push_back(segment);
    }
    at = end + 1;
  }
  std::string out;
  for (const std::string_view segment : segments) {
    out += '/';
    out += segment;
  }
  // A path ending in "/", "/." or "/.." keeps a trailing slash, and one with nothing left becomes
  // "/": "/a/b/.." gives "/a/".
  if (out.empty() || trailing || path.ends_with("/.") || path.ends_with("/..")) out += '/';
  return out;
}

// Splits "scheme://authority/path" or returns false.
bool SplitAbsolute(std::string_view text, std::string& scheme, std::string& authority, std::string& path) {
  const size_t colon = text.find("://");
  if (colon == std::string_view::npos || colon == 0) return false;
  scheme = Lowered(text.substr(0, colon));
  const std::string_view rest = text.substr(colon + 3);
  const size_t slash = rest.find_first_of("/?#");
  authority = std::string(rest.substr(0, slash));
  path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  if (!path.empty() && path[0] != '/') path.insert(0, "/");
  const size_t fragment = path.find('#');
  if (fragment != std::string::npos) path.erase(fragment);
  return true;
}

// host[:port] with the host in lower case and a default port dropped.
std::string NormalAuthority(const std::string& scheme, std::string_view authority) {
  std::string out = Lowered(authority);
  // Only the scheme's own default port is dropped: "HOST:443" under https gives "host", while
  // "host:8443" keeps its port.
  if ((scheme == "https" && out.ends_with(":443")) || (scheme == "http" && out.ends_with(":80"))) {
    out.erase(out.rfind(':'));
  }
  return out;
}

}  // namespace

TUrl ParseUrl(std::string_view text) {
  std::string scheme, authority, path;
  const bool split = SplitAbsolute(text, scheme, authority, path);
  // Checked first, so that no message repeats a password.
  if (split && authority.find('@') != std::string::npos)
    throw ECardDavError("The URL holds a user name or password: give the user with --user and the password as "
                        "the program asks for it");
  if (!split || (scheme != "https" && scheme != "http"))
    throw ECardDavError("\"" + std::string(text) + "\" is not an http or https URL");
  // Only blanks are refused in the authority; other characters, a port included, are taken as they
  // stand.
  if (authority.empty() || authority.find_first_of(" \t\r\n") != std::string::npos)
    throw ECardDavError("\"" + std::string(text) + "\" names no server");
  // Bytes above 0x7f pass, so a path in raw UTF-8 is accepted; spaces and control characters are
  // refused.
  for (const char c : path) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
      throw ECardDavError("The URL's path holds a space or a control character: escape it (%20)");
  }
  return TUrl{scheme, NormalAuthority(scheme, authority), WithoutDotSegments(path)};
}

namespace {

// An href's bytes as they may go in a request line: a control character
// (a line break would end the request there) refuses it; a space or a
// byte outside ASCII, which some servers write raw, is escaped.
std::string RequestSafe(std::string_view href) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : href) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) throw ECardDavError("The server named an address holding a control character");
    // Each such byte becomes "%" and two upper-case hex digits: a space gives "%20", and the two
    // UTF-8 bytes C3 A9 give "%C3%A9".
    if (c == ' ' || c >= 0x80) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace

std::string ResolveHref(const TUrl& base, std::string_view given) {
  // The href is made request-safe first, so every check below and the path returned see the
  // escaped form.
  const std::string safe = RequestSafe(given);
  const std::string_view href = safe;
  std::string scheme, authority, path;
  if (SplitAbsolute(href, scheme, authority, path)) {
    if (scheme != base.Scheme || NormalAuthority(scheme, authority) != base.Authority)
      throw ECardDavError("The server named an address on another server (" + scheme + "://" +
                          Lowered(authority) + "), which is not followed");
    return WithoutDotSegments(path);
  }
  // A reference such as "//other/x" names a server, though it starts with "/".
  if (href.starts_with("//"))
    throw ECardDavError("The server named an address on another server, which is not followed");
  if (href.starts_with("/")) return WithoutDotSegments(href.substr(0, href.find('#')));
  // Relative to the folder of the base path.
  std::string folder = base.Path.substr(0, base.Path.find('?'));
  folder.erase(folder.rfind('/') + 1);
  return WithoutDotSegments(folder + std::string(href.substr(0, href.find('#'))));
}

TUrl WithPath(const TUrl& base, std::string path) { return TUrl{base.Scheme, base.Authority, std::move(path)}; }

std::string PathKey(std::string_view path) {
  // The query is cut before decoding, so an escaped "%3F" stays part of the path; "/a/%40b/" and
  // "/a/@b" both give "/a/@b", and "/" stays "/".
  std::string key = WithoutDotSegments(Decoded(path.substr(0, path.find('?'))));
  if (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

std::string EscapeSegment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Only a segment that is exactly "." or ".." has its dots escaped, as "%2E"; "a.b" keeps its
  // dot.
  const bool dots = text == "." || text == "..";
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '_' || c == '~' || (c == '.' && !dots);
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string CardSegment(std::string_view uid) {
  // An empty UID takes the hashed name too. A hashed name is always "uid-" and 40 hex digits.
  bool plain = !uid.empty() && uid.size() <= 128 && uid[0] != '.';
  for (const char c : uid) {
    if (c == '/' || c == '\\' || c == '%' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) plain = false;
  }
  // The 128-byte bound is on the UID before escaping; escaped, a name can grow to three times
  // that, 384 bytes.
  if (plain) return EscapeSegment(uid);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = "uid-";
  for (const uint8_t byte : Sha1(uid)) {
    name += kHex[byte >> 4];
    name += kHex[byte & 15];
  }
  return name;
}

std::string LastSegment(std::string_view path) {
  std::string key = PathKey(path);
  // The key has no trailing slash, so the name is what follows its last "/"; the root "/" gives an
  // empty name.
  return key.substr(key.rfind('/') + 1);
}

}  // namespace tabulon::carddav
