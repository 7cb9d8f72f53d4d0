/*
 * Turns the pairing options into a conversion request and opens the sheet they name. TPairedSheet
 * owns a grid, the import that fills it, a view, and a converter over all three. Its constructor
 * fills the request from the options and then from a saved pairing, with the command line winning.
 * Pair and Convert both run the conversion through Guarded. Guarded prints the import's warnings,
 * and adds the import's cause to an error it throws.
 */
#include "cli/PairingOptions.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>
#include <system_error>

#include "app/FieldCatalogue.h"
#include "app/HeaderNames.h"
#include "app/ImportCause.h"
#include "app/WindowXlsIO.h"
#include "platform/TextEncoding.h"

namespace tabulon::cli {
namespace {

// The fields --pair takes: the window's eleven, then the rest of the
// catalogue, as `--help` lists them.
std::string FieldList() {
  // Labels are joined with ", " in catalogue order, so --help shows them as FieldCatalogue() gives
  // them.
  std::string list;
  for (const TCatalogueField& field : FieldCatalogue()) {
    if (!list.empty()) list += ", ";
    list += ToUtf8(field.Label);
  }
  return list;
}

// The folder of the workbook, absolute: Photo cells may name image files
// below it. Made here, where the program may ask for the current folder.
std::string BookFolder(const std::string& book) {
  std::error_code error;
  // The error_code overload turns a failure into this runtime_error, not a filesystem_error.
  // Example: "data/book.xls" gives the absolute folder "data" resolves to.
  const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(book), error);
  if (error) throw std::runtime_error("Cannot find the folder of \"" + book + "\": " + error.message());
  return absolute.parent_path().string();
}

// After the --pairs, so that theirs are taken first; what it chose and
// left is said before the outcome.
std::vector<TFieldColumn> AutoPairs(const TCellGrid& grid, const TFieldPairs& taken) {
  // The lines go to stderr, so stdout carries only the outcome. Each pair is turned back into
  // text, as --pair would give it. Example: Column 3 with TypeColumn 4 gives {label, "3", "4"}; a
  // TypeColumn of 0 gives an empty type column.
  const TAutoPairing pairing = AutoPair(grid, taken);
  for (const std::u16string& line : pairing.Lines) std::cerr << ToUtf8(line) << '\n';
  std::vector<TFieldColumn> pairs;
  for (const TAutoPair& pair : pairing.Pairs)
    pairs.push_back({std::u16string(pair.Field->Label), FromUtf8(std::to_string(pair.Column)),
                     pair.TypeColumn ? FromUtf8(std::to_string(pair.TypeColumn)) : std::u16string()});
  return pairs;
}

}  // namespace

// FIELD=COLUMN, split at the first "=": field names hold no "=", headers may.
TFieldColumn ParsePair(const std::string& text) {
  // Example: "Name=A=B" gives field "Name" and column "A=B". Unlike ParsePairType, an empty side
  // is not rejected here.
  const size_t eq = text.find('=');
  if (eq == std::string::npos) throw CLI::ValidationError("--pair", "expected FIELD=COLUMN: " + text);
  return {FromUtf8(text.substr(0, eq)), FromUtf8(text.substr(eq + 1))};
}

// COLUMN=TYPE_COLUMN, split at the first "=": a column whose header holds
// "=" is named by its number.
TTypeColumn ParsePairType(const std::string& text) {
  // Rejects a text with no "=", an empty COLUMN ("=4") or an empty TYPE_COLUMN ("3="). "3=4=5"
  // gives "3" and "4=5".
  const size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
    throw CLI::ValidationError("--pair-type", "expected COLUMN=TYPE_COLUMN: " + text);
  return {FromUtf8(text.substr(0, eq)), FromUtf8(text.substr(eq + 1))};
}

int VersionItemOf(const std::string& version) {
  static const std::map<std::string, int> kItems = {{"2.1", 0}, {"3.0", 1}, {"4.0", 2}};
  // at() throws std::out_of_range for any text other than the three keys.
  return kItems.at(version);
}

void AddDateOrderOption(CLI::App& command, std::string& dateOrder) {
  // IsMember accepts only these six spellings: the three orders in upper or lower case.
  command
      .add_option("--date-order", dateOrder,
                  "How Birthday and Anniversary read a date in numbers only (03/05/1975): "
                  "DMY, MDY or YMD. Without it (and without a --pairs file that names one) such a date is "
                  "reported, not guessed")
      ->check(CLI::IsMember({"DMY", "MDY", "YMD", "dmy", "mdy", "ymd"}));
}

