// The streaming XML parser: names by namespace, text fed in any pieces,
// and the documents it must refuse quickly and clearly.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "Package/PackageError.h"
#include "Package/XmlStream.h"

namespace tabulon {
namespace {

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Writes what the parser reports as one line of text: "<{ns}name a=v>",
// runs of text joined, "</{ns}name>".
class TTrace : public TXmlHandler {
 public:
  // Any text gathered since the last tag is flushed first, so it shows in the trace before this
  // tag. The element always gets braces, even with an empty namespace ("<{}a"). An attribute gets
  // braces only when it has a namespace, so an attribute with no prefix prints as a bare "x=1".
  void StartElement(const TXmlName& name, const TXmlAttribute* attributes, size_t count) override {
    Flush();
    Out += "<{" + std::string(name.Namespace) + "}" + std::string(name.Local);
    for (size_t i = 0; i < count; ++i) {
      Out += " ";
      if (!attributes[i].Name.Namespace.empty()) Out += "{" + std::string(attributes[i].Name.Namespace) + "}";
      Out += std::string(attributes[i].Name.Local) + "=" + std::string(attributes[i].Value);
    }
    Out += ">";
  }
  // Unlike StartElement, an end tag in no namespace prints without braces. That is why traces read
  // "<{}a>...</a>".
  void EndElement(const TXmlName& name) override {
    Flush();
    Out += "</" + (name.Namespace.empty() ? "" : "{" + std::string(name.Namespace) + "}") + std::string(name.Local) + ">";
  }
  // The parser may report one run of text in several calls, most of all when it is fed in pieces.
  // Joining them here makes a chunked parse and a whole parse give the same trace.
  void Text(std::string_view text) override { Pending += text; }
  // When no text is pending, nothing is written, so an element without text gets no "[]".
  void Flush() {
    if (!Pending.empty()) Out += "[" + Pending + "]";
    Pending.clear();
  }
  std::string Out;
  // Public so a test can check text that was reported but not yet flushed when the parse threw.
  std::string Pending;
};

// With pieceSize 0 the whole document goes in one final Feed. Otherwise it goes in pieces of that
// size, the last one possibly shorter, and then an empty Feed marks the end. For example, 10 bytes
// with pieceSize 3 are fed as 3, 3, 3 and 1 bytes, then {} with true.
std::string Parse(const std::string& xml, size_t pieceSize = 0) {
  TTrace trace;
  TXmlStream stream(trace, "xl/worksheets/sheet1.xml");
  if (pieceSize == 0) {
    stream.Feed(xml, true);
  } else {
    for (size_t at = 0; at < xml.size(); at += pieceSize) stream.Feed(std::string_view(xml).substr(at, pieceSize));
    stream.Feed({}, true);
  }
  // Catches text reported after the last tag, which no later StartElement or EndElement would
  // flush.
  trace.Flush();
  return trace.Out;
}

// Returns the EPackageError message, or a marker string if the parse succeeds, so a failed find
// shows what happened. Exceptions of other types pass through to the test.
std::string FailureOf(const std::string& xml) {
  try {
    Parse(xml);
  } catch (const EPackageError& e) {
    return e.what();
  }
  return "(no failure)";
}

// The prefix never shows in the trace, so both spellings must give the same expected string.
TEST(XmlStreamTest, NamesComeByNamespaceWhateverThePrefix) {
  const std::string plain = std::string("<worksheet xmlns=\"") + kMain + "\"><c r=\"A1\" t=\"s\"><v>0</v></c></worksheet>";
  const std::string prefixed =
      std::string("<x:worksheet xmlns:x=\"") + kMain + "\"><x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c></x:worksheet>";
  const std::string expected = std::string("<{") + kMain + "}worksheet><{" + kMain + "}c r=A1 t=s><{" + kMain +
                               "}v>[0]</{" + kMain + "}v></{" + kMain + "}c></{" + kMain + "}worksheet>";
  EXPECT_EQ(Parse(plain), expected);
  EXPECT_EQ(Parse(prefixed), expected);
}

// The attribute with a prefix carries its namespace, the plain attribute has none, and the element
// with no default namespace prints "{}". Both the named entity and the numeric character reference
// come out decoded as UTF-8.
TEST(XmlStreamTest, AttributesKeepTheirNamespaceAndEntitiesAreDecoded) {
  const std::string xml =
      "<a xmlns:r=\"urn:r\" r:id=\"rId1\" name=\"Tom &amp; Jerry &#x263A;\">x &lt; y</a>";
  EXPECT_EQ(Parse(xml), "<{}a {urn:r}id=rId1 name=Tom & Jerry \xE2\x98\xBA>[x < y]</a>");
}

TEST(XmlStreamTest, PrefixesResolveInTheScopeOfTheirDeclarations) {
  struct TCase {
    const char* Xml;
    const char* Trace;
  };
  for (const TCase& c : {
           // A prefix rebound inside an element, and back outside it.
           TCase{"<a xmlns:p=\"urn:1\"><p:b xmlns:p=\"urn:2\"><p:c/></p:b><p:d/></a>",
                 "<{}a><{urn:2}b><{urn:2}c></{urn:2}c></{urn:2}b><{urn:1}d></{urn:1}d></a>"},
           // The default namespace, undeclared and back; attributes
           // without a prefix are in no namespace.
           TCase{"<a xmlns=\"urn:1\" x=\"1\"><b xmlns=\"\"><c/></b><d/></a>",
                 "<{urn:1}a x=1><{}b><{}c></c></b><{urn:1}d></{urn:1}d></{urn:1}a>"},
           // xml is bound without a declaration, and may be declared to
           // its own URI; declarations are not attributes.
           TCase{"<a xmlns:xml=\"http://www.w3.org/XML/1998/namespace\" xml:space=\"preserve\" xmlnsx=\"2\"/>",
                 "<{}a {http://www.w3.org/XML/1998/namespace}space=preserve xmlnsx=2></a>"},
           // Two prefixes differing in case are two prefixes.
           TCase{"<a xmlns:p=\"urn:x\" xmlns:P=\"urn:y\" p:q=\"1\" P:q=\"2\"/>", "<{}a {urn:x}q=1 {urn:y}q=2></a>"},
           // Prefixes of one length taking turns, on elements and
           // attributes, one of them rebound on the way.
           TCase{"<a xmlns:ab=\"urn:1\" xmlns:cd=\"urn:2\"><ab:x cd:y=\"1\" ab:y=\"2\"><cd:x/></ab:x>"
                 "<cd:z xmlns:ab=\"urn:3\"><ab:x/></cd:z><ab:x/></a>",
                 "<{}a><{urn:1}x {urn:2}y=1 {urn:1}y=2><{urn:2}x></{urn:2}x></{urn:1}x>"
                 "<{urn:2}z><{urn:3}x></{urn:3}x></{urn:2}z><{urn:1}x></{urn:1}x></a>"},
       }) {
    // Each case is parsed whole and in 3-byte pieces, so scope tracking must survive a declaration
    // or prefix cut across Feed calls.
    EXPECT_EQ(Parse(c.Xml), c.Trace) << c.Xml;
    EXPECT_EQ(Parse(c.Xml, 3), c.Trace) << c.Xml << " in pieces";
  }
}

TEST(XmlStreamTest, ManyDeclarationsResolveAndShadowCorrectly) {
  // Hundreds of prefixes in scope, some rebound deeper: every name still
  // finds its innermost declaration.
  std::string xml = "<a";
  // 500 prefixes are declared on the root. p7 is rebound on b, and after b ends p7:e must resolve
  // back to urn:7.
  for (int i = 0; i < 500; ++i) xml += " xmlns:p" + std::to_string(i) + "=\"urn:" + std::to_string(i) + "\"";
  xml += "><p0:b xmlns:p7=\"urn:inner\"><p7:c/><p499:d/></p0:b><p7:e/></a>";
  EXPECT_EQ(Parse(xml), "<{}a><{urn:0}b><{urn:inner}c></{urn:inner}c><{urn:499}d></{urn:499}d></{urn:0}b><{urn:7}e></{urn:7}e></a>");
}

TEST(XmlStreamTest, NamespaceFaultsAreRefusedAsTheParserNamesThem) {
  // p and q are bound to the same URI, so p:x39 and q:x39 are one expanded name. The 40 attributes
  // before it make the duplicate sit far from its twin rather than next to it.
  std::string manyAttributes = "<a xmlns:p=\"urn:1\" xmlns:q=\"urn:1\"";
  for (int i = 0; i < 40; ++i) manyAttributes += " p:x" + std::to_string(i) + "=\"1\"";
  manyAttributes += " q:x39=\"2\"/>";
  struct TCase {
    std::string Xml;
    const char* Fault;
  };
  for (const TCase& c : {
           TCase{"<x:a/>", "unbound prefix"},
           TCase{"<a x:b=\"1\"/>", "unbound prefix"},
           // A declaration ends with its element.
           TCase{"<a><b xmlns:p=\"urn:1\"><p:c/></b><p:d/></a>", "unbound prefix"},
           TCase{"<xmlns:a/>", "unbound prefix"},
           TCase{"<a xmlns:p=\"\"/>", "must not undeclare prefix"},
           TCase{"<a xmlns:xml=\"urn:1\"/>", "reserved prefix (xml)"},
           TCase{"<a xmlns:xmlns=\"urn:1\"/>", "reserved prefix (xmlns)"},
           TCase{"<a xmlns:p=\"http://www.w3.org/2000/xmlns/\"/>", "reserved namespace names"},
           TCase{"<a xmlns=\"http://www.w3.org/XML/1998/namespace\"/>", "reserved namespace names"},
           TCase{"<a xmlns:p=\"urn:1\" xmlns:q=\"urn:1\" p:x=\"1\" q:x=\"2\"/>", "duplicate attribute"},
           TCase{manyAttributes, "duplicate attribute"},
           TCase{"<a:b:c xmlns:a=\"urn:1\"/>", "invalid token"},
           TCase{"<a: xmlns:a=\"urn:1\"/>", "invalid token"},
           TCase{"<:a/>", "invalid token"},
           TCase{"<a xmlns:a=\"urn:1\"><a:1b/></a>", "invalid token"},
           TCase{"<a xmlns:a=\"urn:1\" a:-b=\"1\"/>", "invalid token"},
           TCase{"<a xmlns:a=\"urn:1\"><a:\xCC\x80/></a>", "invalid token"},  // a combining mark starts no name
           TCase{"<a xmlns:=\"urn:1\"/>", "invalid token"},
           TCase{"<a xmlns:1p=\"urn:1\"/>", "invalid token"},
           TCase{"<?p:i?><a/>", "invalid token"},
       }) {
    const std::string failure = FailureOf(c.Xml);
    EXPECT_NE(failure.find(c.Fault), std::string::npos) << c.Xml << ": " << failure;
    EXPECT_NE(failure.find("line 1"), std::string::npos) << c.Xml << ": " << failure;
  }
  // A name starting outside ASCII is still a name, the second time too.
  EXPECT_EQ(Parse("<a xmlns:a=\"urn:1\"><a:\xC3\xA9/><a:\xC3\xA9t\xC3\xA9/></a>"),
            "<{}a><{urn:1}\xC3\xA9></{urn:1}\xC3\xA9><{urn:1}\xC3\xA9t\xC3\xA9></{urn:1}\xC3\xA9t\xC3\xA9></a>");
}

TEST(XmlStreamTest, AnyChunkingGivesTheSameEvents) {
  // Multi-byte UTF-8 (two, three and four bytes) split across pieces of
  // every size.
  const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><si xmlns=\"") + kMain +
                          "\"><t xml:space=\"preserve\">J\xC3\xBCrgen \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80</t></si>";
  const std::string whole = Parse(xml);
  EXPECT_NE(whole.find("J\xC3\xBCrgen \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80"), std::string::npos);
  // Piece sizes 1 through 7 cut the two-, three- and four-byte sequences at every inner offset,
  // yet each must give the whole-document trace.
  for (size_t piece = 1; piece <= 7; ++piece) EXPECT_EQ(Parse(xml, piece), whole) << "pieces of " << piece;
}

TEST(XmlStreamTest, BillionLaughsIsRefusedAtOnce) {
  std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
  // Level i holds ten references to level i-1, so lol9 would expand to ten to the ninth copies of
  // "lol", about 3 GB. The test expects a refusal that names the document type, not an expansion.
  for (int i = 1; i <= 9; ++i) {
    xml += "<!ENTITY lol" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) xml += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
    xml += "\">";
  }
  xml += "]><lolz>&lol9;</lolz>";
  const auto start = std::chrono::steady_clock::now();
  const std::string failure = FailureOf(xml);
  // The limit only catches a runaway expansion; five seconds is not a speed target.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // a hang, not a speed target
  EXPECT_NE(failure.find("xl/worksheets/sheet1.xml"), std::string::npos) << failure;
  EXPECT_NE(failure.find("line 1"), std::string::npos) << failure;
  EXPECT_NE(failure.find("document type"), std::string::npos) << failure;
}

