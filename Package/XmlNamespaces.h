// TXmlNamespaces: the namespace declarations in scope while a document
// streams past, and the qualified names ("x:c", "table:table-cell")
// resolved through them into a namespace URI and a local name, with the
// rules of Namespaces in XML 1.0: a prefix must be declared, "xml" is
// bound from the start, neither "xml" nor "xmlns" may be rebound and no
// prefix may be bound to their URIs, a prefix may not be undeclared, a
// qualified name has one colon between two non-empty parts, and two
// attributes of an element may not share a URI and a local name.
//
// Resolution is cheap where documents spend their time: names of the
// prefixes used last are remembered until a declaration changes what is
// in scope, and a hash map holds the rest, so a document declaring many
// prefixes costs a lookup per name, never a walk over every declaration.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Package/XmlStream.h"

namespace tabulon {

class TXmlNamespaces {
 public:
  // What is wrong with a document, in the words the XML parser uses for
  // the same faults; None when nothing is.
  enum class EFault : uint8_t {
    None,
    InvalidToken,        // "a:b:c", ":a", "a:", "a:1b"
    UnboundPrefix,
    UndeclaringPrefix,   // xmlns:p=""
    ReservedPrefixXml,   // xmlns:xml bound elsewhere
    ReservedPrefixXmlns, // xmlns:xmlns
    ReservedUri,         // a prefix bound to the xml or xmlns URI
    DuplicateAttribute,  // the same URI and local name twice
  };
  static const char* Describe(EFault fault);

  TXmlNamespaces();

  // Opens an element's scope with the declarations among its attributes
  // (expat's null-terminated name/value pairs), and puts the other
  // attributes, resolved, into `out` (an attribute without a prefix is in
  // no namespace); their views last as long as the attributes' text and
  // the scope.
  EFault Open(const char* const* attributes, std::vector<TXmlAttribute>& out);
  // Closes the innermost element's scope.
  void Close();

  // The element's name resolved in the current scope.
  EFault ResolveElement(std::string_view qualified, TXmlName& out);
  // The URI `prefix` is bound to ("xml" included), false when none.
  bool Resolve(std::string_view prefix, std::string_view& uri);
  // A processing instruction's target may hold no colon.
  static EFault CheckTarget(std::string_view target);

 private:
  struct TBinding {
    std::string Prefix;  // empty for the default namespace
    std::string Uri;     // empty: the default namespace undeclared
    int64_t Shadowed;    // the binding of the same prefix it hides, -1 for none
  };
  // A prefix resolved lately; its views are of the binding's own strings,
  // and forgotten whenever a declaration comes or goes.
  struct TRecent {
    std::string_view Prefix;
    std::string_view Uri;
    bool Known = false;
  };

  EFault Declare(std::string_view prefix, std::string_view uri);
  // The URI bound to `prefix` (empty prefix: the default namespace); false
  // when it is not bound.
  bool Lookup(std::string_view prefix, std::string_view& uri);
  EFault CheckLocal(std::string_view qualified, size_t colon);  // the part after the colon

  // A deque, so that views of a binding's strings stay valid while others
  // come and go.
  std::deque<TBinding> FBindings;
  std::vector<size_t> FScopes;  // FBindings.size() when each open element began
  std::unordered_map<std::string_view, int64_t> FInnermost;  // keys view the bindings' prefixes
  static constexpr size_t kRecent = 8;
  TRecent FRecent[kRecent];  // by the prefix's length
  // Characters outside ASCII found to start a local part, or not.
  static constexpr size_t kNameStartsKept = 4096;
  std::unordered_map<std::string, bool> FNameStarts;
};

}  // namespace tabulon