void AddPairingOptions(CLI::App& command, TPairingOptions& options) {
  // With allow_extra_args(false), each --pair takes one value; repeat the flag for more pairs.
  command
      .add_option("--pair", options.pairs,
                  "FIELD=COLUMN, in the order the pairs are added. FIELD: " + FieldList() +
                      ". A field of a list (phones, e-mails, Website, Categories) may take "
                      "several columns; two fields that fill the same value (Company and "
                      "Organization) cannot both be paired. COLUMN: a grid column number, a "
                      "column item as `xls2vcf columns` prints it (\"1 - Name\"), or the "
                      "header text of one column")
      ->allow_extra_args(false);
  command
      .add_option("--pair-type", options.pairTypes,
                  "COLUMN=TYPE_COLUMN: the type of each row's phone, e-mail or address paired with "
                  "COLUMN is the word in TYPE_COLUMN (Mobile, Work, Home, Fax, Pager, Other... in "
                  "English, French, German, Spanish, Italian, Portuguese or Dutch; Google's \"* Mobile\" "
                  "also marks the preferred one); an unknown word leaves the field's own type. For an "
                  "address part, it types the whole address. Both columns are named as --pair names "
                  "one; a header holding \"=\" by its number. --auto does this for Google's \"Phone 1 - "
                  "Label\" beside \"Phone 1 - Value\"")
      ->allow_extra_args(false);
  AddDateOrderOption(command, options.dateOrder);
  command.add_flag(
      "--auto", options.autoPair,
      "Pair the columns whose header (in the header row) names a field, in English, French, German, Spanish, "
      "Italian, Portuguese or Dutch, or as Google, Outlook and Thunderbird export them, after the "
      "--pairs; prints what it paired and what it left. A header naming two fields, or two headers "
      "filling one value, are left unpaired");
  command.add_flag(
      "--photo-files", options.photoFiles,
      "A cell paired with Photo may name an image file (JPEG or PNG, at most 10 MB) below the workbook's "
      "folder, relative to it; links are resolved and must stay below it, URLs are never fetched, and "
      "anything else is reported per row with the contact written without a photo. Without it, only "
      "a JPEG or PNG picture anchored in the Photo column's cell of the row is the contact's photo");
  command
      .add_option("--header-row", options.headerRow,
                  "The row whose texts are the column headers (default 1), for --auto, for a COLUMN "
                  "given as a header and for the column items; the contacts are the rows below it, "
                  "the rows above it are left out")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            // Returning an empty string means the text is accepted. It must be all digits as stoll
            // reads it, and at least 1. Example: "2x" uses 1 of its 2 characters and "0" is below
            // 1, so both get the message. A text stoll rejects or cannot hold also ends there.
            try {
              size_t used = 0;
              const long long row = std::stoll(text, &used);
              if (used == text.size() && row >= 1) return {};
            } catch (const std::exception&) {
            }
            return "the header row is counted from 1: " + text + " is not a row number";
          },
          "ROW", "row number"));
  command.add_option("--pairs", options.pairsFile,
                     "A pairing saved with --save-pairs (or the window's \"Save pairs...\"): each pair "
                     "is made where its header is found in the sheet, else it is left and said so. The "
                     "file's version, header row and date order are used unless --vcard, --header-row or "
                     "--date-order is given; "
                     "--pair wins over a saved pair of the same column or value, and --auto pairs what "
                     "is left");
}

// Members are built in declaration order. FGrid exists before MakeSheetImport is handed it, and
// FView before FConverter takes it.
TPairedSheet::TPairedSheet(const TPairingOptions& options, const TLocaleSettings& settings)
    : FBook(options.book),
      FGrid(settings),
      FImport(MakeSheetImport(FGrid, settings, options.sheet.Choice())),
      FConverter(FView, FGrid, *FImport) {
  FImport->SetTextChoice(options.text.Choice());
  FRequest.Book = options.book;
  FRequest.VersionItem = VersionItemOf(options.version);
  for (const std::string& pair : options.pairs) FRequest.Pairs.push_back(ParsePair(pair));
  for (const std::string& pairType : options.pairTypes) FRequest.TypeColumns.push_back(ParsePairType(pairType));
  // A saved pairing brings its version and header row; the options given
  // on the command line win, as its --pairs win over its pairs.
  if (!options.pairsFile.empty()) {
    FSaved = LoadSavedPairing(options.pairsFile);
    // Request().Saved points into FSaved, which lives as long as this object; the deleted copy
    // also leaves no implicit move that could carry the pointer away.
    FRequest.Saved = &*FSaved;
    if (!options.versionGiven) FRequest.VersionItem = FSaved->VersionItem;
    // The header row is taken from the file unconditionally; a --header-row given overrides it
    // just below.
    FRequest.HeaderRow = FSaved->HeaderRow;
    FRequest.OnPairing = [](std::u16string_view line) { std::cerr << ToUtf8(line) << '\n'; };
  }
  if (options.headerRow > 0)
    FRequest.HeaderRow = static_cast<int32_t>(std::min<int64_t>(options.headerRow, INT32_MAX));
  // Only with --auto does the run get AutoPairs to pair what the pairs left.
  if (options.autoPair) FAutoPairs = AutoPairs;
  FConverter.SetCatalogueFields(true);
  // A --date-order given wins over the saved one; its name has passed the IsMember check.
  if (!options.dateOrder.empty()) {
    FConverter.SetDateOrder(*DateOrderOfName(options.dateOrder));
  } else if (FSaved) {
    FConverter.SetDateOrder(FSaved->DateOrder);
  }
  // The folder is resolved only with --photo-files; without it, no photo folder is set.
  if (options.photoFiles) FConverter.SetPhotoFolder(BookFolder(options.book));
}

template <class TRun>
auto TPairedSheet::Guarded(TRun&& run) {
  // Warnings are printed only when the run returns. On an exception they are skipped.
  try {
    auto outcome = run();
    // What the reading of a text file changed or left out, before the
    // outcome.
    PrintWarnings(FImport->Imported().Warnings);
    return outcome;
  } catch (const std::exception& e) {
    const std::u16string importCause = ImportErrorCause(e.what(), FBook);
    // When the message has no import cause, the original exception is rethrown unchanged.
    // Otherwise a runtime_error carries the message, a newline and the cause.
    if (importCause.empty()) throw;
    throw std::runtime_error(std::string(e.what()) + '\n' + ToUtf8(importCause));
  }
}

std::optional<std::u16string> TPairedSheet::Pair(std::u16string& cause) {
  // PairConversion fills `cause` along with the message it returns.
  return Guarded([&] { return PairConversion(FConverter, FView, FRequest, &cause, FAutoPairs); });
}

std::u16string TPairedSheet::Convert(std::u16string& cause) {
  return Guarded([&] { return RunConversion(FConverter, FView, FRequest, &cause, FAutoPairs); });
}

}  // namespace tabulon::cli
