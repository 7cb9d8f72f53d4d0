// The WebDAV answers of a CardDAV server (RFC 4918 multistatus, RFC 6352
// properties) read into a small tree. The answer is hostile input: it is
// parsed by the package layer's TXmlStream (no document type, so no entity
// is ever expanded; elements matched by namespace URI, so "D:", "d:" and
// no prefix read alike), with a bound on its size, on the number of its
// elements and on their nesting.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tabulon::carddav {

inline constexpr std::string_view kDavNs = "DAV:";
inline constexpr std::string_view kCardDavNs = "urn:ietf:params:xml:ns:carddav";
inline constexpr std::string_view kCalendarServerNs = "http://calendarserver.org/ns/";

struct TDavElement {
  std::string Namespace;
  std::string Local;
  std::string Text;  // the element's own character data, joined
  // Its attributes without a namespace (version="4.0"), by local name.
  std::vector<std::pair<std::string, std::string>> Attributes;
  std::vector<TDavElement> Children;

  bool Is(std::string_view ns, std::string_view local) const { return Namespace == ns && Local == local; }
  // The first child of that name, or null.
  const TDavElement* Child(std::string_view ns, std::string_view local) const;
  // The value of an attribute without a namespace, or empty.
  std::string Attribute(std::string_view local) const;
  // The element's text without the blanks around it.
  std::string TrimmedText() const;
};

// The limits an answer is read under.
struct TDavXmlLimits {
  size_t MaxBytes = size_t{256} << 20;
  size_t MaxElements = 2'000'000;
  int MaxDepth = 64;
};

// The document element of `body`. `what` names the answer in messages
// ("the answer to PROPFIND https://host/path"). ECardDavError when the
// answer is not well-formed XML, declares a document type, or passes a
// limit.
TDavElement ParseDavXml(std::string_view body, const std::string& what, const TDavXmlLimits& limits = {});

// One <response> of a multistatus: its href (as the server wrote it), its
// own status when it has one (0 otherwise), and the properties found with
// a 2xx status in its propstats.
struct TDavResponse {
  std::string Href;
  int Status = 0;
  std::vector<TDavElement> Properties;

  const TDavElement* Property(std::string_view ns, std::string_view local) const;
};

// The responses of a multistatus document. ECardDavError when the
// document element is not DAV:multistatus.
std::vector<TDavResponse> ReadMultiStatus(std::string_view body, const std::string& what,
                                          const TDavXmlLimits& limits = {});

// The code of an HTTP status line ("HTTP/1.1 404 Not Found" -> 404), 0
// when it holds none.
int StatusLineCode(std::string_view line);

}  // namespace tabulon::carddav
