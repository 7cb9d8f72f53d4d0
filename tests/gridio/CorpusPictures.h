// The pictures of the shared corpus as the access layer hands them to the
// import: every picture of every worksheet of each workbook that loads,
// whose bytes GetPicture gives.
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "XlsAdapter/XLSFile.h"
#include "XlsAdapter/common/ExcelException.h"
#include "tests/biff/CorpusUtil.h"

namespace tabulon {

// `where` names the workbook, the sheet and the picture's number on it.
using TCorpusPictureVisit =
    std::function<void(const std::string& where, std::span<const uint8_t> bytes, TXlsImgTypes kind)>;

// Calls `visit` for each picture; false when there is no corpus. Workbooks
// that do not load and pictures whose bytes the drawing refuses are passed
// over (their own tests list them).
inline bool ForEachCorpusPicture(const TCorpusPictureVisit& visit) {
  const std::vector<std::filesystem::path> files = CorpusWorkbooks();
  if (files.empty()) return false;
  for (const std::filesystem::path& path : files) {
    TXLSFile file(nullptr, UsEnglishLocaleSettings());
    file.Connect();
    try {
      file.OpenFile(path.string());
    } catch (const EExcelException&) {
      continue;
    }
    for (int32_t sheet = 1; sheet <= file.SheetCount(); ++sheet) {
      file.SetActiveSheet(sheet);
      for (int32_t i = 0; i < file.GetPicturesCount(-1); ++i) {
        std::vector<uint8_t> bytes;
        TXlsImgTypes kind = xli_Unknown;
        TPictureAnchor anchor;
        try {
          file.GetPicture(-1, i, &bytes, kind, anchor);
        } catch (const EExcelException&) {
          continue;
        }
        visit(path.filename().string() + " sheet " + std::to_string(sheet) + " picture " +
                  std::to_string(i),
              bytes, kind);
      }
    }
  }
  return true;
}

}  // namespace tabulon
