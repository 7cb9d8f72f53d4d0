// Every metafile picture of the shared corpus, as the import keeps it,
// through the window's child: a well-formed SVG document, and the window's
// side lives on whatever the libraries do with it. Each one draws today; a
// metafile that stops drawing is named.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "app/metafile/MetafileToSvg.h"
#include "XlsAdapter/PictureBytes.h"
#include "tests/gridio/CorpusPictures.h"

namespace tabulon {
namespace {

TEST(MetafileCorpus, EveryMetafileGivesAnSvgDocumentOrNothing) {
  const TMetafileToSvg converter(std::string(TABULON_BIN_DIR) + "/" + kMetafileChildName);
  size_t drawn = 0;
  std::vector<std::string> notDrawn;
  const bool corpus = ForEachCorpusPicture([&](const std::string& where,
                                               std::span<const uint8_t> bytes, TXlsImgTypes kind) {
    if (kind != xli_Emf && kind != xli_Wmf) return;
    TPictureFile file;
    try {
      file = PictureFileFromBlip(bytes, kind);
    } catch (const EExcelException&) {
      return;  // dropped by the import
    }
    const std::string svg = converter.Convert(file.Bytes, CellPictureKindOf(file.Kind));
    if (svg.empty()) {
      notDrawn.push_back(where);
      return;
    }
    ++drawn;
    pugi::xml_document document;
    EXPECT_TRUE(document.load_buffer(svg.data(), svg.size())) << where;
    EXPECT_STREQ(document.document_element().name(), "svg") << where;
  });
  if (!corpus) GTEST_SKIP() << "no corpus at " << TABULON_CORPUS_DIR;
  EXPECT_EQ(notDrawn, std::vector<std::string>{});
  std::cout << "  metafiles drawn: " << drawn << '\n';
}

}  // namespace
}  // namespace tabulon
