// The number formats of a loaded workbook, ready to render its cells: each
// XF index's format string, each distinct string prepared once for the
// whole workbook. Read-only once made, so any number of readers may share
// it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "XlsAdapter/XlsFormatValue.h"
#include "XlsAdapter/biff/WorkbookGlobals.h"
#include "XlsAdapter/common/XlsCellValue.h"
#include "platform/LocaleSettings.h"

namespace tabulon {

class TXlsCellFormats {
 public:
  // Prepares the format of every XF of `globals`, which must be loaded;
  // renders with the workbook's locale settings and date system.
  explicit TXlsCellFormats(const TWorkbookGlobals& globals);

  // The number format of an XF index, taken as GetFormatList takes it: an
  // index below 0 or beyond the XF list is 0; a workbook without XF records
  // has the empty format.
  const TXlsFormat& Format(int32_t xf) const;
  // The text the cell shows (see TXlsFormat::Render).
  TXlsRendering Render(const TXlsCellValue& value) const;
  // The number of distinct formats prepared.
  size_t DistinctCount() const { return FFormats.size(); }

 private:
  TLocaleSettings FSettings;
  bool FDates1904;
  std::vector<TXlsFormat> FFormats;  // distinct, the empty format first
  std::vector<uint32_t> FByXF;       // position in FFormats of each XF's format
};

}  // namespace tabulon
