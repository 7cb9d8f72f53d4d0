#include "XlsAdapter/biff/EscherErrors.h"

#include "XlsAdapter/ole2/ExcelException.h"

namespace tabulon {

void FailEscher(const char* message) { throw EExcelException(message); }

}  // namespace tabulon
