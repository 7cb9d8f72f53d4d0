// TXmlStream: a streaming XML parser for the large parts of a package,
// over expat. Elements and attributes are reported by namespace URI and
// local name, never by prefix (files from Microsoft's SDK write "x:c"
// where Excel writes "c"). It refuses any document type declaration, so
// no entity is ever expanded and no external resource is ever read (a
// "billion laughs" file fails at once), and it refuses nesting deeper than
// its bound. Failures raise EPackageError naming the part, the line and
// what is wrong.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tabulon {

struct TXmlName {
  std::string_view Namespace;  // the URI, empty for no namespace
  std::string_view Local;
};

struct TXmlAttribute {
  TXmlName Name;
  std::string_view Value;  // decoded, UTF-8
};

// What a parse reports. The views are valid only during the call.
class TXmlHandler {
 public:
  virtual ~TXmlHandler();
  virtual void StartElement(const TXmlName& name, const TXmlAttribute* attributes, size_t count) = 0;
  virtual void EndElement(const TXmlName& name) = 0;
  // Character data, in one or more pieces per run of text.
  virtual void Text(std::string_view text) = 0;
};

class TXmlStream {
 public:
  // `partName` names the part in messages.
  TXmlStream(TXmlHandler& handler, std::string partName, int maxDepth = 256);
  ~TXmlStream();
  TXmlStream(const TXmlStream&) = delete;
  TXmlStream& operator=(const TXmlStream&) = delete;

  // Parses the next piece of the document; `last` for the final one
  // (which may be empty).
  void Feed(std::string_view chunk, bool last = false);

  // For a reader that scans stretches of the document itself and hands
  // the parser the rest (the worksheet's rows): it may take over only
  // where the parser stands right after an element's tag, with nothing
  // of the next token read, inside the root element.
  //
  // From now on, remember where each element's tag ends (a little work
  // per element, so only when asked).
  void TrackTagEnds();
  // True when everything fed so far ended with a start or end tag that
  // has been reported, inside the root element, and the parse goes on.
  bool AtTagEnd() const;
  // Elements open now, and the bound on them.
  int Depth() const;
  int MaxDepth() const;
  // Whether the document is in UTF-8 (a scanner sees its bytes as they are).
  bool Utf8() const;
  // The URI `prefix` is bound to in the current scope (the empty prefix:
  // the default namespace, empty when there is none); none when it is not
  // bound. The view lasts while the scope that declared it is open.
  std::optional<std::string_view> NamespaceOf(std::string_view prefix);

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

}  // namespace tabulon
