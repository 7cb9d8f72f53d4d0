/*
 * Throws the reader's exception with the given message text and never returns.
 */
#include "XlsAdapter/biff/EscherErrors.h"

#include "XlsAdapter/common/ExcelException.h"

namespace tabulon {

void FailEscher(const char* message) { throw EExcelException(message); }

}  // namespace tabulon
