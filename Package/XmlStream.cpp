// The streaming XML parser of the package layer, over expat.
//
// expat parses without its own namespace processing, and TXmlNamespaces
// resolves each prefix to its URI: readers get names by URI and local
// name, never by prefix, without expat building a "URI<sep>local" string
// for every element and attribute (most of the parse's time in a large
// OpenDocument content.xml). Documents expat would refuse with namespaces
// on are refused the same way.
//
// Package parts never need a document type: the first sign of one stops
// the parse before its internal subset is read, so no entity is declared,
// none expanded, nothing external fetched. A handler's exception is caught
// here, the parser stopped, and the exception raised again once expat has
// returned: it never unwinds through expat's C frames.
#include "Package/XmlStream.h"

#include <expat.h>

#include <exception>
#include <vector>

#include "Package/PackageError.h"
#include "Package/XmlNamespaces.h"

namespace tabulon {

TXmlHandler::~TXmlHandler() = default;

struct TXmlStream::TState {
  TXmlHandler& Handler;
  std::string PartName;
  int MaxDepth;
  XML_Parser Parser = nullptr;
  int Depth = 0;
  bool Finished = false;
  uint64_t Fed = 0;
  bool TrackTags = false;
  uint64_t TagEnd = 0;  // where the last reported tag ended, when tracked
  bool Utf8 = true;
  int Looked = 0;  // of the first two bytes
  // Set when a handler stopped the parse: why, and at which line.
  std::string Refusal;
  unsigned long RefusalLine = 0;
  std::exception_ptr HandlerFailure;
  std::vector<TXmlAttribute> Attributes;
  TXmlNamespaces Namespaces;
  // Each open element's URI and where its local name starts: an end tag
  // names its start tag's element (the parser checks that) in the scope
  // the start tag opened, so it is resolved once, at the start.
  struct TOpenElement {
    std::string_view Namespace;
    size_t LocalStart;
  };
  std::vector<TOpenElement> OpenElements;

  TState(TXmlHandler& handler, std::string partName, int maxDepth)
      : Handler(handler), PartName(std::move(partName)), MaxDepth(maxDepth) {}

  void Refuse(std::string why) {
    if (Refusal.empty() && !HandlerFailure) {
      Refusal = std::move(why);
      RefusalLine = XML_GetCurrentLineNumber(Parser);
    }
    XML_StopParser(Parser, XML_FALSE);
  }

  void Fail(std::exception_ptr failure) {
    if (Refusal.empty() && !HandlerFailure) HandlerFailure = std::move(failure);
    XML_StopParser(Parser, XML_FALSE);
  }

  bool Stopped() const { return !Refusal.empty() || HandlerFailure; }

  // True when `fault` is none; else the parse is refused with expat's words.
  bool Accept(TXmlNamespaces::EFault fault) {
    if (fault == TXmlNamespaces::EFault::None) return true;
    Refuse(TXmlNamespaces::Describe(fault));
    return false;
  }

  [[noreturn]] void Throw(const std::string& what, unsigned long line) const {
    throw EPackageError("The part \"" + PartName + "\" cannot be read: line " + std::to_string(line) + ": " +
                        what);
  }

  void NoteTagEnd() {
    // An empty element's end has no bytes of its own: its tag ended where
    // its start was reported.
    if (const int count = XML_GetCurrentByteCount(Parser); count > 0)
      TagEnd = static_cast<uint64_t>(XML_GetCurrentByteIndex(Parser)) + static_cast<uint64_t>(count);
  }

  static void OnStart(void* data, const XML_Char* name, const XML_Char** atts) {
    auto& self = *static_cast<TState*>(data);
    if (self.Stopped()) return;
    if (self.TrackTags) self.NoteTagEnd();
    if (++self.Depth > self.MaxDepth) {
      self.Refuse("elements nested deeper than " + std::to_string(self.MaxDepth) + " levels");
      return;
    }
    TXmlName resolved;
    if (!self.Accept(self.Namespaces.Open(atts, self.Attributes)) ||
        !self.Accept(self.Namespaces.ResolveElement(name, resolved)))
      return;
    try {
      self.OpenElements.push_back(
          TOpenElement{resolved.Namespace, static_cast<size_t>(resolved.Local.data() - name)});
      self.Handler.StartElement(resolved, self.Attributes.data(), self.Attributes.size());
    } catch (...) {
      self.Fail(std::current_exception());
    }
  }

  static void OnEnd(void* data, const XML_Char* name) {
    auto& self = *static_cast<TState*>(data);
    if (self.Stopped()) return;
    if (self.TrackTags) self.NoteTagEnd();
    --self.Depth;
    TXmlName resolved;
    const std::string_view qualified(name);
    const TOpenElement open = self.OpenElements.empty() ? TOpenElement{{}, qualified.size()} : self.OpenElements.back();
    if (!self.OpenElements.empty()) self.OpenElements.pop_back();
    if (open.LocalStart < qualified.size()) resolved = TXmlName{open.Namespace, qualified.substr(open.LocalStart)};
    else if (!self.Accept(self.Namespaces.ResolveElement(name, resolved))) return;
    try {
      self.Handler.EndElement(resolved);
    } catch (...) {
      self.Fail(std::current_exception());
    }
    // Only now: the name's URI may be a view of a declaration this
    // element made.
    self.Namespaces.Close();
  }

