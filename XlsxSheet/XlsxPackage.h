// The parts of an .xlsx package the sheet source reads, found through
// relationships, and the budgets every read is held to: tied to the
// archive's size (a deflated byte inflates to at most about 1,032, so an
// entry claiming more lies) and to what the format can hold.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Package/XmlStream.h"
#include "Package/ZipArchive.h"
#include "XlsxSheet/Relationships.h"
#include "XlsxSheet/WorksheetReader.h"

namespace tabulon::xlsx {

struct TPackageBudgets {
  uint64_t LargePart = 0;   // a sheet or the shared strings, streamed
  uint64_t SmallPart = 0;   // relationships, workbook, styles, drawings: read whole
  uint64_t Cells = 0;       // cells a sheet keeps
  uint64_t TextBytes = 0;   // text a sheet or the shared strings keep
  uint64_t PictureBytes = 0;  // the images of one sheet together

  static TPackageBudgets ForFileSize(uint64_t fileSize);
};

class TXlsxPackage {
 public:
  explicit TXlsxPackage(const std::string& path);

  const TPackageBudgets& Budgets() const { return FBudgets; }
  const TZipArchive& Archive() const { return *FArchive; }

  // The stored name of the part (matched without regard to ASCII case, as
  // OPC compares part names), none when the package lacks it.
  std::optional<std::string> Find(std::string_view part) const;
  // The part whole, within `budget`; fails when missing.
  std::string Read(std::string_view part, uint64_t budget) const;
  // The part fed to `handler` as a stream, within `budget`, its
  // markup-compatibility wrappers resolved.
  void Parse(std::string_view part, uint64_t budget, TXmlHandler& handler) const;
  // The same for a worksheet part, whose rows are scanned without the
  // XML parser where they take the common shapes (TSheetDataScanner).
  void ParseWorksheet(std::string_view part, uint64_t budget, TWorksheetReader& reader) const;
  // The relationships of `part` (none when it has no relationships part).
  TRelationships RelationshipsOf(std::string_view part) const;
  // The workbook part: the officeDocument of _rels/.rels, else
  // xl/workbook.xml when the package has it; none when there is neither.
  std::optional<std::string> WorkbookPart() const;

 private:
  std::unique_ptr<TZipArchive> FArchive;
  TPackageBudgets FBudgets;
};

}  // namespace tabulon::xlsx
