// tabulon-metafile-svg run by TMetafileToSvg on real metafiles written by
// LibreOffice (tests/fixtures/metafiles): SVG documents any reader takes,
// texts escaped, nothing for bytes that are no metafile of the kind.
#include "app/metafile/MetafileToSvg.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tabulon {
namespace {

// Path of the converter's child program in the build's binary folder; the last test expects
// MetafileChildNextToProgram to give this same path, so the test binary must run from that folder.
const std::string kChild = std::string(TABULON_BIN_DIR) + "/" + kMetafileChildName;

// Reads a fixture whole as bytes; a missing file records a failure but goes on with an empty
// vector, which the converter answers with an empty string.
std::vector<uint8_t> Fixture(const std::string& name) {
  std::ifstream in(std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/metafiles/" + name,
                   std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Concatenates every text and CDATA node under the element in document order, descending into
// child elements, so text split across nested elements compares as one string.
std::string TextOf(const pugi::xml_node& element) {
  std::string text;
  for (const pugi::xml_node& node : element.children()) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
    else text += TextOf(node);
  }
  return text;
}

struct TDrawingCase {
  const char* File;
  TCellPictureKind Kind;
  bool DropPlaceableHeader;
  const char* Text;
};

class RealMetafile : public ::testing::TestWithParam<TDrawingCase> {};

TEST_P(RealMetafile, BecomesAnSvgDocument) {
  const TDrawingCase& c = GetParam();
  std::vector<uint8_t> bytes = Fixture(c.File);
  // Only the second shapes.wmf case sets this: its first 22 bytes go, and the converter must still
  // draw what is left.
  if (c.DropPlaceableHeader) bytes.erase(bytes.begin(), bytes.begin() + 22);
  const std::string svg = TMetafileToSvg(kChild).Convert(bytes, c.Kind);
  ASSERT_FALSE(svg.empty());

  pugi::xml_document document;
  ASSERT_TRUE(document.load_buffer(svg.data(), svg.size())) << svg;
  const pugi::xml_node root = document.document_element();
  EXPECT_STREQ(root.name(), "svg");
  EXPECT_STREQ(root.attribute("xmlns").value(), "http://www.w3.org/2000/svg");
  // as_double gives 0 for a missing or unreadable attribute, so a document without a size fails
  // here.
  EXPECT_GT(root.attribute("width").as_double(), 10);
  EXPECT_GT(root.attribute("height").as_double(), 10);
  // The rectangle and the ellipse, whichever elements draw them.
  EXPECT_GE(root.select_nodes("//path | //polygon | //polyline | //rect | //ellipse").size(), 2u);
  const pugi::xpath_node text = root.select_node("//text");
  ASSERT_TRUE(text) << svg;
  EXPECT_EQ(TextOf(text.node()), c.Text);
  // A metafile's polyline is a line: left unfilled, SVG would fill it black.
  for (const pugi::xpath_node& polyline : root.select_nodes("//polyline")) {
    const std::string style = polyline.node().attribute("style").value();
    // Either a fill attribute or a fill declaration inside style counts.
    EXPECT_TRUE(polyline.node().attribute("fill") || style.find("fill:") != std::string::npos);
  }
}

// Holds <, & and double quotes, which SVG text must escape, and two bytes past ASCII; the text
// element must give them all back unchanged.
constexpr char kEscaped[] = "a<b&c \"Zo\xC3\xAB\"";

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RealMetafile,
    ::testing::Values(TDrawingCase{"shapes.wmf", pkWmf, false, "Hi"},
                      TDrawingCase{"shapes.emf", pkEmf, false, "Hi"},
                      TDrawingCase{"text.wmf", pkWmf, false, kEscaped},
                      TDrawingCase{"text.emf", pkEmf, false, kEscaped},
                      TDrawingCase{"shapes.wmf", pkWmf, true, "Hi"}),
    [](const auto& instance) {
      // Test names allow only letters, digits and underscores, so shapes.wmf becomes shapes_wmf;
      // the suffix keeps the two shapes.wmf cases apart.
      std::string name = instance.param.File;
      for (char& c : name)
        if (c == '.') c = '_';
      return name + (instance.param.DropPlaceableHeader ? "_without_placeable_header" : "");
    });

struct TRefusedCase {
  const char* Name;
  std::vector<uint8_t> Bytes;
  TCellPictureKind Kind;
};

std::vector<TRefusedCase> RefusedCases() {
  const std::vector<uint8_t> wmf = Fixture("shapes.wmf");
  const std::vector<uint8_t> emf = Fixture("shapes.emf");
  std::vector<uint8_t> noise(4096);
  // Fixed pseudo-random bytes computed from the index alone, the same on each run, so a failing
  // case repeats.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  // Empty input, noise, each metafile under the other metafile kind, and a metafile under a kind
  // that is no metafile.
  return {
      {"nothing_wmf", {}, pkWmf},
      {"nothing_emf", {}, pkEmf},
      {"noise_as_wmf", noise, pkWmf},
      {"noise_as_emf", noise, pkEmf},
      {"emf_as_wmf", emf, pkWmf},
      {"wmf_as_emf", wmf, pkEmf},
      {"png_kind", wmf, pkPng},
      {"bitmap_kind", emf, pkBitmap},
  };
}

class RefusedMetafile : public ::testing::TestWithParam<TRefusedCase> {};

TEST_P(RefusedMetafile, GivesNothing) {
  // Each refusal is an empty string, not an exception.
  EXPECT_EQ(TMetafileToSvg(kChild).Convert(GetParam().Bytes, GetParam().Kind), "");
}

INSTANTIATE_TEST_SUITE_P(Inputs, RefusedMetafile, ::testing::ValuesIn(RefusedCases()),
                         [](const auto& instance) { return std::string(instance.param.Name); });

// A child that cannot be started also gives an empty string rather than an error.
TEST(MetafileToSvg, GivesNothingWithoutItsChild) {
  EXPECT_EQ(TMetafileToSvg("/nonexistent/tabulon-metafile-svg").Convert(Fixture("shapes.emf"), pkEmf),
            "");
}

TEST(MetafileToSvg, CutMetafilesGiveNothingOrADocument) {
  // A metafile cut short may still draw what it holds up to the cut; what
  // comes back is a whole document or nothing.
  for (const char* file : {"shapes.wmf", "shapes.emf"}) {
    const std::vector<uint8_t> bytes = Fixture(file);
    for (const size_t size : {size_t{10}, size_t{40}, size_t{120}, bytes.size() / 2, bytes.size() - 1}) {
      SCOPED_TRACE(std::string(file) + " cut at " + std::to_string(size));
      const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(size));
      // Index 7 is the first letter after the dot: 'w' in shapes.wmf, 'e' in shapes.emf.
      const std::string svg =
          TMetafileToSvg(kChild).Convert(cut, file[7] == 'w' ? pkWmf : pkEmf);
      // An empty result passes; a non-empty one must parse as XML.
      if (!svg.empty()) {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_buffer(svg.data(), svg.size()));
      }
    }
  }
}

TEST(MetafileChildNextToProgram, NamesTheChildBesideTheRunningProgram) {
  EXPECT_EQ(MetafileChildNextToProgram(), kChild);
}

}  // namespace
}  // namespace tabulon
