// Opening a workbook file: the compound document, its "Workbook" stream,
// and the whole-workbook load. Everything made on the way but the workbook
// is released before the call returns, also on failure.
#pragma once

#include <memory>
#include <string>

#include "XlsAdapter/biff/Workbook.h"
#include "XlsAdapter/ole2/Ole2File.h"
#include "platform/ByteSource.h"
#include "platform/LocaleSettings.h"

namespace tabulon {

// Selects the stream that holds the workbook's records: "Workbook" or, when
// there is none, "Book". Fails with "The file "" is invalid" without either.
void SelectWorkbookStream(TOle2File& aContainer);

// Loads the workbook of the compound document that begins at the source's
// current position, from its stream "Workbook" or, when it has none, "Book".
// Fails with "The file "" is invalid" when it is not a compound document or
// has neither stream, and with the messages of the load ("Template file is
// saved with an invalid Excel version" for a BIFF5 "Book"). `settings`: the
// user's locale settings, which the program's entry point reads.
std::unique_ptr<TWorkbook> OpenWorkbook(TByteSource& aSource, const TLocaleSettings& settings);

// The same for a file, opened for reading with sharing allowed; a file that
// cannot be opened fails with EFileError.
std::unique_ptr<TWorkbook> OpenWorkbookFile(const std::string& aFileName,
                                            const TLocaleSettings& settings);

}  // namespace tabulon
