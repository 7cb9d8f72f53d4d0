// Every picture of the shared corpus on its way to a cell picture: each
// one that the drawing gives bytes for becomes a cell picture's file or
// fails with one of the picture messages (the import then drops it), and
// every metafile that comes through is a file of its kind.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "XlsAdapter/common/ExcelException.h"
#include "XlsAdapter/PictureBytes.h"
#include "XlsAdapter/PictureMessages.h"
#include "platform/LittleEndian.h"
#include "tests/gridio/CorpusPictures.h"

namespace tabulon {
namespace {

bool IsPictureMessage(const std::string& message) {
  using namespace PictureMessages;
  static const std::set<std::string> messages = {
      NotPng,          NotJpeg,         BadBitmap,        ShortMetafileHeader,
      EmptyMetafile,   DamagedMetafile, MetafileOverflow, MetafileTooLarge};
  return messages.contains(message);
}

// An EMF begins with its header record (type 1) that carries " EMF" at
// byte 40; a WMF behind its placeable header with a header record of 9
// words.
bool IsFileOfItsKind(const TPictureFile& file) {
  const std::vector<uint8_t>& b = file.Bytes;
  if (file.Kind == TSheetPictureKind::Emf) return b.size() >= 44 && GetU32(b.data()) == 1 && GetU32(b.data() + 40) == 0x464D4520;
  if (file.Kind == TSheetPictureKind::Wmf)
    return b.size() >= 22 + 18 && GetU32(b.data()) == 0x9AC6CDD7 && GetU16(b.data() + 22 + 2) == 9;
  return true;
}

TEST(PictureCorpus, EveryPictureBecomesACellPictureOrFailsWithAPictureMessage) {
  std::map<TSheetPictureKind, size_t> made;                // by kind
  std::map<std::string, std::vector<std::string>> failed;  // by message
  const bool corpus = ForEachCorpusPicture([&](const std::string& where,
                                               std::span<const uint8_t> bytes, TXlsImgTypes kind) {
    try {
      const TPictureFile file = PictureFileFromBlip(bytes, kind);
      EXPECT_TRUE(IsFileOfItsKind(file)) << where;
      ++made[file.Kind];
    } catch (const EExcelException& e) {
      EXPECT_TRUE(IsPictureMessage(e.what())) << where << ": " << e.what();
      failed[e.what()].push_back(where);
    }
  });
  if (!corpus) GTEST_SKIP() << "no corpus at " << TABULON_CORPUS_DIR;
  // Only the two GIF images that their workbook stores as PNG are dropped.
  EXPECT_EQ(failed, (std::map<std::string, std::vector<std::string>>{
                        {PictureMessages::NotPng, {"47251.xls sheet 1 picture 0", "47251.xls sheet 1 picture 1"}}}));
  for (const auto& [kind, n] : made) std::cout << "  cell pictures of kind " << static_cast<int>(kind) << ": " << n << '\n';
}

}  // namespace
}  // namespace tabulon
