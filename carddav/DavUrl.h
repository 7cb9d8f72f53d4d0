// The addresses of a CardDAV exchange: the URL the user gave, the hrefs a
// server answers with (absolute URLs, absolute paths or relative ones,
// escaped in whatever way the server likes) and the address a new card is
// put at. An href never leads to another server: credentials go only to
// the host the user named.
#pragma once

#include <string>
#include <string_view>

namespace tabulon::carddav {

struct TUrl {
  std::string Scheme;     // "https" or "http", in lower case
  std::string Authority;  // host[:port], the host in lower case, no user
  std::string Path;       // from "/", escaped as given, with any query

  std::string Origin() const { return Scheme + "://" + Authority; }
  std::string Text() const { return Origin() + Path; }
};

// An absolute http or https URL. ECardDavError for anything else, and for
// a URL holding a user or password (they are asked for apart, so that no
// secret sits in a command line or a message).
TUrl ParseUrl(std::string_view text);

// The path an href of an answer to a request for `base` names, with its
// dot segments removed. ECardDavError when it names another server.
std::string ResolveHref(const TUrl& base, std::string_view href);

// The same URL with another path.
TUrl WithPath(const TUrl& base, std::string path);

// A path in one form for comparisons: %XX decoded, dot segments removed,
// no trailing "/" (but for the root). Two hrefs of one resource escaped
// differently ("%40" and "@") give the same key.
std::string PathKey(std::string_view path);

// The text as one path segment: every byte but the unreserved ones of RFC
// 3986 (letters, digits, "-", ".", "_", "~") as %XX. A segment "." or ".."
// is escaped too.
std::string EscapeSegment(std::string_view text);

// The name a new card of this UID gets in its address book, without
// ".vcf": the UID escaped as EscapeSegment escapes it, unless it holds
// "/", "\\", "%" or a control character, begins with ".", or is longer
// than 128 bytes: then "uid-" and the SHA-1 of the UID in hex. Servers
// decode "%2F" into a folder or refuse it, refuse "..", keep names that
// begin with "." for themselves, and limit a path's length.
std::string CardSegment(std::string_view uid);

// The last segment of a path, %XX decoded ("/books/work/" -> "work").
std::string LastSegment(std::string_view path);

}  // namespace tabulon::carddav
