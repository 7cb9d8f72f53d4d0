// The drawings of every workbook of the shared corpus: each workbook that
// loads today must load its drawing trees too (or fail with one of the
// system's messages, and then be listed here), and every picture of every
// sheet must give image bytes that start as their kind requires, or one
// of the picture messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "XlsAdapter/biff/DrawingPictures.h"
#include "XlsAdapter/biff/EscherErrors.h"
#include "XlsAdapter/biff/WorkbookFile.h"
#include "platform/FileSource.h"
#include "platform/LittleEndian.h"
#include "tests/biff/BiffTestUtil.h"
#include "tests/biff/CorpusUtil.h"
#include "tests/support/DrawingWalk.h"

namespace tabulon {
namespace {

namespace fs = std::filesystem;

bool IsDrawingMessage(const std::string& message) {
  return IsReaderMessage(message) || message == EscherMessages::LoadError ||
         message == EscherMessages::LogicalError || message == EscherMessages::DuplicatedBStore ||
         message == EscherMessages::DuplicatedDgg || message == EscherMessages::DuplicatedDg ||
         message == EscherMessages::DuplicatedSolver ||
         message == EscherMessages::UnsupportedDrawingRecord;
}

// Whether image bytes start as a file of their kind does.
bool StartsAsItsKind(TXlsImgTypes kind, const testing::Bytes& bytes) {
  const auto startsWith = [&](std::initializer_list<uint8_t> head) {
    return bytes.size() >= head.size() && std::equal(head.begin(), head.end(), bytes.begin());
  };
  switch (kind) {
    case xli_Png: return startsWith({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
    case xli_Jpeg: return startsWith({0xFF, 0xD8});
    case xli_Bmp:
      return startsWith({'B', 'M'}) && bytes.size() >= 14 && GetU32(bytes.data() + 10) <= bytes.size() &&
             GetU32(bytes.data() + 2) == bytes.size();
    case xli_Emf:
    case xli_Wmf: return bytes.size() >= 34;
    default: return true;
  }
}

struct TPictureCounts {
  std::map<TXlsImgTypes, size_t> ByKind;
  std::map<std::string, size_t> Failures;
  // Pictures whose bytes are not of the kind their record declares.
  std::vector<std::string> OtherBytes;
};

void ReadPictures(const TEscherDrawing& drawing, const std::string& name, TPictureCounts& counts) {
  for (int32_t i = 0; i < drawing.DrawingCount(); ++i) {
    testing::Bytes bytes;
    TXlsImgTypes kind = xli_Unknown;
    const std::string failure = FailureOf([&] { kind = drawing.GetDrawingFromStream(i, bytes); });
    drawing.GetAnchor(i);
    drawing.GetDrawingName(i);
    if (failure != "no failure") {
      EXPECT_EQ(failure, EscherMessages::ProcessingError) << name << " picture " << i;
      ++counts.Failures[failure];
      continue;
    }
    ++counts.ByKind[kind];
    if (!StartsAsItsKind(kind, bytes)) counts.OtherBytes.push_back(name + " picture " + std::to_string(i));
  }
}

TEST(EscherCorpus, WorkbooksThatLoadLoadTheirDrawingsAndEveryPictureReads) {
  const std::vector<fs::path> files = CorpusWorkbooks();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << TABULON_CORPUS_DIR;
  size_t loaded = 0, withGroup = 0, sheetDrawings = 0;
  TRefusals refused;
  std::vector<std::string> lost;  // loaded by the model, refused by the trees
  TPictureCounts counts;
  for (const fs::path& path : files) {
    const std::string name = path.filename().string();
    const bool modelLoads =
        FailureOf([&] { OpenWorkbookFile(path.string(), UsEnglishLocaleSettings()); }) == "no failure";
    testing::TStreamDrawings drawings;
    const std::string failure = FailureOf([&] {
      TFileSource source(path.string());
      TOle2File file(source);
      SelectWorkbookStream(file);
      drawings = testing::LoadStreamDrawings(file);
    });
    if (failure != "no failure") {
      EXPECT_TRUE(IsDrawingMessage(failure)) << name << ": " << failure;
      refused[failure].push_back(name);
      if (modelLoads) lost.push_back(name + " (" + failure + ")");
      continue;
    }
    ++loaded;
    if (drawings.Group) ++withGroup;
    for (const auto& sheet : drawings.Sheets) {
      if (!sheet) continue;
      ++sheetDrawings;
      ReadPictures(*sheet, name, counts);
    }
  }
  // The images are read as their records declare them; the only ones
  // whose bytes are of another kind are two GIF images stored as PNG.
  EXPECT_EQ(counts.OtherBytes, (std::vector<std::string>{"47251.xls picture 0", "47251.xls picture 1"}));
  EXPECT_TRUE(lost.empty()) << "loaded by the model, refused with drawings:\n"
                            << ::testing::PrintToString(lost);
  std::cout << "drawings: " << files.size() << " files, " << loaded << " loaded with drawings ("
            << withGroup << " with a drawing group, " << sheetDrawings << " sheet drawings)\n";
  PrintRefusals(refused);
  for (const auto& [kind, n] : counts.ByKind) std::cout << "  pictures of kind " << int{kind} << ": " << n << '\n';
  for (const auto& [message, n] : counts.Failures) std::cout << "  pictures failing with \"" << message << "\": " << n << '\n';
}

}  // namespace
}  // namespace tabulon
