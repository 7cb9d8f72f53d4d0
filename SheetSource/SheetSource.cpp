/*
 * Defines the sheet source interface's virtual destructor out of line.
 */
#include "SheetSource/SheetSource.h"

namespace tabulon {

TSheetSource::~TSheetSource() = default;

}  // namespace tabulon
