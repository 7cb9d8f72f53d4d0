// Where the grid import gets its spreadsheet objects: an adapter makes a
// new TExcelFile for each import, and tells it where to look for files: a
// folder for relative names, or a store of files kept in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "XlsAdapter/ExcelFile.h"
#include "platform/FreeNotification.h"

namespace tabulon {

// A store of workbook files kept by name (templates shipped inside a
// program, say). An adapter refers to one without owning it; when the
// store goes away, the adapter forgets it.
class TXlsBaseTemplateStore : public TFreeNotifier {
 public:
  virtual ~TXlsBaseTemplateStore() = default;
  // The bytes of the file stored under `FileName`; fails with the
  // system's message when there is none.
  virtual std::vector<uint8_t> StoredFile(const std::string& FileName) const = 0;
};

// Makes spreadsheet objects. The grid import refers to an adapter without
// owning it and forgets it when it goes away.
class TExcelAdapter : public TFreeNotifier {
 public:
  virtual ~TExcelAdapter() = default;

  // The folder OpenFileAndSearch looks in for a relative file name; empty
  // by default.
  const std::string& BasePathToOpen() const { return FBasePathToOpen; }
  void SetBasePathToOpen(std::string path) { FBasePathToOpen = std::move(path); }

  // A new spreadsheet object, not yet connected; the caller owns it.
  virtual std::unique_ptr<TExcelFile> GetWorkbook() = 0;

 private:
  std::string FBasePathToOpen;
};

}  // namespace tabulon
