// The one way the program opens a file for the grid import: by what the
// file holds, never by its name. A compound document is read as an .xls
// workbook (unless it is an .xlsx encrypted with a password), a ZIP package
// holding a workbook as an .xlsx/.xlsm, a ZIP archive whose first entry
// "mimetype" names the OpenDocument spreadsheet type as .ods, and text as
// delimited text (.csv, .tsv, .txt), whatever the file is called; anything
// else is refused with a sentence saying what it is (another ZIP archive or
// OpenDocument package, an .xlsb, a web page, an Excel 2003 XML or flat
// OpenDocument spreadsheet, a vCard) or that it is not a spreadsheet this
// program reads.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SheetSource/SheetSource.h"
#include "TextSheet/DelimitedTextReader.h"
#include "app/WorkbookImport.h"
#include "platform/LocaleSettings.h"

namespace tabulon {

// How a text file was read: the encoding and delimiter, whether each was
// guessed, and the warnings for the user.
struct TTextOpened {
  TTextReading Reading;
  std::vector<std::string> Warnings;
};

// The reader's options for a text file: the user's choice, the code page
// of the user's locale (settings.CharacterLocale) for a file that is not
// UTF-8.
TDelimitedTextOptions TextOptionsFor(const TTextChoice& choice, const TLocaleSettings& settings);

// Opens `path` by its content, texts of workbooks rendered with `settings`
// and text files read as `text` chooses. When the file is text and
// `opened` is given, it is told how the file was read. Fails with the
// reader's message, or with RefusalMessage for a file of another kind.
std::unique_ptr<TSheetSource> OpenSheetSource(const std::string& path,
                                              const TLocaleSettings& settings,
                                              const TTextChoice& text = {},
                                              std::optional<TTextOpened>* opened = nullptr);

// An opener for the grid import that opens files as OpenSheetSource does.
// `opened` (may be null) must outlive it.
TSheetOpener ContentSheetOpener(const TLocaleSettings& settings, TTextChoice text = {},
                                std::optional<TTextOpened>* opened = nullptr);

}  // namespace tabulon
