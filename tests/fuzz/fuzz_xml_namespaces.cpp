// TXmlStream resolves namespaces itself, over expat without its namespace
// processing; expat with namespace processing is the reference. Any bytes
// must give the two the same elements, attributes and text, in the same
// order, and the same verdict: read, or refused. The first byte says where
// the input is cut in two, as a stream arrives in chunks.
#include <expat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Package/PackageError.h"
#include "Package/XmlStream.h"

namespace {

using namespace tabulon;

constexpr int kMaxDepth = 256;

// One line of events: "<{ns}local {ns}name=value>", "[text]", "</{ns}local>".
// Text runs are joined, since the two parsers may cut them differently.
class TTrace {
 public:
  void Start(std::string_view ns, std::string_view local) {
    Flush();
    Out += "<{";
    Out.append(ns);
    Out += "}";
    Out.append(local);
  }
  void Attribute(std::string_view ns, std::string_view local, std::string_view value) {
    Out += " {";
    Out.append(ns);
    Out += "}";
    Out.append(local);
    Out += "=";
    Out.append(value);
  }
  void StartDone() { Out += ">"; }
  void End(std::string_view ns, std::string_view local) {
    Flush();
    Out += "</{";
    Out.append(ns);
    Out += "}";
    Out.append(local);
    Out += ">";
  }
  void Text(std::string_view text) { Pending.append(text); }
  void Flush() {
    if (Pending.empty()) return;
    Out += "[" + Pending + "]";
    Pending.clear();
  }
  std::string Out;
  std::string Pending;
};

class TStreamTrace final : public TXmlHandler {
 public:
  void StartElement(const TXmlName& name, const TXmlAttribute* attributes, size_t count) override {
    Trace.Start(name.Namespace, name.Local);
    for (size_t i = 0; i < count; ++i)
      Trace.Attribute(attributes[i].Name.Namespace, attributes[i].Name.Local, attributes[i].Value);
    Trace.StartDone();
  }
  void EndElement(const TXmlName& name) override { Trace.End(name.Namespace, name.Local); }
  void Text(std::string_view text) override { Trace.Text(text); }
  TTrace Trace;
};

// expat with namespace processing, refusing what TXmlStream refuses
// besides: document types and nesting past the bound.
struct TReference {
  TTrace Trace;
  XML_Parser Parser = nullptr;
  int Depth = 0;
  bool Refused = false;

  static void Split(const char* name, std::string_view& ns, std::string_view& local) {
    const std::string_view full(name);
    const size_t sep = full.rfind('\x01');
    ns = sep == std::string_view::npos ? std::string_view() : full.substr(0, sep);
    local = sep == std::string_view::npos ? full : full.substr(sep + 1);
  }
  void Refuse() {
    Refused = true;
    XML_StopParser(Parser, XML_FALSE);
  }
  static void OnStart(void* data, const char* name, const char** atts) {
    auto& self = *static_cast<TReference*>(data);
    if (self.Refused) return;
    if (++self.Depth > kMaxDepth) return self.Refuse();
    std::string_view ns, local;
    Split(name, ns, local);
    self.Trace.Start(ns, local);
    for (const char** at = atts; *at != nullptr; at += 2) {
      Split(at[0], ns, local);
      self.Trace.Attribute(ns, local, at[1]);
    }
    self.Trace.StartDone();
  }
  static void OnEnd(void* data, const char* name) {
    auto& self = *static_cast<TReference*>(data);
    if (self.Refused) return;
    --self.Depth;
    std::string_view ns, local;
    Split(name, ns, local);
    self.Trace.End(ns, local);
  }
  static void OnText(void* data, const char* text, int length) {
    auto& self = *static_cast<TReference*>(data);
    if (!self.Refused && length > 0) self.Trace.Text(std::string_view(text, static_cast<size_t>(length)));
  }
  static void OnDoctype(void* data, const char*, const char*, const char*, int) {
    static_cast<TReference*>(data)->Refuse();
  }

  // True when the document is read whole.
  bool Parse(std::string_view first, std::string_view second) {
    Parser = XML_ParserCreateNS(nullptr, '\x01');
    XML_SetUserData(Parser, this);
    XML_SetElementHandler(Parser, &OnStart, &OnEnd);
    XML_SetCharacterDataHandler(Parser, &OnText);
    XML_SetStartDoctypeDeclHandler(Parser, &OnDoctype);
    XML_SetParamEntityParsing(Parser, XML_PARAM_ENTITY_PARSING_NEVER);
    bool read = XML_Parse(Parser, first.data(), static_cast<int>(first.size()), XML_FALSE) == XML_STATUS_OK &&
                !Refused &&
                XML_Parse(Parser, second.data(), static_cast<int>(second.size()), XML_TRUE) == XML_STATUS_OK &&
                !Refused;
    XML_ParserFree(Parser);
    if (read) Trace.Flush();
    return read;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view xml(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t cut = xml.empty() ? 0 : data[0] % (xml.size() + 1);

  TStreamTrace stream;
  bool streamRead = true;
  try {
    TXmlStream parser(stream, "part.xml", kMaxDepth);
    parser.Feed(xml.substr(0, cut));
    parser.Feed(xml.substr(cut), true);
  } catch (const EPackageError&) {
    streamRead = false;
  }
  if (streamRead) stream.Trace.Flush();

  TReference reference;
  const bool referenceRead = reference.Parse(xml.substr(0, cut), xml.substr(cut));
  // Up to a failure, the text pending when it came is left out: the two
  // may have cut it differently.
  if (streamRead != referenceRead || stream.Trace.Out != reference.Trace.Out) {
    std::fprintf(stderr, "verdict: stream %d, reference %d\nstream:    %s\nreference: %s\n", streamRead,
                 referenceRead, stream.Trace.Out.c_str(), reference.Trace.Out.c_str());
    std::abort();
  }
  return 0;
}
