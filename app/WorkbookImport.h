// What the window needs of its import component: one call that writes the
// first sheet of a workbook into the grid the component is bound to.
#pragma once

#include <functional>
#include <string>

namespace tabulon {

// Told after each imported row: rows done so far, rows in all.
using TImportProgress = std::function<void(int done, int total)>;

class TWorkbookImport {
 public:
  virtual ~TWorkbookImport() = default;
  // Writes the first sheet of the workbook `fileName` (UTF-8) into the
  // bound grid, sized to the sheet's used area. Throws the system's
  // exception, carrying its message, when the file can't be read.
  virtual void XLSImport(const std::string& fileName) = 0;
  virtual void SetOnProgress(TImportProgress handler) = 0;
};

}  // namespace tabulon
