// Namespace resolution for TXmlStream. expat can do it itself, but then it
// builds "URI<separator>local" for every element and every prefixed
// attribute, which in an OpenDocument content.xml (four prefixed
// attributes on each of a million cells) costs more than the parse. Here a
// name keeps its prefix's URI as a view of the declaration, and the
// faults expat would report are reported the same way.
#include "Package/XmlNamespaces.h"

#include <expat.h>

#include <algorithm>
#include <cstring>

namespace tabulon {
namespace {

constexpr std::string_view kXmlUri = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsUri = "http://www.w3.org/2000/xmlns/";

bool IsAsciiNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Whether a local part may start with the character `first` (its UTF-8
// bytes), asked only outside ASCII, where XML's table of characters that
// may start a name is long: expat's own answer, with namespaces on, keeps
// the two in step. The rest of a name was checked by the parser already.
bool StartsAName(std::string_view first) {
  XML_Parser parser = XML_ParserCreateNS(nullptr, '\x01');
  if (parser == nullptr) return false;
  std::string document = "<p:";
  document.append(first);
  document += " xmlns:p=\"u\"/>";
  const bool fine = XML_Parse(parser, document.data(), static_cast<int>(document.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return fine;
}

// The bytes of the UTF-8 character `text` starts with (the parser has
// checked the encoding).
std::string_view FirstCharacter(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  const size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return text.substr(0, length);
}

// The prefix of a declaration's attribute name ("xmlns:p" gives "p",
// "xmlns" the empty prefix), false when the attribute declares nothing.
bool DeclaredPrefix(std::string_view name, std::string_view& prefix) {
  if (name.size() < 5 || name.compare(0, 5, "xmlns") != 0) return false;
  if (name.size() == 5) {
    prefix = {};
    return true;
  }
  if (name[5] != ':') return false;
  prefix = name.substr(6);
  return true;
}

}  // namespace

const char* TXmlNamespaces::Describe(EFault fault) {
  switch (fault) {
    case EFault::None: return "no fault";
    case EFault::InvalidToken: return XML_ErrorString(XML_ERROR_INVALID_TOKEN);
    case EFault::UnboundPrefix: return XML_ErrorString(XML_ERROR_UNBOUND_PREFIX);
    case EFault::UndeclaringPrefix: return XML_ErrorString(XML_ERROR_UNDECLARING_PREFIX);
    case EFault::ReservedPrefixXml: return XML_ErrorString(XML_ERROR_RESERVED_PREFIX_XML);
    case EFault::ReservedPrefixXmlns: return XML_ErrorString(XML_ERROR_RESERVED_PREFIX_XMLNS);
    case EFault::ReservedUri: return XML_ErrorString(XML_ERROR_RESERVED_NAMESPACE_URI);
    case EFault::DuplicateAttribute: return XML_ErrorString(XML_ERROR_DUPLICATE_ATTRIBUTE);
  }
  return "unknown fault";
}

TXmlNamespaces::TXmlNamespaces() = default;

TXmlNamespaces::EFault TXmlNamespaces::Declare(std::string_view prefix, std::string_view uri) {
  const bool prefixed = !prefix.empty();
  if (prefix == "xmlns") return EFault::ReservedPrefixXmlns;
  if (prefix == "xml") {
    // Binding xml to its own URI is allowed and changes nothing.
    return uri == kXmlUri ? EFault::None : EFault::ReservedPrefixXml;
  }
  if (uri == kXmlUri || uri == kXmlnsUri) return EFault::ReservedUri;
  if (prefixed && uri.empty()) return EFault::UndeclaringPrefix;
  const auto found = FInnermost.find(prefix);
  const int64_t shadowed = found == FInnermost.end() ? -1 : found->second;
  FBindings.push_back(TBinding{std::string(prefix), std::string(uri), shadowed});
  const auto index = static_cast<int64_t>(FBindings.size() - 1);
  const std::string_view key = FBindings.back().Prefix;
  if (found != FInnermost.end()) FInnermost.erase(found);
  FInnermost.emplace(key, index);
  for (TRecent& recent : FRecent) recent = TRecent{};
  return EFault::None;
}

void TXmlNamespaces::Close() {
  if (FScopes.empty()) return;
  const size_t keep = FScopes.back();
  FScopes.pop_back();
  if (FBindings.size() == keep) return;
  while (FBindings.size() > keep) {
    const TBinding& binding = FBindings.back();
    FInnermost.erase(std::string_view(binding.Prefix));
    if (binding.Shadowed >= 0)
      FInnermost.emplace(std::string_view(FBindings[static_cast<size_t>(binding.Shadowed)].Prefix), binding.Shadowed);
    FBindings.pop_back();
  }
  for (TRecent& recent : FRecent) recent = TRecent{};
}

bool TXmlNamespaces::Lookup(std::string_view prefix, std::string_view& uri) {
  // One place per prefix length: the few prefixes a document's body uses
  // over and over ("table", "office", "text") mostly differ in length, so
  // a name is compared with one remembered prefix at most. The prefixes
  // are short: compared here byte by byte rather than through a call.
  TRecent& recent = FRecent[prefix.size() % kRecent];
  if (recent.Known && recent.Prefix.size() == prefix.size()) {
    size_t i = 0;
    while (i < prefix.size() && recent.Prefix[i] == prefix[i]) ++i;
    if (i == prefix.size()) {
      uri = recent.Uri;
      return true;
    }
  }
  const auto found = FInnermost.find(prefix);
  if (found == FInnermost.end()) return false;
  const TBinding& binding = FBindings[static_cast<size_t>(found->second)];
  recent = TRecent{binding.Prefix, binding.Uri, true};
  uri = binding.Uri;
  return true;
}

bool TXmlNamespaces::Resolve(std::string_view prefix, std::string_view& uri) {
  if (prefix == "xml") {
    uri = kXmlUri;
    return true;
  }
  return Lookup(prefix, uri);
}

TXmlNamespaces::EFault TXmlNamespaces::CheckLocal(std::string_view qualified, size_t colon) {
  if (colon == 0 || colon + 1 >= qualified.size()) return EFault::InvalidToken;
  const std::string_view local = qualified.substr(colon + 1);
  if (local.find(':') != std::string_view::npos) return EFault::InvalidToken;
  const char first = local.front();
  if (static_cast<unsigned char>(first) < 0x80) return IsAsciiNameStart(first) ? EFault::None : EFault::InvalidToken;
  // A parser per question is slow: the answers are kept, and a document
  // asking about ever more characters only empties the store now and then.
  const std::string_view character = FirstCharacter(local);
  auto known = FNameStarts.find(std::string(character));
  if (known == FNameStarts.end()) {
    if (FNameStarts.size() >= kNameStartsKept) FNameStarts.clear();
    known = FNameStarts.emplace(std::string(character), StartsAName(character)).first;
  }
  return known->second ? EFault::None : EFault::InvalidToken;
}

TXmlNamespaces::EFault TXmlNamespaces::ResolveElement(std::string_view qualified, TXmlName& out) {
  const size_t colon = qualified.find(':');
  if (colon == std::string_view::npos) {
    std::string_view uri;
    out.Namespace = Lookup({}, uri) ? uri : std::string_view();
    out.Local = qualified;
    return EFault::None;
  }
  if (const EFault fault = CheckLocal(qualified, colon); fault != EFault::None) return fault;
  const std::string_view prefix = qualified.substr(0, colon);
  out.Local = qualified.substr(colon + 1);
  if (prefix == "xml") {
    out.Namespace = kXmlUri;
    return EFault::None;
  }
  std::string_view uri;
  if (!Lookup(prefix, uri)) return EFault::UnboundPrefix;
  out.Namespace = uri;
  return EFault::None;
}

TXmlNamespaces::EFault TXmlNamespaces::Open(const char* const* attributes, std::vector<TXmlAttribute>& out) {
  FScopes.push_back(FBindings.size());
  out.clear();
  // First the declarations, which hold for the whole tag wherever they
  // stand in it; the other attributes kept with their prefix for now.
  size_t prefixedCount = 0;
  for (const char* const* at = attributes; *at != nullptr; at += 2) {
    const std::string_view qualified(at[0]);
    std::string_view declared;
    if (qualified[0] == 'x' && DeclaredPrefix(qualified, declared)) {
      // "xmlns:" with no prefix, "xmlns:a:b", "xmlns:1a".
      if (qualified.size() > 5)
        if (const EFault fault = CheckLocal(qualified, 5); fault != EFault::None) return fault;
      if (const EFault fault = Declare(declared, at[1]); fault != EFault::None) return fault;
      continue;
    }
    TXmlAttribute attribute{{{}, qualified}, std::string_view(at[1])};
    const size_t colon = qualified.find(':');
    if (colon != std::string_view::npos) {
      if (const EFault fault = CheckLocal(qualified, colon); fault != EFault::None) return fault;
      attribute.Name.Namespace = qualified.substr(0, colon);  // the prefix until resolved
      attribute.Name.Local = qualified.substr(colon + 1);
      ++prefixedCount;
    }
    out.push_back(attribute);
  }
  if (prefixedCount == 0) return EFault::None;
  for (TXmlAttribute& attribute : out) {
    if (attribute.Name.Namespace.empty()) continue;
    if (attribute.Name.Namespace == "xml") {
      attribute.Name.Namespace = kXmlUri;
    } else if (!Lookup(attribute.Name.Namespace, attribute.Name.Namespace)) {
      return EFault::UnboundPrefix;
    }
  }
  if (prefixedCount < 2) return EFault::None;
  // Two prefixes bound to one URI make "p:x" and "q:x" the same attribute.
  // Unprefixed attributes are never in a namespace, and the parser has
  // already refused two of the same name.
  auto same = [](const TXmlAttribute& a, const TXmlAttribute& b) {
    return a.Name.Local == b.Name.Local && a.Name.Namespace == b.Name.Namespace;
  };
  if (prefixedCount <= 16) {
    for (size_t i = 0; i < out.size(); ++i) {
      if (out[i].Name.Namespace.empty()) continue;
      for (size_t j = i + 1; j < out.size(); ++j)
        if (same(out[i], out[j])) return EFault::DuplicateAttribute;
    }
    return EFault::None;
  }
  std::vector<TXmlName> names;
  names.reserve(prefixedCount);
  for (const TXmlAttribute& attribute : out)
    if (!attribute.Name.Namespace.empty()) names.push_back(attribute.Name);
  std::sort(names.begin(), names.end(), [](const TXmlName& a, const TXmlName& b) {
    return a.Namespace != b.Namespace ? a.Namespace < b.Namespace : a.Local < b.Local;
  });
  for (size_t i = 1; i < names.size(); ++i)
    if (names[i].Namespace == names[i - 1].Namespace && names[i].Local == names[i - 1].Local)
      return EFault::DuplicateAttribute;
  return EFault::None;
}

TXmlNamespaces::EFault TXmlNamespaces::CheckTarget(std::string_view target) {
  return target.find(':') == std::string_view::npos ? EFault::None : EFault::InvalidToken;
}

}  // namespace tabulon