TEST(XmlStreamTest, ExternalEntityIsNeverRead) {
  const std::filesystem::path secret = std::filesystem::path(::testing::TempDir()) / "xmlstream-secret.txt";
  // A real file with known content, so any read of it through an entity would show "SECRET" in the
  // trace.
  std::ofstream(secret) << "SECRET";
  for (const std::string& doctype :
       {"<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + secret.string() + "\">]>",
        "<!DOCTYPE a SYSTEM \"file://" + secret.string() + "\">"}) {
    TTrace trace;
    TXmlStream stream(trace, "xl/sharedStrings.xml");
    EXPECT_THROW(stream.Feed("<?xml version=\"1.0\"?>" + doctype + "<a>&e;</a>", true), EPackageError) << doctype;
    EXPECT_EQ(trace.Out.find("SECRET"), std::string::npos);
    // Pending is checked too, since the throw may come before any tag flushes text.
    EXPECT_EQ(trace.Pending.find("SECRET"), std::string::npos);
  }
  std::filesystem::remove(secret);
}

TEST(XmlStreamTest, UndeclaredEntityIsAnError) {
  // nbsp is not one of XML's predefined entities, and no document type declares it here.
  EXPECT_NE(FailureOf("<a>&nbsp;</a>").find("undefined entity"), std::string::npos);
}

