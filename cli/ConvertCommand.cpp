// xls2vcf convert: the window's conversion without the window. The
// workbook is opened, paired and exported by the window's own handlers,
// over a view in memory; what the window would show is printed.
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/BatchConversion.h"
#include "app/ConverterTexts.h"
#include "app/FieldCatalogue.h"
#include "app/HeaderNames.h"
#include "app/ImportCause.h"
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
  std::string dateOrder;
  bool autoPair = false;
  TSheetOption sheet;
  TTextOption text;
};

// The fields --pair takes: the window's eleven, then the rest of the
// catalogue, as `--help` lists them.
std::string FieldList() {
  std::string list;
  for (const TCatalogueField& field : FieldCatalogue()) {
    if (field.Fill == TFieldFill::Picture) continue;  // not offered yet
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

void RunConvert(const ConvertOptions& options, const TLocaleSettings& settings) {
  TConversionRequest request;
  request.Book = options.book;
  request.Out = options.output;
  request.VersionItem = kVersionItems.at(options.version);
  for (const std::string& pair : options.pairs) request.Pairs.push_back(ParsePair(pair));
  TMorePairs autoPairs;
  if (options.autoPair) {
    // After the --pairs, so that theirs are taken first; what it chose and
    // left is said before the outcome.
    autoPairs = [](const TCellGrid& grid, const TFieldPairs& taken) {
      const TAutoPairing pairing = AutoPair(grid, taken);
      for (const std::u16string& line : pairing.Lines) std::cerr << ToUtf8(line) << '\n';
      std::vector<TFieldColumn> pairs;
      for (const TAutoPair& pair : pairing.Pairs)
        pairs.push_back({std::u16string(pair.Field->Label), FromUtf8(std::to_string(pair.Column))});
      return pairs;
    };
  }

  TCellGrid grid(settings);
  const std::unique_ptr<TWorkbookImport> import =
      MakeSheetImport(grid, settings, options.sheet.Choice());
  import->SetTextChoice(options.text.Choice());
  TPlainView view;
  TConverter converter(view, grid, *import);
  converter.SetCatalogueFields(true);
  if (!options.dateOrder.empty()) converter.SetDateOrder(*DateOrderOfName(options.dateOrder));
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
      ->add_option("--date-order", options->dateOrder,
                   "How Birthday and Anniversary read a date in numbers only (03/05/1975): "
                   "DMY, MDY or YMD. Without it such a date is reported, not guessed")
      ->check(CLI::IsMember({"DMY", "MDY", "YMD", "dmy", "mdy", "ymd"}));
  convert->add_flag(
      "--auto", options->autoPair,
      "Pair the columns whose header (row 1) names a field, in English, French, German, Spanish, "
      "Italian, Portuguese or Dutch, or as Google, Outlook and Thunderbird export them, after the "
      "--pairs; prints what it paired and what it left. A header naming two fields, or two headers "
      "filling one value, are left unpaired");
  AddSheetOption(*convert, options->sheet);
  AddTextOption(*convert, options->text);
  convert->callback([options, &settings] { RunConvert(*options, settings); });
}

}  // namespace tabulon::cli
