// xls2vcf convert: the window's conversion without the window. The
// workbook is opened, paired and exported by the window's own handlers,
// over a view in memory; what the window would show is printed.
#include <filesystem>
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <system_error>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/BatchConversion.h"
#include "app/ConversionColumns.h"
#include "app/ConverterTexts.h"
#include "app/FieldCatalogue.h"
#include "app/HeaderNames.h"
#include "app/ImportCause.h"
#include "app/SavedPairs.h"
#include "app/WindowXlsIO.h"
#include "cli/Commands.h"
#include "cli/SheetOption.h"
#include "cli/TextOption.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"

namespace tabulon::cli {
namespace {

struct ConvertOptions {
  std::string book;
  std::string output;
  std::string version = "3.0";
  std::vector<std::string> pairs;
  std::vector<std::string> pairTypes;
  std::string dateOrder;
  bool autoPair = false;
  bool photoFiles = false;
  int64_t headerRow = 0;  // 0: not given
  std::string pairsFile;
  std::string savePairsFile;
  bool versionGiven = false;
  TSheetOption sheet;
  TTextOption text;
};

// The fields --pair takes: the window's eleven, then the rest of the
// catalogue, as `--help` lists them.
std::string FieldList() {
  std::string list;
  for (const TCatalogueField& field : FieldCatalogue()) {
    if (!list.empty()) list += ", ";
    list += ToUtf8(field.Label);
  }
  return list;
}

const std::map<std::string, int> kVersionItems = {{"2.1", 0}, {"3.0", 1}, {"4.0", 2}};

// FIELD=COLUMN, split at the first "=": field names hold no "=", headers may.
TFieldColumn ParsePair(const std::string& text) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos) throw CLI::ValidationError("--pair", "expected FIELD=COLUMN: " + text);
  return {FromUtf8(text.substr(0, eq)), FromUtf8(text.substr(eq + 1))};
}

// COLUMN=TYPE_COLUMN, split at the first "=": a column whose header holds
// "=" is named by its number.
TTypeColumn ParsePairType(const std::string& text) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
    throw CLI::ValidationError("--pair-type", "expected COLUMN=TYPE_COLUMN: " + text);
  return {FromUtf8(text.substr(0, eq)), FromUtf8(text.substr(eq + 1))};
}

// The folder of the workbook, absolute: Photo cells may name image files
// below it. Made here, where the program may ask for the current folder.
std::string BookFolder(const std::string& book) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(book), error);
  if (error) throw std::runtime_error("Cannot find the folder of \"" + book + "\": " + error.message());
  return absolute.parent_path().string();
}

void RunConvert(const ConvertOptions& options, const TLocaleSettings& settings) {
  TConversionRequest request;
  request.Book = options.book;
  request.Out = options.output;
  request.VersionItem = kVersionItems.at(options.version);
  for (const std::string& pair : options.pairs) request.Pairs.push_back(ParsePair(pair));
  for (const std::string& pairType : options.pairTypes) request.TypeColumns.push_back(ParsePairType(pairType));
  // A saved pairing brings its version and header row; the options given
  // on the command line win, as its --pairs win over its pairs.
  std::optional<TSavedPairing> saved;
  if (!options.pairsFile.empty()) {
    saved = LoadSavedPairing(options.pairsFile);
    request.Saved = &*saved;
    if (!options.versionGiven) request.VersionItem = saved->VersionItem;
    request.HeaderRow = saved->HeaderRow;
    request.OnPairing = [](std::u16string_view line) { std::cerr << ToUtf8(line) << '\n'; };
  }
  if (options.headerRow > 0)
    request.HeaderRow = static_cast<int32_t>(std::min<int64_t>(options.headerRow, INT32_MAX));
  std::optional<TSavedPairing> made;
  if (!options.savePairsFile.empty()) {
    request.OnPaired = [&made, &request](TConverter& converter) {
      made = PairingOf(converter.Pairs(), converter.XlsGrid(), request.VersionItem);
    };
  }
  TMorePairs autoPairs;
  if (options.autoPair) {
    // After the --pairs, so that theirs are taken first; what it chose and
    // left is said before the outcome.
    autoPairs = [](const TCellGrid& grid, const TFieldPairs& taken) {
      const TAutoPairing pairing = AutoPair(grid, taken);
      for (const std::u16string& line : pairing.Lines) std::cerr << ToUtf8(line) << '\n';
      std::vector<TFieldColumn> pairs;
      for (const TAutoPair& pair : pairing.Pairs)
        pairs.push_back({std::u16string(pair.Field->Label), FromUtf8(std::to_string(pair.Column)),
                         pair.TypeColumn ? FromUtf8(std::to_string(pair.TypeColumn)) : std::u16string()});
      return pairs;
    };
  }

  TCellGrid grid(settings);
  const std::unique_ptr<TWorkbookImport> import =
      MakeSheetImport(grid, settings, options.sheet.Choice());
  import->SetTextChoice(options.text.Choice());
  // Below the header row, only the columns the pairs name are read: the
  // others would cost most of the import and give the file nothing. With
  // --auto any header may be paired, so every column is read.
  if (!options.autoPair) import->SetImportColumns(ConversionImportColumns(request));
  TPlainView view;
  TConverter converter(view, grid, *import);
  converter.SetCatalogueFields(true);
  if (!options.dateOrder.empty()) converter.SetDateOrder(*DateOrderOfName(options.dateOrder));
  if (options.photoFiles) converter.SetPhotoFolder(BookFolder(options.book));
  std::u16string cause;
  std::u16string message;
  try {
    message = RunConversion(converter, view, request, &cause, autoPairs);
  } catch (const std::exception& e) {
    const std::u16string importCause = ImportErrorCause(e.what(), options.book);
    if (importCause.empty()) throw;
    throw std::runtime_error(std::string(e.what()) + '\n' + ToUtf8(importCause));
  }
  // What the reading of a text file changed or left out, before the outcome.
  PrintWarnings(import->Imported().Warnings);
  if (message != kMsgSaved) {
    throw std::runtime_error(ToUtf8(message) + (cause.empty() ? "" : '\n' + ToUtf8(cause)));
  }
  std::cout << ToUtf8(message) << '\n';
  // The pairing is kept once it gave a file: a run that failed leaves an
  // earlier one as it was.
  if (made) SaveSavedPairing(options.savePairsFile, *made);
  // What the file leaves out of the sheet (dates that could not be read),
  // a line each.
  if (!converter.ExportReports().empty()) {
    std::cout.flush();
    for (const std::u16string& report : converter.ExportReports()) std::cerr << ToUtf8(report) << '\n';
  }
  // Saved, but with something left out: said after the message, as the
  // window says it below its own.
  if (!cause.empty()) {
    std::cout.flush();
    std::cerr << ToUtf8(cause) << '\n';
  }
}

}  // namespace

