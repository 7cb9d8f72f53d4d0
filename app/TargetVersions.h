// Which vCard versions an export for each address book may be written in,
// as the version radio group's items (0 "V2.1", 1 "V3.0", 2 "V4.0"): the
// window greys out the others and `xls2vcf preview` refuses them. Read off
// TargetVersion (app/ExportTarget.h), which says why each target writes
// what it writes, so that the window, the preview and the export cannot
// disagree.
#pragma once

#include <array>

#include "app/ExportSettings.h"

namespace tabulon {

std::array<bool, 3> TargetVersionItems(TExportTarget target);

// The item an export for `target` is written in when the user chose
// `chosen` (-1: none): the chosen one when the target allows it, else
// V3.0 when it does, else the one the target allows.
int TargetVersionItem(TExportTarget target, int chosen);

}  // namespace tabulon
