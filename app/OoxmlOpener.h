// The Office Open XML cases of opening a file by its content: a ZIP
// package holding a workbook opens as .xlsx/.xlsm whatever its name; a
// compound document holding "EncryptionInfo" is an .xlsx encrypted with a
// password, and is refused as such; an Excel binary workbook (.xlsb) is
// refused by name.
#pragma once

#include <memory>
#include <string>

#include "SheetSource/SheetSource.h"
#include "platform/LocaleSettings.h"

namespace tabulon {

// The sheet source of the ZIP archive at `path` when it is an .xlsx or
// .xlsm package; null when it is a ZIP archive of another kind. Fails with
// the reader's message for a damaged package, and with the .xlsb message
// for a file named ".xlsb" that holds no workbook this program reads.
std::unique_ptr<TSheetSource> OpenOoxmlWorkbook(const std::string& path, const TLocaleSettings& settings);

// True when the compound document at `path` holds an "EncryptionInfo"
// stream: an OOXML workbook saved with a password to open.
bool IsPasswordProtectedOoxml(const std::string& path);

inline constexpr const char* kPasswordProtectedOoxml =
    "This workbook is protected with a password to open, which this program cannot read. "
    "Open it in Excel, save it without a password, and open that.";
inline constexpr const char* kBinaryWorkbook =
    "This is an Excel binary workbook (.xlsb), which this program does not read. "
    "Save it as .xlsx in Excel and open that.";

}  // namespace tabulon
