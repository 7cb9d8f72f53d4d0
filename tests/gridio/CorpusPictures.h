// The pictures of the shared corpus, as the access layer will hand them to
// the import: every picture of every sheet drawing that loads and gives
// its bytes.
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "XlsAdapter/biff/WorkbookFile.h"
#include "XlsAdapter/common/ExcelException.h"
#include "platform/FileSource.h"
#include "tests/biff/CorpusUtil.h"
#include "tests/support/DrawingWalk.h"

namespace tabulon {

// `where` names the workbook and the picture's number on its sheet.
using TCorpusPictureVisit =
    std::function<void(const std::string& where, std::span<const uint8_t> bytes, TXlsImgTypes kind)>;

// Calls `visit` for each picture; false when there is no corpus. Workbooks
// and pictures the drawing records refuse are passed over (their own tests
// list them).
inline bool ForEachCorpusPicture(const TCorpusPictureVisit& visit) {
  const std::vector<std::filesystem::path> files = CorpusWorkbooks();
  if (files.empty()) return false;
  for (const std::filesystem::path& path : files) {
    testing::TStreamDrawings drawings;
    try {
      TFileSource source(path.string());
      TOle2File file(source);
      SelectWorkbookStream(file);
      drawings = testing::LoadStreamDrawings(file);
    } catch (const EExcelException&) {
      continue;
    }
    for (const auto& sheet : drawings.Sheets) {
      if (!sheet) continue;
      for (int32_t i = 0; i < sheet->DrawingCount(); ++i) {
        std::vector<uint8_t> bytes;
        TXlsImgTypes kind;
        try {
          kind = sheet->GetDrawingFromStream(i, bytes);
        } catch (const EExcelException&) {
          continue;
        }
        visit(path.filename().string() + " picture " + std::to_string(i), bytes, kind);
      }
    }
  }
  return true;
}

}  // namespace tabulon
