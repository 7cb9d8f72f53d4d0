// The subcommands of xls2vcf. Each one registers itself on the application
// and runs from its callback; a failure is an exception carrying the
// system's message (exit 1), a usage error a CLI::ParseError (exit 2).
#pragma once

#include <CLI/CLI.hpp>

#include "platform/LocaleSettings.h"

namespace tabulon::cli {

// Adds every subcommand to `app`. `settings`: the user's locale settings,
// read once by main; they must outlive the commands.
void AddCommands(CLI::App& app, const TLocaleSettings& settings);

// xls2vcf read CARD.vcf: the card as JSON on stdout.
void AddReadCommand(CLI::App& app);
// xls2vcf write CARD.json [-o OUT.vcf]: vCard text from that JSON.
void AddWriteCommand(CLI::App& app);
// xls2vcf format [--text|--bool] [--1904] [--json] [--] VALUE FORMAT
// xls2vcf format --empty FORMAT
void AddFormatCommand(CLI::App& app, const TLocaleSettings& settings);

// xls2vcf cells BOOK.xls [--sheet N]
void AddCellsCommand(CLI::App& app, const TLocaleSettings& settings);

// The commands that import a sheet take an .xls workbook or delimited text
// (told apart by content), and for text --encoding NAME and --delimiter C.
//
// xls2vcf convert BOOK -o OUT.vcf [--vcard 2.1|3.0|4.0]
//   [--sheet N | --sheet-name NAME] --pair FIELD=COLUMN ...
void AddConvertCommand(CLI::App& app, const TLocaleSettings& settings);
// xls2vcf preview BOOK --row N [--target NAME] [--vcard V] --pair ...:
// one row's contact as the export would write it.
void AddPreviewCommand(CLI::App& app, const TLocaleSettings& settings);
// xls2vcf columns BOOK [--sheet N | --sheet-name NAME]: the column
// items the window offers.
void AddColumnsCommand(CLI::App& app, const TLocaleSettings& settings);
// xls2vcf dump BOOK [--sheet N | --sheet-name NAME]: the grid the
// window imports, as CSV.
void AddDumpCommand(CLI::App& app, const TLocaleSettings& settings);
// xls2vcf pictures BOOK [--sheet N] [--extract DIR]: the pictures of a
// sheet, and their files.
void AddPicturesCommand(CLI::App& app, const TLocaleSettings& settings);

// xls2vcf upload BOOK --to URL [--user NAME] --pair ...: the contacts sent
// to a CardDAV address book.
void AddUploadCommand(CLI::App& app, const TLocaleSettings& settings);

}  // namespace tabulon::cli
