/*
 * Parses a WebDAV answer into a TDavElement tree and picks the multistatus responses out of it.
 * ParseDavXml checks the body's size, then feeds the whole body to TXmlStream with a TTreeBuilder
 * as its handler, which counts the elements and builds the tree; errors of the package layer come
 * out as ECardDavError. ReadMultiStatus walks the root's direct children and moves the properties
 * of successful propstats into each TDavResponse.
 */
#include "carddav/DavXml.h"

#include <exception>

#include "Package/PackageError.h"
#include "Package/XmlStream.h"
#include "carddav/CardDavError.h"

namespace tabulon::carddav {
namespace {

// Builds the tree as the parse goes: the path of open elements is a stack
// of pointers into it (each points at the last child of the one below, and
// no child is added to an element below the top while it is open, so none
// moves).
class TTreeBuilder : public TXmlHandler {
 public:
  TTreeBuilder(const std::string& what, size_t maxElements) : FWhat(what), FMaxElements(maxElements) {}

  void StartElement(const TXmlName& name, const TXmlAttribute* attributes, size_t count) override {
    // The count covers every element at any depth, and is checked before the element is built, so
    // the answer stops at the first element over the bound.
    if (++FElements > FMaxElements)
      throw ECardDavError("The server's answer (" + FWhat + ") holds more than " + std::to_string(FMaxElements) +
                          " elements");
    TDavElement element{std::string(name.Namespace), std::string(name.Local), {}, {}, {}};
    for (size_t i = 0; i < count; ++i) {
      // Attributes with a namespace are dropped, so only plain ones such as version="4.0" can be
      // looked up.
      if (attributes[i].Name.Namespace.empty())
        element.Attributes.emplace_back(std::string(attributes[i].Name.Local), std::string(attributes[i].Value));
    }
    if (FOpen.empty()) {
      FRoot = std::move(element);
      FOpen.push_back(&FRoot);
    } else {
      FOpen.back()->Children.push_back(std::move(element));
      FOpen.push_back(&FOpen.back()->Children.back());
    }
  }

  void EndElement(const TXmlName&) override {
    if (!FOpen.empty()) FOpen.pop_back();
  }

  void Text(std::string_view text) override {
    // Text goes to the innermost open element only, so an element's Text joins its pieces around
    // its children: "<a>x<b/>y</a>" gives "xy".
    if (!FOpen.empty()) FOpen.back()->Text += text;
  }

  TDavElement TakeRoot() { return std::move(FRoot); }

 private:
  // A reference to the caller's string, which must outlive the builder; ParseDavXml keeps both
  // within one call.
  const std::string& FWhat;
  const size_t FMaxElements;
  size_t FElements = 0;
  TDavElement FRoot;
  std::vector<TDavElement*> FOpen;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

const TDavElement* TDavElement::Child(std::string_view ns, std::string_view local) const {
  for (const TDavElement& child : Children) {
    if (child.Is(ns, local)) return &child;
  }
  return nullptr;
}

std::string TDavElement::Attribute(std::string_view local) const {
  for (const auto& [name, value] : Attributes) {
    if (name == local) return value;
  }
  return {};
}

std::string TDavElement::TrimmedText() const { return std::string(Trimmed(Text)); }

const TDavElement* TDavResponse::Property(std::string_view ns, std::string_view local) const {
  for (const TDavElement& property : Properties) {
    if (property.Is(ns, local)) return &property;
  }
  return nullptr;
}

TDavElement ParseDavXml(std::string_view body, const std::string& what, const TDavXmlLimits& limits) {
  // The size is checked before any parsing; the message gives the bound in whole megabytes, so the
  // default 256 << 20 bytes reads as 256 MB.
  if (body.size() > limits.MaxBytes)
    throw ECardDavError("The server's answer (" + what + ") is larger than " +
                        std::to_string(limits.MaxBytes >> 20) + " MB");
  TTreeBuilder builder(what, limits.MaxElements);
  try {
    TXmlStream stream(builder, what, limits.MaxDepth);
    stream.Feed(body, true);
  } catch (const EPackageError& e) {
    // The package layer speaks of parts; here the part is an answer.
    std::string message = e.what();
    const std::string prefix = "The part \"" + what + "\" cannot be read: ";
    // When the prefix is absent the package layer's message is kept whole.
    if (message.compare(0, prefix.size(), prefix) == 0) message.erase(0, prefix.size());
    throw ECardDavError("The server's answer (" + what + ") is not WebDAV XML that can be read: " + message);
  }
  TDavElement root = builder.TakeRoot();
  // An empty local name means StartElement was never called, so the body held no element.
  if (root.Local.empty()) throw ECardDavError("The server's answer (" + what + ") is empty");
  return root;
}

// Reads the three characters after the first space: "HTTP/1.1 207 Multi-Status" gives 207, while
// "HTTP/1.1 2070" and "HTTP/1.1 20x" give 0, as the code must be three digits followed by a space
// or the end.
int StatusLineCode(std::string_view line) {
  line = Trimmed(line);
  const size_t space = line.find(' ');
  if (space == std::string_view::npos || line.size() < space + 4) return 0;
  int code = 0;
  for (size_t i = space + 1; i < space + 4; ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
    code = code * 10 + (line[i] - '0');
  }
  if (line.size() > space + 4 && line[space + 4] != ' ') return 0;
  return code;
}

std::vector<TDavResponse> ReadMultiStatus(std::string_view body, const std::string& what,
                                          const TDavXmlLimits& limits) {
  TDavElement root = ParseDavXml(body, what, limits);
  if (!root.Is(kDavNs, "multistatus"))
    throw ECardDavError("The server's answer (" + what + ") is not a WebDAV multistatus");
  std::vector<TDavResponse> responses;
  // Only direct children of the root are read; elements other than response among them are
  // skipped.
  for (TDavElement& element : root.Children) {
    if (!element.Is(kDavNs, "response")) continue;
    TDavResponse response;
    for (TDavElement& part : element.Children) {
      // The first href is kept and later ones ignored; a response-level status is recorded beside
      // any propstats, a later one replacing an earlier.
      if (part.Is(kDavNs, "href") && response.Href.empty()) {
        response.Href = part.TrimmedText();
      } else if (part.Is(kDavNs, "status")) {
        response.Status = StatusLineCode(part.Text);
      } else if (part.Is(kDavNs, "propstat")) {
        const TDavElement* status = part.Child(kDavNs, "status");
        const int code = status ? StatusLineCode(status->Text) : 0;
        // A propstat without a 2xx status adds nothing, so a property reported as 404 is absent
        // from Properties rather than empty.
        if (code < 200 || code > 299) continue;
        for (TDavElement& prop : part.Children) {
          if (!prop.Is(kDavNs, "prop")) continue;
          // The properties are moved out of the tree, which is dropped on return; only the first
          // prop of each propstat is read.
          for (TDavElement& property : prop.Children) response.Properties.push_back(std::move(property));
          break;
        }
      }
    }
    // A response without an href is dropped.
    if (!response.Href.empty()) responses.push_back(std::move(response));
  }
  return responses;
}

}  // namespace tabulon::carddav