TEST(XmlStreamTest, NestingPastTheBoundIsRefused) {
  std::string deep;
  // The nesting is never closed, so the depth error must come before the missing end tags are
  // noticed.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  const std::string failure = FailureOf(deep);
  EXPECT_NE(failure.find("nested deeper than 256"), std::string::npos) << failure;

  // At the bound it still parses.
  std::string fits;
  // Exactly 256 levels is still accepted, so the bound is inclusive.
  for (int i = 0; i < 256; ++i) fits += "<a>";
  for (int i = 0; i < 256; ++i) fits += "</a>";
  EXPECT_NO_THROW(Parse(fits));
}

TEST(XmlStreamTest, MalformedDocumentsNameThePartAndTheLine) {
  struct TCase {
    const char* Xml;
    const char* Line;
  };
  // The faults are a mismatched end tag, a duplicate attribute two lines down, an unfinished tag,
  // an empty document, two roots, an invalid byte, an unbound prefix and a control character in a
  // namespace URI. Each message must quote the part name in double quotes.
  for (const TCase& c : {TCase{"<a>\n<b></a>", "line 2"}, TCase{"<a>\n\n<b x=\"1\" x=\"2\"/></a>", "line 3"},
                         TCase{"<a", "line 1"}, TCase{"", "line 1"}, TCase{"<a/><b/>", "line 1"},
                         TCase{"<a>\xFF</a>", "line 1"}, TCase{"<x:a/>", "line 1"},
                         TCase{"<a xmlns:x=\"urn:\x01\"/>", "line 1"}}) {
    const std::string failure = FailureOf(c.Xml);
    EXPECT_NE(failure.find("\"xl/worksheets/sheet1.xml\""), std::string::npos) << c.Xml << ": " << failure;
    EXPECT_NE(failure.find(c.Line), std::string::npos) << c.Xml << ": " << failure;
  }
}