void AddConvertCommand(CLI::App& app, const TLocaleSettings& settings) {
  auto options = std::make_shared<ConvertOptions>();
  CLI::App* convert = app.add_subcommand(
      "convert",
      "Convert a sheet of a workbook (the first by default) into a vCard file, as the window does");
  convert
      ->add_option("BOOK", options->book,
                   "workbook (.xls, .xlsx, .xlsm) or delimited text (.csv, .tsv, .txt)")
      ->required();
  convert->add_option("-o,--output", options->output, "vCard file to write")->required();
  convert->add_option("--vcard", options->version, "vCard version (default 3.0)")
      ->check(CLI::IsMember({"2.1", "3.0", "4.0"}));
  convert
      ->add_option("--pair", options->pairs,
                   "FIELD=COLUMN, in the order the pairs are added. FIELD: " + FieldList() +
                       ". A field of a list (phones, e-mails, Website, Categories) may take "
                       "several columns; two fields that fill the same value (Company and "
                       "Organization) cannot both be paired. COLUMN: a grid column number, a "
                       "column item as `xls2vcf columns` prints it (\"1 - Name\"), or the "
                       "header text of one column")
      ->allow_extra_args(false);
  convert
      ->add_option("--pair-type", options->pairTypes,
                   "COLUMN=TYPE_COLUMN: the type of each row's phone, e-mail or address paired with "
                   "COLUMN is the word in TYPE_COLUMN (Mobile, Work, Home, Fax, Pager, Other... in "
                   "English, French, German, Spanish, Italian, Portuguese or Dutch; Google's \"* Mobile\" "
                   "also marks the preferred one); an unknown word leaves the field's own type. For an "
                   "address part, it types the whole address. Both columns are named as --pair names "
                   "one; a header holding \"=\" by its number. --auto does this for Google's \"Phone 1 - "
                   "Label\" beside \"Phone 1 - Value\"")
      ->allow_extra_args(false);
  convert
      ->add_option("--date-order", options->dateOrder,
                   "How Birthday and Anniversary read a date in numbers only (03/05/1975): "
                   "DMY, MDY or YMD. Without it such a date is reported, not guessed")
      ->check(CLI::IsMember({"DMY", "MDY", "YMD", "dmy", "mdy", "ymd"}));
  convert->add_flag(
      "--auto", options->autoPair,
      "Pair the columns whose header (in the header row) names a field, in English, French, German, Spanish, "
      "Italian, Portuguese or Dutch, or as Google, Outlook and Thunderbird export them, after the "
      "--pairs; prints what it paired and what it left. A header naming two fields, or two headers "
      "filling one value, are left unpaired");
  convert->add_flag(
      "--photo-files", options->photoFiles,
      "A cell paired with Photo may name an image file (JPEG or PNG, at most 10 MB) below the workbook's "
      "folder, relative to it; links are resolved and must stay below it, URLs are never fetched, and "
      "anything else is reported per row with the contact written without a photo. Without it, only "
      "a JPEG or PNG picture anchored in the Photo column's cell of the row is the contact's photo");
  convert
      ->add_option("--header-row", options->headerRow,
                   "The row whose texts are the column headers (default 1), for --auto, for a COLUMN "
                   "given as a header and for the column items; the contacts are the rows below it, "
                   "the rows above it are left out")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            try {
              size_t used = 0;
              const long long row = std::stoll(text, &used);
              if (used == text.size() && row >= 1) return {};
            } catch (const std::exception&) {
            }
            return "the header row is counted from 1: " + text + " is not a row number";
          },
          "ROW", "row number"));
  convert->add_option("--pairs", options->pairsFile,
                      "A pairing saved with --save-pairs (or the window's \"Save pairs...\"): each pair "
                      "is made where its header is found in the sheet, else it is left and said so. The "
                      "file's version and header row are used unless --vcard or --header-row is given; "
                      "--pair wins over a saved pair of the same column or value, and --auto pairs what "
                      "is left");
  convert->add_option("--save-pairs", options->savePairsFile,
                      "Save the pairs made (by --pair, --pairs and --auto) to this JSON file, with the "
                      "version and header row, once the vCard file is written");
  AddSheetOption(*convert, options->sheet);
  AddTextOption(*convert, options->text);
  convert->callback([options, convert, &settings] {
    options->versionGiven = convert->count("--vcard") > 0;
    RunConvert(*options, settings);
  });
}

}  // namespace tabulon::cli