  static void OnText(void* data, const XML_Char* text, int length) {
    auto& self = *static_cast<TState*>(data);
    if (self.Stopped() || length <= 0) return;
    try {
      self.Handler.Text(std::string_view(text, static_cast<size_t>(length)));
    } catch (...) {
      self.Fail(std::current_exception());
    }
  }

  // With namespaces, a target holding a colon is no name.
  static void OnProcessingInstruction(void* data, const XML_Char* target, const XML_Char*) {
    auto& self = *static_cast<TState*>(data);
    if (!self.Stopped()) self.Accept(TXmlNamespaces::CheckTarget(target));
  }

  // A scanner reads the bytes as UTF-8: any other encoding keeps it out.
  static void OnXmlDecl(void* data, const XML_Char*, const XML_Char* encoding, int) {
    if (encoding == nullptr) return;
    std::string name(encoding);
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (name != "UTF-8") static_cast<TState*>(data)->Utf8 = false;
  }

  static void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<TState*>(data)->Refuse(
        "it declares a document type, which is refused so that no entity is ever expanded or fetched");
  }

  static void OnEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                       const XML_Char*, const XML_Char*) {
    static_cast<TState*>(data)->Refuse("it declares an entity, which is refused");
  }

  static int OnExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
    return XML_STATUS_ERROR;  // never read
  }
};

TXmlStream::TXmlStream(TXmlHandler& handler, std::string partName, int maxDepth)
    : FState(std::make_unique<TState>(handler, std::move(partName), maxDepth)) {
  FState->Parser = XML_ParserCreate(nullptr);
  if (FState->Parser == nullptr) throw EPackageError("Out of memory reading \"" + FState->PartName + "\"");
  XML_Parser parser = FState->Parser;
  XML_SetUserData(parser, FState.get());
  XML_SetElementHandler(parser, &TState::OnStart, &TState::OnEnd);
  XML_SetCharacterDataHandler(parser, &TState::OnText);
  XML_SetProcessingInstructionHandler(parser, &TState::OnProcessingInstruction);
  XML_SetXmlDeclHandler(parser, &TState::OnXmlDecl);
  XML_SetStartDoctypeDeclHandler(parser, &TState::OnDoctype);
  XML_SetEntityDeclHandler(parser, &TState::OnEntity);
  XML_SetExternalEntityRefHandler(parser, &TState::OnExternalEntity);
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

TXmlStream::~TXmlStream() {
  if (FState->Parser != nullptr) XML_ParserFree(FState->Parser);
}

void TXmlStream::Feed(std::string_view chunk, bool last) {
  TState& state = *FState;
  if (state.Finished) throw EPackageError("The part \"" + state.PartName + "\" was fed past its end");
  // UTF-16 (with or without its byte-order mark) or UCS-4 has a zero
  // byte or 0xFE/0xFF among its first two.
  for (size_t i = 0; i < chunk.size() && state.Looked < 2; ++i, ++state.Looked) {
    const auto byte = static_cast<unsigned char>(chunk[i]);
    if (byte == 0 || (state.Looked == 0 && (byte == 0xFE || byte == 0xFF))) state.Utf8 = false;
  }
  // XML_Parse takes an int length: a huge chunk goes in pieces.
  constexpr size_t kPiece = size_t{1} << 30;
  do {
    const size_t size = chunk.size() < kPiece ? chunk.size() : kPiece;
    const bool final = last && size == chunk.size();
    const XML_Status status = XML_Parse(state.Parser, chunk.data(), static_cast<int>(size), final ? XML_TRUE : XML_FALSE);
    state.Fed += size;
    if (status != XML_STATUS_OK || state.Stopped()) {
      state.Finished = true;
      if (state.HandlerFailure) std::rethrow_exception(state.HandlerFailure);
      if (!state.Refusal.empty()) state.Throw(state.Refusal, state.RefusalLine);
      state.Throw(XML_ErrorString(XML_GetErrorCode(state.Parser)), XML_GetCurrentLineNumber(state.Parser));
    }
    chunk.remove_prefix(size);
  } while (!chunk.empty());
  if (last) state.Finished = true;
}

void TXmlStream::TrackTagEnds() { FState->TrackTags = true; }

bool TXmlStream::AtTagEnd() const {
  const TState& state = *FState;
  return state.TrackTags && !state.Finished && !state.Stopped() && state.Depth > 0 && state.Fed > 0 &&
         state.TagEnd == state.Fed;
}

int TXmlStream::Depth() const { return FState->Depth; }

int TXmlStream::MaxDepth() const { return FState->MaxDepth; }

bool TXmlStream::Utf8() const { return FState->Utf8; }

std::optional<std::string_view> TXmlStream::NamespaceOf(std::string_view prefix) {
  std::string_view uri;
  if (!FState->Namespaces.Resolve(prefix, uri)) {
    if (prefix.empty()) return std::string_view();
    return std::nullopt;
  }
  return uri;
}

}  // namespace tabulon