TEST(XmlStreamTest, TruncatedDocumentFailsOnlyWhenTheLastPieceComes) {
  TTrace trace;
  TXmlStream stream(trace, "xl/styles.xml");
  // Without the final flag an open element is only an unfinished document, so no error is raised
  // yet.
  EXPECT_NO_THROW(stream.Feed("<styleSheet><numFmts>"));
  EXPECT_THROW(stream.Feed("", true), EPackageError);
  // Once failed, it stays failed.
  EXPECT_THROW(stream.Feed("</numFmts>", true), EPackageError);
}

class TThrowingHandler : public TXmlHandler {
 public:
  void StartElement(const TXmlName& name, const TXmlAttribute*, size_t) override {
    ++Starts;
    // Starts reaches 2 (a and boom), which shows that b and c were never reported after the throw.
    if (name.Local == "boom") throw std::length_error("too many cells");
  }
  void EndElement(const TXmlName&) override {}
  void Text(std::string_view) override {}
  int Starts = 0;
};

TEST(XmlStreamTest, HandlerExceptionReachesTheCallerAndStopsTheParse) {
  TThrowingHandler handler;
  TXmlStream stream(handler, "xl/worksheets/sheet1.xml");
  EXPECT_THROW(stream.Feed("<a><boom/><b/><c/></a>", true), std::length_error);
  EXPECT_EQ(handler.Starts, 2);
}

