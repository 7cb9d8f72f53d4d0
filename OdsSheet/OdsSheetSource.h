// An OpenDocument spreadsheet (.ods, OpenDocument 1.2 and 1.3) served as a
// sheet source, so that the grid import reads it as it reads a workbook.
//
// The package is checked first (its "mimetype" must name a spreadsheet),
// then content.xml is streamed through TOdsContentHandler once, keeping
// every sheet; settings.xml, when it is small, tells the sheet shown.
// The format stores each cell's text as its author's program showed it,
// in the author's locale: that text is what the grid shows, and the value
// is kept beside it. Pictures are read from the package when asked for.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "SheetSource/SheetSource.h"

namespace tabulon {

class TZipArchive;

inline constexpr std::string_view kOdsMimeType = "application/vnd.oasis.opendocument.spreadsheet";

// The media type an OpenDocument package names in its first entry
// "mimetype" (stored, as the format asks); none when the archive does not
// begin with one.
std::optional<std::string> OpenDocumentMimeType(const TZipArchive& archive);

// True for the types read as a spreadsheet (a spreadsheet and its
// template).
bool IsOpenDocumentSpreadsheet(std::string_view mimeType);

// Why a package of another OpenDocument type is not read, as a sentence
// naming what it is ("This file is an OpenDocument text document (.odt),
// ...").
std::string OpenDocumentRefusal(std::string_view mimeType);

// Opens the .ods file at `path`. Fails with EOdsError or EPackageError
// saying what is wrong.
std::unique_ptr<TSheetSource> OpenOdsSheetSource(const std::string& path);

}  // namespace tabulon
