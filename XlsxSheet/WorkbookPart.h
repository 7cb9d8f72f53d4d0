// The workbook part ("xl/workbook.xml"): its sheets in order with the
// relationship naming each one's part, the date system, the sheet shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tabulon::xlsx {

struct TWorkbookSheet {
  std::string Name;  // UTF-8
  std::string RelationshipId;
};

struct TWorkbookPart {
  std::vector<TWorkbookSheet> Sheets;
  bool Date1904 = false;
  // From 0, as the file says; the reader checks it against the sheets.
  int64_t ActiveTab = 0;

  static TWorkbookPart Parse(const std::string& partName, std::string_view xml);
};

}  // namespace tabulon::xlsx