// A scanner may take over only right after a reported tag, inside the
// root element, in a UTF-8 document: anything else fed last (text, a
// comment or a tag not yet ended) keeps it out.
TEST(XmlStreamTest, SaysWhereAScannerMayTakeOver) {
  struct TCase {
    const char* Fed;
    bool AtTagEnd;
    bool Utf8;
  };
  const TCase cases[] = {
      {"<a><b>", true, true},
      {"<a><b/>", true, true},
      {"<a><b></b>", true, true},
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a>", true, true},
      {"<a><b>text", false, true},
      {"<a><!-- <b>", false, true},
      {"<a><!-- <b> -->", false, true},
      {"<a><b x=\"1\"", false, true},
      {"<a></a>", false, true},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>", true, false},
      {"\xFF\xFE<\0a\0>\0", true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Fed);
    TTrace trace;
    TXmlStream stream(trace, "part.xml");
    // Tracking has to be turned on before anything is fed for AtTagEnd to report.
    stream.TrackTagEnds();
    // That case holds zero bytes, so it is built with an explicit length of 8. Construction from
    // the pointer alone would stop at the first zero.
    const std::string fed = c.Fed[0] == '\xFF' ? std::string(c.Fed, 8) : std::string(c.Fed);
    stream.Feed(fed);
    // "<a></a>" gives false because the root has closed, which leaves no place inside it for a
    // scanner.
    EXPECT_EQ(stream.AtTagEnd(), c.AtTagEnd);
    EXPECT_EQ(stream.Utf8(), c.Utf8);
  }
}

TEST(XmlStreamTest, TellsWhatAPrefixIsBoundToNow) {
  TTrace trace;
  TXmlStream stream(trace, "part.xml");
  stream.Feed("<a xmlns=\"urn:d\" xmlns:p=\"urn:p\"><b xmlns:p=\"urn:inner\">");
  EXPECT_EQ(stream.NamespaceOf(""), "urn:d");
  // The innermost binding wins while b is open.
  EXPECT_EQ(stream.NamespaceOf("p"), "urn:inner");
  // The xml prefix resolves even though nothing declares it.
  EXPECT_EQ(stream.NamespaceOf("xml"), "http://www.w3.org/XML/1998/namespace");
  // An unbound prefix gives nullopt, but an undeclared default namespace gives an empty string, as
  // the bare stream below shows.
  EXPECT_EQ(stream.NamespaceOf("q"), std::nullopt);
  // Depth counts the open elements, here a and b.
  EXPECT_EQ(stream.Depth(), 2);
  stream.Feed("</b>");
  // Closing b drops its declaration, and p falls back to the binding on a.
  EXPECT_EQ(stream.NamespaceOf("p"), "urn:p");
  TXmlStream bare(trace, "part.xml");
  bare.Feed("<a>");
  EXPECT_EQ(bare.NamespaceOf(""), "");
}

}  // namespace
}  // namespace tabulon
